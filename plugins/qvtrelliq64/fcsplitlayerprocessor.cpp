#include "fcsplitlayerprocessor.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "fcbytes.h"
#include "fcentrydetailmods.h"
#include "fcframeloadhold.h"
#include "fclayertoolkit.h"
#include "fcmergelayersprocessor.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcprefs.h"
#include "fcrestformatter.h"
#include "fcsmartshape.h"
#include "fcsmartshapemark.h"
#include "fcstaff.h"
#include "hostbinding.h"
#include "trelliqsettings.h"

namespace {

constexpr int32_t kFewestLayers = 2;
constexpr int32_t kMostLayers = 4;
// The details of a source entry that its notes take along: note and entry modifiers,
// articulations, tuplets (and, in the second flags word, entry-attached shapes).
constexpr uint32_t kCarriedDetails = tgf::kNoteDetails | tgf::kArticulations | tgf::kTupletStart;
// Rests made in place of entries outside the selection.
constexpr uint32_t kOutsideRest = 0x8000;
// The rest is placed by the host.
constexpr uint32_t kFixedRestPosition = 0x40000;
constexpr int16_t kLowRest = -4;
constexpr int16_t kHighRest = 4;
// The miscellaneous preference that lets the host place the rests of layers, from 0x12000000.
constexpr uint32_t kHostPlacesRestsVersion = 0x12000000;
constexpr size_t kHostPlacesRests = 96;

struct ShapeTypeChange {
  uint16_t from;
  uint16_t to;
};
// Slurs and their dashed form become the second-layer kinds, whose curve follows the layer.
constexpr ShapeTypeChange kSplitShapeTypes[] = {{0, 15}, {1, 15}, {8, 16}, {9, 16}};

uint16_t SplitShapeType(uint16_t type) {
  for (const ShapeTypeChange& change : kSplitShapeTypes) {
    if (change.from == type) return change.to;
  }
  return type;
}

void MakeOutsideRest(FCNoteEntry* entry) {
  entry->MakeRest();
  entry->SetEntryFlags(entry->GetEntryFlags() | kOutsideRest);
}

// The note with the lowest displacement, and among equal ones the lower alteration.
FCNote* LowestNote(FCNoteEntry* entry) {
  FCNote* lowest = nullptr;
  for (int32_t i = 0; i < entry->GetCount(); ++i) {
    FCNote* note = entry->GetItemAt(i);
    if (!lowest || note->GetDisplacement() < lowest->GetDisplacement() ||
        (note->GetDisplacement() == lowest->GetDisplacement() && note->GetRaiseLower() < lowest->GetRaiseLower())) {
      lowest = note;
    }
  }
  return lowest;
}

// The entry holds one note, a copy of the given one with note id 1.
void MakeSingleNote(FCNoteEntry* entry, const FCNote* note) {
  uint8_t* record = entry->GetEntryRecord();
  std::memcpy(record + tgf::kNotes, note->GetNoteRecord(), tgf::kNoteSize);
  SetRecordWord(record, tgf::kNoteCount, 1);
  entry->CreateNotes();
  entry->GetItemAt(0)->SetNoteID(1);
}

// Copies of the shapes attached to the source entry that start on it, between the target
// entries at the same indexes; a shape whose end is not in the source layer is not copied.
bool CopyStartingShapes(FCNoteEntryLayer* source, FCNoteEntryLayer* target, FCNoteEntry* q, FCNoteEntry* r) {
  bool ok = true;
  FCSmartShapeMeasureMarks marks;
  marks.LoadAllForItem(static_cast<uint16_t>(q->GetMeasure()));
  for (int32_t k = 0; k < marks.GetCount(); ++k) {
    std::unique_ptr<FCSmartShape> shape(marks.GetItemAt(k)->CreateSmartShape(true));
    if (!shape || !shape->IsEntryAttached() || shape->GetStartSegment()->GetEntryNumber() != q->GetEntryNumber()) {
      continue;
    }
    const int32_t end = source->FindIndex(source->FindEntry(shape->GetEndSegment()->GetEntryNumber()));
    FCNoteEntry* last = end >= 0 ? target->GetItemAt(end) : nullptr;
    if (!last) continue;
    shape->SetShapeType(SplitShapeType(shape->GetShapeType()));
    ok &= shape->SaveNewWithMarks(r, last);
  }
  return ok;
}

}  // namespace

FCSplitLayerProcessor::FCSplitLayerProcessor(FCMusicRegion* region)
    : mRegion(region),
      mDuplicateUnisons(GetSettingBool(TrelliqSetting::LayersSplitDuplicateUnisons)),
      mCenterRests(GetSettingBool(TrelliqSetting::LayersSplitCenterRests)),
      mSimplifyRests(GetSettingBool(TrelliqSetting::LayersSplitSimplifyRests)) {}

