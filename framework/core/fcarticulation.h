// FCArticulation: one articulation attached to a note entry; FCArticulations holds those of
// one entry.
#ifndef QV_FCARTICULATION_H
#define QV_FCARTICULATION_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollectiondata.h"
#include "fcentryframe.h"

class FCArticulationDef;

// Key: (entry number, incident). The entry carries kEntryFlag while it has articulations.
class FCArticulation : public __FCEntryDetail {
 public:
  static constexpr uint32_t kSize = 12;
  static constexpr uint32_t kEntryFlag = tgf::kArticulations;

  FCArticulation();

  int ClassID() const override { return 3; }
  const char* ClassName() const override { return "FCArticulation"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCArticulation; }
  uint32_t GetEDataTag() override { return 0x6564494D; }  // 'edIM'
  uint32_t GetDataSize() override { return kSize; }
  uint64_t GetLoadedSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override;
  void SetEntryFlag(FCNoteEntry* entry, bool on) override { ChangeEntryFlags(entry, kEntryFlag, on); }

  // The FCArticulationDef item the articulation shows.
  uint16_t GetDefinitionNumber() const;
  void SetDefinitionNumber(uint16_t number);
  // A new definition (the caller owns it) loaded with the definition number; null when it does
  // not load.
  FCArticulationDef* CreateArticulationDef() const;
  // The two placement offsets (index 0-1) the articulation tasks fill.
  int16_t GetOffset(int index) const;
  void SetOffset(int index, int16_t value);

 private:
  uint8_t mRecord[kSize] = {};
};

class FCArticulations : public __FCCollectionEntryDetail {
 public:
  using __FCCollectionEntryDetail::__FCCollectionEntryDetail;
  const char* ClassName() const override { return "FCArticulations"; }
  __FCBaseData* NewElement() override { return new FCArticulation; }
  FCArticulation* GetItemAt(int32_t index) const {
    return static_cast<FCArticulation*>(__FCCollection::GetItemAt(index));
  }
};

#endif
