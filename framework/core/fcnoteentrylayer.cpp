/*
 * Loads the host's entry frames, either one per measure of one staff layer or one per layer of one
 * measure cell. It wraps each entry record in an FCNoteEntry and writes changes back through the
 * host's save calls. FCNoteEntryLayer chains the entries of all its measures into one
 * previous/next list and keeps a byte snapshot of each frame as last loaded or saved, so
 * SaveChangedFrames can skip frames that still match. Inserting or deleting records shifts the
 * records inside a frame, so each such change either repoints the affected entries or rebuilds the
 * collection. Entries hold pointers into the frame records, so frames are freed only after the
 * entries are cleared. Each frame save here skips locked frames.
 */
#include "fcnoteentrylayer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "fcmusicregion.h"
#include "hostbinding.h"

using namespace tgf;

namespace {

// A frame counts as locked when the word at kLock in its header is non-zero.
bool IsLocked(const void* frame) { return GetRecordWord(frame, kLock) != 0; }

// Linear search in which the first match wins and -1 means none. With number 0 it finds the first
// record the host has not numbered yet.
int32_t IndexOfNumber(const void* frame, uint32_t number) {
  const int32_t count = EntryCount(frame);
  for (int32_t i = 0; i < count; ++i) {
    if (GetRecordLong(EntryAt(frame, i), kEntryNumber) == number) return i;
  }
  return -1;
}

// True while some record still has number 0. SaveFramesWhere reloads such a frame after saving it.
bool HasNewEntry(const void* frame) { return IndexOfNumber(frame, 0) >= 0; }

// What a save of the frame writes: the cell its header names, its entry records and tuplet
// groups; nothing for no frame.
std::vector<uint8_t> FrameContents(const void* frame) {
  if (!frame) return {};
  const auto* header = static_cast<const uint8_t*>(frame);
  // Only the header bytes before the lock word are taken, so a change of the lock alone does not
  // make the frame count as changed.
  std::vector<uint8_t> contents(header, header + kLock);
  const int32_t entries = EntryCount(frame);
  if (entries > 0) contents.insert(contents.end(), EntryAt(frame, 0), EntryAt(frame, 0) + entries * kEntrySize);
  const int32_t groups = TupletCount(frame);
  if (groups > 0) {
    contents.insert(contents.end(), TupletAt(frame, 0), TupletAt(frame, 0) + groups * kTupletGroupSize);
  }
  return contents;
}

// The layers a cell's layer mode names outright; 1 to 4 and masks are worked out.
enum class LayerPick { kShown, kAll, kHidden, kNone };
struct LayerModeRow {
  int32_t mode;
  LayerPick pick;
};
constexpr LayerModeRow kLayerModes[] = {
    {FCNoteEntryCell::kShownLayers, LayerPick::kShown},
    {FCNoteEntryCell::kAllLayers, LayerPick::kAll},
    {FCNoteEntryCell::kHiddenLayers, LayerPick::kHidden},
    {FCNoteEntryCell::kNoLayers, LayerPick::kNone},
};
// Modes 1 to kMaskLayers each name one layer. Any other value not in the table is read as a bit
// mask over the first kMaskLayers layers.
constexpr int32_t kMaskLayers = 4;

// The host's layer count, as far as a cell has room for frames.
int32_t CellLayerCount() {
  const int32_t layers = FCFrameLoadHold::LayerCount();
  // Clamped to 0..kFrameSlots, so a negative count loads nothing and a cell never indexes past its
  // frame array.
  return layers < 0 ? 0 : layers > FCNoteEntryCell::kFrameSlots ? FCNoteEntryCell::kFrameSlots : layers;
}

// Frames are asked for by the staff's slot, which stays the same over a load.
int16_t SlotOf(int16_t staff) { return FCFrameLoadHold::SlotOfStaff(staff); }

void* LoadFrame(int16_t slot, int16_t measure, int16_t layer, bool loadFlag) {
  return FX_LoadTGF(0, slot, measure, layer, loadFlag ? 1 : 0);
}

constexpr uint32_t kTupletVersion = 0x19000000;

// The tuplet groups of the frame that start at the entry with the number, in the order of
// their incidents.
std::vector<const uint8_t*> FindTupletGroups(const void* frame, uint32_t entryNumber) {
  // Groups whose first index lies outside the records are skipped rather than read.
  std::vector<const uint8_t*> found;
  const int32_t entries = EntryCount(frame);
  const int32_t groups = TupletCount(frame);
  for (int32_t g = 0; g < groups; ++g) {
    const uint8_t* group = TupletAt(frame, g);
    const int16_t first = GetSigned(group, kGroupFirst);
    if (first < 0 || first >= entries || GetRecordLong(EntryAt(frame, first), kEntryNumber) != entryNumber) continue;
    found.push_back(group);
  }
  // The sort is stable, so groups with equal incidents keep their order in the frame.
  std::stable_sort(found.begin(), found.end(), [](const uint8_t* a, const uint8_t* b) {
    return GetSigned(a, kGroupIncident) < GetSigned(b, kGroupIncident);
  });
  return found;
}

// Keeps the frame's tuplet groups on their entries after count records were inserted at index
// (count > 0) or -count records removed from there (count < 0). A group whose first entry was
// removed goes too: its tuplet belonged to that entry.
void MoveTupletGroups(void* frame, int32_t index, int32_t count) {
  // Groups are compacted in place: kept counts the survivors, and each survivor is moved down over
  // the dropped ones.
  int32_t kept = 0;
  const int32_t groups = TupletCount(frame);
  for (int32_t g = 0; g < groups; ++g) {
    uint8_t* group = TupletAt(frame, g);
    int32_t first = GetSigned(group, kGroupFirst);
    int32_t last = GetSigned(group, kGroupLast);
    // Example: inserting 2 records at index 3 turns a group over records 3..5 into 5..7, while a
    // group over 1..2 stays.
    if (count > 0) {
      if (first >= index) first += count;
      if (last >= index) last += count;
    } else {
      // Example: removing 2 records at index 3 gives end 5. A group starting at 3 or 4 is dropped,
      // one over 5..6 becomes 3..4, and one over 1..4 now ends at 2, the last record left before
      // the gap.
      const int32_t end = index - count;  // the first record after the removed ones
      if (first >= index && first < end) continue;
      if (first >= end) first += count;
      last = last >= end ? last + count : last >= index ? index - 1 : last;
    }
    uint8_t* to = TupletAt(frame, kept++);
    if (to != group) std::memmove(to, group, kTupletGroupSize);
    SetSigned(to, kGroupFirst, static_cast<int16_t>(first));
    SetSigned(to, kGroupLast, static_cast<int16_t>(last));
  }
  // The count changes only when a group was dropped, so insertions never change it.
  if (kept < groups) SetSigned(frame, kTupletCount, static_cast<int16_t>(kept));
}

// Removes count records from index on. The host's result is not relied on: the groups move by
// as many records as the frame lost.
void DeleteFrameEntries(void* frame, int32_t index, int32_t count) {
  const int32_t before = EntryCount(frame);
  FX_DeleteEXENTRY(frame, static_cast<int16_t>(index), static_cast<int16_t>(count));
  const int32_t removed = before - EntryCount(frame);
  if (removed > 0) MoveTupletGroups(frame, index, -removed);
}

// The end measure of the whole document; 0 for an empty one.
int16_t DocumentLastMeasure() {
  FCMusicRegion document;
  document.SetFullDocument();
  return document.GetEndMeasure();
}

}  // namespace