void FCSplitLayerProcessor::SplitStaff(int16_t staff) {
  const int16_t first = mRegion->GetStartMeasure();
  const int16_t last = mRegion->GetEndMeasure();
  FCNoteEntryLayer source(0, staff, first, last);
  if (!source.Load() || source.GetCount() == 0) return;
  // The other layers, hidden ones too, read once: a layer holding music would be written over,
  // and a locked cell keeps the staff as it is (the split would change it or the layers beside
  // it). The empty layers then take the copies.
  std::vector<std::unique_ptr<FCNoteEntryLayer>> others;
  bool allLoaded = true;
  bool locked = source.HasLockedFrame();
  for (int32_t layer = 2; layer <= FCFrameLoadHold::LayerCount(); ++layer) {
    others.push_back(std::make_unique<FCNoteEntryLayer>(static_cast<int16_t>(layer - 1), staff, first, last));
    FCNoteEntryLayer* other = others.back().get();
    other->SetVisibleOnly(false);
    const bool loaded = other->Load();
    if (loaded && other->GetCount() > 0) return;
    allLoaded &= loaded;
    locked |= layer <= FCNoteEntryCell::kFrameSlots && other->HasLockedFrame();
  }
  if (!allLoaded && !FCLayerToolkit::HasOnlyLayer1Contents(staff, first, last)) return;
  if (allLoaded ? locked : FCLayerToolkit::HasLockedCells(staff, first, last)) return;
  int32_t n = 0;
  for (int32_t i = 0; i < source.GetCount(); ++i) {
    FCNoteEntry* entry = source.GetItemAt(i);
    if (entry->IsNote() && entry->GetNoteCount() > n) n = entry->GetNoteCount();
  }
  if (n < kFewestLayers || n > kMostLayers || n > FCFrameLoadHold::LayerCount()) return;
  // Each target starts as a copy of the source as it is stored, made before the first target
  // takes its notes from the source.
  std::vector<std::unique_ptr<FCNoteEntryLayer>> targets;
  for (int32_t t = n; t >= kFewestLayers; --t) {
    if (allLoaded) {
      std::unique_ptr<FCNoteEntryLayer>& other = others[static_cast<size_t>(t - 2)];
      if (!other->CopyEntriesFrom(&source)) other->FreeFrames();
      // Read again later only as a copy is: a hidden layer then loads nothing.
      other->SetVisibleOnly(true);
      targets.push_back(std::move(other));
    } else {
      targets.emplace_back(source.CreateCopyAt(static_cast<int16_t>(t - 1), staff, first));
    }
  }
  mSource = &source;
  // Where the source's entries carry details that follow their notes (or a target is hidden,
  // and read again as nothing, or a layer did not load), the targets learn their entries'
  // numbers at their first save and are finished once every target has its notes.
  const bool detailed = !allLoaded || HasDetailsToCarry(&source) ||
                        std::any_of(targets.begin(), targets.end(), [](const std::unique_ptr<FCNoteEntryLayer>& t) {
                          return !FCFrameLoadHold::IsLayerShown(t->GetLayerIndex());
                        });
  for (auto& owned : targets) {
    FCNoteEntryLayer* target = owned.get();
    if (!detailed) {
      if (FinishTarget(target)) continue;
      mFailed = true;
      mSource = nullptr;
      return;
    }
    if (!target->Save()) {
      // The task fails; its edit block takes back what this staff got so far.
      mFailed = true;
      mSource = nullptr;
      return;
    }
    FillSplitLayer(target);
    if (mSimplifyRests) {
      FCRestFormatter formatter(true);
      formatter.Simplify(target, mRegion);
      mFailed |= formatter.Failed();
    }
  }
  if (mCenterRests) {
    if (detailed) {
      for (auto& target : targets) PositionRests(target.get());
    }
    PositionRests(&source);
  }
  if (detailed) {
    for (auto& target : targets) mFailed |= !target->Save();
  }
  mFailed |= !source.Save();
  mSource = nullptr;
}

bool FCSplitLayerProcessor::FinishTarget(FCNoteEntryLayer* target) {
  FillSplitLayer(target);
  if (mCenterRests) PositionRests(target);
  FCRestFormatter formatter(true);
  const std::vector<int32_t> simplified =
      mSimplifyRests ? formatter.MeasuresToSimplify(target, mRegion) : std::vector<int32_t>{};
  if (!target->SaveAndFreeFrames()) return false;
  // Measure by measure, as the formatter numbers the rests it adds over a whole layer.
  for (const int32_t m : simplified) {
    const std::unique_ptr<FCNoteEntryLayer> measure(target->CreateMeasureLayer(static_cast<int16_t>(m)));
    if (!measure->Load()) {
      mFailed = true;
      continue;
    }
    formatter.Simplify(measure.get(), mRegion);
    mFailed |= formatter.Failed();
    if (mCenterRests) PositionRests(measure.get());
    mFailed |= !measure->SaveChangedFrames();
  }
  return true;
}

