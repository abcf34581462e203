#include "fcmeasuremerger.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "cadrillosettings.h"
#include "fcbeatchart.h"
#include "fccell.h"
#include "fccellclefchange.h"
#include "fccellframehold.h"
#include "fcchord.h"
#include "fcentryframe.h"
#include "fcentrymetrics.h"
#include "fcexpression.h"
#include "fcmeasure.h"
#include "fcmeasurenumberregion.h"
#include "fcmeasuretext.h"
#include "fcmidiexpression.h"
#include "fcmusicregion.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fcsmartshape.h"
#include "fcsmartshapemark.h"
#include "fcstaffstyleassign.h"
#include "fctempoelement.h"
#include "fctimesignature.h"
#include "hostbinding.h"

using namespace tgf;

namespace {

// Set on every entry the merger creates.
constexpr uint32_t kCreatedEntry = 0x80000000;
// Marks a filler rest appended to a layer that was empty.
constexpr uint32_t kFillerMark = 0x8000;
constexpr int32_t kLargestFiller = 4096;
// Flags A of a measure without a usable beat chart: bits 0 and 1 cleared, bit 2 set.
constexpr uint16_t kChartBits = 0x0007;
constexpr uint16_t kNoChart = 0x0004;

enum TimeSigStyle : int32_t { kTraditional = 0, kCompositeGrouped = 1, kCompositeUngrouped = 2 };

// The dotted beat durations of compound meters: 96 x 2^k for k = 0 to 6.
constexpr int32_t kDottedBeats[] = {96, 192, 384, 768, 1536, 3072, 6144};
// Common beat candidates, longest first.
constexpr int32_t kBeatCandidates[] = {4096, 2048, 1024, 512, 256, 128, 64};

bool IsLockedFrame(const void* frame) { return GetRecordWord(frame, kLock) != 0; }

int16_t SlotStaff(int32_t slot, const FCMusicRegion* region) {
  return FCFrameLoadHold::StaffOfSlot(static_cast<int16_t>(slot), region->GetStartContext());
}

// A measure's duration; for a staff (not 0), as its own time signature there has it.
int32_t MeasureDuration(int32_t measure, int32_t staff = 0) {
  return FX_GetMeasureDuration(static_cast<int16_t>(staff), static_cast<int16_t>(measure));
}

// The offset of each measure S to E inside the merged measure: element i belongs to S + i.
std::vector<int32_t> MeasureOffsets(const FCMusicRegion* region, int32_t staff = 0) {
  std::vector<int32_t> offsets;
  int32_t sum = 0;
  for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
    offsets.push_back(sum);
    sum += MeasureDuration(m, staff);
  }
  return offsets;
}

// The offset of a measure of the run; 0 outside it.
int32_t OffsetOf(const std::vector<int32_t>& offsets, const FCMusicRegion* region, int32_t measure) {
  const int32_t index = measure - region->GetStartMeasure();
  return index >= 0 && index < static_cast<int32_t>(offsets.size()) ? offsets[index] : 0;
}

// Saves the cell's frames whose lock word is 0 and whose layer the mask names (bit i: layer
// index i); false when the host refused one.
bool SaveFrames(FCNoteEntryCell* cell, uint32_t layers) {
  bool saved = true;
  for (int32_t layer = 0; layer < FCNoteEntryCell::kFrameSlots; ++layer) {
    void* frame = cell->GetFrame(layer);
    if (frame && (layers >> layer & 1) && !IsLockedFrame(frame) && FX_SaveTGF(frame) == 0) saved = false;
  }
  return saved;
}
constexpr uint32_t kEveryLayer = 0xFFFFFFFF;

// The layers (bit i: layer index i) whose frames hold entries.
uint32_t LayersWithEntries(FCNoteEntryCell* cell) {
  uint32_t layers = 0;
  for (int32_t layer = 0; layer < FCNoteEntryCell::kFrameSlots; ++layer) {
    const void* frame = cell->GetFrame(layer);
    if (frame && EntryCount(frame) > 0) layers |= 1u << layer;
  }
  return layers;
}

// The entries of one layer (1-based) of a cell, in order.
std::vector<FCNoteEntry*> LayerEntries(FCNoteEntryCell* cell, int32_t layer) {
  std::vector<FCNoteEntry*> entries;
  for (int32_t i = 0; i < cell->GetCount(); ++i) {
    FCNoteEntry* entry = cell->GetItemAt(i);
    if (entry->GetLayerIndex() + 1 == layer) entries.push_back(entry);
  }
  return entries;
}

bool IsFillerRest(const FCNoteEntry* entry) { return entry->IsRest() && (entry->GetEntryFlags() & kFillerMark) != 0; }

// Sets or adds to the measure's flags and saves it.
template <typename Change>
bool ChangeMeasure(int32_t measure, Change change) {
  FCMeasure record;
  if (!record.LoadItem(static_cast<uint16_t>(measure))) return false;
  change(&record);
  return record.Save();
}

// Saves a copy of a cell detail as a new incident of the same staff in measure S, at the
// position the change gives it; the record itself stays where it is.
template <typename Detail, typename Change>
bool SaveInMergedCell(Detail* detail, const FCMusicRegion* region, Change change) {
  std::unique_ptr<Detail> copy(static_cast<Detail*>(detail->Clone()));
  change(copy.get());
  FCCell cell(region->GetStartMeasure(), detail->GetStaff());
  copy->SetCell(&cell);
  const bool saved = copy->SaveNew();
  copy->SetCell(nullptr);
  return saved;
}

