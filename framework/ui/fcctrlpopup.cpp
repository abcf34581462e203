/*
 * Popups and list boxes share one cache layout and helpers that fill, read and replay it. While
 * the control is not live, Clear, AddItem and DeleteItem edit the cache and mark it changed.
 * ApplyCachedState replays the cached items into the new control and then sets the selection.
 * CacheLiveState reads every live item text and the selection back into the cache. The next
 * opening can therefore show them again. Item texts travel as 8-bit text or UTF-16 units,
 * depending on the host version, both when sent and when read.
 */
#include "fcctrlpopup.h"

#include <string>

#include "hostbinding.h"
#include "uitext.h"

namespace {

// The host numbers popup entries from 1, so the popup methods add and subtract one to keep indexes
// 0-based.
constexpr int16_t kValuePopup = 0;

// The messages that read the items of a combo box or a list box.
struct ItemReading {
  UINT count;
  UINT textLength;
  UINT text;
};
constexpr ItemReading kComboItems = {CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT};
constexpr ItemReading kListItems = {LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT};

// Sends a message that carries a text: its 8-bit form to hosts below 0x11000000, else its
// UTF-16 units.
LRESULT SendText(HWND item, UINT message, WPARAM wParam, const FCString* text) {
  // Hosts below the Unicode version get the 8-bit form; the branch must match the one in
  // ReadItemText.
  if (gHostVersion < qvui::kUnicodeHostVersion) {
    FCString narrow;
    narrow.SetString(text);
    return SendMessageA(item, message, wParam, reinterpret_cast<LPARAM>(narrow.GetCStr()));
  }
  return SendMessageW(item, message, wParam, reinterpret_cast<LPARAM>(qvui::Units(text)));
}

// The text of the live item at index, in the form SendText gave it.
void ReadItemText(HWND item, const ItemReading& reading, WPARAM index, FCString* text) {
  // Emptied first, so a zero or failed length leaves an empty text.
  text->SetCStr("");
  if (gHostVersion < qvui::kUnicodeHostVersion) {
    const LRESULT length = SendMessageA(item, reading.textLength, index, 0);
    if (length <= 0) return;
    // One extra unit for the terminator that the text message writes after the characters.
    std::string bytes(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(item, reading.text, index, reinterpret_cast<LPARAM>(bytes.data()));
    text->SetCStr(bytes.c_str());
    return;
  }
  const LRESULT length = SendMessageW(item, reading.textLength, index, 0);
  if (length <= 0) return;
  std::u16string units(static_cast<size_t>(length) + 1, u'\0');
  SendMessageW(item, reading.text, index, reinterpret_cast<LPARAM>(units.data()));
  text->SetUTF16(units.c_str(), 0x19000000);
}

// The live items and the selection become the cache, which the next opening shows again.
void CacheLiveItems(HWND item, const ItemReading& reading, int32_t selection, FCItemListCache& cache) {
  cache.items.ClearAll();
  // The count is the same in both text forms, so one call serves both branches.
  const auto count = static_cast<int32_t>(SendMessageW(item, reading.count, 0, 0));
  for (int32_t i = 0; i < count; ++i) {
    auto* text = new FCString;
    ReadItemText(item, reading, static_cast<WPARAM>(i), text);
    cache.items.Add(text);
  }
  // Marked changed even when nothing changed, so every later opening replays the items.
  cache.itemsChanged = true;
  cache.selection = selection;
  cache.selectionSet = true;
}

template <typename Control>
void ReplayItems(Control* control, FCItemListCache& cache) {
  // The replay must reach the live control: without one Clear would empty the cache itself.
  if (cache.itemsChanged && control->IsLive()) {
    control->Clear();
    for (int32_t i = 0; i < cache.items.GetCount(); ++i) control->AddItem(cache.items.GetItemAt(i));
  }
  // A cached selection wins; a control created at run time with no selection gets its first item.
  if (cache.selectionSet) {
    control->SetSelectedItem(cache.selection);
  } else if (control->GetCreateAtRunTime()) {
    control->SetSelectedItem(0);
  }
}

void CacheItem(FCItemListCache& cache, FCString* text) {
  auto* copy = new FCString;
  copy->SetString(text);
  cache.items.Add(copy);
  cache.itemsChanged = true;
}

// The cached item at index goes; the selection stays on its item, and goes with it.
void DeleteCachedItem(FCItemListCache& cache, int32_t index) {
  cache.items.DeleteItemAt(index);
  cache.itemsChanged = true;
  // Example: selection 2; deleting item 1 moves it to 1, deleting item 2 leaves -1.
  if (cache.selection == index) {
    cache.selection = -1;
  } else if (cache.selection > index) {
    --cache.selection;
  }
}

void ClearItems(FCItemListCache& cache) {
  // The selection stays as it was; FCCtrlListBox::Clear resets it itself.
  cache.items.ClearAll();
  cache.itemsChanged = true;
}

}  // namespace

void FCCtrlPopup::ApplyCachedState() {
  FCControl::ApplyCachedState();
  ReplayItems(this, mCache);
}

void FCCtrlPopup::CacheLiveState() {
  FCControl::CacheLiveState();
  if (HWND item = GetItem()) CacheLiveItems(item, kComboItems, GetSelectedItem(), mCache);
}

void FCCtrlPopup::Clear() {
  if (HWND item = GetItem()) {
    SendMessageA(item, CB_RESETCONTENT, 0, 0);
    return;
  }
  ClearItems(mCache);
}

void FCCtrlPopup::AddItem(FCString* text) {
  if (HWND item = GetItem()) {
    SendText(item, CB_ADDSTRING, 0, text);
    return;
  }
  CacheItem(mCache, text);
}

void FCCtrlPopup::DeleteItem(int32_t index) {
  // The bound is the live count or the cached count, whichever GetItemCount answers now.
  if (index < 0 || index >= GetItemCount()) return;
  if (HWND item = GetItem()) {
    SendMessageA(item, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    return;
  }
  DeleteCachedItem(mCache, index);
}

int32_t FCCtrlPopup::GetItemCount() {
  HWND item = GetItem();
  return item ? static_cast<int32_t>(SendMessageA(item, CB_GETCOUNT, 0, 0)) : mCache.items.GetCount();
}

int32_t FCCtrlPopup::GetSelectedItem() {
  // The host's 1-based entry less one, so no selection gives -1.
  if (IsLive()) return FX_GetDlgItemVal(GetDialogHandle(), GetControlID(), kValuePopup) - 1;
  return mCache.selection;
}

void FCCtrlPopup::SetSelectedItem(int32_t index) {
  if (IsLive()) {
    FX_SetDlgItemVal(GetDialogHandle(), GetControlID(), kValuePopup, index + 1);
    return;
  }
  mCache.selection = index;
  mCache.selectionSet = true;
}

void FCCtrlListBox::ApplyCachedState() {
  FCControl::ApplyCachedState();
  ReplayItems(this, mCache);
}

void FCCtrlListBox::CacheLiveState() {
  FCControl::CacheLiveState();
  if (HWND item = GetItem()) CacheLiveItems(item, kListItems, GetSelectedItem(), mCache);
}

LRESULT FCCtrlListBox::Send(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetItem();
  // Sent as a wide message, since list box items may hold UTF-16 text.
  return item ? SendMessageW(item, message, wParam, lParam) : 0;
}

void FCCtrlListBox::Clear() {
  if (IsLive()) {
    Send(LB_RESETCONTENT, 0, 0);
    return;
  }
  ClearItems(mCache);
  // An emptied list box has no selection, as the live one has none after LB_RESETCONTENT.
  mCache.selection = -1;
}

void FCCtrlListBox::AddItem(FCString* text) {
  if (HWND item = GetItem()) {
    SendText(item, LB_ADDSTRING, 0, text);
    return;
  }
  CacheItem(mCache, text);
}

int32_t FCCtrlListBox::GetItemCount() {
  return IsLive() ? static_cast<int32_t>(Send(LB_GETCOUNT, 0, 0)) : mCache.items.GetCount();
}

int32_t FCCtrlListBox::GetSelectedItem() {
  return IsLive() ? static_cast<int32_t>(Send(LB_GETCURSEL, 0, 0)) : mCache.selection;
}

void FCCtrlListBox::SetSelectedItem(int32_t index) {
  if (IsLive()) {
    Send(LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    return;
  }
  mCache.selection = index;
  mCache.selectionSet = true;
}

void FCCtrlListBox::DeleteItem(int32_t index) {
  if (index < 0 || index >= GetItemCount()) return;
  if (IsLive()) {
    Send(LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    return;
  }
  DeleteCachedItem(mCache, index);
}

void FCCtrlListBox::SetItemText(int32_t index, FCString* text) {
  if (index < 0 || index >= GetItemCount() || !text) return;
  HWND item = GetItem();
  if (!item) {
    // The bounds check above ran on the cached count, so the item exists.
    mCache.items.GetItemAt(index)->SetString(text);
    mCache.itemsChanged = true;
    return;
  }
  // List boxes have no message that replaces an item's text, so the item is deleted and inserted
  // again at the same index. The selection is read first and set again because the deletion can
  // drop it. Example: selection 3, replacing item 3 keeps item 3 selected.
  const int32_t selected = GetSelectedItem();
  Send(LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  SendText(item, LB_INSERTSTRING, static_cast<WPARAM>(index), text);
  SetSelectedItem(selected);
}

void FillPopupFromTable(FCCtrlPopup* popup, int32_t count, const FCPopupTableRow* rows, int32_t current) {
  popup->Clear();
  int32_t selected = 0;
  // The loop does not stop at a match, so the last row whose value is current wins; selected stays
  // 0 when none matches.
  for (int32_t i = 0; i < count; ++i) {
    FCString text(rows[i].text ? rows[i].text : "");
    popup->AddItem(&text);
    if (rows[i].value == current) selected = i;
  }
  popup->SetSelectedItem(selected);
}

int32_t GetPopupTableValue(FCCtrlPopup* popup, int32_t count, const FCPopupTableRow* rows) {
  const int32_t row = popup ? popup->GetSelectedItem() : -1;
  // An unselected popup (-1), a missing popup or an index past the table falls back to row 0.
  return rows[row >= 0 && row < count ? row : 0].value;
}
