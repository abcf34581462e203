// FCMorvaneWindow: the pattern plug-in's one window, a modeless dialog with a tree of task
// categories and tasks, a description under it, a task area whose generic controls each task
// captions, places and reads through its handler, and the "Respace if necessary", "Apply" and
// "Close" controls along the bottom.
#ifndef QV_FCMORVANEWINDOW_H
#define QV_FCMORVANEWINDOW_H

#include <cstdint>

#include "fccategorydef.h"
#include "fcresourcewindow.h"
#include "fctaskcontrolinfo.h"
#include "morvanetasks.h"
#include "numbersettingsprofiles.h"

class FCCtrlButton;
class FCCtrlCheckbox;
class FCCtrlDataList;
class FCCtrlEdit;
class FCCtrlLine;
class FCCtrlPopup;
class FCCtrlStatic;
class FCCtrlTree;
class FCMorvaneTaskBlockHandler;
class FCUI;

// The window's controls, by the ids of dialog 20128.
struct FCMorvaneControls {
  FCCtrlButton* apply = nullptr;        // 1
  FCCtrlButton* close = nullptr;        // 162
  FCCtrlStatic* tasksLabel = nullptr;   // 101
  FCCtrlTree* tree = nullptr;           // 102
  FCCtrlStatic* label1 = nullptr;       // 103
  FCCtrlPopup* popup1 = nullptr;        // 104
  FCCtrlStatic* label2 = nullptr;       // 105
  FCCtrlEdit* edit1 = nullptr;          // 106
  FCCtrlCheckbox* check1 = nullptr;     // 107
  FCCtrlCheckbox* check2 = nullptr;     // 108
  FCCtrlCheckbox* check3 = nullptr;     // 109
  FCCtrlPopup* popup2 = nullptr;        // 110
  FCCtrlEdit* edit2 = nullptr;          // 111
  FCCtrlStatic* label3 = nullptr;       // 112
  FCCtrlPopup* popup3 = nullptr;        // 113
  FCCtrlStatic* label4 = nullptr;       // 114
  FCCtrlEdit* edit3 = nullptr;          // 115
  FCCtrlStatic* label5 = nullptr;       // 116
  FCCtrlDataList* dataList = nullptr;   // 117
  FCCtrlButton* taskButton = nullptr;   // 118
  FCCtrlLine* line = nullptr;           // 121: marks the task area
  FCCtrlCheckbox* respace = nullptr;    // 123
  FCCtrlButton* tasksButton = nullptr;  // 163, hidden
  FCCtrlStatic* description = nullptr;  // 122
};

class FCMorvaneWindow : public FCResourceWindow {
 public:
  static constexpr int32_t kResourceID = 20128;
  static constexpr int32_t kCategoryTimer = 1;
  static constexpr UINT kCategoryTimerMilliseconds = 300;

  explicit FCMorvaneWindow(FCUI* ui);
  ~FCMorvaneWindow() override;

  void CloseWindow() override;
  void OnInit() override;
  // The "Apply" button.
  void OnOK() override { Apply(); }
  bool OnCommand(FCControl* control) override;
  void OnTimer(int32_t id) override;
  void OnActivate(bool active) override;
  void OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) override;

  // Makes the control objects, once after construction.
  void CreateWindowControls();
  // A new handler for the task with its generic controls, or null; the caller deletes it.
  FCMorvaneTaskBlockHandler* CreateTaskHandler(int32_t taskId);
  void RegisterTaskControls();
  void FillTaskTree();
  void RefreshControlStates(int32_t taskId);
  void OnTaskSelectionChanged();
  void ShowTaskControls(int32_t taskId);
  void CheckCategoryChanges();
  // Runs the task selected in the tree inside one edit block named after it.
  void Apply();

  const FCMorvaneControls& GetControls() const { return mControls; }
  FCUI* GetUI() const { return mUI; }
  int32_t GetCurrentTask() const { return mCurrentTask; }
  bool GetWindowShade() const { return mWindowShade; }
  FCCategoryDefs* GetCategories() { return &mCategories; }
  FCNumberSettingsProfiles* GetProfiles() { return &mProfiles; }
  // Runs the number profile editor on the profiles, starting at the profile of that index, and
  // tells the current task's handler what came of it.
  void OpenNumberProfileEditor(int32_t selectedIndex);
  // The placements of one task's controls, by its row in the task table; null for no row.
  FCTaskControlInfos* GetTaskControlInfos(int32_t taskId);
  // True from the start of a run until its handler is gone.
  bool IsTaskRunning() const { return mTaskRunning; }

 protected:
  // A new handler of the category's class, or null for a category without one.
  virtual FCMorvaneTaskBlockHandler* NewCategoryHandler(int32_t category, int32_t taskId);

 private:
  // The sixteen generic task controls, in the order the window treats them.
  int32_t GenericControls(FCControl** controls) const;
  void EnableAllTaskControls();
  void HideAllTaskControls();
  // Selects the saved task's node, or its folder's, with every folder collapsed.
  void SelectSavedTask();
  void SetDescription(const char* text);

  bool mWindowShade = false;
  FCCategoryDefs mCategories;
  FCNumberSettingsProfiles mProfiles;
  FCMorvaneControls mControls;
  FCUI* mUI;
  int32_t mCurrentTask = 0;
  FCTaskControlInfos mTaskControlInfos[kMorvaneTaskCount];
  bool mTaskRunning = false;
};

#endif
