/*
 * Carries out layer operations on a music region: copying or moving a layer's entries to another
 * layer or staff, swapping and removing layers, folding duplicated layer-assigned expressions into
 * one, and clearing flags on layer-1 entries. A copy or move goes from CopyOrMoveLayer to
 * CopyOrMoveStaff for each slot. CopyOrMoveStaff empties the destination, copies the entries and
 * gathers beam and stem records into the toolkit's collections. It then copies expressions,
 * details and smart shapes, and finally saves the gathered records through SaveGatheredMods. Each
 * collection is paired with a vector of destination entries and holds its records between the
 * gather and the save. A file-level set remembers expression-free measures for the length of one
 * run.
 */
#include "fclayertoolkit.h"

#include <algorithm>
#include <memory>
#include <set>

#include "fcbytes.h"
#include "fcentrymetrics.h"
#include "fcexpression.h"
#include "fcframeloadhold.h"
#include "fcmusicregion.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fcnoteentrylayers.h"
#include "fcsmartshape.h"
#include "fcsmartshapemark.h"
#include "hostbinding.h"

namespace {

// Expression flags: the layer the expression is assigned to (0: all layers) and a second layer
// field that follows it.
constexpr uint16_t kLayerMask = 0x0007;
// The second layer field sits at bits 4 to 6, so a value v is stored as v << 4; layer 3 becomes
// 0x0030.
constexpr int kSecondLayerShift = 4;
constexpr uint16_t kSecondLayerMask = 0x0070;
// MergeLayerExpressions compares this bit, so a score-only expression and one without the flag
// never count as duplicates.
constexpr uint16_t kScoreOnly = 0x0800;
// The number of layers whose use is masked when merging expressions. A layer above it never clears
// a bit.
constexpr int32_t kFirstFourLayers = 4;

constexpr uint32_t kStemTags[] = {0x65645354, 0x65645374};        // 'edST', 'edSt'
constexpr uint32_t kCustomStemTags[] = {0x65645355, 0x6564736C};  // 'edSU', 'edsl'
constexpr uint32_t kFrozenStem = 0x0100;
// ReleaseLayer1Stems clears both bits of this pair together once either one is set.
constexpr uint32_t kLayer1StemFlags = kFrozenStem | 0x2000;
// The index of the word in a layer-1 entry's record that ClearLayer1EntryWord6 zeroes.
constexpr size_t kEntryWord6 = 6;

int32_t AssignedLayer(const FCExpression* expression) { return expression->GetFlags() & kLayerMask; }
int32_t SecondLayer(const FCExpression* expression) {
  return (expression->GetFlags() & kSecondLayerMask) >> kSecondLayerShift;
}

// Sets the layer assignment; the second layer field goes with it when it named the old layer.
void Reassign(FCExpression* expression, int32_t from, int32_t to) {
  // With from = 2 and to = 3, flags 0x0022 (layer 2, second layer 2) become 0x0033. Flags 0x0012
  // become 0x0013, because their second field names layer 1. Values above 7 are cut to the field's
  // three bits.
  uint16_t flags = static_cast<uint16_t>((expression->GetFlags() & ~kLayerMask) | (to & kLayerMask));
  if (SecondLayer(expression) == from) {
    flags = static_cast<uint16_t>((flags & ~kSecondLayerMask) | ((to << kSecondLayerShift) & kSecondLayerMask));
  }
  expression->SetFlags(flags);
}

int32_t HostLayerCount() { return FCFrameLoadHold::LayerCount(); }
// Layer numbers in this file are 1-based; the host's index is one less.
bool LayerShown(int32_t layer) { return FCFrameLoadHold::IsLayerShown(static_cast<int16_t>(layer - 1)); }

int16_t SlotStaff(const FCMusicRegion* region, int16_t slot) {
  return FCFrameLoadHold::StaffOfSlot(slot, region->GetStartContext());
}

// While a copy or move runs, the measures found without expressions: the run only deletes
// expressions or adds copies beside others of the same measure, so such a measure stays
// without one and is not read again for the next staff.
std::set<int32_t>* gLayerRunMeasuresWithoutExpressions = nullptr;

// Installs a fresh empty set as the global memo for its lifetime, then puts back whatever was
// there before. Each CopyOrMoveLayer call therefore starts from nothing. Outside any run the
// global is null and no measure is skipped.
class LayerRunExpressionMemo {
 public:
  LayerRunExpressionMemo() : mOuter(gLayerRunMeasuresWithoutExpressions) { gLayerRunMeasuresWithoutExpressions = &mEmpty; }
  ~LayerRunExpressionMemo() { gLayerRunMeasuresWithoutExpressions = mOuter; }
  LayerRunExpressionMemo(const LayerRunExpressionMemo&) = delete;
  LayerRunExpressionMemo& operator=(const LayerRunExpressionMemo&) = delete;

