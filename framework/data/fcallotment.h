// FCAllotment: the width the host gives notes of one duration when the document spaces by
// allotments (item = the duration in EDUs, 1024 a quarter note; 0 is a duration too).
// FCAllotments: every allotment of the document, shortest duration first.
#ifndef QV_FCALLOTMENT_H
#define QV_FCALLOTMENT_H

#include <cstdint>

#include "fcbasedata.h"
#include "fcbytes.h"
#include "fccollectiondata.h"

class FCAllotment : public __FCNoInciOther {
 public:
  static constexpr uint32_t kTag = 0x6F744441;  // 'otDA'
  static constexpr uint32_t kRecordSize = 12;

  // All zero; counts as loaded, ready to be saved under a duration.
  FCAllotment() {
    SetDataPointer(mRecord, false);
    SetLoadedSize(kRecordSize);
  }

  int ClassID() const override { return 2; }
  const char* ClassName() const override { return "FCAllotment"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCAllotment; }
  uint32_t GetEDataTag() override { return kTag; }
  uint32_t GetDataSize() override { return kRecordSize; }
  void CopyDataFrom(__FCBaseData* other) override {
    if (IsSameClass(other)) CopyRecordInto(mRecord, kRecordSize, other);
  }
  // Duration 0, else the shortest after it.
  bool LoadFirst() override;
  // The next longer duration, whatever its length; on failure the key stays.
  bool LoadNext() override;

  uint16_t GetDuration() const { return GetItemNo(); }
  // The duration the allotment is saved under.
  void SetDuration(uint16_t duration);
  // Same duration and the same record, byte for byte.
  bool IsSameAllotment(const FCAllotment* other) const;
  // In EVPUs.
  int16_t GetWidth() const { return static_cast<int16_t>(GetRecordWord(mRecord, 0)); }
  void SetWidth(int16_t width) { SetRecordWord(mRecord, 0, static_cast<uint16_t>(width)); }

 private:
  uint8_t mRecord[kRecordSize] = {};
};

class FCAllotments : public __FCCollectionNoInciOther {
 public:
  // The element class's name, as the collection has always answered.
  const char* ClassName() const override { return "FCAllotment"; }
  __FCBaseData* NewElement() override { return new FCAllotment; }
  FCAllotment* GetItemAt(int32_t index) const { return static_cast<FCAllotment*>(__FCCollection::GetItemAt(index)); }
  // The allotment of the duration; null when there is none.
  FCAllotment* FindDuration(uint16_t duration) const;
};

#endif
