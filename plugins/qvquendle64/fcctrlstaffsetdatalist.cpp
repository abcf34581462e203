#include "fcctrlstaffsetdatalist.h"

#include "fcquendlewindow.h"

namespace quendle {

// The list is made only by the panel, which owns it.
void FCCtrlStaffSetDataList::OnRowSelected(int32_t row) {
  if (auto* panel = static_cast<FCQuendleWindow*>(GetOwnerWindow())) panel->UpdateButtonStates(row);
}

void FCCtrlStaffSetDataList::OnDoubleClick() {
  if (auto* panel = static_cast<FCQuendleWindow*>(GetOwnerWindow())) panel->SwitchToSelectedSet();
}

}  // namespace quendle
