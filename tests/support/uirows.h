// Data-list rows for tests.
#ifndef QV_TESTS_UIROWS_H
#define QV_TESTS_UIROWS_H

#include "fcctrldatalist.h"

// A new row of two cells.
inline FCDataListRow* MakeRow(const char* first, const char* second, bool checked = false) {
  auto* row = new FCDataListRow;
  FCString a(first), b(second);
  row->AddCopy(&a);
  row->AddCopy(&b);
  row->SetChecked(checked);
  return row;
}

#endif
