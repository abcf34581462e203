// FCNoteEntry: the framework's view of one entry record (a note, chord or rest) inside a
// host entry frame; its items are its notes.
#ifndef QV_FCNOTEENTRY_H
#define QV_FCNOTEENTRY_H

#include <cstdint>

#include "fccollection.h"

class FCNoteEntry : public __FCCollection {
 public:
  // entryRecord: the 146-byte record inside frame; null for an entry without a record. The
  // measure and the staff id come from the frame.
  FCNoteEntry(uint8_t* entryRecord, void* frame, FCNoteEntry* previous);

  const char* ClassName() const override { return "FCNoteEntry"; }
  // The host's number of the entry; 0 without a record.
  uint32_t GetEntryNumber() const;
  // EDUs from the start of the measure; 0 without a record.
  int32_t GetMeasurePos() const;
  int16_t GetMeasure() const { return mMeasure; }
  int16_t GetStaff() const { return mStaff; }
  uint8_t* GetEntryRecord() const { return mEntryRecord; }
  void* GetFrame() const { return mFrame; }
  FCNoteEntry* GetPrevious() const { return mPrevious; }

 private:
  uint8_t* mEntryRecord;
  void* mFrame;
  FCNoteEntry* mPrevious;
  int16_t mMeasure = 0;
  int16_t mStaff = 0;
};

#endif
