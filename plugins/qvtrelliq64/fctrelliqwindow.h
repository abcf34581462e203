// FCTrelliqWindow: the staff polyphony plug-in's one window, a modeless dialog. On its left the
// user picks a task in a tree of categories or, in macro-friendly mode, in two popups; on its
// right the selected task's handler captions, fills, places and reads 18 generic controls;
// "Apply" runs the task on the selection inside one edit block named after it.
#ifndef QV_FCTRELLIQWINDOW_H
#define QV_FCTRELLIQWINDOW_H

#include <cstdint>

#include "fcpercussionnotetype.h"
#include "fcresourcewindow.h"
#include "fctaskcontainer.h"
#include "fctaskcontrolinfo.h"
#include "fctrelliqtaskblockhandler.h"
#include "trelliqtasks.h"

class FCCtrlButton;
class FCCtrlCheckbox;
class FCCtrlLine;
class FCCtrlPopup;
class FCCtrlStatic;
class FCCtrlTree;
class FCUI;

// The window's controls, by the ids of dialog 20128.
struct FCTrelliqControls {
  FCCtrlButton* apply = nullptr;          // 1
  FCCtrlButton* close = nullptr;          // 162
  FCCtrlStatic* tasksLabel = nullptr;     // 101
  FCCtrlTree* tree = nullptr;             // 102
  FCCtrlPopup* categoryPopup = nullptr;   // 125
  FCCtrlPopup* taskPopup = nullptr;       // 126
  FCCtrlLine* separator = nullptr;        // 127
  FCCtrlStatic* description = nullptr;    // 122
  FCTrelliqTaskControls task;             // the 18 generic controls
  FCCtrlLine* taskArea = nullptr;         // 121: marks the task area
  FCCtrlCheckbox* respace = nullptr;      // 123
  FCCtrlButton* tasksButton = nullptr;    // 163, off-screen
};

class FCTrelliqWindow : public FCResourceWindow {
 public:
  static constexpr int32_t kResourceID = 20128;

  explicit FCTrelliqWindow(FCUI* ui);
  ~FCTrelliqWindow() override;

  void CloseWindow() override;
  void OnInit() override;
  // The "Apply" button.
  void OnOK() override;
  bool OnCommand(FCControl* control) override;
  void OnActivate(bool active) override;
  void OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) override;

  // Binds the control objects, registers every task's placements and loads the percussion note
  // types; once after construction.
  void CreateWindowControls();
  // A new handler for the task with the generic controls, or null; the caller deletes it.
  FCTrelliqTaskBlockHandler* CreateTaskHandler(int32_t taskId);
  // Runs the selected task on the selection.
  void Apply();

  const FCTrelliqControls& GetControls() const { return mControls; }
  FCUI* GetUI() const { return mUI; }
  int32_t GetCurrentTask() const { return mCurrentTask; }
  bool GetWindowShade() const { return mWindowShade; }
  bool GetMacroFriendly() const { return mMacroFriendly; }
  FCTaskContainerCollection* GetTaskContainers() { return &mContainers; }
  FCPercussionNoteTypes* GetNoteTypes() { return &mNoteTypes; }
  // The row of the selected task in the task table; -1 for none.
  int32_t GetSelectedTaskIndex();
  // The row of the selected category in the category table; -1 for none.
  int32_t GetSelectedCategoryIndex();
  // Shows the selection's task (or its category's description), storing the task on show first.
  void ShowSelectedTask();

 private:
  void RegisterTaskControls();
  void LoadDisplayOptions();
  void AddTaskContainers();
  void FillTaskTree();
  void FillCategoryPopup();
  // Popup 126 with the tasks of popup 125's category; true when it was filled.
  bool FillTaskPopup(bool force);
  void OnTaskPopupChanged();
  void SelectSavedTask();
  // The container of popup 125's selection; null for none.
  FCTaskContainer* GetSelectedContainer();
  void LayoutTaskControls(int32_t taskId);
  void EnableAllTaskControls();
  void HideTaskControls();
  void RefreshControlStates(int32_t taskId);
  void SetDescription(const char* text);
  // Records the placement, the task to select next time and the respace choice.
  void RememberChoices();

  FCTaskContainerCollection mContainers;
  bool mWindowShade = false;
  bool mPercussionListStale = false;
  bool mMacroFriendly = false;
  FCTrelliqControls mControls;
  FCPercussionNoteTypes mNoteTypes;
  FCUI* mUI;
  int32_t mCurrentTask = 0;
  FCTaskControlInfos mTaskControlInfos[kTrelliqTaskCount];
  // The category index whose tasks popup 126 shows; -1 before the first.
  int32_t mTaskPopupCategory = -1;
};

#endif
