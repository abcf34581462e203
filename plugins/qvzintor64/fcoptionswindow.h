// FCOptionsWindow: the modal profile editor. It works on a copy of the scan window's profiles
// and hands the copy back only when closed with "OK" or "OK and Use".
#ifndef QV_FCOPTIONSWINDOW_H
#define QV_FCOPTIONSWINDOW_H

#include <cstdint>

#include "fcresourcewindow.h"
#include "fcstring.h"
#include "zintorprofiles.h"

class FCCtrlButton;
class FCCtrlDataList;
class FCCtrlEdit;
class FCCtrlListBox;
class FCCtrlPopup;
class FCCtrlStatic;
class FCUI;

class FCOptionsWindow : public FCResourceWindow {
 public:
  static constexpr int32_t kResourceID = 20129;
  // How the dialog ended: the caption's close box, "OK and Use", "Cancel", "OK".
  static constexpr int32_t kResultClose = 0;
  static constexpr int32_t kResultOKAndUse = 1;
  static constexpr int32_t kResultCancel = 2;
  static constexpr int32_t kResultOK = 101;

  // Neither the UI nor the profiles are owned; startIndex is the profile shown first.
  FCOptionsWindow(FCUI* ui, FCSettingsProfiles* profiles, int32_t startIndex);

  void CreateControls();
  void OnInit() override;
  void OnOK() override { AcceptAndUse(); }
  bool OnCommand(FCControl* control) override;

  void SelectProfile(int32_t index);
  void ShowEditedValues();
  void ReadControls();
  void StoreEditedProfile(int32_t index);
  void UpdateNotationModeState();
  void AddProfile();
  void DeleteProfile();
  void Accept(int32_t resultCode);
  void AcceptAndUse() { Accept(kResultOKAndUse); }

  // The start index, and after "OK" or "OK and Use" the profile selected in the editor.
  int32_t GetResultIndex() const { return mResultIndex; }
  FCSettingsProfiles* GetWorkingCopy() { return &mWorkingCopy; }

 private:
  // The edited name from the edit, trimmed of blanks and line ends.
  void ReadName();

  FCSettingsProfiles* mLiveProfiles;
  FCSettingsProfiles mWorkingCopy;
  FCUI* mUI;
  int32_t mResultIndex;
  int32_t mCurrentIndex = -1;
  FCString mName;
  int32_t mCourtesyMeasureRange = 0;
  int32_t mNotationMode = 0;
  int32_t mSystemTieMode = 0;
  uint32_t mChecks = 0;
  uint32_t mParentheses = 0;

  FCCtrlListBox* mList = nullptr;
  FCCtrlEdit* mNameEdit = nullptr;
  FCCtrlPopup* mNotationPopup = nullptr;
  FCCtrlStatic* mSpanLabel = nullptr;
  FCCtrlPopup* mSpanPopup = nullptr;
  FCCtrlDataList* mCheckList = nullptr;
  FCCtrlDataList* mParenList = nullptr;
  FCCtrlStatic* mTieLabel = nullptr;
  FCCtrlPopup* mTiePopup = nullptr;
};

#endif
