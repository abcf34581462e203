/*
 * Blends the performance records (velocity, start and end offsets) of note entries in the selected
 * region toward those of the source staff's entries at the same place in the measure. Execute
 * walks the region measure by measure and loads the source cell once per measure. It pairs each
 * source note entry with every note entry of each other staff's cell. SyncEntry decides whether a
 * pair matches, CollectSourceValues fills the member arrays (cached per source entry for the
 * measure), and BlendNote with BlendInto mixes and saves each record. Once the host refuses a
 * save, mFailed stops every loop.
 */
#include "fctemblyblockhandler.h"

#include <algorithm>

#include "fcentrydetailmods.h"
#include "fcentryframe.h"
#include "fcmusicregion.h"
#include "fcnote.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "hostbinding.h"

namespace {

// d + p x (s - d) / 100, truncated toward zero, as the 16-bit word the record keeps.
int16_t TemblyMix(int32_t destination, int32_t source, int32_t percent) {
  // Percent 100 gives the source and 0 the destination; for example, destination 0, source -10 and
  // percent 33 give 33 x -10 = -330, then -330 / 100 = -3.
  return static_cast<int16_t>(destination + percent * (source - destination) / 100);
}

// Only an entry with this flag is read for records by LoadTemblyRecords.
bool HasPerformanceData(const FCNoteEntry* entry) { return (entry->GetEntryFlags() & tgf::kPerformanceDetails) != 0; }

// The grace notes that directly follow the entry in its measure.
int32_t TemblyGracesAfter(const FCNoteEntry* entry) {
  int32_t count = 0;
  // Counting stops at the first non-grace entry or at the end of the measure's entries, so the
  // count tells apart grace notes that share a position.
  for (const FCNoteEntry* next = entry->GetNext(); next && next->IsGraceNote(); next = next->GetNext()) ++count;
  return count;
}

// The entry's record for the note id, among those loaded; null when it has none.
FCPerformanceMod* TemblyRecordOf(FCPerformanceMods* records, uint16_t noteID) {
  // Linear search; when two loaded records share the id, the first one wins.
  for (int32_t i = 0; i < records->GetCount(); ++i) {
    FCPerformanceMod* record = records->GetItemAt(i);
    if (record->GetNoteID() == noteID) return record;
  }
  return nullptr;
}

FCPerformanceMod* TemblyRecordOf(FCPerformanceMods* records, const FCNote* note) {
  return TemblyRecordOf(records, static_cast<uint16_t>(note->GetNoteID()));
}

// The entry has a note of that id.
bool TemblyEntryHasNoteID(FCNoteEntry* entry, uint16_t noteID) {
  // Ids are compared as 16-bit values, the same way the record keeps them.
  for (int32_t i = 0; i < entry->GetCount(); ++i) {
    if (static_cast<uint16_t>(entry->GetItemAt(i)->GetNoteID()) == noteID) return true;
  }
  return false;
}

// The entry's records while it carries the flag, incident by incident (a gap the host left is
// passed over) until each note's record is found by its id: a record of a note the entry no
// longer has hides none after it. None without the flag.
void LoadTemblyRecords(FCNoteEntry* entry, FCPerformanceMods* records) {
  if (!HasPerformanceData(entry)) return;
  FCPerformanceMod record;
  int32_t incident = 0;
  int32_t found = 0;
  // The loop ends when each note has a record, when the next incident would leave the signed
  // 16-bit range, or when no further record loads.
  while (found < entry->GetCount() && incident <= 0x7FFF &&
         record.LoadEntryInciFrom(entry->GetEntryNumber(), static_cast<int16_t>(incident))) {
    // Only the first record found for a note of this entry counts toward found; a record for a
    // vanished note, or a second record for the same note, is still added but does not count.
    if (TemblyEntryHasNoteID(entry, record.GetNoteID()) && !TemblyRecordOf(records, record.GetNoteID())) ++found;
    // A clone is stored, so the one scratch record can take the next load.
    record.SetNoteEntry(entry);
    records->Add(record.Clone());
    // The search continues after the incident that actually loaded: with records at incidents 0
    // and 3, the second load starts at 1 and finds 3, and the next starts at 4.
    incident = record.GetIncident() + 1;
  }
}

}  // namespace

