/*
 * Merges the staves of the region into one staff, measure by measure. The destination is the
 * region's top slot, or its bottom slot when the setting is 1, and every other slot is visited
 * moving away from it. An empty destination cell receives a clipboard paste of the source cell.
 * Otherwise MergeCell folds each source layer into the chords of a destination layer with the same
 * rhythm, or copies it into an empty layer, or tie-merges it by splitting entries until both sides
 * line up. After each source the layers can be renumbered by average pitch, and after each measure
 * the merge's note marks are cleared. Errors fill mCaption and mMessage, while saves the host
 * refuses set mRefused.
 */
#include "fcmergestaveshandler.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "fcbytes.h"
#include "fccell.h"
#include "fcentryframe.h"
#include "fcframeloadhold.h"
#include "fclayertoolkit.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fcnoteentrylayers.h"
#include "fctuplet.h"
#include "hostbinding.h"
#include "stafftools.h"
#include "trelliqsettings.h"

namespace {

// The values of the StavesMergeMode setting. Only kPartialLayers and kTiedNotes are tested, so any
// other value merges whole layers only.
enum MergeMode : int32_t { kFullMeasureLayers = 0, kPartialLayers = 1, kTiedNotes = 2 };

// The note mark the merge clears on every note of a destination measure it touched.
constexpr uint32_t kNoteMark = 0x20000000;
// The flag a coinciding entry gets when its notes moved into the first layer.
constexpr uint32_t kMergedRest = 0x8000;
// The host's own clean-up after tied merges.
constexpr int32_t kTieMergeMenuCommand = 12122;
// MarkNotesAdded sets the notes-added entry flag only on hosts whose gHostVersion is below this
// value.
constexpr uint32_t kMergeNotesAddedBelow = 0x12000000;
// Hosts up to this version also want this note flag on copied tied notes.
constexpr uint32_t kOlderTiesUpTo = 0x11000000;
// On hosts up to kOlderTiesUpTo, CopyLayerToEmptyLayer adds this flag to a copied note that has
// kOlderTieCandidate and a tie start but no kNoteMark.
constexpr uint32_t kOlderTieFlag = 0x00000002;
constexpr uint32_t kOlderTieCandidate = 0x01000000;
// The average a layer without notes gets in AverageNoteDisplacement, so it compares as lower than
// any layer that has notes.
constexpr int32_t kNoNotes = -10000;

// Codes passed to Fail, which appends them to internal-error messages so a report can tell the
// failing step apart. Each split case of TieMergeLayer has its own code.
constexpr int32_t kLineAddEntries = 241;
constexpr int32_t kLineAppend = 591;
constexpr int32_t kLinePositions = 602;
constexpr int32_t kLineGrace = 607;
constexpr int32_t kLineSplitDestination = 641;
constexpr int32_t kLineSplitDestinationPair = 651;
constexpr int32_t kLineSplitSource = 682;
constexpr int32_t kLineSplitSourcePair = 693;
constexpr int32_t kLineNoDestination = 712;

// Version-dependent marking: newer hosts leave the entry flags unchanged.
void MarkNotesAdded(FCNoteEntry* entry) {
  if (gHostVersion < kMergeNotesAddedBelow) entry->SetEntryFlags2(entry->GetEntryFlags2() | tgf::kNotesAdded);
}

// Position and actual duration are written straight into the entry's record, and the notated
// duration goes through SetDuration. With no record nothing is set, not even the duration.
// Example: SetPlace(e, 1024, 1024, 1024) puts e one quarter into the measure and makes it a
// quarter long.
void SetPlace(FCNoteEntry* entry, int32_t position, int16_t duration, int32_t actual) {
  uint8_t* record = entry->GetEntryRecord();
  if (!record) return;
  SetRecordLong(record, tgf::kPosition, static_cast<uint32_t>(position));
  entry->SetDuration(duration);
  SetRecordLong(record, tgf::kActualDuration, static_cast<uint32_t>(actual));
}

// The copy keeps the source's grace and beam-start bits.
void CopyWithBits(FCNoteEntry* to, FCNoteEntry* from) {
  to->CopyEntryFrom(from);
  constexpr uint32_t kKept = tgf::kGrace | tgf::kBeamStart;
  // Those two bits are cleared from whatever CopyEntryFrom left and then set from the source. For
  // example a grace source yields a grace copy, and a non-grace source yields a non-grace copy,
  // whatever the copy held before.
  to->SetEntryFlags((to->GetEntryFlags() & ~kKept) | (from->GetEntryFlags() & kKept));
}

// The entry's record as it stands.
std::vector<uint8_t> MergeStavesEntryBytes(const FCNoteEntry* entry) {
  // Without a record the result is empty. Two record-less snapshots compare equal, so MergeCell
  // sees no change in that case.
  const uint8_t* record = entry->GetEntryRecord();
  return record ? std::vector<uint8_t>(record, record + tgf::kEntrySize) : std::vector<uint8_t>{};
}

// Orders layers by their layer number.
class ByLayerNumber : public FCIteratorHandler {
 public:
  // A negative result puts a before b, so sorting yields ascending layer numbers. Example: layers
  // 3 and 1 give 2, which puts layer 1 first.
  int32_t Compare(__FCBase* a, __FCBase* b) override {
    return static_cast<FCNoteEntryLayer*>(a)->GetLayerIndex() - static_cast<FCNoteEntryLayer*>(b)->GetLayerIndex();
  }
};

// The slot is looked up under the region's start context, the same context Merge uses to turn
// slots into staves.
int16_t SlotOf(int16_t staff, const FCMusicRegion& region) {
  return static_cast<int16_t>(FX_InstToSlot(staff, region.GetStartContext()));
}

}  // namespace