 private:
  std::set<int32_t> mEmpty;
  std::set<int32_t>* mOuter;
};

// Every measure's expressions of the region, in measure order.
template <typename Visit>
bool ForEachMeasureExpressions(const FCMusicRegion* region, Visit visit) {
  bool ok = true;
  std::set<int32_t>* empty = gLayerRunMeasuresWithoutExpressions;
  for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
    // A measure found empty earlier in the same run is skipped without being loaded.
    if (empty && empty->count(m)) continue;
    FCExpressions expressions;
    expressions.LoadAllForItem(static_cast<uint16_t>(m));
    if (empty && expressions.GetCount() == 0) empty->insert(m);
    // The &= keeps visiting later measures after a failed one; the result is false when any visit
    // failed.
    ok &= visit(static_cast<int16_t>(m), &expressions);
  }
  return ok;
}

bool AnyEntries(int32_t layer, int16_t staff, int16_t first, int16_t last) {
  // Hidden layers count too, because visibility is not filtered.
  FCNoteEntryLayer probe(static_cast<int16_t>(layer - 1), staff, first, last);
  probe.SetVisibleOnly(false);
  return probe.Load() && probe.GetCount() > 0;
}

// Deletes every entry of the layer with what hangs on it; false when the host refused a delete.
bool DeleteAllEntries(FCNoteEntryLayer* layer) {
  // An empty layer returns true without any host call. Otherwise every entry is released, even
  // after a refusal, and then the layer's zero-duration entries are deleted.
  if (layer->GetCount() == 0) return true;
  bool ok = true;
  for (int32_t i = 0; i < layer->GetCount(); ++i) ok &= layer->GetItemAt(i)->Release();
  return layer->DeleteZeroDurationEntries() && ok;
}

// The index of the layer's entry of that number; -1 when it holds none.
int32_t IndexOfEntry(FCNoteEntryLayer* layer, uint32_t number) {
  for (int32_t i = 0; i < layer->GetCount(); ++i) {
    // Entry number 0 never matches, so a segment without an entry gives -1.
    if (number != 0 && layer->GetItemAt(i)->GetEntryNumber() == number) return i;
  }
  return -1;
}

bool SameEntryCount(FCNoteEntryLayer* source, FCNoteEntryLayer* destination) {
  // The detail copies pair source and destination entries by index, which is only sound when the
  // copy produced the same count. An empty source makes them all do nothing.
  return source->GetCount() > 0 && source->GetCount() == destination->GetCount();
}

// Loads incident 0 of the source entry's record into a copy for the destination entry.
template <typename Mod>
void GatherRecord(__FCCollection* into, std::vector<FCNoteEntry*>* entries, uint32_t tag, FCNoteEntry* source,
                  FCNoteEntry* destination) {
  // A loaded mod joins into at the same moment its destination entry is pushed, so index i of the
  // collection pairs with entries[i]; SaveGathered relies on that. A mod that fails to load is
  // deleted here, and nothing is pushed.
  auto* mod = new Mod;
  if (tag) mod->SetCustomTag(tag);
  if (!mod->LoadEntryInci(source->GetEntryNumber(), 0)) {
    delete mod;
    return;
  }
  into->Add(mod);
  entries->push_back(destination);
}

bool SaveGathered(__FCCollection* mods, const std::vector<FCNoteEntry*>& entries) {
  bool ok = true;
  for (int32_t i = 0; i < mods->GetCount(); ++i) {
    auto* mod = static_cast<__FCEntryDetail*>(mods->GetItemAt(i));
    // Each mod is pointed at the destination entry recorded beside it and saved as a new record. A
    // refusal does not stop the later saves.
    mod->SetNoteEntry(entries[static_cast<size_t>(i)]);
    ok &= mod->SaveNew();
  }
  return ok;
}

// The answer of an operation that changed something when it could: false when nothing changed
// or the host refused a change, which refused (when given) tells apart.
bool Report(bool changed, bool ok, bool* refused) {
  // Changed true with ok false returns false and sets *refused. Changed false with ok true returns
  // false and leaves it alone.
  if (!ok && refused) *refused = true;
  return changed && ok;
}

// Runs the change on layer 1 of every staff of the region; saved where any entry changed.
template <typename Change>
bool ChangeLayer1NoteEntries(const FCMusicRegion* region, Change change, bool* refused) {
  bool changed = false;
  bool ok = true;
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    FCNoteEntryLayer layer(0, SlotStaff(region, slot), region->GetStartMeasure(), region->GetEndMeasure());
    if (!layer.Load()) continue;
    bool any = false;
    for (int32_t i = 0; i < layer.GetCount(); ++i) {
      FCNoteEntry* entry = layer.GetItemAt(i);
      // The |= calls change on every note, even after one has returned true. Rests are never
      // passed to it.
      if (entry->IsNote()) any |= change(entry);
    }
    if (!any) continue;
    // Only a layer with a changed entry is saved, and a slot whose layer fails to load is skipped.
    ok &= layer.Save();
    changed = true;
  }
  return Report(changed, ok, refused);
}

}  // namespace