FCNoteEntry* __FCNoteEntryCollection::GetItemAt(int32_t index) const {
  return static_cast<FCNoteEntry*>(__FCCollection::GetItemAt(index));
}

int32_t __FCNoteEntryCollection::FindIndex(const FCNoteEntry* entry) const {
  // Matches by pointer, not by entry number, and a null entry is never found.
  if (!entry) return -1;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (GetItemAt(i) == entry) return i;
  }
  return -1;
}

FCNoteEntry* __FCNoteEntryCollection::FindEntry(uint32_t entryNumber) const {
  // Unsaved entries all carry 0, so a search for 0 gives only the first of them.
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCNoteEntry* entry = GetItemAt(i);
    if (entry && entry->GetEntryNumber() == entryNumber) return entry;
  }
  return nullptr;
}

// Wraps each record of the frame in order and links it after previous, so calls over consecutive
// frames build one chain. It returns the last entry, or previous itself for an empty frame.
FCNoteEntry* __FCNoteEntryCollection::AppendFrameEntries(void* frame, FCNoteEntry* previous) {
  const int32_t count = EntryCount(frame);
  for (int32_t i = 0; i < count; ++i) {
    auto* entry = new FCNoteEntry(EntryAt(frame, i), frame, previous);
    if (previous) previous->SetNext(entry);
    Add(entry);
    previous = entry;
  }
  return previous;
}

FCNoteEntryLayer::FCNoteEntryLayer(int16_t layer, int16_t staff, int16_t firstMeasure, int16_t lastMeasure)
    : mLayer(layer), mStaff(staff), mFirstMeasure(firstMeasure < 1 ? 1 : firstMeasure) {
  const int16_t documentLast = DocumentLastMeasure();
  mLastMeasure = lastMeasure == -1 || lastMeasure > documentLast ? documentLast : lastMeasure;
}

FCNoteEntryLayer::~FCNoteEntryLayer() { FreeFrames(); }

void FCNoteEntryLayer::SetLayerIndex(int16_t layer) {
  // Also rewrites the layer word in each loaded frame header, which ReloadFrame later reads to
  // fetch that frame again.
  mLayer = layer;
  for (int32_t i = 0; i < mFrameCount; ++i) {
    if (mFrames[i]) SetSigned(mFrames[i], kLayer, layer);
  }
}