// Always returns false, so callers can write return Fail(...). A line of 0 gives a plain user
// message. A positive line appends the code and the request to report.
bool FCMergeStavesHandler::Fail(const char* text, int32_t line) {
  mCaption.SetCStr("Merge Error");
  mMessage.SetCStr(text);
  if (line > 0) {
    mMessage.AppendCStr("\n\nLine number: ");
    mMessage.AppendInteger(line);
    mMessage.AppendCStr("\n(Please report this file and message to Arvo Q!)");
  }
  return false;
}

// A rest on either side always fits. Otherwise it counts the source notes whose pitch the
// destination lacks. Example: a destination with 10 notes and a source with 4, one of them already
// present, gives 10 + 3 = 13, which is refused when above tgf::kMaxNotes. The refusal leaves its
// text in mMessage, and MergeCell stops when it sees that text.
bool FCMergeStavesHandler::NotesFit(FCNoteEntry* destination, FCNoteEntry* source) {
  if (!source->IsNote() || !destination->IsNote()) return true;
  int32_t missing = 0;
  for (int32_t i = 0; i < source->GetCount(); ++i) {
    if (!destination->FindPitch(source->GetItemAt(i))) ++missing;
  }
  if (destination->GetNoteCount() + missing <= tgf::kMaxNotes) return true;
  mCaption.SetCStr("Merge Error");
  mMessage.SetCStr("The merged chords of measure ");
  mMessage.AppendInteger(destination->GetMeasure());
  mMessage.AppendCStr(" would hold more than 12 notes. Nothing was merged.");
  return false;
}

// A rest destination turns into a note holding a copy of the source's notes and is marked as
// added. A source rest changes nothing.
void FCMergeStavesHandler::TakeNotes(FCNoteEntry* destination, FCNoteEntry* source) {
  if (!source->IsNote()) return;
  if (destination->IsNote()) {
    destination->MergeNotesFrom(source, false);
    return;
  }
  destination->MakeNote();
  destination->CopyNotesFrom(source);
  MarkNotesAdded(destination);
}

bool FCMergeStavesHandler::Merge() {
  // The merge changes no layer, what the host shows, nor any staff's slot.
  FCFrameLoadHold hold;
  // Cleared once per run. MergeCell and its helpers return !mRefused, so after one refused save
  // every later cell of this run also reports failure.
  mRefused = false;
  // Without a selection the run ends before anything changes.
  if (!mRegion.SetCurrentSelection()) return false;
  const bool bottom = GetSettingInt(TrelliqSetting::StavesMergeDestination) == 1;
  const int32_t mode = GetSettingInt(TrelliqSetting::StavesMergeMode);
  const bool sortLayers = GetSettingBool(TrelliqSetting::StavesMergeSortLayers);
  const bool removeSource = GetSettingBool(TrelliqSetting::StavesMergeRemoveSource);
  const int16_t destinationSlot = bottom ? mRegion.GetEndSlot() : mRegion.GetStartSlot();
  const int16_t destination = FCFrameLoadHold::StaffOfSlot(destinationSlot, mRegion.GetStartContext());
  // Example: with slots 3 to 6 and the top as destination, the sources are 4, 5 and 6. With the
  // bottom as destination they are 5, 4 and 3.
  const int step = bottom ? -1 : 1;
  // Read once per run and used by ReadCell for every cell.
  const uint32_t shown = ShownLayers();
  for (int32_t m = mRegion.GetStartMeasure(); m <= mRegion.GetEndMeasure(); ++m) {
    const auto measure = static_cast<int16_t>(m);
    // The destination's shown layers of the measure, read once and kept in step with every
    // change; read again after the host changed them behind them (the clipboard, a relabelling,
    // the tied merge's own clean-up).
    std::unique_ptr<FCNoteEntryLayers> destinations;
    // The cells' keys are read once a measure; a paste may bring the source's key along.
    std::optional<FCCellSignatureHold> keys(std::in_place);
    // The slot > 0 test stops the downward walk even if the region's bounds allowed going lower.
    for (int32_t slot = destinationSlot + step; slot > 0 && slot >= mRegion.GetStartSlot() && slot <= mRegion.GetEndSlot();
         slot += step) {
      const int16_t source = FCFrameLoadHold::StaffOfSlot(static_cast<int16_t>(slot), mRegion.GetStartContext());
      // After a reset the layers are read again only when the next source needs them.
      if (!destinations) destinations = LoadShownLayers(destination, measure);
      FCNoteEntryLayers sources(source, measure, measure, true);
      sources.LoadAll();
      const CellState into = ReadCell(destinations.get(), destination, measure, shown);
      const CellState from = ReadCell(&sources, source, measure, shown);
      // A locked cell is never changed: the destination's, nor a source's that would be emptied,
      // nor one whose music would take a smart shape off a locked cell as it left.
      if (into.locked || (removeSource && (from.locked || from.shapeIntoLocked))) continue;
      // The clipboard carries hidden layers as well, which neither staff is to give or lose: a
      // source with hidden music the destination's hidden layers would give way to merges by
      // layers instead, and the copies of other hidden music are taken off the destination.
      if (!into.shownEntries && (into.hiddenEntries & from.hiddenEntries) == 0) {
        // The key hold ends before the paste and starts again after it, so the paste can change
        // the key and later cells are read under the new one.
        keys.reset();
        PasteCellIntoEmptyStaff(measure, source, destination);
        keys.emplace();
        // The paste brought the source's hidden layers along. The condition above ensures the
        // destination had none of its own in those layers, so only the copies are removed.
        if (from.hiddenEntries != 0 && !RemoveLayerEntries(measure, destination, from.hiddenEntries)) mRefused = true;
        // The paste changed the destination outside the loaded layers, so they must be read again.
        destinations.reset();
      } else {
        // The selection is restored before returning. The message, if any, says why the merge
        // stopped.
        if (!MergeCell(measure, &sources, destinations.get())) {
          mRegion.SetAsHostSelection();
          return false;
        }
        // The host's own clean-up in TieMergeLayer's mode changes the layers behind the loaded
        // list.
        if (mode == kTiedNotes) destinations.reset();
      }
      if (mode == kTiedNotes || !sortLayers) continue;
      if (!destinations) destinations = LoadShownLayers(destination, measure);
      std::vector<std::pair<int16_t, int16_t>> exchanges;
      // The exchange is made only on the in-memory layer numbers. A false result means nothing was
      // exchanged, so nothing is written or moved.
      if (!SortLayersByPitch(destinations.get(), &exchanges)) continue;
      // The layers that took another number are written under it, in layer order; the list is
      // put back in layer order for the next source.
      for (int32_t i = 0; i < destinations->GetCount(); ++i) {
        FCNoteEntryLayer* layer = destinations->GetItemAt(i);
        // Position i in the list is the layer's old number, so an equal index means that layer
        // kept its number. A layer without a frame has nothing to write.
        if (!layer->GetFrame(0) || layer->GetLayerIndex() == i) continue;
        // The first refused save stops writing the remaining layers of this measure.
        if (!layer->Save()) {
          mRefused = true;
          break;
        }
      }
      ByLayerNumber order;
      destinations->Sort(&order);
      // Layer-assigned expressions follow their music to its new layer.
      FCMusicRegion one;
      one.SetRegion(&mRegion);
      one.SetStartMeasure(measure);
      one.SetEndMeasure(measure);
      std::vector<std::pair<int32_t, int32_t>> layerExchanges;
      // The exchanges are zero-based, while the toolkit takes layer numbers starting at 1.
      // Example: the pair (0, 2) becomes (1, 3).
      for (const auto& [a, b] : exchanges) layerExchanges.emplace_back(a + 1, b + 1);
      if (!FCLayerToolkit::SwapLayerExpressions(&one, destination, layerExchanges)) mRefused = true;
    }
    // Runs once per measure, after all sources, so marks set by any source are cleared on the
    // destination.
    if (!destinations) destinations = LoadShownLayers(destination, measure);
    if (!ClearNoteMarks(destinations.get())) mRefused = true;
  }
  // The host's selection is the region again whether or not a save was refused.
  mRegion.SetAsHostSelection();
  return !mRefused;
}

