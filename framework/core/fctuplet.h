// FCTuplet: a tuplet starting at a note entry, as its note count and duration ratio and its
// appearance (which new tuplets take from the document's tuplet defaults); FCTuplets holds
// the tuplets of one entry.
#ifndef QV_FCTUPLET_H
#define QV_FCTUPLET_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollectiondata.h"
#include "fcentryframe.h"

// Key: (entry number, incident). The entry carries kEntryFlag while a tuplet starts there.
class FCTuplet : public __FCEntryDetail {
 public:
  static constexpr uint32_t kSize = tgf::kTupletSize;
  static constexpr uint32_t kEntryFlag = tgf::kTupletStart;

  FCTuplet();

  int ClassID() const override { return 113; }
  const char* ClassName() const override { return "FCTuplet"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCTuplet; }
  uint32_t GetEDataTag() override { return tgf::kTupletTag; }
  uint32_t GetDataSize() override { return kSize; }
  uint64_t GetLoadedSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override;
  void SetEntryFlag(FCNoteEntry* entry, bool on) override { ChangeEntryFlags(entry, kEntryFlag, on); }

  // number notes of unit EDUs in the time of referenceNumber notes of referenceUnit EDUs:
  // three eighths in the time of a quarter are (3, 512, 1, 1024).
  void SetRatio(int16_t number, int16_t unit, int16_t referenceNumber, int16_t referenceUnit);
  int16_t GetNumber() const;
  int16_t GetUnit() const;
  int16_t GetReferenceNumber() const;
  int16_t GetReferenceUnit() const;

 private:
  uint8_t mRecord[kSize] = {};
};

class FCTuplets : public __FCCollectionEntryDetail {
 public:
  using __FCCollectionEntryDetail::__FCCollectionEntryDetail;
  const char* ClassName() const override { return "FCTuplets"; }
  __FCBaseData* NewElement() override { return new FCTuplet; }
  FCTuplet* GetItemAt(int32_t index) const { return static_cast<FCTuplet*>(__FCCollection::GetItemAt(index)); }
};

#endif
