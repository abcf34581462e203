// FCNumberProfilesDlg: the modal number profile editor. It edits its own copy of the caller's
// profiles and hands the copy back only when closed with "OK" or "OK and Use".
#ifndef QV_FCNUMBERPROFILESDLG_H
#define QV_FCNUMBERPROFILESDLG_H

#include <cstdint>

#include "fcresourcewindow.h"
#include "fcstring.h"
#include "numbersettingsprofiles.h"

class FCCtrlButton;
class FCCtrlDataList;
class FCCtrlEdit;
class FCCtrlListBox;
class FCCtrlPopup;
class FCCtrlStatic;
class FCUI;

class FCNumberProfilesDlg : public FCResourceWindow {
 public:
  static constexpr int32_t kResourceID = 20129;
  // Result codes: closed without keeping the edits, "OK and Use", "OK".
  static constexpr int32_t kResultCancel = 0;
  static constexpr int32_t kResultOKAndUse = 1;
  static constexpr int32_t kResultOK = 101;

  // Neither the UI nor the profiles are owned; selectedIndex is the profile shown first.
  FCNumberProfilesDlg(FCUI* ui, FCNumberSettingsProfiles* profiles, int32_t selectedIndex);
  ~FCNumberProfilesDlg() override;

  void CreateControls();
  void OnInit() override;
  // "OK and Use".
  void OnOK() override { Finish(kResultOKAndUse); }
  bool OnCommand(FCControl* control) override;

  // The index given, and after "OK" or "OK and Use" the profile selected in the editor.
  int32_t GetSelectedIndex() const { return mSelectedIndex; }
  // The editor's working copy of the profiles.
  FCNumberSettingsProfiles* GetEditedProfiles() { return &mProfiles; }

  void ShowProfile(int32_t index);
  void ReadControls();
  void StoreProfile(int32_t index);
  void PushValuesToControls();
  void ReadOptionChecks();
  void FillOptionList();
  void UpdateMaxSizeState();
  void UpdateExample();
  void AddProfile();
  void DeleteProfile();
  void Finish(int32_t resultCode);

 private:
  FCNumberSettingsProfiles* mCallerProfiles;
  FCNumberSettingsProfiles mProfiles;
  FCUI* mUI;
  int32_t mSelectedIndex;
  int32_t mShownIndex = -1;
  FCString mName;
  int32_t mFormatting = 0;
  int32_t mNumberStyle = 0;
  int32_t mMaxValuePtDiff = 0;
  int32_t mScorePartAssignment = 0;
  int32_t mSteps = 1;
  int32_t mStartAt = 1;
  uint32_t mOptions = 0;

  FCCtrlButton* mOKAndUse = nullptr;
  FCCtrlButton* mCancel = nullptr;
  FCCtrlButton* mOK = nullptr;
  FCCtrlButton* mAdd = nullptr;
  FCCtrlButton* mDelete = nullptr;
  FCCtrlListBox* mList = nullptr;
  FCCtrlEdit* mNameEdit = nullptr;
  FCCtrlDataList* mOptionList = nullptr;
  FCCtrlPopup* mStylePopup = nullptr;
  FCCtrlStatic* mFormattingLabel = nullptr;
  FCCtrlPopup* mFormattingPopup = nullptr;
  FCCtrlStatic* mMaxSizeLabel = nullptr;
  FCCtrlPopup* mMaxSizePopup = nullptr;
  FCCtrlStatic* mAssignmentLabel = nullptr;
  FCCtrlPopup* mAssignmentPopup = nullptr;
  FCCtrlStatic* mStepsLabel = nullptr;
  FCCtrlEdit* mStepsEdit = nullptr;
  FCCtrlStatic* mStartAtLabel = nullptr;
  FCCtrlEdit* mStartAtEdit = nullptr;
  FCCtrlStatic* mExample = nullptr;
};

#endif