void* FCNoteEntryLayer::GetFrame(int32_t index) const {
  return index >= 0 && index < mFrameCount ? mFrames[index] : nullptr;
}

bool FCNoteEntryLayer::HasLockedFrame() const {
  for (int32_t i = 0; i < mFrameCount; ++i) {
    if (mFrames[i] && IsLocked(mFrames[i])) return true;
  }
  return false;
}

bool FCNoteEntryLayer::Load() {
  // Refuses an empty or inverted range; an empty document gives mLastMeasure 0 through the
  // constructor.
  if (mLastMeasure <= 0 || mStaff <= 0 || mFirstMeasure <= 0 || mLastMeasure < mFirstMeasure) return false;
  FreeFrames();
  mFrameCount = mLastMeasure - mFirstMeasure + 1;
  // One zeroed slot per measure, so a measure whose frame was not loaded stays null and is passed
  // over by every loop.
  mFrames = new void*[mFrameCount]();
  // A hidden layer loads no frames when only visible layers are asked for.
  const bool skipped = mVisibleOnly && !FCFrameLoadHold::IsLayerShown(mLayer);
  const int16_t slot = skipped ? 0 : SlotOf(mStaff);
  mHostRecords.assign(static_cast<size_t>(mFrameCount), {});
  // A skipped hidden layer still returns true, with null frames and no entries.
  for (int32_t i = 0; i < mFrameCount && !skipped; ++i) {
    mFrames[i] = LoadFrame(slot, static_cast<int16_t>(mFirstMeasure + i), mLayer, mLoadFlag);
    // With the load flag set, one missing frame fails the whole load and frees what was already
    // loaded. Without the flag, that measure just stays empty.
    if (mLoadFlag && !mFrames[i]) {
      FreeFrames();
      return false;
    }
    // This snapshot is what SaveChangedFrames compares against.
    NoteHostRecords(i);
  }
  RebuildEntries();
  return true;
}

void FCNoteEntryLayer::NoteHostRecords(int32_t index) {
  if (index < 0 || index >= mFrameCount) return;
  // Resized first, so an index past a shorter snapshot list still gets its slot. A null frame
  // gives an empty snapshot.
  if (mHostRecords.size() != static_cast<size_t>(mFrameCount)) mHostRecords.resize(static_cast<size_t>(mFrameCount));
  mHostRecords[static_cast<size_t>(index)] = FrameContents(mFrames[index]);
}

void FCNoteEntryLayer::RebuildEntries() {
  ClearAll();
  // previous carries over frame boundaries, so the last entry of one measure links to the first
  // entry of the next loaded frame.
  FCNoteEntry* previous = nullptr;
  for (int32_t i = 0; i < mFrameCount; ++i) {
    if (mFrames[i]) previous = AppendFrameEntries(mFrames[i], previous);
  }
}

void FCNoteEntryLayer::FreeFrames() {
  // Entries are cleared first because they point into the frame records freed below.
  ClearAll();
  for (int32_t i = 0; i < mFrameCount; ++i) {
    if (mFrames[i]) FX_FreeTGF(mFrames[i]);
  }
  delete[] mFrames;
  mFrames = nullptr;
  mFrameCount = 0;
  mHostRecords.clear();
}

bool FCNoteEntryLayer::Save() { return mFrames && SaveFrames(); }

bool FCNoteEntryLayer::SaveFrames() { return SaveFramesWhere(false); }

bool FCNoteEntryLayer::SaveChangedFrames() { return SaveFramesWhere(true); }

bool FCNoteEntryLayer::SaveFramesWhere(bool changedOnly) {
  bool result = true;
  for (int32_t i = 0; i < mFrameCount; ++i) {
    void* frame = mFrames[i];
    if (!frame || IsLocked(frame)) continue;
    // With changedOnly, a frame whose bytes equal its last snapshot is skipped. A frame without a
    // snapshot is always saved.
    if (changedOnly && static_cast<size_t>(i) < mHostRecords.size() && mHostRecords[static_cast<size_t>(i)] == FrameContents(frame)) {
      continue;
    }
    // Checked before the save: a frame that held an unnumbered record is loaded again afterwards
    // and its entries are repointed into the fresh copy. This happens even when the save failed.
    const bool hasNew = HasNewEntry(frame);
    if (FX_SaveTGF(frame) == 0) {
      result = false;
    } else {
      // A successful save becomes the new snapshot.
      NoteHostRecords(i);
    }
    if (!hasNew) continue;
    if (!ReloadFrame(frame)) result = false;
  }
  return result;
}

bool FCNoteEntryLayer::SaveAndFreeFrames() {
  // Unlike SaveChangedFrames, every unlocked frame is saved, and the frames and entries are freed
  // even when a save failed.
  if (!mFrames) return false;
  bool result = true;
  for (int32_t i = 0; i < mFrameCount; ++i) {
    if (mFrames[i] && !IsLocked(mFrames[i]) && FX_SaveTGF(mFrames[i]) == 0) result = false;
  }
  FreeFrames();
  return result;
}

