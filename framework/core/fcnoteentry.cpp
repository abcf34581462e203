#include "fcnoteentry.h"

#include "fcbytes.h"
#include "hostbinding.h"

FCNoteEntry::FCNoteEntry(uint8_t* entryRecord, void* frame, FCNoteEntry* previous)
    : mEntryRecord(entryRecord), mFrame(frame), mPrevious(previous) {
  if (!frame) return;
  // Frame: context word at 0, staff slot at 2, measure at 6.
  mMeasure = static_cast<int16_t>(GetRecordWord(frame, 6));
  mStaff = static_cast<int16_t>(FX_SlotToInst(static_cast<int16_t>(GetRecordWord(frame, 2)),
                                              static_cast<int16_t>(GetRecordWord(frame, 0))));
}

uint32_t FCNoteEntry::GetEntryNumber() const { return mEntryRecord ? GetRecordLong(mEntryRecord, 0) : 0; }

int32_t FCNoteEntry::GetMeasurePos() const {
  return mEntryRecord ? static_cast<int32_t>(GetRecordLong(mEntryRecord, 136)) : 0;
}