// Held on the heap so Merge can drop and reload the list whenever the host changes the cell.
std::unique_ptr<FCNoteEntryLayers> FCMergeStavesHandler::LoadShownLayers(int16_t staff, int16_t measure) {
  auto layers = std::make_unique<FCNoteEntryLayers>(staff, measure, measure, true);
  layers->LoadAll();
  return layers;
}

// shownEntries is set when any loaded layer has entries, and locked when any has a locked frame.
// The scan for a smart shape ending on a locked cell stops at the first hit. The staff and measure
// it finds are not used.
FCMergeStavesHandler::CellState FCMergeStavesHandler::ReadCell(const FCNoteEntryLayers* layers, int16_t staff,
                                                               int16_t measure, uint32_t shown) {
  CellState state;
  int16_t lockedStaff = 0, lockedMeasure = 0;
  for (int32_t i = 0; i < layers->GetCount(); ++i) {
    const FCNoteEntryLayer* layer = layers->GetItemAt(i);
    state.shownEntries |= layer->GetCount() > 0;
    state.locked |= layer->HasLockedFrame();
    for (int32_t k = 0; k < layer->GetCount() && !state.shapeIntoLocked; ++k) {
      state.shapeIntoLocked = layer->GetItemAt(k)->FindLockedShapeEnd(&lockedStaff, &lockedMeasure);
    }
  }
  // Hidden layers are read only where the host hides any.
  const uint32_t all = (1u << std::min<int32_t>(FCFrameLoadHold::LayerCount(), FCNoteEntryCell::kFrameSlots)) - 1;
  if ((all & ~shown) == 0) return state;
  FCNoteEntryCell hidden(measure, staff);
  hidden.SetLayerMode(FCNoteEntryCell::kHiddenLayers);
  hidden.Load();
  state.locked |= hidden.HasLockedFrame();
  // hiddenEntries is a bit mask of the hidden layers that hold entries. Merge compares it with the
  // other staff's mask.
  state.hiddenEntries = hidden.GetLayersWithEntries();
  for (int32_t k = 0; k < hidden.GetCount() && !state.shapeIntoLocked; ++k) {
    state.shapeIntoLocked = hidden.GetItemAt(k)->FindLockedShapeEnd(&lockedStaff, &lockedMeasure);
  }
  return state;
}