FCLayerToolkit::FCLayerToolkit()
    : mPrimaryBeams(nullptr),
      mBrokenBeams(nullptr),
      mCustomStems(nullptr),
      mStems(nullptr),
      mSecondaryBeamBreaks(nullptr) {}

// Empties each collection together with its entry vector, so they stay in step for the next
// gather. Each secondary beam set carries its own entry instead of a vector.
void FCLayerToolkit::ClearGathered() {
  mPrimaryBeams.ClearAll();
  mSecondaryBeamSets.ClearAll();
  mBrokenBeams.ClearAll();
  mCustomStems.ClearAll();
  mStems.ClearAll();
  mSecondaryBeamBreaks.ClearAll();
  mPrimaryBeamEntries.clear();
  mBrokenBeamEntries.clear();
  mCustomStemEntries.clear();
  mStemEntries.clear();
  mSecondaryBeamBreakEntries.clear();
}

bool FCLayerToolkit::CopyOrMoveLayer(const FCMusicRegion* region, bool move, int32_t source, int32_t destination,
                                     bool overwrite, bool copyExpressions, int16_t destinationStaff) {
  // Reset on each call. MoveMeasureByMeasure reads it through Failed() to tell a refusal apart
  // from a skipped staff.
  mFailed = false;
  // A move to a layer the host does not have would empty the source and copy nothing.
  const int32_t layers = HostLayerCount();
  if (source < 1 || source > layers || destination < 1 || destination > layers) return false;
  // Lives for the whole call, so the expression passes of every staff share one memo.
  LayerRunExpressionMemo expressionMemo;
  bool done = false;
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const int16_t staff = SlotStaff(region, slot);
    // A destination staff of 0 means each slot copies onto its own staff. Copying a layer onto
    // itself on the same staff is skipped.
    const int16_t target = destinationStaff != 0 ? destinationStaff : staff;
    if (target == staff && source == destination) continue;
    // The first staff that fails stops the loop. Staves before it stay changed, and later ones are
    // not touched.
    if (!CopyOrMoveStaff(region, move, source, destination, overwrite, copyExpressions, staff, target, &done)) {
      mFailed = true;
      return false;
    }
  }
  // Only a staff that ran to the end sets done. A region whose every staff was skipped for a
  // conflict or a lock returns false with mFailed still false.
  return done;
}

bool FCLayerToolkit::CopyOrMoveStaff(const FCMusicRegion* region, bool move, int32_t source, int32_t destination,
                                     bool overwrite, bool copyExpressions, int16_t staff, int16_t destinationStaff,
                                     bool* done) {
  const int16_t first = region->GetStartMeasure();
  const int16_t last = region->GetEndMeasure();
  FCNoteEntryLayer sourceLayer(static_cast<int16_t>(source - 1), staff, first, last);
  FCNoteEntryLayer destinationLayer(static_cast<int16_t>(destination - 1), destinationStaff, first, last);
  // A hidden destination is loaded too: without overwriting, its music is a conflict, and an
  // overwrite replaces it, so its entries go with what hangs on them.
  destinationLayer.SetVisibleOnly(false);
  // A region ending before measure 1 loads nothing, and both layers stay empty.
  if (last > 0) {
    sourceLayer.Load();
    destinationLayer.Load();
  }
  // Without overwrite, any entry in the destination over the range leaves the whole staff alone;
  // this counts as skipped, not failed.
  if (!overwrite && destinationLayer.GetCount() > 0) return true;
  // A locked cell is never changed: the staff is left alone when the copy would land in one, or
  // a move would empty one.
  if (destinationLayer.HasLockedFrame() || (move && sourceLayer.HasLockedFrame())) return true;
  // From here on every step runs even after a refusal. ok collects the results, and only the
  // return value reports them.
  bool ok = DeleteAllEntries(&destinationLayer);
  // DeleteLayerExpressions needs a changed flag, but its value is not used because done does not
  // depend on it.
  bool unused = false;
  ok &= DeleteLayerExpressions(region, destinationStaff, destination, &unused);
  // The emptied destination's frames, already at hand, take the copies of the source's entries.
  FCNoteEntryLayer* copy = &destinationLayer;
  // Without a destination frame there is nowhere to put the copies, so the staff fails.
  if (!copy->GetFrame(0) || (LayerShown(source) && !copy->CopyEntriesFrom(&sourceLayer))) ok = false;
  // Gathered after the copies exist, so that each source entry's records pair with the copy at the
  // same index; they are saved at the end.
  GatherBeamAndStemMods(&sourceLayer, copy);
  ok &= copy->Save();
  if (move) {
    ok &= MoveLayerExpressions(region, staff, source, destination, destinationStaff);
  } else if (copyExpressions) {
    ok &= CopyLayerExpressions(region, staff, source, destination, destinationStaff);
  }
  bool detailed = false;
  // Checked before a move deletes the source entries. Any detail flag forces the final save of the
  // destination.
  for (int32_t i = 0; i < sourceLayer.GetCount() && !detailed; ++i) detailed = sourceLayer.GetItemAt(i)->HasDetailFlags();
  ok &= CopyEntryDetails(&sourceLayer, copy);
  ok &= CopyEntrySmartShapes(&sourceLayer, copy);
  if (move) {
    // Shapes with an end outside the source are found through the source entries' marks, so they
    // move onto the copies before those entries are deleted.
    ok &= MoveCrossingSmartShapes(&sourceLayer, copy);
    ok &= DeleteAllEntries(&sourceLayer);
  }
  EntryMetricsRecalcFlag = true;
  // The details set their flags on the copies: one save takes them all.
  if (!SaveGatheredMods(copy, detailed)) ok = false;
  *done = true;
  return ok;
}

