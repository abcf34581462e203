// FCSplitNoteEntryProcessingHandler: the entry walk of the staff split. In check mode it
// gathers the chord sizes of a region and stops at music the split cannot take (other layers,
// voice 2); in keep mode it strips each chord down to the lines one staff keeps.
#ifndef QV_FCSPLITNOTEENTRYPROCESSINGHANDLER_H
#define QV_FCSPLITNOTEENTRYPROCESSINGHANDLER_H

#include <cstdint>

#include "fccollection.h"
#include "fcstring.h"

class FCSplitNoteEntryProcessingHandler : public FCIteratorHandler {
 public:
  enum Mode : int32_t { kKeepLines = 0, kCheck = 1 };

  // Lines from 0, counted from the last note record of an entry; secondLine -1: none.
  FCSplitNoteEntryProcessingHandler(int32_t mode, int32_t firstLine, int32_t secondLine);
  const char* ClassName() const override { return "FCSplitNoteEntryProcessingHandler"; }
  bool Iterate(__FCBase* item) override;

  int32_t GetLargestNoteCount() const { return mLargest; }
  int32_t GetSmallestNoteCount() const { return mSmallest; }
  int32_t GetSmallestChordCount() const { return mSmallestChord; }
  bool GetAllEven() const { return mAllEven; }
  bool GetError() const { return mError; }
  // In check mode, the first locked cell seen: of an entry of a locked frame, or where a smart
  // shape of an entry ends in one; measure 0 for none.
  int32_t GetLockedMeasure() const { return mLockedMeasure; }
  int16_t GetLockedStaff() const { return mLockedStaff; }
  bool GetKeepSingleNotes() const { return mKeepSingleNotes; }
  void SetKeepSingleNotes(bool on) { mKeepSingleNotes = on; }
  FCString* GetMessageText() { return &mMessage; }
  FCString* GetCaption() { return &mCaption; }

 private:
  bool Stop(const char* message, const char* caption);

  int32_t mMode;
  int32_t mFirstLine;
  int32_t mSecondLine;
  int32_t mLargest = 0;
  int32_t mSmallest = 1000;
  int32_t mSmallestChord = 1000;  // the smallest note count above 1
  bool mAllEven = true;
  int32_t mLockedMeasure = 0;
  int16_t mLockedStaff = 0;
  bool mError = false;
  bool mKeepSingleNotes = false;
  FCString mMessage;
  FCString mCaption;
};

#endif