// Removes kNoteMark from every note of the layers. Only the frames of entries that had a mark are
// written, and a frame whose lock word is non-zero is left unsaved. The result is false when any
// write was refused.
bool FCMergeStavesHandler::ClearNoteMarks(FCNoteEntryLayers* layers) {
  bool ok = true;
  for (int32_t l = 0; l < layers->GetCount(); ++l) {
    FCNoteEntryLayer* layer = layers->GetItemAt(l);
    std::vector<void*> changed;
    for (int32_t i = 0; i < layer->GetCount(); ++i) {
      FCNoteEntry* entry = layer->GetItemAt(i);
      if (!entry->IsNote()) continue;
      for (int32_t k = 0; k < entry->GetCount(); ++k) {
        FCNote* note = entry->GetItemAt(k);
        if (!(note->GetNoteFlags() & kNoteMark)) continue;
        note->SetNoteFlags(note->GetNoteFlags() & ~kNoteMark);
        // A frame is recorded once per run of its consecutive entries. Only the last recorded
        // frame is compared.
        if (changed.empty() || changed.back() != entry->GetFrame()) changed.push_back(entry->GetFrame());
      }
    }
    for (void* frame : changed) {
      if (GetRecordWord(frame, tgf::kLock) == 0) ok &= FX_SaveTGF(frame) != 0;
    }
  }
  return ok;
}

void FCMergeStavesHandler::PasteCellIntoEmptyStaff(int16_t measure, int16_t source, int16_t destination) {
  FCMusicRegion cell;
  cell.SetRegion(&mRegion);
  cell.SetStartMeasure(measure);
  cell.SetEndMeasure(measure);
  NarrowToSlot(&cell, SlotOf(source, mRegion));
  if (!cell.CopyMusic()) mRefused = true;
  NarrowToSlot(&cell, SlotOf(destination, mRegion));
  // The paste happens only when the copy produced a clip token.
  if (cell.GetClipToken() != 0 && !cell.InsertMusic()) mRefused = true;
  // The pasted music brings the source's clef; the destination keeps its own unless a hold
  // says the clef stays.
  if (!GiveHoldsClef(&cell, GetOwnClef(destination, measure))) mRefused = true;
  // The clip is dropped only after the clef is settled, since GiveHoldsClef works on the same
  // region.
  DisposeClip(&cell);
  const bool layer1Only = GetSettingBool(TrelliqSetting::StavesMergeLayer1Source);
  // The paste carried every layer, so with only layer 1 wanted, the destination's other layers are
  // removed again.
  if (layer1Only && !RemoveCellEntries(measure, destination, false, true)) mRefused = true;
  // The source loses layer 1 always, and its other layers only when all layers were merged.
  if (GetSettingBool(TrelliqSetting::StavesMergeRemoveSource) &&
      !RemoveCellEntries(measure, source, true, !layer1Only)) {
    mRefused = true;
  }
}

// Builds a mask of layer 1 and/or the other layers, limited to the shown ones. Example: layer1
// false and otherLayers true with shown 0b0111 gives 0b0110.
bool FCMergeStavesHandler::RemoveCellEntries(int16_t measure, int16_t staff, bool layer1, bool otherLayers) {
  uint32_t layers = 0;
  for (int32_t layer = 0; layer < FCNoteEntryCell::kFrameSlots; ++layer) {
    if (layer == 0 ? layer1 : otherLayers) layers |= 1u << layer;
  }
  return RemoveLayerEntries(measure, staff, layers & ShownLayers());
}

// Releases each entry of the cell whose layer bit is set, then lets the cell delete entries of
// zero duration. When no entry matched, nothing is written and the result is true.
bool FCMergeStavesHandler::RemoveLayerEntries(int16_t measure, int16_t staff, uint32_t layers) {
  FCNoteEntryCell cell(measure, staff);
  cell.SetLayerMode(FCNoteEntryCell::kAllLayers);
  cell.Load();
  bool ok = true;
  bool any = false;
  for (int32_t i = 0; i < cell.GetCount(); ++i) {
    FCNoteEntry* entry = cell.GetItemAt(i);
    if (!(layers >> entry->GetLayerIndex() & 1)) continue;
    ok &= entry->Release();
    any = true;
  }
  return !any || (cell.DeleteZeroDurationEntries() && ok);
}

// One bit per layer the host shows, capped by the layer count and by FCNoteEntryCell::kFrameSlots.
uint32_t FCMergeStavesHandler::ShownLayers() {
  uint32_t mask = 0;
  const int32_t layers = FCFrameLoadHold::LayerCount();
  for (int32_t layer = 0; layer < layers && layer < FCNoteEntryCell::kFrameSlots; ++layer) {
    if (FCFrameLoadHold::IsLayerShown(static_cast<int16_t>(layer))) mask |= 1u << layer;
  }
  return mask;
}

bool FCMergeStavesHandler::MergeCell(int16_t measure, int16_t source, int16_t destination) {
  // Hidden layers are no destination: their music stays out of sight and untouched.
  std::unique_ptr<FCNoteEntryLayers> destinations = LoadShownLayers(destination, measure);
  std::unique_ptr<FCNoteEntryLayers> sources = LoadShownLayers(source, measure);
  return MergeCell(measure, sources.get(), destinations.get());
}

