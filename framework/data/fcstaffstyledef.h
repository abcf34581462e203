// FCStaffStyleDef: one staff style definition of the document ('SOSY'), laid out like a staff
// record, so that code written against a staff reads a style the same way.
#ifndef QV_FCSTAFFSTYLEDEF_H
#define QV_FCSTAFFSTYLEDEF_H

#include <cstdint>

#include "fcstaff.h"

// Item: the style number. A style exists when its 12-byte 'otSY' record of that number does.
class FCStaffStyleDef : public __FCStaffBase {
 public:
  // By host version: below 0x11000000, below 0x12000000, from it.
  static constexpr uint32_t kSizes[] = {144, 292, 296};

  // A zeroed record of the host's layout.
  FCStaffStyleDef();

  int ClassID() const override { return 96; }
  const char* ClassName() const override { return "FCStaffStyleDef"; }
  void* GetDataPtr() override;
  __FCBaseData* NewInstance() override { return new FCStaffStyleDef; }
  uint32_t GetEDataTag() override { return 0x534F5359; }  // 'SOSY'
  uint32_t GetDataSize() override;
  void CopyDataFrom(__FCBaseData* other) override;
  bool LoadFirst() override { return LoadItemIfDefined(1); }
  bool LoadNext() override { return LoadItemIfDefined(static_cast<uint16_t>(GetItemNo() + 1)); }

  uint16_t* GetStaffFlagsPtr() override { return WordPtr(22); }
  uint16_t* GetNotationFlagsPtr() override { return WordPtr(10); }
  uint16_t* GetTranspositionPtr() override { return WordPtr(20); }
  uint16_t* GetDefaultClefPtr() override { return WordPtr(12); }
  uint16_t* GetFullNameIDPtr() override { return WordPtr(30); }

  // Loads the style only when its 'otSY' record exists; false, with the object left as it
  // was, when it does not.
  bool LoadItemIfDefined(uint16_t style);
  // The override bits that the host's instrument change sets together: the style then changes
  // the staff's instrument.
  bool IsInstrumentChange();

 private:
  uint16_t* WordPtr(size_t offset);

  alignas(8) uint8_t mRecord144[144] = {};
  alignas(8) uint8_t mRecord292[292] = {};
  alignas(8) uint8_t mRecord296[296] = {};
};

#endif