void* FCNoteEntryLayer::ReloadFrame(void* old) {
  if (!old) return nullptr;
  // The old frame's header names where it came from; the load flag is 0 here.
  void* fresh = FX_LoadTGF(GetSigned(old, kContext), GetSigned(old, kSlot), GetSigned(old, kMeasure),
                           GetSigned(old, kLayer), 0);
  if (!fresh) return nullptr;
  // Record k of the old frame becomes record k of the new one, so both must hold as many.
  if (EntryCount(fresh) != EntryCount(old)) {
    // On a count mismatch the fresh copy is dropped, and the old frame stays loaded and pointed
    // to.
    FX_FreeTGF(fresh);
    return nullptr;
  }
  // Each entry of the old frame keeps its record index; for example, the entry on record 2 moves
  // to record 2 of the fresh frame.
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCNoteEntry* entry = GetItemAt(i);
    if (!entry || entry->GetFrame() != old) continue;
    const int32_t k = entry->GetIndexInFrame();
    if (k >= 0) entry->Repoint(fresh, EntryAt(fresh, k));
  }
  // The layer never keeps a frame it gave back.
  for (int32_t i = 0; i < mFrameCount; ++i) {
    if (mFrames[i] != old) continue;
    mFrames[i] = fresh;
    NoteHostRecords(i);
  }
  // Freed only after every pointer to it was replaced.
  FX_FreeTGF(old);
  return fresh;
}

bool FCNoteEntryLayer::HasUnnumberedEntries() const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    const FCNoteEntry* entry = GetItemAt(i);
    if (!entry || !entry->GetEntryRecord() || entry->GetEntryNumber() == 0) return true;
  }
  return false;
}

bool FCNoteEntryLayer::DeleteZeroDurationEntries() {
  // Each erase finds its record by entry number when it runs, because earlier erases shift the
  // records. That needs every entry numbered, so any unnumbered entry refuses the whole call.
  if (HasUnnumberedEntries()) return false;
  __FCCollection erases;
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCNoteEntry* entry = GetItemAt(i);
    if (entry->GetDuration() == 0) erases.Add(new _FCNoteEntryErase(entry, entry->GetFrame(), entry->GetEntryNumber()));
  }
  bool saved = true;
  if (erases.GetCount() > 0) {
    for (int32_t i = 0; i < erases.GetCount(); ++i) {
      auto* erase = static_cast<_FCNoteEntryErase*>(erases.GetItemAt(i));
      // A failed erase sets the result to false, but the remaining erases still run.
      if (!erase->Execute()) {
        saved = false;
        continue;
      }
      // Each executed erase saved its frame, so that frame's snapshot is refreshed.
      for (int32_t f = 0; f < mFrameCount; ++f) {
        if (mFrames[f] == erase->GetFrame()) NoteHostRecords(f);
      }
    }
    // Rebuilt once at the end, since the existing entries point at records the erases moved.
    RebuildEntries();
  }
  return saved;
}

void FCNoteEntryLayer::DeleteAllEntries() {
  for (int32_t i = 0; i < mFrameCount; ++i) {
    // Records are removed but no frame is saved. The tuplet groups of those records go with them.
    if (mFrames[i] && EntryCount(mFrames[i]) > 0) DeleteFrameEntries(mFrames[i], 0, EntryCount(mFrames[i]));
  }
  ClearAll();
}

bool _FCNoteEntryErase::Execute() {
  // A missing or locked frame, or a number no longer in the frame, counts as done. The latter
  // happens when an earlier erase already removed this record as part of its run.
  if (!mFrame || IsLocked(mFrame)) return true;
  const int32_t count = EntryCount(mFrame);
  const int32_t index = IndexOfNumber(mFrame, mEntryNumber);
  if (index < 0) return true;
  // Zero-duration records right after the found one go in the same delete; for example, durations
  // 0, 0, 480 from the index remove two records.
  int32_t n = 1;
  while (index + n < count && GetSigned(EntryAt(mFrame, index + n), kDuration) == 0) ++n;
  DeleteFrameEntries(mFrame, index, n);
  return FX_SaveTGF(mFrame) != 0;
}

void FCNoteEntryLayer::RepointFrame(void* frame) {
  // Items of one frame are taken to sit together and in record order. The first item on the frame
  // is found, then items are repointed to records 0, 1, … until the frame changes.
  int32_t first = 0;
  while (first < GetCount() && GetItemAt(first)->GetFrame() != frame) ++first;
  const int32_t count = EntryCount(frame);
  for (int32_t k = 0; k < count && first + k < GetCount(); ++k) {
    FCNoteEntry* entry = GetItemAt(first + k);
    if (entry->GetFrame() != frame) break;
    entry->Repoint(frame, EntryAt(frame, k));
  }
}