bool FCLayerToolkit::SwapLayers(const FCMusicRegion* region, int32_t mask, bool* refused) {
  bool changed = false;
  bool ok = true;
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const int16_t staff = SlotStaff(region, slot);
    FCNoteEntryLayers layers(staff, region->GetStartMeasure(), region->GetEndMeasure(), true);
    layers.LoadAll();
    FCNoteEntryLayer* a = nullptr;
    FCNoteEntryLayer* b = nullptr;
    // a takes the lowest marked layer and b the highest. With mask 6 (binary 110) they are layers
    // 2 and 3. Marks between them are ignored, and a single mark leaves a == b.
    for (int32_t i = 0; i < layers.GetCount() && i < 31; ++i) {
      if (!(mask >> i & 1)) continue;
      if (!a) a = layers.GetItemAt(i);
      b = layers.GetItemAt(i);
    }
    // Both must have frames: a hidden layer loads none, and relabelling a shown layer onto it
    // would write over its stored music. A locked cell of either keeps both as they are.
    if (!a || a == b || !a->GetFrame(0) || !b->GetFrame(0) || a->HasLockedFrame() || b->HasLockedFrame()) continue;
    const int16_t layerA = a->GetLayerIndex();
    const int16_t layerB = b->GetLayerIndex();
    // The swap relabels the two loaded layers and saves each one under the other's index; the
    // entries themselves are not exchanged.
    a->SetLayerIndex(layerB);
    b->SetLayerIndex(layerA);
    ok &= a->Save();
    ok &= b->Save();
    // Expression layers are 1-based, hence the +1.
    ok &= SwapLayerExpressions(region, staff, layerA + 1, layerB + 1);
    changed = true;
  }
  return Report(changed, ok, refused);
}

bool FCLayerToolkit::RemoveLayers(const FCMusicRegion* region, int32_t mask, bool deleteExpressions, bool* refused) {
  bool changed = false;
  bool ok = true;
  const int32_t layers = HostLayerCount();
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const int16_t staff = SlotStaff(region, slot);
    // Per layer, the measures whose cell is locked: their expressions stay with their music.
    std::vector<std::vector<int32_t>> locked(static_cast<size_t>(layers > 0 ? layers : 0));
    for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
      FCNoteEntryCell cell(static_cast<int16_t>(m), staff);
      cell.SetLayerMode(0);
      if (!cell.Load()) continue;
      for (int32_t layer = 0; layer < layers; ++layer) {
        const void* frame = cell.GetFrame(layer);
        if (frame && GetRecordWord(frame, tgf::kLock) != 0) locked[static_cast<size_t>(layer)].push_back(m);
      }
      bool any = false;
      for (int32_t i = 0; i < cell.GetCount(); ++i) {
        FCNoteEntry* entry = cell.GetItemAt(i);
        const int16_t layer = entry->GetLayerIndex();
        // A locked frame keeps its entries and everything on them.
        if (layer < 31 && (mask >> layer & 1) && region->IsEntryInRegion(entry) && !entry->IsInLockedFrame()) {
          ok &= entry->Release();
          any = true;
        }
      }
      if (!any) continue;
      // Released entries are removed by one zero-duration pass for each cell that lost any.
      ok &= cell.DeleteZeroDurationEntries();
      changed = true;
    }
    if (!deleteExpressions) continue;
    for (int32_t layer = 1; layer <= layers && layer <= 31; ++layer) {
      // A hidden layer keeps its music, and so the expressions that belong to it.
      if ((mask >> (layer - 1) & 1) && LayerShown(layer)) {
        // Measures whose cell in this layer is locked keep their expressions. Any deletion sets
        // changed, so a layer holding only expressions still counts as a change.
        ok &= DeleteLayerExpressions(region, staff, layer, &changed, &locked[static_cast<size_t>(layer - 1)]);
      }
    }
  }
  return Report(changed, ok, refused);
}

