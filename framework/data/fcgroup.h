// FCGroup: one staff group of the score ('SDNG'), the bracket or brace that joins a range of
// staves under a name; FCGroups, the groups of the document.
#ifndef QV_FCGROUP_H
#define QV_FCGROUP_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollectiondata.h"

class FCString;

// Key: bytes 0-1 the item (0 for the score's groups), 2-3 the group number, 4-5 0.
class FCGroup : public __FCNoInciDetail {
 public:
  static constexpr uint32_t kSize = 36;

  // An empty record, ready to be loaded.
  FCGroup();

  int ClassID() const override { return 40; }
  const char* ClassName() const override { return "FCGroup"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCGroup; }
  uint32_t GetEDataTag() override { return 0x53444E47; }  // 'SDNG'
  // 0x09000000 for hosts below 0x10000000.
  uint32_t GetEDataVersion() override;
  uint32_t GetDataSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override;
  // The first group of item 0 after group 0.
  bool LoadFirst() override;

  bool LoadGroup(uint16_t group, uint16_t item = 0);
  uint16_t GetItemNo() const;
  uint16_t GetGroupNumber() const;

  uint16_t GetStartStaff() const;
  uint16_t GetEndStaff() const;
  // The text block of the group's name; 0 for none.
  uint16_t GetNameID() const;
  // 3: the brace of a grand staff.
  uint16_t GetBracketStyle() const;
  // The measure the group starts at (hosts from 0x10000000).
  uint16_t GetStartMeasure() const;

  // A new string with the name's characters, commands and all; empty without a name. The
  // caller owns it.
  FCString* CreateRawNameString();
  // A new string with the name as the host shows it for the group's first staff
  // (FCTextBlock::CreateDisplayNameStringOf). The caller owns it.
  FCString* CreateDisplayNameString();
  // The staves from the first to the last in the order of the score's staff list, both
  // counted; 0 when the last does not follow the first there.
  int32_t CountStaves();
  // A new string with the name's characters less its font commands; empty without a name. The
  // caller owns it.
  FCString* CreateNameString();
  // The staff's 0-based place among the group's staves in the order of the score's staff
  // list; -1 when it is not met from the first staff to the last (or the last never follows).
  int32_t GetStaffIndex(uint16_t staff);
  // The staff is the first or the last, or lies between them in the score's staff list.
  bool ContainsStaff(uint16_t staff);

 private:
  uint8_t mRecord[kSize] = {};
};

class FCGroups : public __FCCollectionNoInciDetail {
 public:
  const char* ClassName() const override { return "FCGroups"; }
  __FCBaseData* NewElement() override { return new FCGroup; }
  FCGroup* GetItemAt(int32_t index) const { return static_cast<FCGroup*>(__FCCollection::GetItemAt(index)); }

  // Empties the collection, then appends the groups first, first + 1, ... of the item until
  // one does not load; the count.
  virtual int32_t LoadAllForItem(uint16_t item, uint16_t first);
};

#endif