FCNoteEntry* FCNoteEntryLayer::InsertTwoEntriesBefore(FCNoteEntry* entry) {
  const int32_t at = FindIndex(entry);
  if (!mFrames || at < 0) return nullptr;
  void* frame = entry->GetFrame();
  const int32_t a = entry->GetIndexInFrame();
  // A GetIndexInFrame of -1, or a refused insert, leaves everything as it was.
  if (a < 0 || FX_InsertEXENTRY(frame, static_cast<int16_t>(a), 2) == 0) return nullptr;
  FCNoteEntry* previous = entry->GetPrevious();
  // The new records sit at a and a+1, and entry itself has moved to a+2; RepointFrame picks that
  // up along with every later record of the frame.
  auto* first = new FCNoteEntry(EntryAt(frame, a), frame, previous);
  auto* second = new FCNoteEntry(EntryAt(frame, a + 1), frame, first);
  if (previous) previous->SetNext(first);
  first->SetNext(second);
  second->SetNext(entry);
  entry->SetPrevious(second);
  InsertItemAt(first, at);
  InsertItemAt(second, at + 1);
  RepointFrame(frame);
  return first;
}

FCNoteEntry* FCNoteEntryLayer::InsertEntriesAfter(FCNoteEntry* entry, int32_t count, bool atNextMeasure) {
  if (count <= 0 || !mFrames || mFrameCount == 0) return nullptr;
  void* target = nullptr;
  int32_t index = 0;
  int32_t at = 0;  // where the new entries go among the items
  FCNoteEntry* next = nullptr;
  // An empty layer with no entry given gets its records at the start of its first frame.
  if (!entry && GetCount() == 0 && !atNextMeasure) {
    target = mFrames[0];
  } else {
    const int32_t itemIndex = FindIndex(entry);
    if (itemIndex < 0) return nullptr;
    at = itemIndex + 1;
    next = entry->GetNext();
    if (!atNextMeasure) {
      target = entry->GetFrame();
      index = entry->GetIndexInFrame() + 1;
      // An index of 0 here means GetIndexInFrame gave -1.
      if (index == 0) return nullptr;
    } else {
      // atNextMeasure works only from the last entry of its measure. The records then go to the
      // start of the frame that follows the entry's frame in the layer.
      if (next && next->GetMeasure() == entry->GetMeasure()) return nullptr;
      for (int32_t i = 0; i + 1 < mFrameCount && !target; ++i) {
        if (mFrames[i] && mFrames[i] == entry->GetFrame()) target = mFrames[i + 1];
      }
    }
  }
  if (!target || FX_InsertEXENTRY(target, static_cast<int16_t>(index), static_cast<int16_t>(count)) == 0) {
    return nullptr;
  }
  FCNoteEntry* previous = entry;
  FCNoteEntry* firstNew = nullptr;
  for (int32_t k = 0; k < count; ++k) {
    auto* added = new FCNoteEntry(EntryAt(target, index + k), target, previous);
    if (previous) previous->SetNext(added);
    InsertItemAt(added, at + k);
    if (!firstNew) firstNew = added;
    previous = added;
  }
  // The last new entry links to the old successor, closing the chain again.
  previous->SetNext(next);
  if (next) next->SetPrevious(previous);

  // The insert can move the frame's records. Entries after the new ones on this frame are
  // repointed from index+count on, and those before from index-1 down. Example: for the entry on
  // record 2 with count 3, the new records are 3..5 and the old record 3 is now 6.
  const int32_t records = EntryCount(target);
  int32_t k = index + count;
  for (FCNoteEntry* e = next; e && e->GetFrame() == target && k < records; e = e->GetNext(), ++k) {
    e->Repoint(target, EntryAt(target, k));
  }
  k = index - 1;
  for (FCNoteEntry* e = entry; e && e->GetFrame() == target && k >= 0; e = e->GetPrevious(), --k) {
    e->Repoint(target, EntryAt(target, k));
  }

  MoveTupletGroups(target, index, count);
  return firstNew;
}

// Replaces the target's records with copies of the source's, one for one. It returns the number
// copied, which is 0 when the host made room for a different number of records (and also for an
// empty source).
int32_t CopyFrameEntries(void* source, void* target) {
  if (!source || !target) return 0;
  const int32_t count = EntryCount(source);
  const int32_t old = EntryCount(target);
  if (old > 0) DeleteFrameEntries(target, 0, old);
  if (count > 0) FX_InsertEXENTRY(target, 0, static_cast<int16_t>(count));
  // Records are copied only into room the host made for them.
  if (EntryCount(target) != count) return 0;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* record = EntryAt(target, i);
    // The target keeps the number of its own record. It drops the detail and smart-shape-end
    // flags, since no detail records are copied along.
    const uint32_t number = GetRecordLong(record, kEntryNumber);
    std::memcpy(record, EntryAt(source, i), kEntrySize);
    SetRecordLong(record, kEntryNumber, number);
    SetRecordLong(record, kEntryFlags, GetRecordLong(record, kEntryFlags) & ~kDetailFlags);
    SetRecordWord(record, kEntryFlags2, static_cast<uint16_t>(GetRecordWord(record, kEntryFlags2) & ~kSmartShapeEnd));
  }
  return count;
}