// The same for a record of a measure: a copy saved as a new incident of measure S.
template <typename Record, typename Change>
bool SaveInMergedMeasure(Record* record, const FCMusicRegion* region, Change change) {
  std::unique_ptr<Record> copy(static_cast<Record*>(record->Clone()));
  change(copy.get());
  return copy->SaveNewInci(static_cast<uint16_t>(region->GetStartMeasure()));
}

// A merged position in a 16-bit record word: past its range, the latest it can hold.
int16_t MergedPosition(int32_t position) { return static_cast<int16_t>(position > INT16_MAX ? INT16_MAX : position); }

// The clefs a frame hold sets, moved by the offset: the changes of its clef list, or its clef
// at 0; false for a hold naming an empty list, which sets none. The number of the list whose
// changes it took goes to list.
bool AppendHeldClefs(FCCellFrameHold* hold, int32_t offset, FCCellClefChanges* clefs, uint16_t* list) {
  if ((hold->GetFlags() & FCCellFrameHold::kKeepClef) == 0) {
    auto* change = new FCCellClefChange;
    change->SetClefIndex(hold->GetClefIndex());
    change->SetMeasurePos(MergedPosition(offset));
    clefs->Add(change);
    return true;
  }
  const auto named = static_cast<uint16_t>(hold->GetClefIndex());
  FCCellClefChanges changes;
  if (changes.LoadAllForItem(named) == 0) return false;
  *list = named;
  for (int32_t i = 0; i < changes.GetCount(); ++i) {
    auto* change = static_cast<FCCellClefChange*>(changes.GetItemAt(i)->Clone());
    change->SetMeasurePos(MergedPosition(change->GetMeasurePos() + offset));
    clefs->Add(change);
  }
  return true;
}

// Saves the changes as new incidents of the list; as a new list (the number the host gives its
// first change) when list is 0. False when the host refused one.
bool SaveClefChanges(FCCellClefChanges* changes, int32_t from, uint16_t* list) {
  for (int32_t i = from; i < changes->GetCount(); ++i) {
    FCCellClefChange* change = changes->GetItemAt(i);
    if (!change->SaveNewInci(*list == 0 ? 0xFFFF : *list)) return false;
    *list = change->GetItemNo();
  }
  return true;
}



}  // namespace

namespace cadrillo {

// The offsets of the run's measures for each staff, as its own time signatures have them.
class MergerStaffOffsets {
 public:
  explicit MergerStaffOffsets(const FCMusicRegion* region) : mRegion(region) {}
  int32_t Of(int32_t staff, int32_t measure) {
    auto found = mOffsets.find(staff);
    if (found == mOffsets.end()) found = mOffsets.emplace(staff, MeasureOffsets(mRegion, staff)).first;
    return OffsetOf(found->second, mRegion, measure);
  }

 private:
  const FCMusicRegion* mRegion;
  std::map<int32_t, std::vector<int32_t>> mOffsets;
};

}  // namespace cadrillo

using cadrillo::MergerStaffOffsets;

FCStemDirectionStorage* FCStemDirectionCollection::Find(uint32_t entryNumber) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (GetItemAt(i)->GetEntryNumber() == entryNumber) return GetItemAt(i);
  }
  return nullptr;
}

void WidenToAllStaves(FCMusicRegion* region) {
  if (region->IsEmpty() || FCFrameLoadHold::StaffOfSlot(1, region->GetStartContext()) < 1) return;
  int32_t last = 1;
  while (FCFrameLoadHold::StaffOfSlot(static_cast<int16_t>(last + 1), region->GetStartContext()) >= 1) ++last;
  region->SetStartSlot(1);
  region->SetEndSlot(static_cast<int16_t>(last));
}

int16_t FCMeasureMerger::StaffAt(const FCMusicRegion* region, int32_t slot) {
  const int32_t first = region->GetStartSlot();
  const int32_t count = region->GetEndSlot() - first + 1;
  if (mStavesFirstSlot != first || mStavesContext != region->GetStartContext() ||
      static_cast<int32_t>(mStaves.size()) != count) {
    mStaves.clear();
    for (int32_t s = first; s < first + count; ++s) mStaves.push_back(SlotStaff(s, region));
    mStavesFirstSlot = first;
    mStavesContext = region->GetStartContext();
  }
  return slot >= first && slot < first + count ? mStaves[static_cast<size_t>(slot - first)] : SlotStaff(slot, region);
}

int32_t FCMeasureMerger::Layers() {
  if (mLayers == 0) mLayers = FX_GetMaxLayers();
  return mLayers;
}

FCNoteEntryCell* FCMeasureMerger::LoadedCell(int32_t measure, int16_t staff) {
  std::unique_ptr<FCNoteEntryCell>& cell = mCells[{measure, staff}];
  if (!cell) {
    cell = std::make_unique<FCNoteEntryCell>(static_cast<int16_t>(measure), staff);
    cell->SetLayerMode(FCNoteEntryCell::kAllLayers);
    cell->SetLoadFlag(true);
    mCellLoaded[{measure, staff}] = cell->Load();
  }
  return mCellLoaded[{measure, staff}] ? cell.get() : nullptr;
}

