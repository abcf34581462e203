// FCBeatChartElement: one incident of a measure's beat chart ('otBC', key measure and
// incident, 12 bytes): incident 0 is the chart's header, every later one a beat. FCBeatChartElements
// holds one measure's chart and writes it only when it is a valid chart.
#ifndef QV_FCBEATCHART_H
#define QV_FCBEATCHART_H

#include <cstdint>

#include "fcbasedata.h"
#include "fcbytes.h"
#include "fccollectiondata.h"
#include "hostbinding.h"

class FCBeatChartElement : public __FCInciOther {
 public:
  static constexpr uint32_t kSize = 12;

  FCBeatChartElement() {
    SetDataPointer(mRecord, false);
    SetLoadedSize(kSize);
  }

  int ClassID() const override { return 8; }
  const char* ClassName() const override { return "FCBeatChartElement"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCBeatChartElement; }
  uint32_t GetEDataTag() override { return GetCustomTag() ? GetCustomTag() : MakeEDataTag('o', 't', 'B', 'C'); }
  uint32_t GetDataSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override {
    if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
  }

  // Header: the measure's length in EDUs; beat: the beat's time position.
  int32_t GetTimePos() const { return static_cast<int32_t>(GetRecordLong(mRecord, 0)); }
  void SetTimePos(int32_t position) { SetRecordLong(mRecord, 0, static_cast<uint32_t>(position)); }
  // Header: the chart's total width; beat: the beat's horizontal position.
  int16_t GetHorizPos() const { return static_cast<int16_t>(GetRecordWord(mRecord, 4)); }
  void SetHorizPos(int16_t position) { SetRecordWord(mRecord, 4, static_cast<uint16_t>(position)); }
  // Beat: the horizontal end of the beat.
  int16_t GetHorizEnd() const { return static_cast<int16_t>(GetRecordWord(mRecord, 6)); }
  void SetHorizEnd(int16_t position) { SetRecordWord(mRecord, 6, static_cast<uint16_t>(position)); }
  // The host's word at offset 8; a merge of measures sets it to 1 on the beats it copies.
  uint16_t GetOffset8Word() const { return GetRecordWord(mRecord, 8); }
  void SetOffset8Word(uint16_t word) { SetRecordWord(mRecord, 8, word); }
  // Not 0 on the header, 0 on every beat.
  uint16_t GetHeaderWord() const { return GetRecordWord(mRecord, kHeaderWord); }
  void SetHeaderWord(uint16_t word) { SetRecordWord(mRecord, kHeaderWord, word); }
  // The chart's total width on a header; 0 on a beat.
  int16_t GetChartEnd() const { return GetHeaderWord() != 0 ? GetHorizPos() : 0; }

 private:
  static constexpr size_t kHeaderWord = 10;

  uint8_t mRecord[kSize] = {};
};

class FCBeatChartElements : public __FCCollectionInciOther {
 public:
  const char* ClassName() const override { return "FCBeatChartElements"; }
  __FCBaseData* NewElement() override { return new FCBeatChartElement; }
  // Nothing is written for a chart that is not valid.
  bool SaveAll() override { return IsValidChart() && __FCCollectionInciOther::SaveAll(); }

  FCBeatChartElement* GetItemAt(int32_t index) const {
    return static_cast<FCBeatChartElement*>(__FCCollection::GetItemAt(index));
  }
  // A header and at least one beat; the beats' horizontal spans chain from one to the next and
  // the last ends at the chart's total width; time and horizontal positions never go back.
  bool IsValidChart() const;
};

#endif