FCNoteEntry* FCNoteEntryLayer::InsertEntries(FCNoteEntry* after, int32_t count) {
  return InsertEntriesAfter(after, count, false);
}

// The two trailing arguments are ignored: one record goes right after the entry in its frame.
FCNoteEntry* FCNoteEntryLayer::InsertEntryAfter(FCNoteEntry* after, int32_t, int32_t) { return InsertEntries(after, 1); }

bool FCNoteEntryLayer::CopyToLocation(int16_t layer, int16_t staff, int16_t firstMeasure) {
  // Frees what was loaded, then builds one frame per measure of the same span at the target
  // location.
  FreeFrames();
  if (mLastMeasure < mFirstMeasure) return false;
  const int32_t count = mLastMeasure - mFirstMeasure + 1;
  mFrames = new void*[count]();
  mFrameCount = count;
  mHostRecords.reserve(static_cast<size_t>(count));
  // With mVisibleOnly, a hidden layer loads nothing, yet the layer still moves to the target and
  // reports true.
  const bool hidden = mVisibleOnly && !FCFrameLoadHold::IsLayerShown(mLayer);
  const int16_t targetSlot = SlotOf(staff);
  const int16_t sourceSlot = SlotOf(mStaff);
  for (int32_t i = 0; i < count && !hidden; ++i) {
    void* target = LoadFrame(targetSlot, static_cast<int16_t>(firstMeasure + i), layer, false);
    void* source = LoadFrame(sourceSlot, static_cast<int16_t>(mFirstMeasure + i), mLayer, false);
    bool copied = false;
    // The snapshot is taken of the target before the copy, so SaveChangedFrames later sees each
    // copied frame as changed.
    mHostRecords.push_back(FrameContents(target));
    if (target && source) {
      CopyFrameEntries(source, target);
      copied = EntryCount(target) == EntryCount(source);
    }
    if (source) FX_FreeTGF(source);
    // Any measure that fails frees everything loaded so far, and the layer keeps its old location
    // values.
    if (!copied) {
      if (target) FX_FreeTGF(target);
      FreeFrames();
      return false;
    }
    mFrames[i] = target;
  }
  // Only now does the layer take the target location; for example, a span 5..8 copied to measure
  // 10 becomes 10..13. Nothing is saved here.
  mLayer = layer;
  mStaff = staff;
  mFirstMeasure = firstMeasure;
  mLastMeasure = static_cast<int16_t>(firstMeasure + count - 1);
  RebuildEntries();
  return true;
}

bool FCNoteEntryLayer::CopyEntriesFrom(const FCNoteEntryLayer* source) {
  // Frames are paired by position, so both layers must cover as many measures.
  if (!source || source->mFrameCount != mFrameCount || !mFrames) return false;
  bool copied = true;
  for (int32_t i = 0; i < mFrameCount; ++i) {
    void* from = source->mFrames[i];
    if (!from) continue;
    // Once one frame fails, later frames are not copied, because the && stops before
    // CopyFrameEntries.
    copied = copied && mFrames[i] && CopyFrameEntries(from, mFrames[i]) == EntryCount(from);
  }
  RebuildEntries();
  return copied;
}

FCNoteEntryLayer* FCNoteEntryLayer::CreateCopyAt(int16_t layer, int16_t staff, int16_t firstMeasure) {
  // The copy starts at this layer's location and then moves to the target. It is returned even
  // when the copy failed, in which case it has no frames; the caller owns it.
  auto* copy = new FCNoteEntryLayer(mLayer, mStaff, mFirstMeasure, mLastMeasure);
  copy->CopyToLocation(layer, staff, firstMeasure);
  return copy;
}

FCNoteEntryLayer* FCNoteEntryLayer::CreateMeasureLayer(int16_t measure) const {
  auto* layer = new FCNoteEntryLayer(mLayer, *this);
  layer->mVisibleOnly = mVisibleOnly;
  // A measure outside this layer's span gives measure 0, which Load refuses. No frames are loaded
  // here.
  layer->mFirstMeasure = layer->mLastMeasure = measure < mFirstMeasure || measure > mLastMeasure ? 0 : measure;
  return layer;
}