int32_t AverageValues(const int32_t* values, int32_t count) {
  if (!values || count <= 0) return 0;
  // The sum is kept in 64 bits so that twelve large 32-bit values cannot overflow it; for example,
  // 3 and 4 average to 7 / 2 = 3, and -3 and -4 to -3.
  int64_t sum = 0;
  for (int32_t i = 0; i < count; ++i) sum += values[i];
  return static_cast<int32_t>(sum / count);
}

FCTemblyBlockHandler::FCTemblyBlockHandler(int16_t sourceStaff, FCTemblyBlend velocity, FCTemblyBlend startTime,
                                           FCTemblyBlend endTime)
    : mSourceStaff(sourceStaff), mVelocity(velocity), mStartTime(startTime), mEndTime(endTime) {}

bool FCTemblyBlockHandler::Execute() {
  // Layer counts and slots are asked once for the whole run.
  const FCFrameLoadHold hold;
  FCMusicRegion region;
  // Without a selection nothing is read or saved.
  if (!region.SetCurrentSelection()) return false;
  bool saved = false;
  for (int32_t measure = region.GetStartMeasure(); measure <= region.GetEndMeasure(); ++measure) {
    // A source cell that does not load is empty and pairs with nothing.
    FCNoteEntryCell source(static_cast<int16_t>(measure), mSourceStaff);
    // The load result is ignored because a cell that fails has no entries, so no pairs come from
    // it.
    source.Load();
    // The cache is keyed by entry pointers that belong to this measure's cell only.
    mSourceCache.clear();
    for (int32_t slot = region.GetStartSlot(); slot <= region.GetEndSlot(); ++slot) {
      // A slot with no staff in the region's start context gives 0.
      const auto staff = static_cast<int16_t>(FX_SlotToInst(static_cast<int16_t>(slot), region.GetStartContext()));
      if (staff == 0 || staff == mSourceStaff) continue;
      FCNoteEntryCell destination(static_cast<int16_t>(measure), staff);
      if (!destination.Load()) continue;
      bool changed = false;
      for (int32_t i = 0; i < source.GetCount(); ++i) {
        FCNoteEntry* from = source.GetItemAt(i);
        if (!from->IsNote()) continue;
        for (int32_t j = 0; j < destination.GetCount(); ++j) {
          FCNoteEntry* to = destination.GetItemAt(j);
          // A locked frame keeps its entries and everything keyed to them.
          if (!to->IsNote() || to->IsInLockedFrame() || !region.IsEntryInRegion(to)) continue;
          if (SyncEntry(from, to)) changed = true;
          // A refused save stops the whole run at once, and this cell is not saved.
          if (mFailed) return false;
        }
      }
      if (!changed) continue;
      // The entries carry the flag of their new records.
      if (!destination.Save()) return false;
      saved = true;
    }
  }
  // True only when at least one cell was saved.
  return saved;
}

bool FCTemblyBlockHandler::SyncEntry(FCNoteEntry* source, FCNoteEntry* destination) {
  if (source->IsGraceNote() != destination->IsGraceNote()) return false;
  if (source->IsGraceNote() && TemblyGracesAfter(source) != TemblyGracesAfter(destination)) return false;
  if (source->GetMeasurePos() != destination->GetMeasurePos()) return false;
  // When the source has data but the destination has none, the pair still goes ahead, and the
  // destination gets new records.
  if (!HasPerformanceData(source) && !HasPerformanceData(destination)) return false;
  // End offsets move only between entries of equal actual duration.
  const bool blendEnd = mEndTime.use && source->GetActualDuration() == destination->GetActualDuration();
  CollectSourceValues(source);
  const int32_t sourceNotes = std::min(source->GetCount(), kMaxNotes);
  const int32_t destinationNotes = std::min(destination->GetCount(), kMaxNotes);
  if (sourceNotes == 0 || destinationNotes == 0) return false;
  // Several source notes onto a single note: that note gets the average; for example, velocities
  // 10, 20 and 33 give 21.
  if (sourceNotes >= 2 && destinationNotes == 1) {
    return BlendAverage(destination, AverageValues(mVelocities, sourceNotes), AverageValues(mStarts, sourceNotes),
                        AverageValues(mEnds, sourceNotes), blendEnd);
  }
  FCPerformanceMods records(destination);
  LoadTemblyRecords(destination, &records);
  bool changed = false;
  // When the counts differ, the shorter side repeats its last note. With 3 source notes and 2
  // destination notes, pairs are (0,0), (1,1) and (2,1), so destination note 1 is blended twice.
  for (int32_t i = 0; i < std::max(sourceNotes, destinationNotes) && !mFailed; ++i) {
    const int32_t from = std::min(i, sourceNotes - 1);
    if (BlendNote(destination, std::min(i, destinationNotes - 1), &records, mVelocities[from], mStarts[from],
                  mEnds[from], blendEnd)) {
      changed = true;
    }
  }
  return changed && !mFailed;
}