template <typename Details, typename Visit>
bool FCMeasureMerger::ForEachLaterCellDetail(const FCMusicRegion* region, bool lastFirst, Visit visit) {
  const int32_t firstSlot = region->GetStartSlot();
  const int32_t slots = region->GetEndSlot() - firstSlot + 1;
  const int32_t firstMeasure = region->GetStartMeasure() + 1;
  const int32_t measures = region->GetEndMeasure() - firstMeasure + 1;
  for (int32_t i = 0; i < slots; ++i) {
    const int32_t slot = lastFirst ? firstSlot + slots - 1 - i : firstSlot + i;
    for (int32_t j = 0; j < measures; ++j) {
      FCCell cell(lastFirst ? firstMeasure + measures - 1 - j : firstMeasure + j, StaffAt(region, slot));
      Details details;
      std::unique_ptr<__FCBaseData> kind(details.NewElement());
      if (kind && !MayHoldRecords(std::move(*kind), cell.GetMeasure(), cell.GetStaff())) continue;
      details.LoadAllInCell(&cell);
      const int32_t count = details.GetCount();
      for (int32_t k = 0; k < count; ++k) {
        if (!visit(details.GetItemAt(lastFirst ? count - 1 - k : k))) return false;
      }
    }
  }
  return true;
}

template <typename Details>
bool FCMeasureMerger::CopyLaterCellDetails(const FCMusicRegion* region, bool lastFirst) {
  MergerStaffOffsets offsets(region);
  return ForEachLaterCellDetail<Details>(region, lastFirst, [&](auto* detail) {
    const int32_t offset = offsets.Of(detail->GetStaff(), detail->GetMeasure());
    return SaveInMergedCell(detail, region, [offset](auto* copy) { copy->SetMeasurePos(copy->GetMeasurePos() + offset); });
  });
}

bool FCMeasureMerger::Merge(FCMusicRegion* region) {
  const int32_t first = region->GetStartMeasure();
  const int32_t last = region->GetEndMeasure();
  if (last - first + 1 > kMaxMeasures) return false;
  // The cells loaded for the run go back to the host whatever its result.
  struct FreeCells {
    FCMeasureMerger* merger;
    ~FreeCells() { merger->FreeLoadedCells(); }
  } freeCells{this};
  // Nothing is changed unless every entry can move, and nothing is deleted unless every one did.
  if (!CanMoveEntries(region)) return false;
  const bool keepStems = gCadrilloOptions.measGroupMergePreserveStems;
  if (keepStems) StoreStemDirections(region);
  if (!MergeEntries(region)) return false;
  if (keepStems && !RestoreStemDirections(region)) return false;
  // Every record of the later measures has its copy in S before the measures go; a refused
  // save stops the merge there, and the caller's edit block puts everything back.
  const bool moved = MergeMeasureNumberRegions(region) && MergeSmartShapes(region) && MergeExpressions(region) &&
                     MergeMeasureTexts(region) && MergeTempoElements(region) && MergeMidiExpressions(region) &&
                     MergeStaffStyles(region) && MergeChords(region) && MergeClefChanges(region) &&
                     MergeBeatCharts(region) && (mStaffDurations.clear(), MergeTimeSignatures(region)) &&
                     MergeCellTimeSignatures(region);
  if (!moved) return false;
  return last == first || FX_DeleteMeasures(static_cast<int16_t>(first + 1), static_cast<int16_t>(last - first));
}

bool FCMeasureMerger::CanMoveEntries(FCMusicRegion* region) {
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const int16_t staff = StaffAt(region, slot);
    for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
      // The cells stay loaded for the move.
      FCNoteEntryCell* cell = LoadedCell(m, staff);
      if (!cell) return false;
      for (int32_t layer = 0; layer < FCNoteEntryCell::kFrameSlots; ++layer) {
        const void* frame = cell->GetFrame(layer);
        if (frame && IsLockedFrame(frame)) return false;
      }
    }
  }
  return true;
}

void FCMeasureMerger::StoreStemDirections(FCMusicRegion* region) {
  for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
    for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
      FCNoteEntryCell* cell = LoadedCell(m, StaffAt(region, slot));
      for (int32_t i = 0; cell && i < cell->GetCount(); ++i) {
        FCNoteEntry* entry = cell->GetItemAt(i);
        if (entry->IsNote() && entry->CalcBeamStart()) {
          mStemDirections.Add(new FCStemDirectionStorage(entry->GetEntryNumber(), entry->CalcStemUp()));
        }
      }
    }
  }
}

bool FCMeasureMerger::RestoreStemDirections(FCMusicRegion* region) {
  EntryMetricsRecalcFlag = true;
  bool saved = true;
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    FCNoteEntryCell cell(region->GetStartMeasure(), StaffAt(region, slot));
    cell.SetLayerMode(FCNoteEntryCell::kAllLayers);
    cell.SetLoadFlag(true);
    cell.Load();
    bool changed = false;
    for (int32_t i = 0; i < cell.GetCount(); ++i) {
      FCNoteEntry* entry = cell.GetItemAt(i);
      if (!entry->IsNote() || !entry->CalcBeamStart()) continue;
      const FCStemDirectionStorage* recorded = mStemDirections.Find(entry->GetEntryNumber());
      if (!recorded || entry->CalcStemUp() == recorded->GetStemUp()) continue;
      uint32_t flags = entry->GetEntryFlags() | kFrozenStem;
      flags = recorded->GetStemUp() ? flags | kFrozenStemUp : flags & ~kFrozenStemUp;
      entry->SetEntryFlags(flags);
      changed = true;
    }
    if (changed) saved = SaveFrames(&cell, kEveryLayer) && saved;
  }
  return saved;
}