bool FCLayerToolkit::SwapLayerExpressions(const FCMusicRegion* region, int16_t staff, int32_t a, int32_t b) {
  return SwapLayerExpressions(region, staff, {{a, b}});
}

bool FCLayerToolkit::SwapLayerExpressions(const FCMusicRegion* region, int16_t staff,
                                          const std::vector<std::pair<int32_t, int32_t>>& exchanges) {
  return ForEachMeasureExpressions(region, [&](int16_t, FCExpressions* expressions) {
    bool ok = true;
    // Each exchange in turn over the same expressions, as they stand after the one before.
    for (const auto& [a, b] : exchanges) {
      // With the exchanges (1,2) and then (2,3), a layer-1 expression ends up on layer 3.
      for (int32_t i = 0; i < expressions->GetCount(); ++i) {
        FCExpression* expression = expressions->GetItemAt(i);
        const int32_t layer = AssignedLayer(expression);
        // Expressions on other staves, or assigned to all layers, are left as they are.
        if (expression->GetStaff() != staff || layer == 0 || (layer != a && layer != b)) continue;
        const int32_t other = layer == a ? b : a;
        const int32_t second = SecondLayer(expression);
        uint16_t flags = static_cast<uint16_t>((expression->GetFlags() & ~kLayerMask) | other);
        // The second field is swapped only when it names one of the pair. With a = 1 and b = 3,
        // flags 0x0011 become 0x0033, and flags 0x0021 become 0x0023.
        if (second == a || second == b) {
          const int32_t swapped = second == a ? b : a;
          flags = static_cast<uint16_t>((flags & ~kSecondLayerMask) | (swapped << kSecondLayerShift));
        }
        expression->SetFlags(flags);
        ok &= expression->Save();
      }
    }
    return ok;
  });
}

bool FCLayerToolkit::DeleteLayerExpressions(const FCMusicRegion* region, int16_t staff, int32_t layer, bool* changed,
                                            const std::vector<int32_t>* keptMeasures) {
  return ForEachMeasureExpressions(region, [&](int16_t measure, FCExpressions* expressions) {
    bool ok = true;
    // A kept measure is skipped whole, whatever layers its expressions are assigned to.
    if (keptMeasures && std::find(keptMeasures->begin(), keptMeasures->end(), measure) != keptMeasures->end()) return ok;
    // Runs backwards, so that deleting an expression leaves the indices still to visit in place.
    for (int32_t i = expressions->GetCount() - 1; i >= 0; --i) {
      FCExpression* expression = expressions->GetItemAt(i);
      if (expression->GetStaff() != staff || AssignedLayer(expression) != layer) continue;
      ok &= expression->DeleteData();
      *changed = true;
    }
    return ok;
  });
}

bool FCLayerToolkit::MoveLayerExpressions(const FCMusicRegion* region, int16_t sourceStaff, int32_t a, int32_t b,
                                          int16_t destinationStaff) {
  return ForEachMeasureExpressions(region, [&](int16_t, FCExpressions* expressions) {
    bool ok = true;
    for (int32_t i = 0; i < expressions->GetCount(); ++i) {
      FCExpression* expression = expressions->GetItemAt(i);
      // The expression itself is moved by rewriting its staff and layer and saving it. Expressions
      // assigned to all layers stay, because layer 0 never equals a.
      if (expression->GetStaff() != sourceStaff || AssignedLayer(expression) != a) continue;
      expression->SetStaff(static_cast<uint16_t>(destinationStaff));
      Reassign(expression, a, b);
      ok &= expression->Save();
    }
    return ok;
  });
}

bool FCLayerToolkit::CopyLayerExpressions(const FCMusicRegion* region, int16_t sourceStaff, int32_t a, int32_t b,
                                          int16_t destinationStaff) {
  return ForEachMeasureExpressions(region, [&](int16_t measure, FCExpressions* expressions) {
    bool ok = true;
    for (int32_t i = 0; i < expressions->GetCount(); ++i) {
      FCExpression* expression = expressions->GetItemAt(i);
      if (expression->GetStaff() != sourceStaff || AssignedLayer(expression) != a) continue;
      // A new expression takes the copied data and is saved as a new incident of the same measure;
      // the original is not touched.
      FCExpression copy;
      copy.CopyDataFrom(expression);
      copy.SetStaff(static_cast<uint16_t>(destinationStaff));
      Reassign(&copy, a, b);
      ok &= copy.SaveNewInci(static_cast<uint16_t>(measure));
    }
    return ok;
  });
}

