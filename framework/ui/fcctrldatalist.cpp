/*
 * Data lists keep their columns, rows and selection in caches while the control has no list view,
 * and PopulateListView replays them into each new list view at opening. Each row object is stored
 * in the list view item's lParam, and GetRow reads that pointer back. Each row also records its
 * own item index and owning list. That lets the row push its check state by itself and lets
 * DeleteRow renumber later rows. At closing CacheLiveState keeps only the selection, because rows
 * hold their own check states.
 */
#include "fcctrldatalist.h"

#include <windows.h>
#include <commctrl.h>

#include "hostbinding.h"
#include "uitext.h"

namespace {

// An index past the current count appends, for columns as for items.
constexpr int kAppendColumn = 1000;
constexpr int kAppendItem = 10000;
// Written into the LVIS_STATEIMAGEMASK bits of an item when a row's check state is shown.
constexpr UINT kCheckedImage = 0x2000;
constexpr UINT kUncheckedImage = 0x1000;

}  // namespace

void FCDataListRow::SetChecked(bool checked) {
  mChecked = checked;
  // A row that is not yet in a list view only stores the flag; InsertItem calls SetChecked again
  // once the row has an item index.
  if (!mOwnerList || mItemIndex < 0) return;
  HWND item = mOwnerList->GetItem();
  if (!item) return;
  LVITEMA state{};
  state.stateMask = LVIS_STATEIMAGEMASK;
  state.state = checked ? kCheckedImage : kUncheckedImage;
  SendMessageA(item, LVM_SETITEMSTATE, static_cast<WPARAM>(mItemIndex), reinterpret_cast<LPARAM>(&state));
}

LRESULT FCCtrlDataList::Send(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetItem();
  // Gives 0 when the control is not live, which GetRow and DeleteRow take as failure.
  return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

void FCCtrlDataList::ApplyCachedState() {
  FCControl::ApplyCachedState();
  // Rows must exist before the selection is replayed, because SelectRow on a live list addresses
  // an item index.
  PopulateListView();
  if (mSelectionSet) SelectRow(mSelectedRow);
}

void FCCtrlDataList::CacheLiveState() {
  FCControl::CacheLiveState();
  if (!IsLive()) return;
  // The rows keep their check states themselves; the selection is set again at the next opening.
  mSelectedRow = GetSelectedRow();
  mSelectionSet = true;
}

FCDataListRow* FCCtrlDataList::OnRowCheckChanged(int32_t row, bool checked) {
  FCDataListRow* target = GetRow(row);
  // Only the flag is stored, not through SetChecked, because the list view already shows the new
  // state.
  if (target) target->mChecked = checked;
  return target;
}

bool FCCtrlDataList::AddColumn(FCString* title, float width) {
  if (!IsLive()) {
    // The cache keeps its own copy of the title and the width in the caller's units;
    // PopulateListView adds them again and converts them then.
    mColumnTitles.AddCopy(title);
    auto* number = new FCNumber;
    number->SetFloat(width);
    mColumnWidths.Add(number);
    return true;
  }
  const int pixels = qvui::Whole(qvui::ToPixelsX(GetMeasuresInPoints(), width));
  LRESULT result;
  // Hosts below the Unicode version get the title as 8-bit text, later ones as UTF-16.
  if (gHostVersion < qvui::kUnicodeHostVersion) {
    FCString narrow;
    narrow.SetString(title);
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = pixels;
    column.pszText = const_cast<char*>(narrow.GetCStr());
    result = Send(LVM_INSERTCOLUMNA, kAppendColumn, reinterpret_cast<LPARAM>(&column));
  } else {
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = pixels;
    column.pszText = const_cast<LPWSTR>(qvui::Wide(qvui::Units(title)));
    result = Send(LVM_INSERTCOLUMNW, kAppendColumn, reinterpret_cast<LPARAM>(&column));
  }
  // LVM_INSERTCOLUMN answers -1 when it fails, else the new column's index.
  return result != -1;
}

float FCCtrlDataList::GetColumnWidth(int32_t column) {
  constexpr float kNoColumn = -1.0f;
  if (!IsLive()) {
    const FCNumber* width = mColumnWidths.GetItemAt(column);
    return width ? width->GetFloat() : kNoColumn;
  }
  // The live width comes from the header's item rectangle, so it is in pixels whatever unit the
  // column was added in.
  auto header = reinterpret_cast<HWND>(Send(LVM_GETHEADER, 0, 0));
  RECT rect{};
  if (!header || !SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&rect))) {
    return kNoColumn;
  }
  return static_cast<float>(rect.right - rect.left);
}