bool FCSplitLayerProcessor::HasDetailsToCarry(const FCNoteEntryLayer* source) {
  for (int32_t i = 0; i < source->GetCount(); ++i) {
    const FCNoteEntry* entry = source->GetItemAt(i);
    if ((entry->GetEntryFlags() & kCarriedDetails) || (entry->GetEntryFlags2() & FCSmartShapeEntryMark::kEntryFlag2)) {
      return true;
    }
  }
  return false;
}

void FCSplitLayerProcessor::FillSplitLayer(FCNoteEntryLayer* target) {
  // The records attached to the target's entries need their numbers, from the target's first
  // save; the target itself is saved with the rest of its changes.
  PickNotes(target);
  mFailed |= !target->CopyTupletsFrom(mSource);
  mFailed |= !CarryEntriesOver(mSource, target, mRegion, 0);
}

bool FCSplitLayerProcessor::CarryEntriesOver(FCNoteEntryLayer* source, FCNoteEntryLayer* target,
                                             FCMusicRegion* region, uint32_t sourceFlagsNeeded) {
  bool ok = true;
  for (int32_t i = 0; i < source->GetCount() && i < target->GetCount(); ++i) {
    FCNoteEntry* q = source->GetItemAt(i);
    FCNoteEntry* r = target->GetItemAt(i);
    if (!region->IsEntryInRegion(q)) {
      MakeOutsideRest(r);
      continue;
    }
    if ((q->GetEntryFlags() & sourceFlagsNeeded) != sourceFlagsNeeded) continue;
    bool refused = false;
    if (q->GetEntryFlags() & tgf::kArticulations) r->CopyArticulationsFrom(q, &refused);
    ok &= !refused;
    if (q->GetEntryFlags2() & FCSmartShapeEntryMark::kEntryFlag2) ok &= CopyStartingShapes(source, target, q, r);
  }
  return ok;
}

void FCSplitLayerProcessor::PickNotes(FCNoteEntryLayer* target) {
  const int32_t t = target->GetLayerIndex() + 1;
  for (int32_t i = 0; i < mSource->GetCount() && i < target->GetCount(); ++i) {
    FCNoteEntry* q = mSource->GetItemAt(i);
    FCNoteEntry* p = target->GetItemAt(i);
    if (!q->IsNote() || !mRegion->IsEntryInRegion(q)) continue;
    FCEntryAlterMod alteration;
    if ((q->GetEntryFlags() & tgf::kNoteDetails) && alteration.LoadEntryInci(q->GetEntryNumber(), 0)) {
      alteration.SetNoteEntry(p);
      mFailed |= !alteration.SaveNew();
    }
    FCCurrentStaffSpec spec;
    const bool percussion = spec.LoadForEntry(q) && spec.IsPercussion();
    if (t - 1 < q->GetNoteCount()) {
      FCNote* note = percussion ? q->FindLowestPercussionNote() : nullptr;
      if (!note) note = LowestNote(q);
      MakeSingleNote(p, note);
      mFailed |= !FCMergeLayersProcessor::CopyNoteMods(note, p->GetItemAt(0), percussion);
      q->DeleteNote(note);
    } else if (mDuplicateUnisons && q->GetNoteCount() == 1) {
      p->CopyNotesFrom(q);
      mFailed |= !FCMergeLayersProcessor::CopyNoteMods(q->GetItemAt(0), p->GetItemAt(0), percussion);
    } else {
      p->MakeRest();
    }
  }
}

bool FCSplitLayerProcessor::HostPlacesRests() {
  if (!mHostPlacesRests) {
    FCMiscDocPrefs prefs;
    mHostPlacesRests = gHostVersion >= kHostPlacesRestsVersion && prefs.LoadPrefs(1) &&
                       GetRecordWord(prefs.GetDataPtr(), kHostPlacesRests) != 0;
  }
  return *mHostPlacesRests;
}

void FCSplitLayerProcessor::PositionRests(FCNoteEntryLayer* layer) {
  const bool hostPlaces = HostPlacesRests();
  for (int32_t i = 0; i < layer->GetCount(); ++i) {
    FCNoteEntry* rest = layer->GetItemAt(i);
    if (!rest->IsRest()) continue;
    if (hostPlaces) {
      rest->SetEntryFlags(rest->GetEntryFlags() & ~kFixedRestPosition);
      continue;
    }
    const bool high = !mRegion->IsEntryInRegion(rest) && (rest->GetEntryFlags() & kOutsideRest);
    const int16_t a = high ? kHighRest : kLowRest;
    rest->ResetRestNote();
    FCNote* note = rest->GetItemAt(0);
    if (!note) continue;
    note->SetDisplacement(a);
    const int16_t position = note->CalcStaffPosition();
    if (position != a) note->SetDisplacement(static_cast<int16_t>(2 * a - position));
  }
}