bool FCLayerToolkit::MergeLayerExpressions(const FCMusicRegion* region) {
  // Returns true only when some duplicate was deleted. An expression that was merely turned into
  // an all-layer one does not count.
  bool deleted = false;
  const bool ok = ForEachMeasureExpressions(region, [&](int16_t measure, FCExpressions* expressions) {
    bool fine = true;
    for (int32_t e = 0; e < expressions->GetCount(); ++e) {
      FCExpression* expression = expressions->GetItemAt(e);
      const int16_t staff = static_cast<int16_t>(expression->GetStaff());
      const int32_t layer = AssignedLayer(expression);
      const int32_t slot = FX_InstToSlot(staff, region->GetStartContext());
      // Only expressions that have a layer, on a staff whose slot lies inside the region, take
      // part.
      if (layer == 0 || slot < 1 || slot < region->GetStartSlot() || slot > region->GetEndSlot()) continue;
      int32_t used = GetUsedLayerMask(measure, staff);
      // Holds bits for layers 1 to 4 that have music in this measure. When there is no music at
      // all, the expression is left alone.
      if (used == 0) continue;
      // Music in layers 1 and 2 gives used = 3. A layer-1 expression clears bit 0, and an
      // identical layer-2 one later in the list clears bit 1, so used reaches 0 and the merge goes
      // ahead. With no layer-2 twin, used stays 2 and nothing changes.
      if (layer <= kFirstFourLayers) used &= ~(1 << (layer - 1));
      // Identical means the same staff, definition, score-only flag and position, with a layer
      // assigned.
      auto identical = [expression](FCExpression* other) {
        return AssignedLayer(other) != 0 && other->GetStaff() == expression->GetStaff() &&
               other->GetDefinitionNumber() == expression->GetDefinitionNumber() &&
               (other->GetFlags() & kScoreOnly) == (expression->GetFlags() & kScoreOnly) &&
               other->GetMeasurePos() == expression->GetMeasurePos();
      };
      // Only later expressions are compared, so each group is handled from its first member.
      for (int32_t i = expressions->GetCount() - 1; i > e; --i) {
        FCExpression* other = expressions->GetItemAt(i);
        const int32_t otherLayer = AssignedLayer(other);
        if (identical(other) && otherLayer <= kFirstFourLayers) used &= ~(1 << (otherLayer - 1));
      }
      if (used != 0) continue;
      bool any = false;
      // From the last one down, so that each deletion leaves the incidents still to come.
      for (int32_t i = expressions->GetCount() - 1; i > e; --i) {
        if (!identical(expressions->GetItemAt(i))) continue;
        fine &= expressions->GetItemAt(i)->DeleteData();
        any = true;
      }
      // The survivor becomes an all-layer expression. Its second layer field is cleared too when
      // it names one of layers 1 to 4.
      uint16_t flags = static_cast<uint16_t>(expression->GetFlags() & ~kLayerMask);
      const int32_t second = SecondLayer(expression);
      if (second >= 1 && second <= kFirstFourLayers) flags &= static_cast<uint16_t>(~kSecondLayerMask);
      expression->SetFlags(flags);
      fine &= expression->Save();
      if (!any) continue;
      deleted = true;
      // The later expressions moved down into the incidents of the deleted ones.
      expressions->LoadAllForItem(static_cast<uint16_t>(measure));
    }
    return fine;
  });
  return deleted && ok;
}

bool FCLayerToolkit::CopyEntryDetails(FCNoteEntryLayer* source, FCNoteEntryLayer* destination) {
  // Details pair by index, so a copy that changed the entry count is skipped without any write.
  if (!SameEntryCount(source, destination)) return true;
  bool ok = true;
  for (int32_t i = 0; i < source->GetCount(); ++i) {
    FCNoteEntry* from = source->GetItemAt(i);
    FCNoteEntry* to = destination->GetItemAt(i);
    ok &= to->CopyDetailsFrom(from);
    ok &= to->CopyPercussionNoteModsFrom(from);
  }
  return ok;
}

bool FCLayerToolkit::CopyEntrySmartShapes(FCNoteEntryLayer* source, FCNoteEntryLayer* destination) {
  if (!SameEntryCount(source, destination)) return true;
  bool ok = true;
  for (int32_t i = 0; i < source->GetCount(); ++i) {
    // Only an entry flagged as a shape end has marks to look at.
    if (!(source->GetItemAt(i)->GetEntryFlags2() & FCSmartShapeEntryMark::kEntryFlag2)) continue;
    FCSmartShapeEntryMarks marks(source->GetItemAt(i));
    marks.LoadAll();
    for (int32_t k = 0; k < marks.GetCount(); ++k) {
      FCSmartShape* shape = marks.GetItemAt(k)->CreateSmartShape();
      if (!shape) continue;
      const int32_t start = IndexOfEntry(source, shape->GetStartSegment()->GetEntryNumber());
      const int32_t end = IndexOfEntry(source, shape->GetEndSegment()->GetEntryNumber());
      // Each shape is copied once, from the entry it starts on. A shape whose end lies outside the
      // source is left to MoveCrossingSmartShapes.
      if (start == i && end >= 0) {
        FCNoteEntry* first = destination->GetItemAt(start);
        FCNoteEntry* last = destination->GetItemAt(end);
        // The copy's ends take the staff and measure of the destination entries at the same
        // indices and are saved with new marks on those entries.
        FCSmartShape copy;
        copy.CopyDataFrom(shape);
        copy.GetStartSegment()->SetStaff(static_cast<uint16_t>(first->GetStaff()));
        copy.GetStartSegment()->SetMeasure(static_cast<uint16_t>(first->GetMeasure()));
        copy.GetEndSegment()->SetStaff(static_cast<uint16_t>(last->GetStaff()));
        copy.GetEndSegment()->SetMeasure(static_cast<uint16_t>(last->GetMeasure()));
        ok &= copy.SaveNewWithMarks(first, last);
      }
      // The result of CreateSmartShape is owned here.
      delete shape;
    }
  }
  return ok;
}

