// FCMorvaneTaskBlockHandler: the base of the pattern plug-in's task handlers. A handler is made
// by the window for one action (one Apply, one set-up, one store, one refresh, one button
// press), points to the window's generic controls without owning them, and is deleted after.
#ifndef QV_FCMORVANETASKBLOCKHANDLER_H
#define QV_FCMORVANETASKBLOCKHANDLER_H

#include <cstdint>

#include "fcundoblock.h"

class FCCategoryDefs;
class FCControl;
class FCCtrlButton;
class FCCtrlCheckbox;
class FCCtrlDataList;
class FCCtrlEdit;
class FCCtrlPopup;
class FCCtrlStatic;
class FCMorvaneWindow;
class FCNumberSettingsProfiles;
class FCTaskControlInfos;
class FCUI;

class FCMorvaneTaskBlockHandler : public __FCUndoBlockHandler {
 public:
  FCMorvaneTaskBlockHandler(int32_t taskId, FCUI* ui, FCMorvaneWindow* window)
      : mWindow(window), mTaskID(taskId), mUI(ui) {}

  // Adds one placement record per generic control the task shows.
  virtual void RegisterControls(FCTaskControlInfos* infos) = 0;
  // Captions, popup rows, check and edit values from the settings.
  virtual void SetupControls() = 0;
  // Disables the controls that the current option values make unusable (all are enabled
  // just before).
  virtual void UpdateControlStates() {}
  // Copies the control values into the settings.
  virtual void StoreControls() = 0;
  // False stops the run; the handler tells the user why, if it wants to.
  virtual bool Validate() { return true; }
  virtual void HandleButton(FCControl* control) {}
  virtual int32_t GetProfileIndex() { return -1; }
  virtual void ProfilesEdited(FCNumberSettingsProfiles* profiles, int32_t* profileIndex) {}
  virtual void UseProfile(int32_t* profileIndex) {}
  virtual void CategoriesChanged(FCCategoryDefs* categories) {}

  // Takes the window's generic controls.
  void AttachControls(FCMorvaneWindow* window);

  FCMorvaneWindow* GetWindow() const { return mWindow; }
  int32_t GetTaskID() const { return mTaskID; }
  FCUI* GetUI() const { return mUI; }

 protected:
  // Sets a control's caption from 8-bit text; nothing without a control.
  static void SetCaption(FCControl* control, const char* text);
  // A check box's state; unchecked without a box, and nothing set without one.
  static bool IsChecked(FCCtrlCheckbox* box);
  static void SetChecked(FCCtrlCheckbox* box, bool on);
  FCMorvaneWindow* mWindow;
  FCCtrlStatic* mLabel1 = nullptr;
  FCCtrlStatic* mLabel2 = nullptr;
  FCCtrlStatic* mLabel3 = nullptr;
  FCCtrlStatic* mLabel4 = nullptr;
  FCCtrlStatic* mLabel5 = nullptr;
  FCCtrlPopup* mPopup1 = nullptr;
  FCCtrlPopup* mPopup2 = nullptr;
  FCCtrlPopup* mPopup3 = nullptr;
  FCCtrlEdit* mEdit1 = nullptr;
  FCCtrlEdit* mEdit2 = nullptr;
  FCCtrlEdit* mEdit3 = nullptr;
  FCCtrlButton* mTaskButton = nullptr;
  FCCtrlCheckbox* mCheck1 = nullptr;
  FCCtrlCheckbox* mCheck2 = nullptr;
  FCCtrlCheckbox* mCheck3 = nullptr;
  FCCtrlDataList* mDataList = nullptr;
  int32_t mTaskID;
  FCUI* mUI;
};

#endif