bool FCNoteEntryLayer::ClearRestOnlyMeasures() {
  // Checked first, so that a refusal leaves no duration changed in the frames either.
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (GetItemAt(i)->GetEntryNumber() == 0) return false;
  }
  bool marked = false;
  int32_t start = 0;
  bool notes = false;
  // Items are walked in measure runs; a run ends when the next item lies in another measure.
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCNoteEntry* entry = GetItemAt(i);
    if (entry->IsNote()) notes = true;
    const FCNoteEntry* next = GetItemAt(i + 1);
    if (next && next->GetMeasure() == entry->GetMeasure()) continue;
    if (!notes) {
      // A measure with no note entry, such as one holding two rests, gets every entry set to
      // duration 0 for the purge.
      for (int32_t k = start; k <= i; ++k) GetItemAt(k)->SetDuration(0);
      marked = true;
    }
    start = i + 1;
    notes = false;
  }
  // The purge removes every zero-duration entry of the layer, including entries that were already
  // 0.
  return !marked || DeleteZeroDurationEntries();
}

bool FCNoteEntryLayer::CopyTupletsFrom(FCNoteEntryLayer* source) {
  // Entries are paired by position, so both layers must hold as many entries.
  if (!source || source->GetCount() != GetCount()) return false;
  bool refused = false;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const FCNoteEntry* from = source->GetItemAt(i);
    FCNoteEntry* to = GetItemAt(i);
    if (!(from->GetEntryFlags() & kTupletStart)) continue;
    // Records keyed to entry number 0 would belong to no entry: an unsaved target gets none.
    const uint32_t number = to->GetEntryNumber();
    // Every tuplet of the source entry, also past a gap its host left in the incidents; the
    // copies take incidents 0, 1, 2, ... of the target.
    int16_t saved = 0;
    const std::vector<const uint8_t*> groups =
        number != 0 && from->GetFrame() ? FindTupletGroups(from->GetFrame(), from->GetEntryNumber())
                                        : std::vector<const uint8_t*>{};
    for (size_t k = 0; k < groups.size(); ++k) {
      // The key holds the target's entry number followed by k as a word, so the k-th group found
      // becomes incident k.
      uint8_t key[8] = {};
      SetRecordLong(key, 0, number);
      SetRecordWord(key, 4, static_cast<uint16_t>(k));
      uint8_t record[kTupletSize];
      // Only the tuplet part of the group, at kGroupTuplet, is saved.
      std::memcpy(record, groups[k] + kGroupTuplet, kTupletSize);
      if (FX_SaveEData(kTupletTag, key, record, kTupletSize, kTupletVersion) != 0) {
        ++saved;
      } else {
        refused = true;
      }
    }
    const uint32_t flags = to->GetEntryFlags();
    // The tuplet-start flag follows what was saved: it is set when at least one copy was saved,
    // and cleared otherwise, including for an unsaved target.
    to->SetEntryFlags(saved > 0 ? flags | kTupletStart : flags & ~kTupletStart);
  }
  return !refused;
}

FCNoteEntryCell::FCNoteEntryCell(int16_t measure, int16_t staff) : mMeasure(measure), mStaff(staff) {}

FCNoteEntryCell::~FCNoteEntryCell() { Unload(); }

void* FCNoteEntryCell::GetFrame(int32_t layer) const {
  return layer >= 0 && layer < kFrameSlots ? mFrames[layer] : nullptr;
}

void FCNoteEntryCell::Unload() {
  // Entries are cleared before the frames they point into are freed.
  ClearAll();
  for (void*& frame : mFrames) {
    if (frame) FX_FreeTGF(frame);
    frame = nullptr;
  }
}

bool FCNoteEntryCell::IsLayerChosen(int32_t layer) const {
  // The named modes come from the table. Values 1 to kMaskLayers pick one layer each, so mode 2
  // picks layer 1. Any other value is a mask in which kLayerBit << i picks layer i below
  // kMaskLayers.
  for (const LayerModeRow& row : kLayerModes) {
    if (row.mode != mLayerMode) continue;
    switch (row.pick) {
      case LayerPick::kShown: return FCFrameLoadHold::IsLayerShown(static_cast<int16_t>(layer));
      case LayerPick::kAll: return true;
      case LayerPick::kHidden: return !FCFrameLoadHold::IsLayerShown(static_cast<int16_t>(layer));
      case LayerPick::kNone: return false;
    }
  }
  if (mLayerMode >= 1 && mLayerMode <= kMaskLayers) return layer == mLayerMode - 1;
  return layer < kMaskLayers && (mLayerMode & (kLayerBit << layer)) != 0;
}

bool FCNoteEntryCell::Load() {
  Unload();
  const int32_t layers = CellLayerCount();
  // The slot is looked up only when there is a layer to load.
  const int16_t slot = layers > 0 ? SlotOf(mStaff) : 0;
  for (int32_t i = 0; i < layers; ++i) {
    if (!IsLayerChosen(i)) continue;
    // A layer that is not chosen keeps a null frame.
    mFrames[i] = LoadFrame(slot, mMeasure, static_cast<int16_t>(i), mLoadFlag);
    if (!mFrames[i] && mLoadFlag) {
      Unload();
      return false;
    }
  }
  RebuildEntries();
  return true;
}

