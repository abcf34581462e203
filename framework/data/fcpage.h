// FCPage: one page of the part in view ('SOPS', item = page number), whose record names the
// page's first staff system; FCPages: every page.
#ifndef QV_FCPAGE_H
#define QV_FCPAGE_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollectiondata.h"

class FCPage : public __FCNoInciOther {
 public:
  int ClassID() const override { return 67; }
  const char* ClassName() const override { return "FCPage"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCPage; }
  uint32_t GetEDataTag() override { return kTag; }
  uint32_t GetDataSize() override { return kRecordSize; }
  void CopyDataFrom(__FCBaseData* other) override;

  // The number of the page's first staff system: -1 for a page without systems.
  int16_t GetFirstSystem() const;
  void SetFirstSystem(int16_t system);
  // The first measure of the page's first system; -1 when that system does not load.
  int32_t GetFirstMeasure();
  // The number of the page's last system, after the host brought the page's layout up to
  // date (once while an FCPageLayoutHold is alive); a first-system word that is not positive
  // comes back as it is, unsigned.
  int32_t GetLastSystem();
  // The last measure of the page's last system; -1 when that system does not load.
  int32_t GetLastMeasure();

  static constexpr uint32_t kTag = 0x534F5053;  // 'SOPS'
  static constexpr uint32_t kRecordSize = 22;

 private:
  uint8_t mRecord[kRecordSize] = {};
};

// While one is alive, FCPage::GetLastSystem brings the layout up to date once: a layout stays
// up to date while nothing changes, so a task that reads pages and changes nothing of the
// document holds one over its run.
class FCPageLayoutHold {
 public:
  FCPageLayoutHold();
  ~FCPageLayoutHold();
  FCPageLayoutHold(const FCPageLayoutHold&) = delete;
  FCPageLayoutHold& operator=(const FCPageLayoutHold&) = delete;
};

class FCPages : public __FCCollectionNoInciOther {
 public:
  const char* ClassName() const override { return "FCPages"; }
  __FCBaseData* NewElement() override { return new FCPage; }
  FCPage* GetItemAt(int32_t index) const { return static_cast<FCPage*>(__FCCollection::GetItemAt(index)); }
};

#endif