bool FCMeasureMerger::MergeEntries(FCMusicRegion* region) {
  const int32_t first = region->GetStartMeasure();
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const int16_t staff = StaffAt(region, slot);
    FCNoteEntryCell* target = LoadedCell(first, staff);
    if (!target) return false;
    // A layer empty in every measure of the run stays empty: it gets no filler rests, which
    // would only be removed again. (The host gives new entries their numbers as their frames
    // are saved, so the filler rests that stay may take other numbers than before.)
    uint32_t used = 0;
    for (int32_t m = first; m <= region->GetEndMeasure(); ++m) {
      if (FCNoteEntryCell* cell = LoadedCell(m, staff)) used |= LayersWithEntries(cell);
    }
    // A staff with its own time signature fills its cells to that signature.
    if (FillLayersToDuration(target, GetStaffDuration(first, staff), used) < 0) return false;
    for (int32_t m = first + 1; m <= region->GetEndMeasure(); ++m) {
      FCNoteEntryCell* source = LoadedCell(m, staff);
      if (!source) return false;
      const int32_t appended = FillLayersToDuration(source, GetStaffDuration(m, staff), used);
      if (appended < 0) return false;
      // The host numbers the new filler rests when their frames are saved; an entry without
      // a number cannot move.
      if (appended > 0 && (!SaveFrames(source, used) || !source->Load())) return false;
      if (!MoveCellEntries(source, target, used)) return false;
    }
    if (!RemoveFillerOnlyLayers(target) || !SaveFrames(target, used)) return false;
    // The filler rests are resolved by the positions the host gives the merged measure.
    bool fillers = false;
    for (int32_t i = 0; i < target->GetCount() && !fillers; ++i) fillers = IsFillerRest(target->GetItemAt(i));
    if (fillers && (!target->Load() || (ResolveFillerRests(target), !SaveFrames(target, used)))) return false;
  }
  FreeLoadedCells();
  return true;
}

int32_t FCMeasureMerger::GetLongestLayer(int32_t measure, int16_t staff) {
  FCNoteEntryCell* cell = LoadedCell(measure, staff);
  if (!cell) return -1;
  // Where the loaded entries end, as the host works their positions out.
  int32_t longest = 0;
  for (int32_t i = 0; i < cell->GetCount(); ++i) {
    const FCNoteEntry* entry = cell->GetItemAt(i);
    longest = std::max(longest, entry->GetMeasurePos() + entry->GetActualDuration());
  }
  return longest;
}

bool FCMeasureMerger::MayHoldRecords(__FCBaseData&& kind, int32_t measure, int32_t staff) {
  return !mRecords || mRecords->CellHasRecords(std::move(kind), measure, staff);
}

int32_t FCMeasureMerger::GetStaffDuration(int32_t measure, int16_t staff) {
  const auto found = mStaffDurations.find({measure, staff});
  if (found != mStaffDurations.end()) return found->second;
  return mStaffDurations[{measure, staff}] = MeasureDuration(measure, staff);
}

void FCMeasureMerger::FreeLoadedCells() {
  mCells.clear();
  mCellLoaded.clear();
}

bool FCMeasureMerger::MoveCellEntries(FCNoteEntryCell* source, FCNoteEntryCell* target, uint32_t layerMask) {
  // Each layer's entries go to the end of the same layer in S at once, keeping their order and
  // their entry numbers, so that the records attached to an entry stay attached.
  for (int32_t layer = 0; layer < FCNoteEntryCell::kFrameSlots; ++layer) {
    void* from = source->GetFrame(layer);
    const int32_t count = from && (layerMask >> layer & 1) ? EntryCount(from) : 0;
    if (count == 0) continue;
    void* to = target->GetFrame(layer);
    if (!to || IsLockedFrame(from)) return false;
    for (int32_t i = 0; i < count; ++i) {
      if (GetRecordLong(EntryAt(from, i), kEntryNumber) == 0) return false;
    }
    const int32_t end = EntryCount(to);
    if (!FX_InsertEXENTRY(to, static_cast<int16_t>(end), static_cast<int16_t>(count))) return false;
    std::memcpy(EntryAt(to, end), EntryAt(from, 0), static_cast<size_t>(count) * kEntrySize);
    if (!FX_DeleteEXENTRY(from, 0, static_cast<int16_t>(count)) || !FX_SaveTGF(from)) return false;
  }
  source->RebuildEntries();
  target->RebuildEntries();
  return true;
}

int32_t FCMeasureMerger::FillLayersToDuration(FCNoteEntryCell* cell, int32_t duration, uint32_t layerMask) {
  bool filled = true;
  int32_t appended = 0;
  const int32_t layers = Layers();
  for (int32_t layer = 1; layer <= layers; ++layer) {
    void* frame = cell->GetFrame(layer - 1);
    if (!frame || !(layerMask >> (layer - 1) & 1)) continue;
    // Where the frame's entries end, as the host worked them out when it handed the frame over.
    int32_t have = 0;
    for (int32_t i = 0; i < EntryCount(frame); ++i) {
      const uint8_t* record = EntryAt(frame, i);
      have = std::max(have, static_cast<int32_t>(GetRecordLong(record, kPosition) + GetRecordLong(record, kActualDuration)));
    }
    if (have >= duration) continue;
    int32_t deficit = duration - have;
    const bool wasEmpty = have == 0;
    for (int32_t size = kLargestFiller; size >= 1 && deficit > 0; size /= 2) {
      while (deficit / size >= 1) {
        if (FCNoteEntry* rest = cell->AppendEntry(layer)) {
          rest->MakeRest();
          const uint32_t flags = rest->GetEntryFlags() | kCreatedEntry;
          rest->SetEntryFlags(wasEmpty ? flags | kFillerMark : flags & ~kFillerMark);
          rest->SetDuration(static_cast<int16_t>(size));
          ++appended;
        } else {
          // Without it the music after the gap would start too early in the merged measure.
          filled = false;
        }
        deficit -= size;
      }
    }
  }
  return filled ? appended : -1;
}

