// FCMultiMeasureRest: a multimeasure rest of the part in view (item = its first measure);
// FCMultiMeasureRests: every one of the part.
#ifndef QV_FCMULTIMEASUREREST_H
#define QV_FCMULTIMEASUREREST_H

#include <cstdint>

#include "fcbasedata.h"
#include "fcbytes.h"
#include "fccollectiondata.h"

// Words not named here are carried as they are.
class FCMultiMeasureRest : public __FCNoInciOther {
 public:
  static constexpr uint32_t kTag = 0x4F025849;
  static constexpr uint32_t kRecordSize = 24;

  // Width 300; counts as loaded, ready to be saved under its first measure.
  FCMultiMeasureRest() {
    SetWidth(300);
    SetDataPointer(mRecord, false);
    SetLoadedSize(kRecordSize);
  }

  int ClassID() const override { return 56; }
  const char* ClassName() const override { return "FCMultiMeasureRest"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCMultiMeasureRest; }
  uint32_t GetEDataTag() override { return kTag; }
  uint32_t GetDataSize() override { return kRecordSize; }
  void CopyDataFrom(__FCBaseData* other) override {
    if (IsSameClass(other)) CopyRecordInto(mRecord, kRecordSize, other);
  }
  // Rests start at measure 1 or later: the first is the one after item 0.
  bool LoadFirst() override { return LoadItem(0) || LoadNext(); }

  uint16_t GetStartMeasure() const { return GetItemNo(); }
  // In EVPUs.
  int16_t GetWidth() const { return Word(0); }
  void SetWidth(int16_t width) { SetWord(0, width); }
  // The measure after the last the rest covers.
  int16_t GetEndMeasureWord() const { return Word(2); }
  void SetEndMeasureWord(int16_t measure) { SetWord(2, measure); }
  int32_t GetMeasureCount() const { return GetEndMeasureWord() - GetStartMeasure(); }
  // Compared with the measure count.
  int16_t GetThreshold() const { return Word(10); }
  void SetThreshold(int16_t threshold) { SetWord(10, threshold); }
  // Word 9, which the rest spacing sets when a clef follows the rest.
  int16_t GetAdjustment() const { return Word(18); }
  void SetAdjustment(int16_t value) { SetWord(18, value); }
  uint16_t GetFlags() const { return GetRecordWord(mRecord, 22); }
  void SetFlags(uint16_t flags) { SetRecordWord(mRecord, 22, flags); }

 private:
  int16_t Word(size_t offset) const { return static_cast<int16_t>(GetRecordWord(mRecord, offset)); }
  void SetWord(size_t offset, int16_t value) { SetRecordWord(mRecord, offset, static_cast<uint16_t>(value)); }

  uint8_t mRecord[kRecordSize] = {};
};

class FCMultiMeasureRests : public __FCCollectionNoInciOther {
 public:
  const char* ClassName() const override { return "FCMultiMeasureRests"; }
  __FCBaseData* NewElement() override { return new FCMultiMeasureRest; }
  FCMultiMeasureRest* GetItemAt(int32_t index) const {
    return static_cast<FCMultiMeasureRest*>(__FCCollection::GetItemAt(index));
  }
};

#endif