bool FCLayerToolkit::MoveCrossingSmartShapes(FCNoteEntryLayer* source, FCNoteEntryLayer* destination) {
  if (!SameEntryCount(source, destination)) return true;
  for (int32_t i = 0; i < source->GetCount(); ++i) {
    FCNoteEntry* from = source->GetItemAt(i);
    if (!(from->GetEntryFlags2() & FCSmartShapeEntryMark::kEntryFlag2)) continue;
    FCNoteEntry* to = destination->GetItemAt(i);
    FCSmartShapeEntryMarks marks(from);
    // From the last mark down, so that each deletion leaves the incidents still to come.
    for (int32_t k = marks.LoadAll() - 1; k >= 0; --k) {
      FCSmartShapeEntryMark* mark = marks.GetItemAt(k);
      std::unique_ptr<FCSmartShape> shape(mark->CreateSmartShape());
      // Shapes that are not attached to entries are left alone.
      if (!shape || !shape->IsEntryAttached()) continue;
      FCSmartShapeSegment* start = shape->GetStartSegment();
      FCSmartShapeSegment* end = shape->GetEndSegment();
      // A shape with both ends in the source was copied; it goes with the source.
      if (IndexOfEntry(source, start->GetEntryNumber()) >= 0 && IndexOfEntry(source, end->GetEntryNumber()) >= 0) {
        continue;
      }
      // The end attached to this entry is pointed at its copy; the other end stays where it was.
      FCSmartShapeSegment* moved = start->GetEntryNumber() == from->GetEntryNumber() ? start : end;
      moved->SetNoteEntry(to);
      moved->SetStaff(static_cast<uint16_t>(to->GetStaff()));
      moved->SetMeasure(static_cast<uint16_t>(to->GetMeasure()));
      FCSmartShapeEntryMark copy;
      copy.SetShapeNumber(mark->GetShapeNumber());
      copy.SetNoteEntry(to);
      // The new mark is saved first, then the shape, and the old mark is deleted last. The first
      // failure returns at once and leaves later marks and entries unmoved.
      if (!copy.SaveNew() || !shape->Save() || !mark->DeleteData()) return false;
    }
  }
  return true;
}

void FCLayerToolkit::GatherBeamAndStemMods(FCNoteEntryLayer* source, FCNoteEntryLayer* destination,
                                           uint32_t sourceFlagsNeeded) {
  if (!SameEntryCount(source, destination)) return;
  EntryMetricsRecalcFlag = true;
  // Records gathered earlier and not yet saved are dropped here.
  ClearGathered();
  for (int32_t i = 0; i < source->GetCount(); ++i) {
    FCNoteEntry* from = source->GetItemAt(i);
    FCNoteEntry* to = destination->GetItemAt(i);
    // Rests are skipped, and so is any note lacking a bit of sourceFlagsNeeded; with 0, every note
    // passes.
    if (!from->IsNote() || (from->GetEntryFlags() & sourceFlagsNeeded) != sourceFlagsNeeded) continue;
    // Only the kinds the entry's flags announce are looked for: the others would only be probed.
    const uint32_t flags = from->GetEntryFlags();
    if (flags & tgf::kStemDetails) GatherStemDetails(from, to);
    if (flags & tgf::kSecondaryBeamBreak) {
      GatherRecord<FCSecondaryBeamBreakMod>(&mSecondaryBeamBreaks, &mSecondaryBeamBreakEntries, 0, from, to);
    }
  }
}

