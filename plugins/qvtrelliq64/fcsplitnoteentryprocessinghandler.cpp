/*
 * Walks note entries for the staff split in one of two modes. In check mode it records the first
 * locked cell it meets, rests included, gathers the largest and smallest note counts, the smallest
 * chord and whether every count is even, and stops at the first note outside layer 1 or carrying
 * the voice 2 flag. In keep mode it marks every note record deleted except those of the one or two
 * lines a staff keeps, and turns an entry with none left into a rest.
 */
#include "fcsplitnoteentryprocessinghandler.h"

#include "fcentryframe.h"
#include "fcnoteentry.h"
#include "hostbinding.h"

namespace {

constexpr uint32_t kSplitVoice2 = 0x10000000;
constexpr uint32_t kSplitNotesAddedBelow = 0x12000000;

}  // namespace

FCSplitNoteEntryProcessingHandler::FCSplitNoteEntryProcessingHandler(int32_t mode, int32_t firstLine,
                                                                     int32_t secondLine)
    : mMode(mode), mFirstLine(firstLine), mSecondLine(secondLine) {
  SetSaveFrames(mode == kKeepLines);
}

bool FCSplitNoteEntryProcessingHandler::Stop(const char* message, const char* caption) {
  mMessage.SetCStr(message);
  mCaption.SetCStr(caption);
  mError = true;
  // False ends the walk; CheckOneStaff stops at it and the caller reads the message.
  return false;
}

bool FCSplitNoteEntryProcessingHandler::Iterate(__FCBase* item) {
  auto* entry = static_cast<FCNoteEntry*>(item);
  if (mMode == kCheck && mLockedMeasure == 0) {
    int16_t staff = 0, measure = 0;
    if (entry->IsInLockedFrame()) {
      mLockedMeasure = entry->GetMeasure();
      mLockedStaff = static_cast<int16_t>(entry->GetStaff());
    } else if (entry->FindLockedShapeEnd(&staff, &measure)) {
      mLockedMeasure = measure;
      mLockedStaff = staff;
    }
  }
  if (!entry->IsNote()) return true;
  const int32_t n = entry->GetNoteCount();
  if (mMode == kCheck) {
    if (n > mLargest) mLargest = n;
    if (n < mSmallest) mSmallest = n;
    if (n > 1 && n < mSmallestChord) mSmallestChord = n;
    if (n % 2 != 0) mAllEven = false;
    if (entry->GetLayerIndex() != 0) {
      return Stop("There are entries in other layers than layer 1. Remove these notes before explode the music.",
                  "Layered Notes");
    }
    if (entry->GetEntryFlags() & kSplitVoice2) {
      return Stop("There are note entries using Voice 2. Correct/remove these notes before explode the music.",
                  "Voice 2 notes");
    }
    return true;
  }
  if (n == 1 && mKeepSingleNotes) return true;
  // Line k is the note record at index n - k.
  bool kept = false;
  for (int32_t i = 0; i < entry->GetCount(); ++i) {
    const int32_t line = n - i;
    const bool keep = line == mFirstLine + 1 || (mSecondLine >= 0 && line == mSecondLine + 1);
    entry->GetItemAt(i)->SetDeleted(!keep);
    kept |= keep;
  }
  if (!kept) entry->MakeRest();
  if (gHostVersion < kSplitNotesAddedBelow) entry->SetEntryFlags2(entry->GetEntryFlags2() | tgf::kNotesAdded);
  return true;
}
