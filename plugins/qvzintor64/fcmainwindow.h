// FCMainWindow: the scan window, a modeless dialog. The user picks a settings profile and the
// layers, scans the selected region, and works through the findings: checks, parentheses,
// viewing a finding and its reference in the score, and Change Checked, which writes the checked
// accidentals.
#ifndef QV_FCMAINWINDOW_H
#define QV_FCMAINWINDOW_H

#include <cstdint>

#include "fcdocument.h"
#include "fcmusicregion.h"
#include "fcresourcewindow.h"
#include "zintorprofiles.h"
#include "zintorsettings.h"

class FCCtrlButton;
class FCCtrlCheckbox;
class FCCtrlDataList;
class FCCtrlLine;
class FCCtrlPopup;
class FCCtrlStatic;
class FCResultDataList;
class FCScanFinding;
class FCUI;

class FCMainWindow : public FCResourceWindow {
 public:
  static constexpr int32_t kResourceID = 20128;

  explicit FCMainWindow(FCUI* ui);
  ~FCMainWindow() override;

  void CloseWindow() override;
  void OnInit() override;
  // "Scan" and Enter.
  void OnOK() override { Scan(); }
  bool OnCommand(FCControl* control) override;
  void OnActivate(bool active) override;
  void OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) override;

  // Makes the control objects, once after construction.
  void CreateWindowControls();
  void UpdateControlStates();
  // The chosen profile, the layers and the respace flag, taken from the controls.
  void StoreControls();
  // True when the scan found anything.
  bool Scan();

  // The findings list.
  // "( ) Toggle", "View" and "[ ]" follow the list's selection; the row's details are shown.
  void EnableRowButtons(bool enable, int32_t row);
  bool IsCycleEnabled();
  void ShowFindingDetails(int32_t row);
  void RefreshRowTexts();
  void ToggleParentheses();
  void CheckAllOrNone();
  void ClearFindings();
  void RemoveAppliedFindings();

  void EditProfiles();
  void FillProfilePopup();

  // Acting on the document after a scan.
  bool IsScannedDocument();
  void ChangeChecked();
  void ViewFinding();
  void CycleSelection();

  FCUI* GetUI() const { return mUI; }
  FCResultDataList* GetFindingsList() const { return mFindings; }
  FCSettingsProfiles* GetProfiles() { return &mProfiles; }
  const FCMusicRegion& GetScannedRegion() const { return mScannedRegion; }
  ZintorSettings& GetSettings() { return mSettings; }
  // The finding of the selected row; null without one.
  FCScanFinding* GetSelectedFinding();
  // Saves the settings; the entry points call it at terminate.
  void SaveSettings() const;

 private:
  void FillLayerList();
  void ReadDisplayOptions();
  void SetDetail(FCCtrlStatic* label, const FCString* text);
  // Views the staff's measure inside an edit block "view", which is always cancelled.
  void RunView(int32_t staff, int32_t measure);
  // Makes the region the selection, when it is of the current document, and redraws it.
  void SelectRegion(const FCMusicRegion& region);

  FCDocument mScannedDocument;
  FCMusicRegion mScannedRegion;
  FCSettingsProfiles mProfiles;
  // The profiles came from the store, or there was none: closing may write them back.
  bool mSaveProfiles = false;
  ZintorSettings mSettings;
  FCUI* mUI;
  bool mWindowShade = false;
  bool mWindowAlpha = false;

  FCCtrlButton* mScanButton = nullptr;
  FCCtrlButton* mCloseButton = nullptr;
  FCCtrlButton* mProfilesButton = nullptr;
  FCCtrlButton* mToggleButton = nullptr;
  FCCtrlButton* mViewButton = nullptr;
  FCCtrlButton* mCycleButton = nullptr;
  FCCtrlButton* mChangeButton = nullptr;
  FCCtrlButton* mScanChangeButton = nullptr;
  FCCtrlButton* mCheckAllButton = nullptr;
  FCCtrlPopup* mProfilePopup = nullptr;
  FCCtrlDataList* mLayerList = nullptr;
  FCCtrlLine* mLine = nullptr;
  FCCtrlStatic* mLocationLabel = nullptr;
  FCCtrlStatic* mLocationDetail = nullptr;
  FCCtrlStatic* mReferenceLabel = nullptr;
  FCCtrlStatic* mReferenceDetail = nullptr;
  FCResultDataList* mFindings = nullptr;
  FCCtrlCheckbox* mRespaceBox = nullptr;
};

#endif