bool FCMeasureMerger::RemoveFillerOnlyLayers(FCNoteEntryCell* cell) {
  bool removed = false;
  const int32_t layers = Layers();
  for (int32_t layer = 1; layer <= layers; ++layer) {
    const std::vector<FCNoteEntry*> entries = LayerEntries(cell, layer);
    bool fillerOnly = !entries.empty();
    for (const FCNoteEntry* entry : entries) fillerOnly = fillerOnly && IsFillerRest(entry);
    if (!fillerOnly) continue;
    for (FCNoteEntry* entry : entries) entry->SetDuration(0);
    removed = true;
  }
  return !removed || cell->DeleteZeroDurationEntries();
}

void FCMeasureMerger::ResolveFillerRests(FCNoteEntryCell* cell) {
  const int32_t layers = Layers();
  for (int32_t layer = 1; layer <= layers; ++layer) {
    for (FCNoteEntry* rest : LayerEntries(cell, layer)) {
      if (!IsFillerRest(rest)) continue;
      const int32_t start = rest->GetMeasurePos();
      bool keep = false;
      for (int32_t other = 1; other <= layers && !keep; ++other) {
        if (other == layer) continue;
        for (const FCNoteEntry* entry : LayerEntries(cell, other)) {
          if (entry->GetMeasurePos() > start || start > entry->GetMeasurePos() + entry->GetActualDuration()) continue;
          keep = (entry->GetEntryFlags() & kFillerMark) == 0;
          break;
        }
      }
      if (!keep) rest->SetEntryFlags(rest->GetEntryFlags() & ~kFillerMark);
    }
  }
}

bool FCMeasureMerger::MergeMeasureNumberRegions(FCMusicRegion* region) {
  const int32_t first = region->GetStartMeasure();
  const int32_t last = region->GetEndMeasure();
  FCMeasureNumberRegions regions;
  regions.LoadAll();
  // Ends in the later measures close on the merged measure; the host's deletion of the later
  // measures moves down what lies after them.
  for (int32_t i = 0; i < regions.GetCount(); ++i) {
    FCMeasureNumberRegion* numbers = regions.GetItemAt(i);
    const int32_t start = numbers->GetStartMeasure();
    if (start > first && start <= last) numbers->SetStartMeasure(static_cast<int16_t>(first));
    const int32_t end = numbers->GetEndMeasure();
    if (end > first && end <= last) numbers->SetEndMeasure(first);
    if (!numbers->Save()) return false;
  }
  return true;
}

bool FCMeasureMerger::MergeSmartShapes(FCMusicRegion* region) {
  const int32_t first = region->GetStartMeasure();
  const int32_t last = region->GetEndMeasure();
  const int32_t gone = last - first;
  const std::vector<int32_t> offsets = MeasureOffsets(region);
  bool anyMark = false;
  for (int32_t m = first + 1; m <= last; ++m) {
    FCSmartShapeMeasureMarks marks;
    marks.LoadAllForItem(static_cast<uint16_t>(m));
    anyMark = anyMark || marks.GetCount() > 0;
    for (int32_t i = marks.GetCount() - 1; i >= 0; --i) {
      FCSmartShapeMeasureMark* mark = marks.GetItemAt(i);
      const uint16_t number = mark->GetShapeNumber();
      std::unique_ptr<FCSmartShape> shape(mark->CreateSmartShape(true));
      if (!shape) continue;
      bool changed = false;
      FCSmartShapeSegment* start = shape->GetStartSegment();
      if (start->GetMeasure() > first) {
        if (!shape->IsEntryAttached()) {
          start->SetMeasurePos(start->GetMeasurePos() + OffsetOf(offsets, region, start->GetMeasure()));
        }
        start->SetMeasure(static_cast<uint16_t>(first));
        changed = true;
      }
      // An end after the run keeps its measure: the host's deletion of the later measures moves
      // it down, once, however many later measures hold the shape's marks.
      FCSmartShapeSegment* end = shape->GetEndSegment();
      if (end->GetMeasure() <= last) {
        if (!shape->IsEntryAttached()) {
          end->SetMeasurePos(end->GetMeasurePos() + OffsetOf(offsets, region, end->GetMeasure()));
        }
        end->SetMeasure(static_cast<uint16_t>(first));
      }
      const int32_t newEnd = end->GetMeasure();
      for (int32_t k = newEnd + 1; k <= newEnd + gone; ++k) {
        FCSmartShapeMeasureMarks others;
        others.LoadAllForItem(static_cast<uint16_t>(k));
        for (int32_t j = others.GetCount() - 1; j >= 0; --j) {
          if (others.GetItemAt(j)->GetShapeNumber() == number && !others.GetItemAt(j)->DeleteData()) return false;
        }
      }
      if (changed) {
        if (!mark->SaveNewInci(static_cast<uint16_t>(first))) return false;
        for (int32_t k = first + 1; k <= newEnd; ++k) {
          FCSmartShapeMeasureMarks others;
          others.LoadAllForItem(static_cast<uint16_t>(k));
          bool has = false;
          for (int32_t j = 0; j < others.GetCount() && !has; ++j) has = others.GetItemAt(j)->GetShapeNumber() == number;
          if (!has && !mark->SaveNewInci(static_cast<uint16_t>(k))) return false;
        }
      }
      if (!shape->Save()) return false;
    }
  }
  return !anyMark || ChangeMeasure(first, [](FCMeasure* measure) { measure->SetHasSmartShapes(true); });
}

