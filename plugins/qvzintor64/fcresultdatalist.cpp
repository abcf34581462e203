/*
 * Forwards selection and double-click events from the findings list to the owning scan window, and
 * keeps each row's finding pointer in the row's first user value.
 */
#include "fcresultdatalist.h"

#include "fcmainwindow.h"

namespace {

// Treats the owner window as the scan window; with a null owner, every handler does nothing.
FCMainWindow* ScanWindow(const FCResultDataList* list) { return static_cast<FCMainWindow*>(list->GetOwnerWindow()); }

}  // namespace

void FCResultDataList::OnRowSelected(int32_t row) {
  if (FCMainWindow* window = ScanWindow(this)) window->EnableRowButtons(row >= 0, row);
}

void FCResultDataList::OnRowDeselected() {
  if (FCMainWindow* window = ScanWindow(this)) window->EnableRowButtons(false, -1);
}

void FCResultDataList::OnDoubleClick() {
  FCMainWindow* window = ScanWindow(this);
  if (window && window->IsCycleEnabled()) window->CycleSelection();
}

FCScanFinding* FindingOfRow(const FCDataListRow* row) {
  return row ? reinterpret_cast<FCScanFinding*>(row->GetUserValue1()) : nullptr;
}

// Stores the finding's address as an integer in the row, which FindingOfRow casts back to a
// pointer.
void SetRowFinding(FCDataListRow* row, FCScanFinding* finding) { row->SetUserValue1(reinterpret_cast<intptr_t>(finding)); }