// Each source layer with entries goes into the first destination layer with the same rhythm. If
// that merge adds no new note, the layer counts as unmerged and is tie-merged or copied into an
// empty layer instead. After a merge the source entries are removed when the setting asks for it.
bool FCMergeStavesHandler::MergeCell(int16_t measure, FCNoteEntryLayers* sources, FCNoteEntryLayers* destinations) {
  // Notes of the two cells are compared note by note; no key changes while they are.
  FCCellSignatureHold keys;
  const int32_t mode = GetSettingInt(TrelliqSetting::StavesMergeMode);
  const bool layer1Only = GetSettingBool(TrelliqSetting::StavesMergeLayer1Source);
  const bool removeSource = GetSettingBool(TrelliqSetting::StavesMergeRemoveSource);
  for (int32_t i = 0; i < sources->GetCount(); ++i) {
    // Only the first layer of the source list is taken when the setting limits the merge to layer
    // 1.
    if (layer1Only && i > 0) break;
    FCNoteEntryLayer* layer = sources->GetItemAt(i);
    if (layer->GetCount() == 0) continue;
    bool merged = false;
    FCNoteEntryLayer* chords = nullptr;
    for (int32_t k = 0; k < destinations->GetCount(); ++k) {
      if (!LayersHaveSameRhythm(layer, destinations->GetItemAt(k))) continue;
      // A false result with a message is the 12-note refusal; without one, nothing merged.
      merged = MergeLayerChordNotes(layer, destinations->GetItemAt(k));
      if (merged) chords = destinations->GetItemAt(k);
      // mMessage is filled by NotesFit before anything changed, so returning here leaves this
      // layer as it was.
      if (!mMessage.IsEmpty()) return false;
      if (mode == kPartialLayers && !MergeCoincidingEntries(destinations)) return false;
      break;
    }
    if (!merged) {
      bool ok = false;
      if (mode == kTiedNotes) {
        ok = TieMergeLayer(layer, destinations);
      } else {
        ok = CopyLayerToEmptyLayer(layer, destinations);
        if (ok && mode == kPartialLayers) ok = MergeCoincidingEntries(destinations);
      }
      if (!ok) return false;
    }
    // Only a merged source whose entries are still there is emptied.
    if (!removeSource || layer->GetCount() == 0) continue;
    bool released = true;
    // Notes merged into chords take their articulations and slurs along; the chords' frames
    // are written again only where that changed an entry.
    bool retagged = false;
    // chords is set only by a chord merge. The same rhythm guarantees equal counts, so index k
    // pairs each source entry with its chord.
    for (int32_t k = 0; chords && k < layer->GetCount(); ++k) {
      FCNoteEntry* chord = chords->GetItemAt(k);
      const std::vector<uint8_t> before = MergeStavesEntryBytes(chord);
      released &= chord->TakeOverFrom(layer->GetItemAt(k));
      retagged |= MergeStavesEntryBytes(chord) != before;
    }
    if (retagged) released &= chords->Save();
    // Every source entry is released before the zero-duration entries are deleted, so one refusal
    // does not stop the rest.
    for (int32_t k = 0; k < layer->GetCount(); ++k) released &= layer->GetItemAt(k)->Release();
    if (!released || !layer->DeleteZeroDurationEntries()) mRefused = true;
  }
  // The host's clean-up runs once per cell, after all source layers.
  if (mode == kTiedNotes && !FX_ExecuteMenuItem(kTieMergeMenuCommand)) mRefused = true;
  return !mRefused;
}

// The entries must match index by index in measure position, actual duration and grace status. The
// counts must agree, so two empty layers also match.
bool FCMergeStavesHandler::LayersHaveSameRhythm(FCNoteEntryLayer* a, FCNoteEntryLayer* b) {
  if (a->GetCount() != b->GetCount()) return false;
  for (int32_t i = 0; i < a->GetCount(); ++i) {
    FCNoteEntry* x = a->GetItemAt(i);
    FCNoteEntry* y = b->GetItemAt(i);
    if (x->GetMeasurePos() != y->GetMeasurePos() || x->GetActualDuration() != y->GetActualDuration() ||
        x->IsGraceNote() != y->IsGraceNote()) {
      return false;
    }
  }
  return true;
}

// Every pair is checked before any change, so a refusal leaves both layers as they were. The
// result is true only when a chord gained a note or a rest became a chord.
bool FCMergeStavesHandler::MergeLayerChordNotes(FCNoteEntryLayer* source, FCNoteEntryLayer* destination) {
  // Checked first: a chord that cannot take every note refuses the whole merge.
  for (int32_t i = 0; i < source->GetCount(); ++i) {
    if (!NotesFit(destination->GetItemAt(i), source->GetItemAt(i))) return false;
  }
  bool merged = false;
  for (int32_t i = 0; i < source->GetCount(); ++i) {
    FCNoteEntry* from = source->GetItemAt(i);
    FCNoteEntry* to = destination->GetItemAt(i);
    if (!from->IsNote()) continue;
    if (to->IsNote()) {
      // MergeNotesFrom's count of added notes decides whether this pair changed.
      merged |= to->MergeNotesFrom(from, true) > 0;
    } else {
      to->MakeNote();
      to->CopyNotesFrom(from);
      MarkNotesAdded(to);
      merged = true;
    }
  }
  if (merged && !destination->Save()) mRefused = true;
  return merged;
}

