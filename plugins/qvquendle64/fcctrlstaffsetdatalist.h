// FCCtrlStaffSetDataList: the staff-set panel's list, one row per set (row 0 the whole score);
// selecting a row updates the panel's controls and a double-click switches to the set.
#ifndef QV_QUENDLE_FCCTRLSTAFFSETDATALIST_H
#define QV_QUENDLE_FCCTRLSTAFFSETDATALIST_H

#include "fcctrldatalist.h"

namespace quendle {

class FCCtrlStaffSetDataList : public FCCtrlDataList {
 public:
  static constexpr int32_t kControlID = 101;

  FCCtrlStaffSetDataList() : FCCtrlDataList(kControlID) {}
  const char* ClassName() const override { return "FCCtrlStaffSetDataList"; }

  void OnRowSelected(int32_t row) override;
  void OnDoubleClick() override;
};

}  // namespace quendle

#endif
