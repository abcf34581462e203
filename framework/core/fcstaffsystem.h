// Staff systems ('SOSS') and the staves of each system ('SOIu', incident = position in the
// system), with a staff's size in a system kept beside it in a 'dtLP' record.
#ifndef QV_FCSTAFFSYSTEM_H
#define QV_FCSTAFFSYSTEM_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollectiondata.h"

class FCFreezeSystem;
class FCMusicRegion;
class FCSystemStaves;

class FCStaffSystem : public __FCNoInciOther {
 public:
  FCStaffSystem() = default;

  int ClassID() const override { return 97; }
  const char* ClassName() const override { return "FCStaffSystem"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCStaffSystem; }
  uint32_t GetEDataTag() override;
  uint32_t GetDataSize() override { return kRecordSize; }
  void CopyDataFrom(__FCBaseData* other) override;

  uint16_t GetFirstMeasure() const;
  // The measure after the system's last.
  uint16_t GetNextSysMeasure() const;
  // 0x4000: the system has a staff list of its own.
  uint16_t GetFlags() const;
  bool HasOwnStaffList() const { return (GetFlags() & kOwnStaffList) != 0; }
  int32_t GetScaleValue() const;
  // The staff list the system shows (the caller owns it): its own from host 0x10000000 on, or
  // when its flags say it has one; else the score's.
  FCSystemStaves* CreateSystemStaves();
  // The staff list the system's staves are counted in: its own number, or 0 for the score's.
  uint16_t GetStaffListNumber() const;
  // The system's lock (the caller owns it): the one the part has at the system's first
  // measure, else a new one, not saved, that ends where the system ends; null for a system
  // the host has not laid out.
  FCFreezeSystem* CreateFreezeSystem();

  static constexpr uint16_t kOwnStaffList = 0x4000;

  static constexpr uint32_t kRecordSize = 28;

 private:
  uint8_t mRecord[kRecordSize] = {};
};

class FCSystemStaff : public __FCInciOther {
 public:
  FCSystemStaff() = default;
  // A new staff record, ready to be created: all zero but the staff id, at full size.
  explicit FCSystemStaff(uint16_t staff);

  int ClassID() const override { return 101; }
  const char* ClassName() const override { return "FCSystemStaff"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCSystemStaff; }
  uint32_t GetEDataTag() override;
  uint32_t GetDataSize() override { return kRecordSize; }
  // The record, and the percent when the other belongs to a system (else 100).
  void CopyDataFrom(__FCBaseData* other) override;
  // Saves the record, then the percent: a 'dtLP' record, removed again at 100; false when the
  // host refused either.
  bool Save() override;
  // Loads the record and the staff's percent in the system (100 without a 'dtLP' record).
  bool LoadItemInci(uint16_t system, int16_t incident) override;
  bool SaveNewInci(uint16_t system) override;

  uint16_t GetStaff() const;
  void SetStaff(uint16_t staff);
  // In EVPUs from the top of the system.
  int32_t GetVerticalPos() const;
  void SetVerticalPos(int32_t position);
  int32_t GetStaffPercent() const { return mPercent; }
  void SetStaffPercent(int32_t percent) { mPercent = percent; }
  // Removes the 'dtLP' record; false when nothing is loaded or the system is 0.
  bool DeleteStaffPercent();

  static constexpr uint32_t kRecordSize = 24;
  static constexpr uint32_t kPercentSize = 10;

 private:
  // The 'dtLP' key: (system, staff id, 0).
  void PercentKey(uint8_t* key) const;
  bool SavePercent();

  uint8_t mRecord[kRecordSize] = {};
  int32_t mPercent = 100;
};

class FCStaffSystems : public __FCCollectionNoInciOther {
 public:
  const char* ClassName() const override { return "FCStaffSystems"; }
  __FCBaseData* NewElement() override { return new FCStaffSystem; }
  FCStaffSystem* GetItemAt(int32_t index) const {
    return static_cast<FCStaffSystem*>(__FCCollection::GetItemAt(index));
  }
};

// One system's staves: LoadAllForItem (system) and SaveAllForItem (system).
class FCSystemStaves : public __FCCollectionInciOther {
 public:
  const char* ClassName() const override { return "FCSystemStaves"; }
  // The staves of the staff list the region's start context names that lie in the region's
  // slots; the count.
  int32_t LoadInRegion(const FCMusicRegion* region);
  __FCBaseData* NewElement() override { return new FCSystemStaff; }
  FCSystemStaff* GetItemAt(int32_t index) const {
    return static_cast<FCSystemStaff*>(__FCCollection::GetItemAt(index));
  }
};

#endif
