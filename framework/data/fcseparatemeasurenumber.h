// FCSeparateMeasureNumber: a measure number the user moved, showed or hid by hand in one
// measure of one staff (tag 0x44034D49, 30 bytes, key staff, measure and incident), owned by
// the measure number region whose region number it carries; and FCSeparateMeasureNumbers.
#ifndef QV_FCSEPARATEMEASURENUMBER_H
#define QV_FCSEPARATEMEASURENUMBER_H

#include <cstdint>

#include "fcbasedata.h"
#include "fcbytes.h"
#include "fccollectiondata.h"
#include "fcenclosure.h"

class FCSeparateMeasureNumber : public __FCCellDetail {
 public:
  static constexpr uint32_t kSize = 30;
  static constexpr uint32_t kTag = 0x44034D49;
  // Flags of a record that also forces the number to show or hide; without them the record
  // only moves the number.
  static constexpr uint16_t kVisibilityFlags = 0x0007;

  FCSeparateMeasureNumber() {
    SetDataPointer(mRecord, false);
    SetLoadedSize(kSize);
  }

  int ClassID() const override { return 81; }
  const char* ClassName() const override { return "FCSeparateMeasureNumber"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCSeparateMeasureNumber; }
  uint32_t GetEDataTag() override { return GetCustomTag() ? GetCustomTag() : kTag; }
  uint32_t GetDataSize() override { return kSize; }
  uint64_t GetLoadedSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override {
    if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
  }
  // Its user marks the measure itself.
  bool MarkMeasure() override { return true; }

  // The enclosure drawn around the number: a record of its own, never loaded or saved here.
  FCEnclosure* GetEnclosure() { return &mEnclosure; }

  uint16_t GetRegionNumber() const { return GetRecordWord(mRecord, 0); }
  void SetRegionNumber(uint16_t number) { SetRecordWord(mRecord, 0, number); }
  int16_t GetHorizontalOffset() const { return static_cast<int16_t>(GetRecordWord(mRecord, 2)); }
  void SetHorizontalOffset(int16_t offset) { SetRecordWord(mRecord, 2, static_cast<uint16_t>(offset)); }
  // Larger is higher.
  int16_t GetVerticalOffset() const { return static_cast<int16_t>(GetRecordWord(mRecord, 4)); }
  void SetVerticalOffset(int16_t offset) { SetRecordWord(mRecord, 4, static_cast<uint16_t>(offset)); }
  uint16_t GetFlags() const { return GetRecordWord(mRecord, 8); }
  void SetFlags(uint16_t flags) { SetRecordWord(mRecord, 8, flags); }
  bool ForcesVisibility() const { return (GetFlags() & kVisibilityFlags) != 0; }

 private:
  uint8_t mRecord[kSize] = {};
  FCEnclosure mEnclosure;
};

class FCSeparateMeasureNumbers : public __FCCollectionCellDetail {
 public:
  const char* ClassName() const override { return "FCSeparateMeasureNumbers"; }
  __FCBaseData* NewElement() override { return new FCSeparateMeasureNumber; }
  FCSeparateMeasureNumber* GetItemAt(int32_t index) const {
    return static_cast<FCSeparateMeasureNumber*>(__FCCollection::GetItemAt(index));
  }
};

#endif