bool FCMeasureMerger::MergeExpressions(FCMusicRegion* region) {
  const int32_t first = region->GetStartMeasure();
  int32_t offset = 0;
  bool moved = false;
  for (int32_t m = first; m <= region->GetEndMeasure(); ++m) {
    if (m > first) {
      FCExpressions expressions;
      expressions.LoadAllForItem(static_cast<uint16_t>(m));
      for (int32_t i = expressions.GetCount() - 1; i >= 0; --i) {
        FCExpression* expression = expressions.GetItemAt(i);
        const bool saved = SaveInMergedMeasure(expression, region, [offset](FCExpression* copy) {
          copy->SetMeasurePos(copy->GetMeasurePos() + offset);
        });
        if (!saved || !expression->DeleteData()) return false;
        moved = true;
      }
    }
    offset += MeasureDuration(m);
  }
  return !moved || ChangeMeasure(first, [](FCMeasure* measure) { measure->SetHasExpressions(true); });
}

bool FCMeasureMerger::MergeMeasureTexts(FCMusicRegion* region) {
  MergerStaffOffsets offsets(region);
  bool any = false;
  const bool moved = ForEachLaterCellDetail<FCMeasureTexts>(region, true, [&](FCMeasureText* text) {
    any = true;
    // The record keeps 16 bits: a position past its range stays at the latest it can hold.
    const int32_t position = text->GetMeasurePos() + offsets.Of(text->GetStaff(), text->GetMeasure());
    const bool saved = SaveInMergedCell(text, region, [position](FCMeasureText* copy) {
      copy->SetMeasurePos(static_cast<int16_t>(position > INT16_MAX ? INT16_MAX : position));
    });
    return saved && text->DeleteData();
  });
  if (!moved) return false;
  return !any || ChangeMeasure(region->GetStartMeasure(), [](FCMeasure* measure) { measure->SetHasMeasureTexts(true); });
}

bool FCMeasureMerger::MergeTempoElements(FCMusicRegion* region) {
  const int32_t first = region->GetStartMeasure();
  int32_t offset = 0;
  for (int32_t m = first; m <= region->GetEndMeasure(); ++m) {
    if (m > first) {
      FCTempoElements tempos;
      tempos.LoadAllForItem(static_cast<uint16_t>(m));
      for (int32_t i = 0; i < tempos.GetCount(); ++i) {
        FCTempoElement* tempo = tempos.GetItemAt(i);
        tempo->SetMeasurePos(tempo->GetMeasurePos() + offset);
        if (!tempo->SaveNewInci(static_cast<uint16_t>(first))) return false;
      }
    }
    offset += MeasureDuration(m);
  }
  return true;
}

bool FCMeasureMerger::MergeMidiExpressions(FCMusicRegion* region) {
  return CopyLaterCellDetails<FCMidiExpressions>(region, true);
}

bool FCMeasureMerger::MergeChords(FCMusicRegion* region) { return CopyLaterCellDetails<FCChords>(region, false); }

bool FCMeasureMerger::MergeClefChanges(FCMusicRegion* region) {
  const int32_t first = region->GetStartMeasure();
  MergerStaffOffsets offsets(region);
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const int16_t staff = StaffAt(region, slot);
    FCCellClefChanges later;
    std::vector<uint16_t> laterLists;
    for (int32_t m = first + 1; m <= region->GetEndMeasure(); ++m) {
      FCCell cell(m, staff);
      FCCellFrameHold hold;
      hold.SetCell(&cell);
      uint16_t list = 0;
      if (MayHoldRecords(FCCellFrameHold(), m, staff) && hold.LoadFirst()) {
        AppendHeldClefs(&hold, offsets.Of(staff, m), &later, &list);
      }
      if (list != 0) laterLists.push_back(list);
    }
    if (later.GetCount() == 0 && laterLists.empty()) continue;
    FCCell merged(first, staff);
    FCCellFrameHold hold;
    hold.SetCell(&merged);
    const bool held = hold.LoadFirst();
    FCCellClefChanges clefs;
    uint16_t list = 0;
    if (!held || !AppendHeldClefs(&hold, 0, &clefs, &list)) {
      auto* start = new FCCellClefChange;
      start->SetClefIndex(FCCellFrameHold::CalcClefBefore(first, staff));
      clefs.Add(start);
    }
    // S's own list grows by the clefs that change; a clef S held as a word becomes a new list.
    const int32_t kept = list != 0 ? clefs.GetCount() : 0;
    for (int32_t i = 0; i < later.GetCount(); ++i) {
      FCCellClefChange* change = later.GetItemAt(i);
      if (change->GetClefIndex() == clefs.GetItemAt(clefs.GetCount() - 1)->GetClefIndex()) continue;
      clefs.Add(change->Clone());
    }
    if (clefs.GetCount() > std::max<int32_t>(kept, 1)) {
      const bool newList = list == 0;
      if (!SaveClefChanges(&clefs, kept, &list)) return false;
      // A cell without a hold gets a new one; the failed load left the first object unloaded.
      FCCellFrameHold created;
      created.SetCell(&merged);
      FCCellFrameHold* named = held ? &hold : &created;
      if (newList) {
        named->SetFlags(named->GetFlags() | FCCellFrameHold::kKeepClef);
        named->SetClefIndex(static_cast<int16_t>(list));
        if (!(held ? named->Save() : named->SaveNew())) return false;
      }
    }
    for (uint16_t gone : laterLists) {
      FCCellClefChanges changes;
      if (gone != list && !changes.DeleteAllForItem(gone)) return false;
    }
  }
  return true;
}