bool FCNoteEntryCell::ReloadLayers(uint32_t layers) {
  bool loaded = true;
  for (int32_t i = 0; i < kFrameSlots; ++i) {
    // Bit i of layers picks layer i, and only layers already loaded are loaded again.
    if (!(layers >> i & 1) || !mFrames[i]) continue;
    FX_FreeTGF(mFrames[i]);
    mFrames[i] = LoadFrame(SlotOf(mStaff), mMeasure, static_cast<int16_t>(i), mLoadFlag);
    if (!mFrames[i] && mLoadFlag) loaded = false;
  }
  // A failure under the load flag unloads the whole cell, not only the layer that failed.
  if (!loaded) {
    Unload();
    return false;
  }
  RebuildEntries();
  return true;
}

bool FCNoteEntryCell::Save() {
  bool saved = true;
  for (void* frame : mFrames) {
    // Every unlocked frame is saved, and a failure does not stop the rest.
    if (frame && !IsLocked(frame) && FX_SaveTGF(frame) == 0) saved = false;
  }
  return saved;
}

void FCNoteEntryCell::RebuildEntries() {
  ClearAll();
  for (void* frame : mFrames) {
    // Each frame starts its own chain with previous null, so entries of different layers are not
    // linked to each other.
    if (frame) AppendFrameEntries(frame, nullptr);
  }
}

bool FCNoteEntryCell::HasLockedFrame() const {
  for (void* frame : mFrames) {
    if (frame && IsLocked(frame)) return true;
  }
  return false;
}

uint32_t FCNoteEntryCell::GetLayersWithEntries() const {
  uint32_t mask = 0;
  for (int32_t i = 0; i < kFrameSlots; ++i) {
    // Bit i is set when layer i has at least one record; for example, records in layers 0 and 2
    // give 5.
    if (mFrames[i] && EntryCount(mFrames[i]) > 0) mask |= 1u << i;
  }
  return mask;
}

FCNoteEntry* FCNoteEntryCell::GetEntryInRegion(int32_t index, const FCMusicRegion* region) const {
  FCNoteEntry* entry = GetItemAt(index);
  // Without a region every entry passes, and a null entry is returned as null.
  if (!entry || !region) return entry;
  const int32_t position = entry->GetMeasurePos();
  // Positions are checked only in the region's first and last measures, and both bounds are
  // inclusive.
  if (mMeasure == region->GetStartMeasure() && position < region->GetStartMeasurePos()) return nullptr;
  if (mMeasure == region->GetEndMeasure() && position > region->GetEndMeasurePos()) return nullptr;
  return entry;
}

bool FCNoteEntryCell::DeleteZeroDurationEntries() {
  bool saved = true;
  // Walked from the back: after a delete and rebuild, the items before i are still the same
  // entries.
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    FCNoteEntry* entry = GetItemAt(i);
    if (!entry || entry->GetDuration() != 0) continue;
    void* frame = entry->GetFrame();
    const int32_t index = entry->GetIndexInFrame();
    // An entry not found in its frame stops the walk; frames already changed stay saved.
    if (index < 0) return false;
    if (IsLocked(frame)) continue;
    DeleteFrameEntries(frame, index, 1);
    // Each delete saves its frame right away.
    saved &= FX_SaveTGF(frame) != 0;
    RebuildEntries();
  }
  return saved;
}

FCNoteEntry* FCNoteEntryCell::AppendEntry(int32_t layer) {
  // layer is 1-based here.
  void* frame = GetFrame(layer - 1);
  if (!frame || IsLocked(frame)) return nullptr;
  const int32_t n = EntryCount(frame);
  if (FX_InsertEXENTRY(frame, static_cast<int16_t>(n), 1) == 0) return nullptr;
  RebuildEntries();
  // After the rebuild, the new entry is the n-th (0-based) entry of that layer; for example, a
  // frame with 3 records gives n = 3, the fourth entry of the layer.
  int32_t seen = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCNoteEntry* entry = GetItemAt(i);
    if (entry->GetLayerIndex() + 1 == layer && seen++ == n) return entry;
  }
  return nullptr;
}

bool FCNoteEntryCell::DeleteEntry(FCNoteEntry* entry) {
  const int32_t at = FindIndex(entry);
  if (at < 0) return false;
  void* frame = entry->GetFrame();
  // Refuses an entry not in the cell, and a missing, locked or empty frame.
  if (!frame || IsLocked(frame) || EntryCount(frame) == 0) return false;
  const int32_t index = entry->GetIndexInFrame();
  if (index < 0) return false;
  DeleteFrameEntries(frame, index, 1);
  // The item is removed and the entries rebuilt whatever the save returned; the result reports the
  // save.
  const bool saved = FX_SaveTGF(frame) != 0;
  DeleteItemAt(at);
  RebuildEntries();
  return saved;
}
