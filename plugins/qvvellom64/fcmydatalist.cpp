/*
 * Implements the pitch list's rows and how the list reacts to the user. A row keeps its three
 * column texts and also the direction as a number. The list passes selections and check changes on
 * to its FCVellomWindow, which enables buttons and copies the row into its fields. Redrawing and
 * clearing the selection mark are sent straight to the list view as messages.
 */
#include "fcmydatalist.h"

#include <commctrl.h>

#include "fcctrlcheckbox.h"
#include "fcvellomwindow.h"
#include "vellomnodes.h"

namespace {

// The last item a redraw reaches; the list never holds as many.
constexpr LPARAM kLastRedrawnItem = 1000;

// Any value other than Up or Down, including one out of range, shows as Closest.
const char* DirectionText(int32_t direction) {
  if (direction == kDirectionUp) return "Up";
  if (direction == kDirectionDown) return "Down";
  return "Closest";
}

// Sets the text of cell i, appending cells up to it.
void SetRowText(FCStrings* row, int32_t i, const FCString* text) {
  while (row->GetCount() <= i) row->Add(new FCString);
  row->GetItemAt(i)->SetString(text);
}

}  // namespace

// The direction is kept as a number beside its text, so the window reads it back without parsing
// the column.
void FCMyDataListRow::SetTexts(const FCString* from, const FCString* to, int32_t direction) {
  const FCString directionText(DirectionText(direction));
  SetRowText(this, 0, from);
  SetRowText(this, 1, to);
  SetRowText(this, 2, &directionText);
  mDirection = direction;
}

void FCMyDataList::OnRowSelected(int32_t row) {
  mWindow->GetDeleteButton()->SetEnabled(true);
  mWindow->GetUpdateButton()->SetEnabled(true);
  mWindow->ShowRowInFields(row);
}

void FCMyDataList::OnRowDeselected() {
  mWindow->GetDeleteButton()->SetEnabled(false);
  mWindow->GetUpdateButton()->SetEnabled(false);
}

// The base class applies the check first, so the window's Change Checked button sees the new
// state.
FCDataListRow* FCMyDataList::OnRowCheckChanged(int32_t row, bool checked) {
  FCDataListRow* changed = FCCtrlDataList::OnRowCheckChanged(row, checked);
  mWindow->UpdateChangeCheckedButton();
  return changed;
}

// For example, with one of three rows checked, all three become unchecked; with none checked, all
// three become checked.
void FCMyDataList::OnDoubleClick() {
  const bool check = !AnyRowChecked();
  for (int32_t i = 0; i < GetRowCount(); ++i) {
    if (FCDataListRow* row = GetRow(i)) row->SetChecked(check);
  }
  mWindow->UpdateChangeCheckedButton();
}

bool FCMyDataList::AnyRowChecked() {
  for (int32_t i = 0; i < GetRowCount(); ++i) {
    FCDataListRow* row = GetRow(i);
    if (row && row->GetChecked()) return true;
  }
  return false;
}

void FCMyDataList::RedrawItems() {
  if (HWND item = GetItem()) SendMessageA(item, LVM_REDRAWITEMS, 0, kLastRedrawnItem);
}

void FCMyDataList::ClearSelectionMark() {
  if (HWND item = GetItem()) SendMessageA(item, LVM_SETSELECTIONMARK, 0, -1);
}