bool FCMeasureMerger::MergeStaffStyles(FCMusicRegion* region) {
  const int32_t first = region->GetStartMeasure();
  const int32_t last = region->GetEndMeasure();
  const std::vector<int32_t> offsets = MeasureOffsets(region);
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    FCStaffStyleAssigns styles;
    styles.LoadAllForItem(static_cast<uint16_t>(StaffAt(region, slot)));
    for (int32_t i = 0; i < styles.GetCount(); ++i) {
      FCStaffStyleAssign* style = styles.GetItemAt(i);
      if (!style->IsInRegion(region)) continue;
      bool changed = false;
      const int32_t start = style->GetStartMeasure();
      if (start > first && start <= last) {
        style->SetStartMeasurePos(style->GetStartMeasurePos() + OffsetOf(offsets, region, start));
        style->SetStartMeasure(static_cast<int16_t>(first));
        changed = true;
      }
      const int32_t end = style->GetEndMeasure();
      if (end > first && end <= last) {
        style->SetEndMeasurePos(style->GetEndMeasurePos() + OffsetOf(offsets, region, end));
        style->SetEndMeasure(static_cast<int16_t>(first));
        changed = true;
      }
      if (changed && !style->Save()) return false;
    }
  }
  return true;
}

bool FCMeasureMerger::MergeBeatCharts(FCMusicRegion* region) {
  const uint16_t first = static_cast<uint16_t>(region->GetStartMeasure());
  FCBeatChartElements chart;
  chart.LoadAllForItem(first);
  FCBeatChartElement* header = chart.GetCount() > 0 ? chart.GetItemAt(0) : nullptr;
  int32_t valueOffset = header ? header->GetHorizPos() : 0;
  int32_t timeOffset = header ? header->GetTimePos() : 0;
  FCMeasure merged;
  merged.LoadItem(first);
  uint32_t width = merged.GetWidth();
  int32_t barline = merged.GetBarlineStyle();
  uint16_t word18 = merged.GetOffset18Word();
  bool chartMissing = false;
  for (int32_t m = first + 1; m <= region->GetEndMeasure(); ++m) {
    if (header) {
      FCBeatChartElements later;
      later.LoadAllForItem(static_cast<uint16_t>(m));
      chartMissing = chartMissing || later.GetCount() == 0;
      for (int32_t i = 0; i < later.GetCount(); ++i) {
        FCBeatChartElement* element = later.GetItemAt(i);
        if (i == 0) {
          header->SetTimePos(header->GetTimePos() + element->GetTimePos());
          if (header->GetHeaderWord() != 0) {
            header->SetHorizPos(static_cast<int16_t>(header->GetChartEnd() + element->GetChartEnd()));
          }
          continue;
        }
        auto* copy = static_cast<FCBeatChartElement*>(element->Clone());
        chart.Add(copy);
        const bool beat = copy->GetHeaderWord() == 0;
        const int32_t span = copy->GetHorizEnd() - copy->GetHorizPos();
        if (beat) copy->SetHorizPos(static_cast<int16_t>(copy->GetHorizPos() + valueOffset));
        copy->SetTimePos(copy->GetTimePos() + timeOffset);
        copy->SetOffset8Word(1);
        if (beat) copy->SetHorizEnd(static_cast<int16_t>(copy->GetHorizPos() + span));
        if (!copy->SaveNewInci(first)) return false;
      }
      if (later.GetCount() > 0) {
        valueOffset += later.GetItemAt(0)->GetHorizPos();
        timeOffset += later.GetItemAt(0)->GetTimePos();
      }
    }
    FCMeasure measure;
    measure.LoadItem(static_cast<uint16_t>(m));
    barline = measure.GetBarlineStyle();
    word18 = measure.GetOffset18Word();
    width += measure.GetWidth();
  }
  if (header && !chartMissing) {
    if (!header->Save()) return false;
    FCBeatChartElements joined;
    joined.LoadAllForItem(first);
    for (int32_t i = joined.GetCount() - 2; i >= 1; --i) {
      FCBeatChartElement* beat = joined.GetItemAt(i);
      if (beat->GetHeaderWord() == 0) beat->SetHorizEnd(joined.GetItemAt(i + 1)->GetHorizPos());
    }
    // An invalid joined chart stays as saved above; only a refused save fails the merge.
    if (joined.IsValidChart() && !joined.SaveAll()) return false;
  } else {
    merged.SetFlagsA(static_cast<uint16_t>((merged.GetFlagsA() & ~kChartBits) | kNoChart));
  }
  merged.SetWidth(static_cast<uint16_t>(width));
  merged.SetBarlineStyle(barline);
  merged.SetOffset18Word(word18);
  return merged.Save();
}