// Uses the first destination layer that has a frame but no entries. That layer gets fresh entries
// copied from the source together with their details and smart shapes.
bool FCMergeStavesHandler::CopyLayerToEmptyLayer(FCNoteEntryLayer* source, FCNoteEntryLayers* destinations) {
  FCNoteEntryLayer* destination = nullptr;
  for (int32_t i = 0; i < destinations->GetCount() && !destination; ++i) {
    // A layer without a frame cannot take entries.
    FCNoteEntryLayer* layer = destinations->GetItemAt(i);
    if (layer->GetCount() == 0 && layer->GetFrame(0)) destination = layer;
  }
  // The line is 0 because this is a user-facing limit, not an internal error.
  if (!destination) return Fail("All layers becomes full. Please implode a smaller or less complex section.", 0);
  const int32_t count = source->GetCount();
  if (!destination->InsertEntries(nullptr, count)) {
    return Fail("Internal error while adding new entries.", kLineAddEntries);
  }
  for (int32_t i = 0; i < count; ++i) {
    FCNoteEntry* to = destination->GetItemAt(i);
    CopyWithBits(to, source->GetItemAt(i));
    MarkNotesAdded(to);
    // Only older hosts need the extra tie flag, and rests have no notes to flag.
    if (gHostVersion > kOlderTiesUpTo || !to->IsNote()) continue;
    for (int32_t n = 0; n < to->GetCount(); ++n) {
      FCNote* note = to->GetItemAt(n);
      const uint32_t flags = note->GetNoteFlags();
      // Notes carrying the merge's own mark are left without the flag.
      if ((flags & kOlderTieCandidate) && (flags & tgf::kTieStart) && !(flags & kNoteMark)) {
        note->SetNoteFlags(flags | kOlderTieFlag);
      }
    }
  }
  // Saved before the details are copied onto the copies. A save is what gives new entries their
  // numbers, as stated elsewhere in this file.
  bool ok = destination->Save();
  bool detailed = false;
  // Checked on the source before copying, to decide whether a second save is needed.
  for (int32_t i = 0; i < count && !detailed; ++i) detailed = source->GetItemAt(i)->HasDetailFlags();
  ok &= FCLayerToolkit::CopyEntryDetails(source, destination);
  ok &= FCLayerToolkit::CopyEntrySmartShapes(source, destination);
  // The details flag the copies: their frames are saved again.
  if (detailed) ok &= destination->Save();
  if (!ok) mRefused = true;
  return !mRefused;
}

// The first layer with entries is the reference. An entry of a later layer that matches a
// reference entry in position, actual duration, grace status and, for grace notes, grace index
// gives its notes to that reference entry. It then becomes a rest flagged kMergedRest. A rest that
// matches also gets the flag.
bool FCMergeStavesHandler::MergeCoincidingEntries(FCNoteEntryLayers* layers) {
  FCNoteEntryLayer* reference = nullptr;
  for (int32_t i = 0; i < layers->GetCount(); ++i) {
    FCNoteEntryLayer* layer = layers->GetItemAt(i);
    if (layer->GetCount() == 0) continue;
    if (!reference) {
      reference = layer;
      continue;
    }
    bool changed = false;
    for (int32_t k = 0; k < layer->GetCount(); ++k) {
      FCNoteEntry* entry = layer->GetItemAt(k);
      for (int32_t r = 0; r < reference->GetCount(); ++r) {
        FCNoteEntry* target = reference->GetItemAt(r);
        if (target->GetMeasurePos() != entry->GetMeasurePos() ||
            target->GetActualDuration() != entry->GetActualDuration() ||
            target->IsGraceNote() != entry->IsGraceNote() ||
            (entry->IsGraceNote() && target->GetGraceNoteIndex() != entry->GetGraceNoteIndex())) {
          continue;
        }
        // A chord that cannot take the notes ends the pass with NotesFit's message.
        if (!NotesFit(target, entry)) return false;
        TakeNotes(target, entry);
        entry->MakeRest();
        entry->SetEntryFlags(entry->GetEntryFlags() | kMergedRest);
        changed = true;
        // Only the first matching reference entry takes the notes.
        break;
      }
    }
    // Both layers are saved only when an entry moved. A refusal is recorded, but the pass still
    // returns true.
    if (changed && !(layer->Save() && reference->Save())) mRefused = true;
  }
  return true;
}

