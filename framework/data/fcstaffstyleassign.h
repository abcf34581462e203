// FCStaffStyleAssign: a staff style applied to a span of one staff (tag 0x4F025379, key staff
// and incident, 24 bytes), and FCStaffStyleAssigns, the assignments of one staff.
#ifndef QV_FCSTAFFSTYLEASSIGN_H
#define QV_FCSTAFFSTYLEASSIGN_H

#include <cstdint>

#include "fcbasedata.h"
#include "fcbytes.h"
#include "fccollectiondata.h"

class FCMusicRegion;

class FCStaffStyleAssign : public __FCInciOther {
 public:
  static constexpr uint32_t kSize = 24;
  static constexpr int32_t kEndOfMeasure = 0x7FFFFFFF;

  // A new assignment ends at the end of its measure.
  FCStaffStyleAssign() {
    SetEndMeasurePos(kEndOfMeasure);
    SetDataPointer(mRecord, false);
    SetLoadedSize(kSize);
  }

  int ClassID() const override { return 95; }
  const char* ClassName() const override { return "FCStaffStyleAssign"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCStaffStyleAssign; }
  uint32_t GetEDataTag() override { return GetCustomTag() ? GetCustomTag() : 0x4F025379; }
  uint32_t GetDataSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override {
    if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
  }

  // The staff style definition applied.
  uint16_t GetStyleID() const { return GetRecordWord(mRecord, 0); }
  void SetStyleID(uint16_t style) { SetRecordWord(mRecord, 0, style); }
  int16_t GetStartMeasure() const { return static_cast<int16_t>(GetRecordWord(mRecord, 12)); }
  void SetStartMeasure(int16_t measure) { SetRecordWord(mRecord, 12, static_cast<uint16_t>(measure)); }
  int32_t GetStartMeasurePos() const { return static_cast<int32_t>(GetRecordLong(mRecord, 14)); }
  void SetStartMeasurePos(int32_t position) { SetRecordLong(mRecord, 14, static_cast<uint32_t>(position)); }
  int16_t GetEndMeasure() const { return static_cast<int16_t>(GetRecordWord(mRecord, 18)); }
  void SetEndMeasure(int16_t measure) { SetRecordWord(mRecord, 18, static_cast<uint16_t>(measure)); }
  int32_t GetEndMeasurePos() const { return static_cast<int32_t>(GetRecordLong(mRecord, 20)); }
  void SetEndMeasurePos(int32_t position) { SetRecordLong(mRecord, 20, static_cast<uint32_t>(position)); }

  // The assignment's span overlaps the region's measures and positions, and its staff is one
  // of the region's.
  bool IsInRegion(const FCMusicRegion* region) const;

 private:
  uint8_t mRecord[kSize] = {};
};

class FCStaffStyleAssigns : public __FCCollectionInciOther {
 public:
  const char* ClassName() const override { return "FCStaffStyleAssigns"; }
  __FCBaseData* NewElement() override { return new FCStaffStyleAssign; }
  FCStaffStyleAssign* GetItemAt(int32_t index) const {
    return static_cast<FCStaffStyleAssign*>(__FCCollection::GetItemAt(index));
  }
};

#endif
