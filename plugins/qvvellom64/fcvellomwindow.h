// FCVellomWindow: the pitch change plug-in's one modeless window: the From and To fields with
// the direction and Change, the pitch list with its editing buttons and Change Checked, the
// Sounding Pitch and Respace check boxes, and the saved pitch sets at the bottom.
#ifndef QV_FCVELLOMWINDOW_H
#define QV_FCVELLOMWINDOW_H

#include <cstdint>

#include "fcresourcewindow.h"

class FCCtrlButton;
class FCCtrlCheckbox;
class FCCtrlEdit;
class FCCtrlLine;
class FCCtrlPopup;
class FCCtrlStatic;
class FCMyDataList;
class FCMyDataListRow;
class FCString;
class FCUI;
class FCVellomNodes;

class FCVellomWindow : public FCResourceWindow {
 public:
  static constexpr int32_t kResourceID = 20128;

  FCVellomWindow() : FCResourceWindow(kResourceID) {}

  void CloseWindow() override;
  void OnInit() override;
  // The Change button; the window stays open.
  void OnOK() override { Change(); }
  bool OnCommand(FCControl* control) override;
  // Only the height changes: the pitch list grows and the saved-set controls move down.
  void OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) override;

  // Makes the control objects, once after construction.
  void CreateWindowControls();
  void FillFromSettings();
  void UpdateControlStates();
  void UpdateChangeCheckedButton();
  void ShowRowInFields(int32_t row);
  // Appends a row for the pair; the list owns it.
  FCMyDataListRow* AddPitchRow(const FCString* from, const FCString* to, int32_t direction, bool checked);

  void AddPair();
  void AddInversePair();
  void UpdatePair();
  void DeletePair();
  void Change();
  void ChangeChecked();
  void UseSavedSet();
  void DeleteSavedSet();
  void SaveCurrentSet();

  FCUI* GetUI() const { return mUI; }
  void SetUI(FCUI* ui) { mUI = ui; }
  FCCtrlButton* GetDeleteButton() const { return mDelete; }
  FCCtrlButton* GetUpdateButton() const { return mUpdate; }

 private:
  // The pair typed into the fields, checked and in normal form; false (after the error box
  // and with the keyboard focus on the failing field) when a text is no pitch name. inverse
  // swaps From and To (and checks To first) and turns the direction round.
  bool ReadFields(FCString* from, FCString* to, int32_t* direction, bool inverse);
  // The first row whose From is from exactly; -1 when none.
  int32_t FindRowWithFrom(const FCString* from);
  // A new pair per row (all rows, or the checked ones), in row order.
  void RowsToPairs(FCVellomNodes* pairs, bool checkedOnly);
  // The selected saved set's index; -1 when none is selected.
  int32_t SelectedSavedSet();
  void FillSavedSetPopup();
  // The set name edit's text trimmed of spaces, line ends and tabs.
  void SetNameText(FCString* name);
  // Rewrites the pitch list file; an error box when it cannot be written.
  void WritePitchLists();

  FCCtrlButton* mChangeChecked = nullptr;  // 107
  FCCtrlButton* mClose = nullptr;          // 2
  FCCtrlStatic* mFromLabel = nullptr;      // 101
  FCCtrlEdit* mFrom = nullptr;             // 102
  FCCtrlStatic* mToLabel = nullptr;        // 103
  FCCtrlEdit* mTo = nullptr;               // 104
  FCCtrlStatic* mDirectionLabel = nullptr;  // 105
  FCCtrlPopup* mDirection = nullptr;       // 106
  FCCtrlButton* mChange = nullptr;         // 1
  FCMyDataList* mList = nullptr;           // 108
  FCCtrlButton* mAdd = nullptr;            // 109
  FCCtrlButton* mAddInverse = nullptr;     // 110
  FCCtrlButton* mDelete = nullptr;         // 112
  FCCtrlButton* mUpdate = nullptr;         // 111
  FCCtrlCheckbox* mSounding = nullptr;     // 113
  FCCtrlCheckbox* mRespace = nullptr;      // 114
  FCCtrlLine* mLine = nullptr;             // 115
  FCCtrlStatic* mSetsLabel = nullptr;      // 116
  FCCtrlPopup* mSets = nullptr;            // 117
  FCCtrlButton* mUse = nullptr;            // 120
  FCCtrlButton* mDeleteSet = nullptr;      // 121
  FCCtrlEdit* mSetName = nullptr;          // 118
  FCCtrlButton* mSaveSet = nullptr;        // 119
  FCUI* mUI = nullptr;
};

#endif
