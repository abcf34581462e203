// FCQuendleWindow: the modeless staff-set panel: the list of the score's staff sets, a name
// field and the buttons that switch the view to a set and change the sets. A timer and the
// panel's activation keep the list in step with the document.
#ifndef QV_QUENDLE_FCQUENDLEWINDOW_H
#define QV_QUENDLE_FCQUENDLEWINDOW_H

#include <cstdint>

#include "fcdocument.h"
#include "fcresourcewindow.h"

class FCControl;
class FCCtrlButton;
class FCCtrlEdit;
class FCMusicRegion;
class FCString;
class FCUI;

namespace quendle {

class FCCtrlStaffSetDataList;

class FCQuendleWindow : public FCResourceWindow {
 public:
  static constexpr int32_t kDialogID = 20128;
  static constexpr int32_t kTimerID = 2;
  static constexpr uint32_t kTimerMilliseconds = 200;

  // Reads the saved position.
  explicit FCQuendleWindow(FCUI* ui);

  const char* ClassName() const override { return "FCQuendleWindow"; }
  void CloseWindow() override;
  void OnInit() override;
  // The Switch To button, the dialog's default: switches and stays open.
  void OnOK() override;
  bool OnCommand(FCControl* control) override;
  void OnTimer(int32_t id) override;
  void OnActivate(bool active) override;

  void CreateWindowControls();
  void LoadSettings();
  // One key at a time, so that the other plug-ins' keys stay as they are.
  void SaveSettings() const;
  void LoadWindowShadeOption();

  // The list: nine rows built anew, rewritten in place, or one set's texts rewritten.
  void FillStaffSetList();
  void RefreshStaffSetList();
  void RefreshRow(int32_t set);
  // Every row shows the number of staves its set has now.
  bool StaffCountsUnchanged();
  // Enables the controls for the row (-1: none) and puts the set's name into the name field.
  void UpdateButtonStates(int32_t row);

  // The actions of the buttons.
  void SwitchToSelectedSet();
  void RenameSet();
  void CreateSet();
  void AddStaves();
  void RemoveStaves();
  void MoveSet(int32_t row, bool downwards);
  void DeleteSet();

  bool GetWindowShade() const { return mWindowShade; }
  const FCDocument& GetPanelDocument() const { return mDocument; }
  FCCtrlStaffSetDataList* GetStaffSetList() const { return mList; }

 private:
  // Runs one operation on the set inside the edit block "Quendle"; the timer and
  // activation leave the document alone meanwhile.
  bool RunOperation(int32_t operation, int32_t set, const FCString* name, FCMusicRegion* region);
  // Adds or removes the selection's staves for the selected set; beeps when nothing changed.
  // True when the set changed.
  bool RunStavesOperation(int32_t operation);
  // The name field's text without blanks at either end.
  void ReadNameField(FCString* name);
  // Rewrites the row of the set from one load of its staff list: its name, top and bottom cells
  // (sets 1 to 8), and its stored count and "Staves" cell.
  void SetRowTexts(int32_t set, bool names, bool count);
  void RedrawListItems();

  bool mWindowShade = false;
  FCDocument mDocument;
  FCCtrlButton* mSwitchTo = nullptr;
  FCCtrlButton* mClose = nullptr;
  FCCtrlEdit* mNameField = nullptr;
  FCCtrlButton* mRename = nullptr;
  FCCtrlStaffSetDataList* mList = nullptr;
  FCCtrlButton* mCreate = nullptr;
  FCCtrlButton* mAdd = nullptr;
  FCCtrlButton* mRemove = nullptr;
  FCCtrlButton* mUp = nullptr;
  FCCtrlButton* mDown = nullptr;
  FCCtrlButton* mDelete = nullptr;
  FCUI* mUI;
  int32_t mTicks = 0;
  bool mOperationRunning = false;
};

}  // namespace quendle

#endif