// Merges into the first destination layer with music, walking both layers in step. Equal entries
// simply merge. Otherwise the longer entry is split into tied pieces to match the shorter one, or
// the next two entries when their durations add up exactly. Source entries left over are appended
// after the last destination entry. The source is then emptied.
bool FCMergeStavesHandler::TieMergeLayer(FCNoteEntryLayer* source, FCNoteEntryLayers* destinations) {
  FCNoteEntryLayer* destination = nullptr;
  for (int32_t i = 0; i < destinations->GetCount() && !destination; ++i) {
    if (destinations->GetItemAt(i)->GetCount() > 0) destination = destinations->GetItemAt(i);
  }
  if (!destination) return Fail("No destination layer with music found!", kLineNoDestination);
  int32_t j = 0;
  int32_t k = 0;
  while (j < source->GetCount() && k < destination->GetCount()) {
    FCNoteEntry* s = source->GetItemAt(j);
    FCNoteEntry* p = destination->GetItemAt(k);
    // Both sides must start at the same position. A split that leaves a gap shows up here as an
    // internal failure.
    if (s->GetMeasurePos() != p->GetMeasurePos()) {
      return Fail("Internal failure when trying to tie-merge layers (GetMeasurePos mismatch).", kLinePositions);
    }
    if (s->IsGraceNote() != p->IsGraceNote()) {
      return Fail("Internal grace note failure when trying to tie-merge layers.", kLineGrace);
    }
    FCNoteEntry* sNext = s->GetNext();
    FCNoteEntry* pNext = p->GetNext();
    // Example: a source quarter of actual 1024 followed by another quarter, against a destination
    // half of 2048, makes sPair true.
    const bool sPair = j + 1 < source->GetCount() && sNext &&
                       s->GetActualDuration() + sNext->GetActualDuration() == p->GetActualDuration();
    const bool pPair = k + 1 < destination->GetCount() && pNext &&
                       p->GetActualDuration() + pNext->GetActualDuration() == s->GetActualDuration();
    if (s->GetActualDuration() == p->GetActualDuration()) {
      if (!NotesFit(p, s)) return false;
      AddMissingNotes(p, s);
      MarkNotesAdded(p);
      ++j;
      ++k;
    } else if (s->GetActualDuration() < p->GetActualDuration() && sPair) {
      if (!NotesFit(p, s) || !NotesFit(p, sNext)) return false;
      if (!SplitEntryToMatch(p, s, 1, destination)) {
        return Fail("Internal error while trying to split destination entry.", kLineSplitDestinationPair);
      }
      // The destination is saved before its tuplets are copied, and the entry is fetched again by
      // index afterwards.
      if (!destination->Save()) mRefused = true;
      p = destination->GetItemAt(k);
      if (!CopyEntryTuplets(p, source->GetItemAt(j), 2)) mRefused = true;
      MergeEntryNotes(source->GetItemAt(j), p, 2);
      j += 2;
      k += 2;
    } else if (s->GetActualDuration() < p->GetActualDuration()) {
      if (!NotesFit(p, s)) return false;
      if (!SplitEntryAtReference(p, s, destination)) {
        return Fail("Internal error while trying to split destination entry.", kLineSplitDestination);
      }
      // The first piece lasts as long as the source entry only inside its tuplet.
      if (!CopyEntryTuplets(p, s, 1)) mRefused = true;
      AddMissingNotes(p, s);
      ++j;
      ++k;
    } else if (pPair) {
      if (!NotesFit(p, s) || !NotesFit(pNext, s)) return false;
      if (!SplitEntryToMatch(s, p, 1, source)) {
        return Fail("Internal error while trying to split source entry during tie-merge.", kLineSplitSourcePair);
      }
      MergeEntryNotes(s, p, 2);
      j += 2;
      k += 2;
    } else {
      if (!NotesFit(p, s)) return false;
      if (!SplitEntryAtReference(s, p, source)) {
        return Fail("Internal error while trying to split source entry during tie-merge.", kLineSplitSource);
      }
      AddMissingNotes(p, s);
      ++j;
      ++k;
    }
  }
  // Only leftover source entries are copied. Leftover destination entries stay as they are.
  if (j < source->GetCount()) {
    FCNoteEntry* last = destination->GetItemAt(destination->GetCount() - 1);
    if (!AppendEntryCopies(last, source->GetItemAt(j), source->GetCount() - j, destination)) {
      return Fail("Internal error when trying to copy measures of different lengths.", kLineAppend);
    }
  }
  // The source's pieces get their numbers before they can be removed.
  bool ok = source->Save();
  for (int32_t i = 0; i < source->GetCount(); ++i) ok &= source->GetItemAt(i)->Release();
  ok &= source->DeleteZeroDurationEntries();
  ok &= destination->Save();
  if (!ok) mRefused = true;
  return !mRefused;
}

// Splits entry in two: the first piece takes the reference's position and durations, and the
// second takes the remainder. The first piece is tied into the second, and the second keeps each
// note's original tie start. Example: a half note at 0 against a quarter reference becomes
// 0/1024/1024 and 1024/1024/1024.
bool FCMergeStavesHandler::SplitEntryAtReference(FCNoteEntry* entry, FCNoteEntry* reference, FCNoteEntryLayer* layer) {
  std::vector<bool> ties;
  for (int32_t i = 0; i < entry->GetCount(); ++i) ties.push_back(entry->GetItemAt(i)->IsTieStart());
  // The note is tied before the copy so the piece inherits ties, and the first piece keeps its tie
  // into the piece.
  if (entry->IsNote()) entry->SetTieStarts(true);
  FCNoteEntry* piece = layer->InsertEntries(entry, 1);
  if (!piece) return false;
  // The original lengths are saved before SetPlace overwrites them, because the piece needs what
  // is left.
  const int16_t duration = entry->GetDuration();
  const int32_t actual = entry->GetActualDuration();
  SetPlace(entry, reference->GetMeasurePos(), reference->GetDuration(), reference->GetActualDuration());
  piece->CopyEntryFrom(entry);
  // Positions are the host's actual ones: a tuplet's entry lasts less than its notation says.
  SetPlace(piece, reference->GetMeasurePos() + reference->GetActualDuration(),
           static_cast<int16_t>(duration - reference->GetDuration()), actual - reference->GetActualDuration());
  // The original ties are given back by note index, so the last piece ties onward only where the
  // unsplit entry did.
  for (int32_t i = 0; i < piece->GetCount() && i < static_cast<int32_t>(ties.size()); ++i) {
    piece->GetItemAt(i)->SetTieStart(ties[static_cast<size_t>(i)]);
  }
  if (!entry->IsNote()) {
    entry->MakeRest();
    piece->MakeRest();
  } else {
    MarkNotesAdded(entry);
    MarkNotesAdded(piece);
  }
  return true;
}

