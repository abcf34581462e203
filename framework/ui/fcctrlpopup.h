// Drop-down lists (popups) and list boxes: UTF-16 item texts (8-bit below host 0x11000000) and
// a selection, cached while no dialog exists, read back at closing and replayed at every
// opening.
#ifndef QV_FCCTRLPOPUP_H
#define QV_FCCTRLPOPUP_H

#include "fccollection.h"
#include "fccontrol.h"

// The cached items and selection of a popup or a list box.
struct FCItemListCache {
  int32_t selection = 0;
  bool selectionSet = false;
  FCStrings items;
  bool itemsChanged = false;
};

class FCCtrlPopup : public FCControl {
 public:
  using FCControl::FCControl;
  const char* ClassName() const override { return "FCCtrlPopup"; }
  int32_t GetControlType() override { return 8; }
  float GetDefaultWidth() override { return 100; }
  float GetDefaultHeight() override { return 150; }
  void ApplyCachedState() override;
  void CacheLiveState() override;

  void Clear();
  void AddItem(FCString* text);
  // Removes one item; nothing for an index outside the items.
  void DeleteItem(int32_t index);
  int32_t GetItemCount();
  // 0-based; -1 when nothing is selected.
  int32_t GetSelectedItem();
  void SetSelectedItem(int32_t index);

 private:
  FCItemListCache mCache;
};

class FCCtrlListBox : public FCControl {
 public:
  using FCControl::FCControl;
  const char* ClassName() const override { return "FCCtrlListBox"; }
  int32_t GetControlType() override { return 11; }
  float GetDefaultWidth() override { return 150; }
  float GetDefaultHeight() override { return 170; }
  void ApplyCachedState() override;
  void CacheLiveState() override;

  void Clear();
  void AddItem(FCString* text);
  int32_t GetItemCount();
  int32_t GetSelectedItem();
  void SetSelectedItem(int32_t index);
  // Removes one item; nothing for an index outside the list.
  void DeleteItem(int32_t index);
  // Replaces the text of one item and keeps the selection; nothing for an index outside the
  // list.
  void SetItemText(int32_t index, FCString* text);

 private:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);

  FCItemListCache mCache;
};

// One choice of a popup table: the value it stands for and its 8-bit text (null: empty).
struct FCPopupTableRow {
  int32_t value;
  const char* text;
};

// Fills the popup with the table's texts and selects the last row whose value is current
// (the first row when none is).
void FillPopupFromTable(FCCtrlPopup* popup, int32_t count, const FCPopupTableRow* rows, int32_t current);
template <size_t N>
void FillPopupFromTable(FCCtrlPopup* popup, const FCPopupTableRow (&rows)[N], int32_t current) {
  FillPopupFromTable(popup, static_cast<int32_t>(N), rows, current);
}
// The value of the popup's selected row, as FillPopupFromTable filled it; the first row's when
// no row of the table is selected or there is no popup.
int32_t GetPopupTableValue(FCCtrlPopup* popup, int32_t count, const FCPopupTableRow* rows);
template <size_t N>
int32_t GetPopupTableValue(FCCtrlPopup* popup, const FCPopupTableRow (&rows)[N]) {
  return GetPopupTableValue(popup, static_cast<int32_t>(N), rows);
}

#endif
