// FCFreezeSystem: the lock of one staff system of the part in view ('otFM', item = the
// system's first measure, incident 0), which keeps the host from moving measures into or out
// of it; FCFreezeSystems: every lock of the part.
#ifndef QV_FCFREEZESYSTEM_H
#define QV_FCFREEZESYSTEM_H

#include <cstdint>

#include "fcbasedata.h"
#include "fcbytes.h"
#include "fccollectiondata.h"

class FCFreezeSystem : public __FCNoInciOther {
 public:
  static constexpr uint32_t kTag = 0x6F74464D;  // 'otFM'
  static constexpr uint32_t kRecordSize = 12;

  // Word 1 is 1, the rest 0; counts as loaded, so that it can be saved without a load.
  FCFreezeSystem();

  int ClassID() const override { return 32; }
  const char* ClassName() const override { return "FCFreezeSystem"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCFreezeSystem; }
  uint32_t GetEDataTag() override { return kTag; }
  uint32_t GetDataSize() override { return kRecordSize; }
  void CopyDataFrom(__FCBaseData* other) override;

  // The item the record is saved under: the locked system's first measure.
  void SetFirstMeasure(uint16_t measure);
  // The first measure after the locked system.
  int16_t GetNextSysMeasure() const { return static_cast<int16_t>(GetRecordWord(mRecord, 0)); }
  void SetNextSysMeasure(int16_t measure) { SetRecordWord(mRecord, 0, static_cast<uint16_t>(measure)); }

 private:
  uint8_t mRecord[kRecordSize] = {};
};

class FCFreezeSystems : public __FCCollectionNoInciOther {
 public:
  const char* ClassName() const override { return "FCFreezeSystems"; }
  __FCBaseData* NewElement() override { return new FCFreezeSystem; }
  FCFreezeSystem* GetItemAt(int32_t index) const {
    return static_cast<FCFreezeSystem*>(__FCCollection::GetItemAt(index));
  }
};

#endif