void FCLayerToolkit::GatherStemDetails(FCNoteEntry* from, FCNoteEntry* to) {
  for (uint32_t tag : kStemTags) GatherRecord<FCStemMod>(&mStems, &mStemEntries, tag, from, to);
  for (uint32_t tag : kCustomStemTags) GatherRecord<FCCustomStemMod>(&mCustomStems, &mCustomStemEntries, tag, from, to);
  // The stem direction picks the up or down tags for the primary and secondary beam records.
  const bool up = from->CalcStemUp();
  auto* primary = new FCBeamMod(false);
  primary->SetCustomTag(up ? FCBeamMod::kPrimaryUpTag : FCBeamMod::kPrimaryDownTag);
  if (primary->LoadEntryInci(from->GetEntryNumber(), 0)) {
    mPrimaryBeams.Add(primary);
    mPrimaryBeamEntries.push_back(to);
  } else {
    delete primary;
  }
  FCSecondaryBeamMods secondary(from);
  secondary.SetCustomTag(up ? FCBeamMod::kSecondaryUpTag : FCBeamMod::kSecondaryDownTag);
  secondary.LoadAll();
  if (secondary.GetCount() > 0) {
    // The secondary beams are cloned into a set bound to the destination entry. SaveGatheredMods
    // reads that entry back for each clone.
    auto* set = new FCSecondaryBeamMods(to);
    for (int32_t k = 0; k < secondary.GetCount(); ++k) set->Add(secondary.GetItemAt(k)->Clone());
    mSecondaryBeamSets.Add(set);
  }
  GatherRecord<FCBrokenBeamMod>(&mBrokenBeams, &mBrokenBeamEntries, 0, from, to);
}

bool FCLayerToolkit::SaveGatheredMods(FCNoteEntryLayer* destination, bool saveLayer) {
  // Anything gathered forces the destination layer to be saved after its records, even when the
  // caller passed false.
  saveLayer = saveLayer || mPrimaryBeams.GetCount() > 0 || mSecondaryBeamSets.GetCount() > 0 ||
              mBrokenBeams.GetCount() > 0 || mCustomStems.GetCount() > 0 || mStems.GetCount() > 0 ||
              mSecondaryBeamBreaks.GetCount() > 0;
  bool ok = SaveGathered(&mPrimaryBeams, mPrimaryBeamEntries);
  for (int32_t i = 0; i < mSecondaryBeamSets.GetCount(); ++i) {
    auto* set = static_cast<FCSecondaryBeamMods*>(mSecondaryBeamSets.GetItemAt(i));
    for (int32_t k = 0; k < set->GetCount(); ++k) {
      set->GetItemAt(k)->SetNoteEntry(set->GetNoteEntry());
      ok &= set->GetItemAt(k)->SaveNew();
    }
  }
  ok &= SaveGathered(&mBrokenBeams, mBrokenBeamEntries);
  ok &= SaveGathered(&mCustomStems, mCustomStemEntries);
  ok &= SaveGathered(&mStems, mStemEntries);
  ok &= SaveGathered(&mSecondaryBeamBreaks, mSecondaryBeamBreakEntries);
  if (saveLayer) ok &= destination->Save();
  // Cleared whatever the saves returned, so the next gather starts empty.
  ClearGathered();
  return ok;
}

bool FCLayerToolkit::HasOnlyLayer1Contents(int16_t staff, int16_t firstMeasure, int16_t lastMeasure) {
  // Hidden layers count, because AnyEntries loads them. A host with one layer gives true.
  for (int32_t layer = 2; layer <= HostLayerCount(); ++layer) {
    if (AnyEntries(layer, staff, firstMeasure, lastMeasure)) return false;
  }
  return true;
}

bool FCLayerToolkit::HasLockedCells(int16_t staff, int16_t firstMeasure, int16_t lastMeasure) {
  // The first measure whose loaded cell has a locked frame answers true. An empty range gives
  // false.
  for (int32_t m = firstMeasure; m <= lastMeasure; ++m) {
    FCNoteEntryCell cell(static_cast<int16_t>(m), staff);
    cell.SetLayerMode(FCNoteEntryCell::kAllLayers);
    if (cell.Load() && cell.HasLockedFrame()) return true;
  }
  return false;
}

int32_t FCLayerToolkit::GetUsedLayerMask(int16_t measure, int16_t staff) {
  int32_t mask = 0;
  for (int32_t layer = 1; layer <= kFirstFourLayers; ++layer) {
    // Sets bit layer-1 for each of layers 1 to 4 that holds entries; music in layers 1 and 3 gives
    // 5.
    if (AnyEntries(layer, staff, measure, measure)) mask |= 1 << (layer - 1);
  }
  return mask;
}

bool FCLayerToolkit::ReleaseLayer1Stems(const FCMusicRegion* region, bool* refused) {
  return ChangeLayer1NoteEntries(region, [](FCNoteEntry* entry) {
    const uint32_t flags = entry->GetEntryFlags();
    // If either bit is set, both are cleared and the entry counts as changed.
    if (!(flags & kLayer1StemFlags)) return false;
    entry->SetEntryFlags(flags & ~kLayer1StemFlags);
    return true;
  }, refused);
}

bool FCLayerToolkit::ClearLayer1EntryWord6(const FCMusicRegion* region, bool* refused) {
  return ChangeLayer1NoteEntries(region, [](FCNoteEntry* entry) {
    uint8_t* record = entry->GetEntryRecord();
    // A note without a record, or whose word is already 0, stays unchanged and does not trigger a
    // save.
    if (!record || GetRecordWord(record, kEntryWord6) == 0) return false;
    SetRecordWord(record, kEntryWord6, 0);
    return true;
  }, refused);
}
