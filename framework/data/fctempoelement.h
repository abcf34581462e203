// FCTempoElement: one tempo change of a measure ('otAC', key measure and incident, 12 bytes),
// and FCTempoElements, the tempo changes of one measure.
#ifndef QV_FCTEMPOELEMENT_H
#define QV_FCTEMPOELEMENT_H

#include <cstdint>

#include "fcbasedata.h"
#include "fcbytes.h"
#include "fccollectiondata.h"
#include "hostbinding.h"

class FCTempoElement : public __FCInciOther {
 public:
  static constexpr uint32_t kSize = 12;

  // A new element: its third word is 1000, the rest 0.
  FCTempoElement() {
    SetRecordWord(mRecord, kUnitWord, kNewUnit);
    SetDataPointer(mRecord, false);
    SetLoadedSize(kSize);
  }

  int ClassID() const override { return 103; }
  const char* ClassName() const override { return "FCTempoElement"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCTempoElement; }
  uint32_t GetEDataTag() override { return GetCustomTag() ? GetCustomTag() : MakeEDataTag('o', 't', 'A', 'C'); }
  uint32_t GetDataSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override {
    if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
  }

  // In EDUs from the start of the measure.
  int32_t GetMeasurePos() const { return static_cast<int32_t>(GetRecordLong(mRecord, 0)); }
  void SetMeasurePos(int32_t position) { SetRecordLong(mRecord, 0, static_cast<uint32_t>(position)); }
  int32_t GetTempoValue() const { return static_cast<int32_t>(GetRecordLong(mRecord, 4)); }
  void SetTempoValue(int32_t value) { SetRecordLong(mRecord, 4, static_cast<uint32_t>(value)); }
  // Not 0: tempo scaling leaves the element alone.
  bool IsFixed() const { return GetRecordWord(mRecord, kFixedWord) != 0; }
  void SetFixed(bool fixed) { SetRecordWord(mRecord, kFixedWord, fixed ? 1 : 0); }

 private:
  static constexpr size_t kUnitWord = 8;
  static constexpr size_t kFixedWord = 10;
  static constexpr uint16_t kNewUnit = 1000;

  uint8_t mRecord[kSize] = {};
};

class FCTempoElements : public __FCCollectionInciOther {
 public:
  const char* ClassName() const override { return "FCTempoElements"; }
  __FCBaseData* NewElement() override { return new FCTempoElement; }
  FCTempoElement* GetItemAt(int32_t index) const {
    return static_cast<FCTempoElement*>(__FCCollection::GetItemAt(index));
  }
};

#endif
