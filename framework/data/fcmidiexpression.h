// FCMidiExpression: a MIDI expression of a cell ('dtME', key staff, measure and incident,
// 10 bytes: the position in the measure, then six bytes carried as they are), and
// FCMidiExpressions, those of a cell or of the document.
#ifndef QV_FCMIDIEXPRESSION_H
#define QV_FCMIDIEXPRESSION_H

#include <cstdint>

#include "fcbasedata.h"
#include "fcbytes.h"
#include "fccollectiondata.h"
#include "hostbinding.h"

class FCMidiExpression : public __FCCellDetail {
 public:
  static constexpr uint32_t kSize = 10;

  FCMidiExpression() {
    SetDataPointer(mRecord, false);
    SetLoadedSize(kSize);
  }

  int ClassID() const override { return 54; }
  const char* ClassName() const override { return "FCMidiExpression"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCMidiExpression; }
  uint32_t GetEDataTag() override { return GetCustomTag() ? GetCustomTag() : MakeEDataTag('d', 't', 'M', 'E'); }
  uint32_t GetDataSize() override { return kSize; }
  // The record's size, whatever the host reported.
  uint64_t GetLoadedSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override {
    if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
  }

  // In EDUs from the start of the measure.
  int32_t GetMeasurePos() const { return static_cast<int32_t>(GetRecordLong(mRecord, 0)); }
  void SetMeasurePos(int32_t position) { SetRecordLong(mRecord, 0, static_cast<uint32_t>(position)); }

 private:
  uint8_t mRecord[kSize] = {};
};

class FCMidiExpressions : public __FCCollectionCellDetail {
 public:
  const char* ClassName() const override { return "FCMidiExpressions"; }
  __FCBaseData* NewElement() override { return new FCMidiExpression; }
  FCMidiExpression* GetItemAt(int32_t index) const {
    return static_cast<FCMidiExpression*>(__FCCollection::GetItemAt(index));
  }
};

#endif