bool FCMeasureMerger::CombineTimeSignatures(const std::vector<PlainSignature>& run, FCTimeSignature* signature) {
  std::unique_ptr<FCCompositeTimeSigTop> top(signature->CreateCompositeTop());
  std::unique_ptr<FCCompositeTimeSigBottom> bottom(signature->CreateCompositeBottom());
  for (const PlainSignature& measure : run) {
    top->AddGroup(1);
    top->GetGroupEntry(top->GetGroupCount() - 1, 0)->value = measure.beats;
    bottom->GetGroupEntry(bottom->AddGroup(), 0)->value = measure.duration;
  }
  const int32_t style = gCadrilloOptions.measGroupMergeTimeSig;
  if (style != kCompositeUngrouped) JoinEqualBeatGroups(top.get(), bottom.get());
  if (style == kCompositeGrouped || style == kCompositeUngrouped) {
    // A plain top over a composite bottom would not match the measure's music.
    if (!signature->SaveNewCompositeTop(top.get())) return false;
    if (bottom->GetGroupCount() == 1) {
      signature->SetCompositeBottom(false);
      return true;
    }
    return signature->SaveNewCompositeBottom(bottom.get());
  }
  int32_t common = bottom->GetBeatDuration(0, 0);
  for (int32_t g = 1; g < bottom->GetGroupCount(); ++g) {
    const int32_t value = bottom->GetBeatDuration(g, 0);
    if (value != common) common = CalcCommonBeatDuration(common, value);
  }
  // A beat of no duration has no common beat: the signature stays as it was.
  if (common <= 0) return true;
  int32_t total = 0;
  for (int32_t g = 0; g < bottom->GetGroupCount(); ++g) {
    total += top->CalcGroupTotal(g) * (bottom->GetBeatDuration(g, 0) / common);
  }
  signature->SetCompositeTop(false);
  signature->SetCompositeBottom(false);
  signature->SetBeats(static_cast<int16_t>(total));
  signature->SetBeatDuration(static_cast<int16_t>(common));
  return true;
}

bool FCMeasureMerger::MergeTimeSignatures(FCMusicRegion* region) {
  FCMeasure merged;
  if (!merged.LoadItem(static_cast<uint16_t>(region->GetStartMeasure()))) return false;
  std::vector<PlainSignature> run;
  for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
    FCMeasure measure;
    if (!measure.LoadItem(static_cast<uint16_t>(m))) continue;
    const FCTimeSignature* signature = measure.GetTimeSignature();
    run.push_back({signature->GetBeats(), signature->GetBeatDuration()});
  }
  return CombineTimeSignatures(run, merged.GetTimeSignature()) && merged.Save();
}

bool FCMeasureMerger::MergeCellTimeSignatures(FCMusicRegion* region) {
  const int32_t first = region->GetStartMeasure();
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const int16_t staff = StaffAt(region, slot);
    bool independent = false;
    for (int32_t m = first; m <= region->GetEndMeasure() && !independent; ++m) {
      FCCell cell(m, staff);
      FCTimeSignature own;
      independent = MayHoldRecords(FCIndependentCellDetail(), m, staff) && cell.HasIndependentSignatureDetail() &&
                    cell.LoadIndependentTimeSignature(&own);
    }
    if (!independent) continue;
    std::vector<PlainSignature> run;
    for (int32_t m = first; m <= region->GetEndMeasure(); ++m) {
      FCCell cell(m, staff);
      const FCTimeSignature* signature = cell.GetCachedTimeSignature();
      run.push_back({signature->GetBeats(), signature->GetBeatDuration()});
    }
    FCCell merged(first, staff);
    FCIndependentCellDetail detail;
    detail.SetCell(&merged);
    FCTimeSignature signature;
    if (!CombineTimeSignatures(run, &signature) || !detail.SaveIndependentTime(&signature)) return false;
  }
  return true;
}

void FCMeasureMerger::JoinEqualBeatGroups(FCCompositeTimeSigTop* top, FCCompositeTimeSigBottom* bottom) {
  if (bottom->GetGroupCount() < 2) return;
  int32_t g = 1;
  while (g < bottom->GetGroupCount()) {
    if (bottom->GetBeatDuration(g, 0) != bottom->GetBeatDuration(g - 1, 0)) {
      ++g;
      continue;
    }
    if (auto* opening = top->GetGroupEntry(g, 0)) opening->groupStart = 0;
    bottom->RemoveGroup(g - 1);
  }
}

int32_t FCMeasureMerger::CalcCommonBeatDuration(int32_t a, int32_t b) {
  const int32_t smaller = a < b ? a : b;
  const int32_t larger = a < b ? b : a;
  // A beat of no duration has no common beat with any other.
  if (smaller <= 0) return 0;
  if (larger % smaller == 0) return smaller;
  auto dotted = [](int32_t value) {
    for (int32_t beat : kDottedBeats) {
      if (beat == value) return true;
    }
    return false;
  };
  const bool bothDotted = dotted(a) && dotted(b);
  for (int32_t c : kBeatCandidates) {
    if (a % c == 0 && b % c == 0) return c;
    const int32_t dottedC = c * 3 / 2;
    if (bothDotted && a % dottedC == 0 && b % dottedC == 0) return dottedC;
  }
  return 1024;
}
