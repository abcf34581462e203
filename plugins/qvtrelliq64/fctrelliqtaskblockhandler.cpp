/*
 * Helpers the task handlers share over the generic controls. GetAll lists every control in one
 * fixed order for enabling, hiding and layout. SetLayerChecks and GetLayerChecks map the layer
 * list's check boxes to and from a bit mask, with bit i for row i.
 */
#include "fctrelliqtaskblockhandler.h"

#include "fccontrol.h"
#include "fcctrlcheckbox.h"
#include "fcctrldatalist.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"

void FCTrelliqTaskControls::GetAll(FCControl** controls) const {
  FCControl* all[kCount] = {label1, label2, label3, label4, label5, popup1, popup2, popup3, popup4,
                            edit1,  edit2,  edit3,  check1, check2, check3, layerList, listBox, noteList};
  for (int32_t i = 0; i < kCount; ++i) controls[i] = all[i];
}

void FCTrelliqTaskBlockHandler::SetLayerChecks(int32_t mask) {
  FCCtrlDataList* list = mControls.layerList;
  if (!list) return;
  const int32_t rows = list->GetRowCount();
  for (int32_t i = 0; i < rows; ++i) {
    // Rows from 32 on are always unchecked, as a 32-bit mask has no bit for them.
    if (FCDataListRow* row = list->GetRow(i)) row->SetChecked(i < 32 && (mask >> i & 1) != 0);
  }
}

int32_t FCTrelliqTaskBlockHandler::GetLayerChecks() {
  FCCtrlDataList* list = mControls.layerList;
  if (!list) return 0;
  int32_t mask = 0;
  const int32_t rows = list->GetRowCount();
  // Only the first 31 rows are read, which keeps 1 << i within a positive int32_t; e.g. rows 0 and
  // 2 checked give 5.
  for (int32_t i = 0; i < rows && i < 31; ++i) {
    FCDataListRow* row = list->GetRow(i);
    if (row && row->GetChecked()) mask |= 1 << i;
  }
  return mask;
}

// A null list counts as no checked rows.
int32_t CountCheckedRows(FCCtrlDataList* list) {
  if (!list) return 0;
  int32_t count = 0;
  const int32_t rows = list->GetRowCount();
  for (int32_t i = 0; i < rows; ++i) {
    FCDataListRow* row = list->GetRow(i);
    if (row && row->GetChecked()) ++count;
  }
  return count;
}
