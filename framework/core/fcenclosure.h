// FCEnclosure: the frame drawn around a text, a 12-byte record with the item number of its
// definition. The record is the object's own, or lies inside the record of another object
// (a measure number region keeps its enclosures in its own record): the enclosure then reads
// and writes that buffer and never frees it.
#ifndef QV_FCENCLOSURE_H
#define QV_FCENCLOSURE_H

#include <cstdint>

#include "fcbasedata.h"
#include "fcbytes.h"

class FCEnclosure : public __FCNoInciOther {
 public:
  static constexpr uint32_t kSize = 12;

  FCEnclosure() = default;
  // The record is the kSize bytes at record, owned by someone else, who keeps them alive as
  // long as this object. Null: the object's own record.
  explicit FCEnclosure(uint8_t* record) : mExternal(record) {}

  int ClassID() const override { return 26; }
  const char* ClassName() const override { return "FCEnclosure"; }
  void* GetDataPtr() override { return Record(); }
  __FCBaseData* NewInstance() override { return new FCEnclosure; }
  uint32_t GetEDataTag() override { return GetCustomTag() ? GetCustomTag() : 0x6F744465; }  // 'otDe'
  uint32_t GetDataSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override {
    if (other && other->ClassID() == ClassID()) CopyRecordInto(Record(), kSize, other);
  }

  bool PointsIntoOtherRecord() const { return mExternal != nullptr; }
  // The low four bits of the word at offset 10.
  uint16_t GetShape() const { return GetRecordWord(Record(), kShapeWord) & kShapeBits; }
  void SetShape(uint16_t shape) {
    const uint16_t word = GetRecordWord(Record(), kShapeWord);
    SetRecordWord(Record(), kShapeWord, static_cast<uint16_t>((word & ~kShapeBits) | (shape & kShapeBits)));
  }

 private:
  static constexpr size_t kShapeWord = 10;
  static constexpr uint16_t kShapeBits = 0x000F;

  uint8_t* Record() { return mExternal ? mExternal : mRecord; }
  const uint8_t* Record() const { return mExternal ? mExternal : mRecord; }

  uint8_t* mExternal = nullptr;
  uint8_t mRecord[kSize] = {};
};

#endif
