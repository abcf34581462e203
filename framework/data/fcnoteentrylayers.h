// FCNoteEntryLayers: every layer of one staff over a range of measures, one FCNoteEntryLayer
// each.
#ifndef QV_FCNOTEENTRYLAYERS_H
#define QV_FCNOTEENTRYLAYERS_H

#include <cstdint>

#include "fccollection.h"
#include "fcnoteentrylayer.h"

class FCNoteEntryLayers : public __FCCollection {
 public:
  // lastMeasure -1: to the end of the document.
  FCNoteEntryLayers(int16_t staff, int16_t firstMeasure, int16_t lastMeasure, bool visibleOnly)
      : mStaff(staff), mFirstMeasure(firstMeasure), mLastMeasure(lastMeasure), mVisibleOnly(visibleOnly) {}

  FCNoteEntryLayer* GetItemAt(int32_t index) const {
    return static_cast<FCNoteEntryLayer*>(__FCCollection::GetItemAt(index));
  }

  // One layer per layer the host has, each loaded when its range holds a measure; a layer
  // that did not load stays in the list, empty. True when any loaded.
  bool LoadAll();

 private:
  int16_t mStaff;
  int16_t mFirstMeasure;
  int16_t mLastMeasure;
  bool mVisibleOnly;
};

#endif
