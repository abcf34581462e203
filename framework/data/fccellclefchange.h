// FCCellClefChange: one clef change of a clef list ('otCE', item = the list's number, incident
// = the change's place in it), which a cell's frame hold names for clefs that change inside a
// measure; FCCellClefChanges: the changes of one list.
#ifndef QV_FCCELLCLEFCHANGE_H
#define QV_FCCELLCLEFCHANGE_H

#include <cstdint>

#include "fcbasedata.h"
#include "fcbytes.h"
#include "fccollectiondata.h"

class FCCellClefChange : public __FCInciOther {
 public:
  static constexpr uint32_t kTag = 0x6F744345;  // 'otCE'
  static constexpr uint32_t kRecordSize = 12;

  // Clef 0 and 75 in word 3; counts as loaded, ready to be saved as a new change.
  FCCellClefChange() {
    SetRecordWord(mRecord, 6, 75);
    SetDataPointer(mRecord, false);
    SetLoadedSize(kRecordSize);
  }

  int ClassID() const override { return 11; }
  const char* ClassName() const override { return "FCCellClefChange"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCCellClefChange; }
  uint32_t GetEDataTag() override { return kTag; }
  uint32_t GetDataSize() override { return kRecordSize; }
  void CopyDataFrom(__FCBaseData* other) override {
    if (IsSameClass(other)) CopyRecordInto(mRecord, kRecordSize, other);
  }

  int16_t GetClefIndex() const { return static_cast<int16_t>(GetRecordWord(mRecord, 0)); }
  void SetClefIndex(int16_t clef) { SetRecordWord(mRecord, 0, static_cast<uint16_t>(clef)); }
  // Where in the measure the clef takes over, in EDUs (word 1).
  int16_t GetMeasurePos() const { return static_cast<int16_t>(GetRecordWord(mRecord, 2)); }
  void SetMeasurePos(int16_t position) { SetRecordWord(mRecord, 2, static_cast<uint16_t>(position)); }

 private:
  uint8_t mRecord[kRecordSize] = {};
};

class FCCellClefChanges : public __FCCollectionInciOther {
 public:
  const char* ClassName() const override { return "FCCellClefChanges"; }
  __FCBaseData* NewElement() override { return new FCCellClefChange; }
  FCCellClefChange* GetItemAt(int32_t index) const {
    return static_cast<FCCellClefChange*>(__FCCollection::GetItemAt(index));
  }
};

#endif
