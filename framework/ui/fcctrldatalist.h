// Data lists: report-style list views whose rows are framework objects. The list view keeps no
// texts of its own: every item asks its row for the text when it is drawn.
#ifndef QV_FCCTRLDATALIST_H
#define QV_FCCTRLDATALIST_H

#include "fccollection.h"
#include "fccontrol.h"

class FCCtrlDataList;

// One row: its cell texts (cell i in column i) and its check state.
class FCDataListRow : public FCStrings {
 public:
  bool GetChecked() const { return mChecked; }
  // Stores the state and shows it in a live list.
  void SetChecked(bool checked);
  // The row's item in the live list view; -1 until it is inserted.
  int32_t GetItemIndex() const { return mItemIndex; }
  FCCtrlDataList* GetOwnerList() const { return mOwnerList; }

 private:
  friend class FCCtrlDataList;
  bool mChecked = false;
  int32_t mItemIndex = -1;
  FCCtrlDataList* mOwnerList = nullptr;
};

class FCCtrlDataList : public FCControl {
 public:
  using FCControl::FCControl;
  const char* ClassName() const override { return "FCCtrlDataList"; }
  int32_t GetControlType() override { return 2; }
  float GetDefaultWidth() override { return 200; }
  float GetDefaultHeight() override { return 150; }
  void ApplyCachedState() override;
  void CacheLiveState() override;

  virtual void OnRowSelected(int32_t row) {}
  virtual void OnRowDeselected() {}
  // Stores the new state into the row; the list view already shows it.
  virtual FCDataListRow* OnRowCheckChanged(int32_t row, bool checked);
  virtual void OnDoubleClick() {}

  // Whether the list view shows a check box in front of every row.
  bool GetCheckBoxes() const { return mCheckBoxes; }
  void SetCheckBoxes(bool checkBoxes) { mCheckBoxes = checkBoxes; }

  bool AddColumn(FCString* title, float width);
  // The column's width: in pixels on the live list view (through its header), else as it was
  // added; -1 for a column there is not.
  float GetColumnWidth(int32_t column);
  // The list takes the row; the result is its item index (live) or the previous row count.
  int32_t AddRow(FCDataListRow* row);
  FCDataListRow* GetRow(int32_t index);
  // The live list view's item count; the cached rows while there is no list view.
  int32_t GetRowCount();
  bool DeleteRow(int32_t index);
  void DeleteAllRows();
  bool SelectRow(int32_t index);
  int32_t GetSelectedRow();
  bool EnableCheckBoxes();
  void EnableFullRowSelect();
  void PopulateListView();

 private:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);
  int32_t InsertItem(FCDataListRow* row);
  void AddExtendedStyle(DWORD style);

  bool mCheckBoxes = false;
  FCStrings mColumnTitles;
  FCNumbers mColumnWidths;
  int32_t mSelectedRow = -1;
  bool mSelectionSet = false;
  __FCCollection mRows;
};

#endif
