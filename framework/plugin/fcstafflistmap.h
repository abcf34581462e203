// FCStaffListMap: which staff each row of a list box of staves shows, for windows whose list
// rows carry nothing but their text.
#ifndef QV_FCSTAFFLISTMAP_H
#define QV_FCSTAFFLISTMAP_H

#include <cstdint>

#include "fcbase.h"
#include "fccollection.h"

class FCStaffListMapNode : public __FCBase {
 public:
  FCStaffListMapNode(int32_t row, int16_t staff) : mRow(row), mStaff(staff) {}

  const char* ClassName() const override { return "FCStaffListMapNode"; }
  int32_t GetRow() const { return mRow; }
  int16_t GetStaff() const { return mStaff; }

 private:
  int32_t mRow;
  int16_t mStaff;
};

class FCStaffListMap : public __FCCollection {
 public:
  const char* ClassName() const override { return "FCStaffListMap"; }
  FCStaffListMapNode* GetItemAt(int32_t index) const {
    return static_cast<FCStaffListMapNode*>(__FCCollection::GetItemAt(index));
  }
};

#endif
