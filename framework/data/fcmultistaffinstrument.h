// FCMultiStaffInstrument: the host's record of an instrument written on two or three staves
// ('otMG'); FCMultiStaffInstruments, those of the document.
#ifndef QV_FCMULTISTAFFINSTRUMENT_H
#define QV_FCMULTISTAFFINSTRUMENT_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollectiondata.h"

// Item: the instrument's number.
class FCMultiStaffInstrument : public __FCNoInciOther {
 public:
  static constexpr uint32_t kSize = 12;
  static constexpr int32_t kMaxStaves = 3;

  FCMultiStaffInstrument();

  int ClassID() const override { return 58; }
  const char* ClassName() const override { return "FCMultiStaffInstrument"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCMultiStaffInstrument; }
  uint32_t GetEDataTag() override { return 0x6F744D47; }  // 'otMG'
  uint32_t GetDataSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override;

  // The staff id of the instrument's first (0), second (1) or third (2) staff; 0 where it has
  // fewer staves, and for any other index.
  uint16_t GetStaff(int32_t index) const;
  void SetStaff(int32_t index, uint16_t staff);
  // The staff group that shows the instrument.
  uint16_t GetGroupID() const;
  void SetGroupID(uint16_t group);

 private:
  uint8_t mRecord[kSize] = {};
};

class FCMultiStaffInstruments : public __FCCollectionNoInciOther {
 public:
  int ClassID() const override { return 59; }
  const char* ClassName() const override { return "FCMultiStaffInstruments"; }
  __FCBaseData* NewElement() override { return new FCMultiStaffInstrument; }
  FCMultiStaffInstrument* GetItemAt(int32_t index) const {
    return static_cast<FCMultiStaffInstrument*>(__FCCollection::GetItemAt(index));
  }
};

#endif
