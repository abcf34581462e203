// FCEnclosure: the frame drawn around a text expression, a 12-byte record with the item
// number of its definition. The framework copies it whole.
#ifndef QV_FCENCLOSURE_H
#define QV_FCENCLOSURE_H

#include <cstdint>

#include "fcbasedata.h"

class FCEnclosure : public __FCNoInciOther {
 public:
  static constexpr uint32_t kSize = 12;

  int ClassID() const override { return 26; }
  const char* ClassName() const override { return "FCEnclosure"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCEnclosure; }
  uint32_t GetEDataTag() override { return GetCustomTag() ? GetCustomTag() : 0x6F744465; }  // 'otDe'
  uint32_t GetDataSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override {
    if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
  }

 private:
  uint8_t mRecord[kSize] = {};
};

#endif