int32_t FCCtrlDataList::InsertItem(FCDataListRow* row) {
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_DI_SETITEM;
  item.iItem = kAppendItem;
  item.pszText = LPSTR_TEXTCALLBACKA;
  item.lParam = reinterpret_cast<LPARAM>(row);
  // The result is -1 when the insertion fails, and then SetChecked shows nothing.
  row->mItemIndex = static_cast<int32_t>(Send(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  row->mOwnerList = this;
  // Pushes a check state set before the row had an item.
  row->SetChecked(row->mChecked);
  return row->mItemIndex;
}

int32_t FCCtrlDataList::AddRow(FCDataListRow* row) {
  if (!row) return -1;
  // The row is kept in mRows in both cases, so it is inserted again at every later opening.
  const int32_t result = IsLive() ? InsertItem(row) : mRows.GetCount();
  mRows.Add(row);
  return result;
}

int32_t FCCtrlDataList::GetRowCount() {
  return IsLive() ? static_cast<int32_t>(Send(LVM_GETITEMCOUNT, 0, 0)) : mRows.GetCount();
}

FCDataListRow* FCCtrlDataList::GetRow(int32_t index) {
  if (!IsLive()) return static_cast<FCDataListRow*>(mRows.GetItemAt(index));
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  // A failed read, including an index outside the items, answers null.
  if (!Send(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<FCDataListRow*>(item.lParam);
}

bool FCCtrlDataList::DeleteRow(int32_t index) {
  FCDataListRow* row = GetRow(index);
  const bool live = IsLive();
  if (live && !Send(LVM_DELETEITEM, static_cast<WPARAM>(index), 0)) return false;
  // The list view moved the later items up by one: their rows follow.
  if (live) {
    for (int32_t i = 0; i < mRows.GetCount(); ++i) {
      auto* other = static_cast<FCDataListRow*>(mRows.GetItemAt(i));
      if (other->mItemIndex > index) --other->mItemIndex;
    }
  }
  for (int32_t i = 0; i < mRows.GetCount(); ++i) {
    if (mRows.GetItemAt(i) == row) return mRows.DeleteItemAt(i);
  }
  // Reached only when the row is not in mRows: a live deletion still counts as done, a cached one
  // as failed.
  return live;
}

void FCCtrlDataList::DeleteAllRows() {
  // A list view that refuses a deletion keeps its rows: stop rather than ask forever.
  while ((IsLive() ? Send(LVM_GETITEMCOUNT, 0, 0) : mRows.GetCount()) > 0) {
    if (!DeleteRow(0)) return;
  }
}

bool FCCtrlDataList::SelectRow(int32_t index) {
  // Negative indexes are refused, so -1 cannot be cached as a selection.
  if (index < 0) return false;
  if (!IsLive()) {
    mSelectedRow = index;
    mSelectionSet = true;
    return true;
  }
  // Selects and focuses the item, makes it the selection mark that GetSelectedRow reads, and
  // scrolls it into view; the answer is true whatever the list view replies.
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  Send(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
  Send(LVM_SETSELECTIONMARK, 0, index);
  Send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
  return true;
}

int32_t FCCtrlDataList::GetSelectedRow() {
  return IsLive() ? static_cast<int32_t>(Send(LVM_GETSELECTIONMARK, 0, 0)) : mSelectedRow;
}

void FCCtrlDataList::AddExtendedStyle(DWORD style) {
  // Read first and ORed in, so styles set earlier stay on.
  const auto current = static_cast<DWORD>(Send(LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
  Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(current | style));
}

bool FCCtrlDataList::EnableCheckBoxes() {
  AddExtendedStyle(LVS_EX_CHECKBOXES);
  return true;
}

void FCCtrlDataList::EnableFullRowSelect() { AddExtendedStyle(LVS_EX_FULLROWSELECT); }

void FCCtrlDataList::PopulateListView() {
  if (!IsLive()) return;
  // Check boxes go on before the rows are inserted, so each InsertItem can show its row's state
  // image.
  if (mCheckBoxes) EnableCheckBoxes();
  for (int32_t i = 0; i < mColumnTitles.GetCount(); ++i) {
    // Each cached column gets a width entry from AddColumn, so the same index holds its width.
    AddColumn(mColumnTitles.GetItemAt(i), mColumnWidths.GetItemAt(i)->GetFloat());
  }
  for (int32_t i = 0; i < mRows.GetCount(); ++i) InsertItem(static_cast<FCDataListRow*>(mRows.GetItemAt(i)));
}