// Inserts count entries after entry and places entry and each new piece like consecutive model
// entries. All pieces but the last are tied. The last piece is tied only if the original had any
// tie start. The walk stops early when either chain ends, and the result is still true.
bool FCMergeStavesHandler::SplitEntryToMatch(FCNoteEntry* entry, FCNoteEntry* model, int32_t count,
                                             FCNoteEntryLayer* layer) {
  const bool tied = entry->HasTieStart();
  if (entry->IsNote()) entry->SetTieStarts(true);
  if (!layer->InsertEntries(entry, count)) return false;
  FCNoteEntry* piece = entry;
  for (int32_t i = 0; i <= count && piece && model; ++i) {
    if (i > 0) piece->CopyEntryFrom(entry);
    SetPlace(piece, model->GetMeasurePos(), model->GetDuration(), model->GetActualDuration());
    if (piece->IsNote()) {
      piece->SetTieStarts(i < count || tied);
      MarkNotesAdded(piece);
    }
    piece = piece->GetNext();
    model = model->GetNext();
  }
  return true;
}

// Returns the number of notes the destination gained. A rest destination becomes a copy of the
// source chord, and its full note count is returned.
int32_t FCMergeStavesHandler::AddMissingNotes(FCNoteEntry* destination, FCNoteEntry* source) {
  if (!source->IsNote()) return 0;
  if (!destination->IsNote()) {
    destination->MakeNote();
    destination->CopyNotesFrom(source);
    MarkNotesAdded(destination);
    return destination->GetNoteCount();
  }
  return destination->MergeNotesFrom(source, true);
}

// Walks count neighbouring pairs through GetNext and stops early when either chain ends.
void FCMergeStavesHandler::MergeEntryNotes(FCNoteEntry* source, FCNoteEntry* destination, int32_t count) {
  for (int32_t i = 0; i < count && source && destination; ++i) {
    AddMissingNotes(destination, source);
    source = source->GetNext();
    destination = destination->GetNext();
  }
}

// A source entry that starts a tuplet gives a new copy of its first tuplet to the matching
// destination entry. A destination entry that already starts a loadable tuplet keeps its own.
bool FCMergeStavesHandler::CopyEntryTuplets(FCNoteEntry* destination, FCNoteEntry* source, int32_t count) {
  bool ok = true;
  for (int32_t i = 0; i < count && source && destination; ++i) {
    FCTuplet tuplet;
    if ((source->GetEntryFlags() & tgf::kTupletStart) && tuplet.LoadEntryInci(source->GetEntryNumber(), 0)) {
      FCTuplet own;
      if (!((destination->GetEntryFlags() & tgf::kTupletStart) && own.LoadEntryInci(destination->GetEntryNumber(), 0))) {
        tuplet.SetNoteEntry(destination);
        ok &= tuplet.SaveNew();
      }
    }
    source = source->GetNext();
    destination = destination->GetNext();
  }
  return ok;
}

bool FCMergeStavesHandler::AppendEntryCopies(FCNoteEntry* after, FCNoteEntry* firstSource, int32_t count,
                                             FCNoteEntryLayer* layer) {
  // Fails on a non-positive count before inserting anything.
  if (count <= 0) return false;
  FCNoteEntry* first = layer->InsertEntries(after, count);
  if (!first) return false;
  FCNoteEntry* to = first;
  FCNoteEntry* from = firstSource;
  for (int32_t i = 0; i < count && to && from; ++i) {
    CopyWithBits(to, from);
    to = to->GetNext();
    from = from->GetNext();
  }
  // The copies need their numbers before tuplets can be made for them.
  const int32_t index = layer->FindIndex(first);
  if (!layer->Save()) return false;
  return CopyEntryTuplets(layer->GetItemAt(index), firstSource, count);
}

// Compares each layer that has a frame with every later layer that has notes and a frame,
// exchanging numbers whenever the higher average holds the higher number. Lower numbers thus end
// up with higher average displacement. Each exchange is recorded with the numbers the two layers
// held before it.
bool FCMergeStavesHandler::SortLayersByPitch(FCNoteEntryLayers* layers,
                                             std::vector<std::pair<int16_t, int16_t>>* exchanges) {
  bool exchanged = false;
  for (int32_t i = 0; i < layers->GetCount(); ++i) {
    FCNoteEntryLayer* a = layers->GetItemAt(i);
    if (!a->GetFrame(0)) continue;
    for (int32_t j = i + 1; j < layers->GetCount(); ++j) {
      FCNoteEntryLayer* b = layers->GetItemAt(j);
      if (b->GetCount() == 0 || !b->GetFrame(0)) continue;
      // A layer with a frame but no notes averages kNoNotes, so any layer with notes outranks it.
      const bool higher = AverageNoteDisplacement(a) > AverageNoteDisplacement(b);
      if (higher == (a->GetLayerIndex() < b->GetLayerIndex())) continue;
      const int16_t layerA = a->GetLayerIndex();
      if (exchanges) exchanges->emplace_back(layerA, b->GetLayerIndex());
      a->SetLayerIndex(b->GetLayerIndex());
      b->SetLayerIndex(layerA);
      exchanged = true;
    }
  }
  return exchanged;
}

// The mean displacement over every note of the layer's note entries. Example: displacements 2, 4
// and -3 give 3 / 3 = 1.0.
float FCMergeStavesHandler::AverageNoteDisplacement(FCNoteEntryLayer* layer) {
  int64_t sum = 0;
  int32_t notes = 0;
  for (int32_t i = 0; i < layer->GetCount(); ++i) {
    FCNoteEntry* entry = layer->GetItemAt(i);
    if (!entry->IsNote()) continue;
    for (int32_t k = 0; k < entry->GetCount(); ++k) {
      sum += entry->GetItemAt(k)->GetDisplacement();
      ++notes;
    }
  }
  // The sum is kept in 64 bits, so a large total does not overflow before the division.
  return notes == 0 ? static_cast<float>(kNoNotes) : static_cast<float>(sum) / static_cast<float>(notes);
}