void FCTemblyBlockHandler::CollectSourceValues(FCNoteEntry* source) {
  auto cached = mSourceCache.find(source);
  if (cached == mSourceCache.end()) {
    SourceValues values;
    // Source notes past twelve are never read.
    values.count = std::min(source->GetCount(), kMaxNotes);
    FCPerformanceMods records(source);
    LoadTemblyRecords(source, &records);
    for (int32_t i = 0; i < values.count; ++i) {
      const FCPerformanceMod* record = TemblyRecordOf(&records, source->GetItemAt(i));
      // A note without a record contributes 0 to each value.
      values.velocities[i] = record ? record->GetVelocityOffset() : 0;
      values.starts[i] = record ? record->GetStartOffset() : 0;
      values.ends[i] = record ? record->GetEndOffset() : 0;
    }
    cached = mSourceCache.emplace(source, values).first;
  }
  const SourceValues& values = cached->second;
  // All twelve slots are copied; slots past the count stay 0 from their initializers.
  std::copy(values.velocities, values.velocities + kMaxNotes, mVelocities);
  std::copy(values.starts, values.starts + kMaxNotes, mStarts);
  std::copy(values.ends, values.ends + kMaxNotes, mEnds);
}

bool FCTemblyBlockHandler::BlendInto(FCPerformanceMod* record, int32_t velocity, int32_t start, int32_t end,
                                     bool blendEnd) {
  bool changed = false;
  // Start and velocity are tested together: when either differs from the record, every enabled one
  // of the two is mixed, and the record counts as changed.
  if ((mStartTime.use || mVelocity.use) &&
      (velocity != record->GetVelocityOffset() || start != record->GetStartOffset())) {
    if (mStartTime.use) record->SetStartOffset(TemblyMix(record->GetStartOffset(), start, mStartTime.percent));
    if (mVelocity.use) record->SetVelocityOffset(TemblyMix(record->GetVelocityOffset(), velocity, mVelocity.percent));
    changed = true;
  }
  // The end is mixed only for entries of equal duration, and only when it differs.
  if (blendEnd && end != record->GetEndOffset()) {
    record->SetEndOffset(TemblyMix(record->GetEndOffset(), end, mEndTime.percent));
    changed = true;
  }
  return changed;
}

bool FCTemblyBlockHandler::BlendAverage(FCNoteEntry* destination, int32_t velocity, int32_t start, int32_t end,
                                        bool blendEnd) {
  FCPerformanceMods records(destination);
  LoadTemblyRecords(destination, &records);
  bool changed = false;
  for (int32_t i = 0; i < std::min(destination->GetCount(), kMaxNotes) && !mFailed; ++i) {
    if (BlendNote(destination, i, &records, velocity, start, end, blendEnd)) changed = true;
  }
  return changed && !mFailed;
}

bool FCTemblyBlockHandler::BlendNote(FCNoteEntry* destination, int32_t noteIndex, FCPerformanceMods* records,
                                     int32_t velocity, int32_t start, int32_t end, bool blendEnd) {
  FCNote* note = destination->GetItemAt(noteIndex);
  FCPerformanceMod* loaded = TemblyRecordOf(records, note);
  FCPerformanceMod fresh;
  // A note without a loaded record is blended into a default record, which is then created for
  // that note.
  FCPerformanceMod* record = loaded ? loaded : &fresh;
  if (!BlendInto(record, velocity, start, end, blendEnd)) return false;
  if (loaded ? loaded->Save() : fresh.SaveForNote(note)) {
    // A created record is the note's from now on, for a later blend of the same note.
    if (!loaded) records->Add(fresh.Clone());
    return true;
  }
  // The flag ends SyncEntry, BlendAverage and Execute.
  mFailed = true;
  return false;
}
