// FCChord: a chord symbol attached to a measure of a staff; FCChords holds those of a cell or
// of the whole document.
#ifndef QV_FCCHORD_H
#define QV_FCCHORD_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollectiondata.h"

// Key: (staff, measure, incident). The measure carries a has-chords flag while it has any.
class FCChord : public __FCCellDetail {
 public:
  static constexpr uint32_t kSize = 30;

  // A zeroed record, ready to be filled and created.
  FCChord();

  int ClassID() const override { return 14; }
  const char* ClassName() const override { return "FCChord"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCChord; }
  uint32_t GetEDataTag() override { return 0x53444368; }  // 'SDCh'
  uint32_t GetEDataVersion() override { return 0x0F000000; }
  uint32_t GetDataSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override;
  // Sets the has-chords flag of the bound cell's measure when it is clear.
  bool MarkMeasure() override;

  uint16_t GetFlags() const;
  void SetFlags(uint16_t flags);
  // The position of the symbol in the measure (EDUs).
  int32_t GetMeasurePos() const;
  void SetMeasurePos(int32_t position);

 private:
  uint8_t mRecord[kSize] = {};
};

class FCChords : public __FCCollectionCellDetail {
 public:
  const char* ClassName() const override { return "FCChords"; }
  __FCBaseData* NewElement() override { return new FCChord; }
  FCChord* GetItemAt(int32_t index) const { return static_cast<FCChord*>(__FCCollection::GetItemAt(index)); }
};

#endif
