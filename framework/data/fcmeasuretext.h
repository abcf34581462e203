// FCMeasureText: a text attached to a cell ('dtmt', key staff, measure and incident, 10 bytes;
// its position in the measure at offset 2, the rest carried as it is), and FCMeasureTexts.
#ifndef QV_FCMEASURETEXT_H
#define QV_FCMEASURETEXT_H

#include <cstdint>

#include "fcbasedata.h"
#include "fcbytes.h"
#include "fccollectiondata.h"

class FCString;

class FCMeasureText : public __FCCellDetail {
 public:
  static constexpr uint32_t kSize = 10;

  FCMeasureText() {
    SetDataPointer(mRecord, false);
    SetLoadedSize(kSize);
  }

  int ClassID() const override { return 52; }
  const char* ClassName() const override { return "FCMeasureText"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCMeasureText; }
  uint32_t GetEDataTag() override { return GetCustomTag() ? GetCustomTag() : 0x64746D74; }  // 'dtmt'
  uint32_t GetDataSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override {
    if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
  }
  // Sets the bound cell's measure flag that says it has measure texts, saving the measure only
  // when the flag was off.
  bool MarkMeasure() override;

  // The text of the text block the record's first word names (the caller owns it); empty when
  // that block does not load.
  FCString* CreateTextString() const;
  uint16_t GetTextBlockNumber() const { return GetRecordWord(mRecord, 0); }
  void SetTextBlockNumber(uint16_t block) { SetRecordWord(mRecord, 0, block); }

  // In EDUs from the start of the measure.
  int16_t GetMeasurePos() const { return static_cast<int16_t>(GetRecordWord(mRecord, 2)); }
  void SetMeasurePos(int16_t position) { SetRecordWord(mRecord, 2, static_cast<uint16_t>(position)); }

 private:
  uint8_t mRecord[kSize] = {};
};

class FCMeasureTexts : public __FCCollectionCellDetail {
 public:
  const char* ClassName() const override { return "FCMeasureTexts"; }
  __FCBaseData* NewElement() override { return new FCMeasureText; }
  FCMeasureText* GetItemAt(int32_t index) const {
    return static_cast<FCMeasureText*>(__FCCollection::GetItemAt(index));
  }
};

#endif
