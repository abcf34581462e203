// The pitch list: one row per pitch pair (From, To and the direction's text), its check box
// the pair's in-use flag; the list tells its window of selections, checks and double clicks.
#ifndef QV_FCMYDATALIST_H
#define QV_FCMYDATALIST_H

#include "fcctrldatalist.h"

class FCVellomWindow;

class FCMyDataListRow : public FCDataListRow {
 public:
  int32_t GetDirection() const { return mDirection; }
  void SetDirection(int32_t direction) { mDirection = direction; }
  // The texts of the three columns: From, To and the direction ("Up", "Down", "Closest").
  void SetTexts(const FCString* from, const FCString* to, int32_t direction);

 private:
  int32_t mDirection = 0;
};

class FCMyDataList : public FCCtrlDataList {
 public:
  FCMyDataList(int32_t id, FCVellomWindow* window) : FCCtrlDataList(id), mWindow(window) {}

  void OnRowSelected(int32_t row) override;
  void OnRowDeselected() override;
  FCDataListRow* OnRowCheckChanged(int32_t row, bool checked) override;
  // Unchecks every row when any is checked, else checks them all.
  void OnDoubleClick() override;

  FCMyDataListRow* GetPairRow(int32_t index) { return static_cast<FCMyDataListRow*>(GetRow(index)); }
  bool AnyRowChecked();
  // The list view draws its items again, texts and check boxes.
  void RedrawItems();
  // No row is selected any longer: the list view's selection mark goes too.
  void ClearSelectionMark();

 private:
  FCVellomWindow* mWindow;
};

#endif
