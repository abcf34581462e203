// FCOstrelWindow: the measure number plug-in's one window, a modeless dialog with a tree of
// task categories and tasks, the selected task's description under it, and thirteen generic
// controls that every task relabels and places through its handler. It runs no timer.
#ifndef QV_FCOSTRELWINDOW_H
#define QV_FCOSTRELWINDOW_H

#include <cstdint>

#include "fcostreltaskblockhandler.h"
#include "fcresourcewindow.h"
#include "fctaskcontrolinfo.h"
#include "ostreltasks.h"

class FCCtrlButton;
class FCCtrlLine;
class FCCtrlStatic;
class FCCtrlTree;
class FCUI;

class FCOstrelWindow : public FCResourceWindow {
 public:
  static constexpr int32_t kResourceID = 20128;
  static constexpr int32_t kGenericControlCount = 13;

  // Reads the settings file into the task settings and the saved placement.
  explicit FCOstrelWindow(FCUI* ui);

  const char* ClassName() const override { return "FCOstrelWindow"; }
  void OnInit() override;
  // Records the placement and the selected tree node; settings are written at terminate.
  void CloseWindow() override;
  // The "Apply" button; the window stays open.
  void OnOK() override { Apply(); }
  bool OnCommand(FCControl* control) override;
  void OnActivate(bool active) override;
  void OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) override;

  // Makes the control objects, once after construction, and the tasks' placement records.
  void CreateWindowControls();
  void RegisterTaskControls();
  // A new handler of the task's category with the generic controls; null for an id that is no
  // task. The caller deletes it.
  FCOstrelTaskBlockHandler* CreateTaskHandler(int32_t taskId);

  void FillTaskTree();
  // Selects the node that carries the saved task value, with every folder collapsed; nothing
  // for a value that no node carries.
  void SelectCurrentTaskNode();
  // Stores the controls of the task shown, then shows the selected task's controls and
  // description, or a category's description.
  void ShowSelectedTask();
  void LayoutTaskControls(int32_t taskId);
  void EnableAllTaskControls();
  void HideTaskControls();
  // Runs the task selected in the tree inside one edit block named after it.
  void Apply();
  void LoadWindowShadeOption();

  FCUI* GetUI() const { return mUI; }
  int32_t GetShownTask() const { return mShownTask; }
  bool GetWindowShade() const { return mWindowShade; }

 private:
  // The generic controls; 0 before the controls are made.
  int32_t GenericControls(FCControl** controls) const;

  FCCtrlButton* mApply = nullptr;
  FCCtrlButton* mClose = nullptr;
  FCCtrlStatic* mTasksLabel = nullptr;
  FCCtrlTree* mTree = nullptr;
  FCOstrelTaskControls mGeneric;
  FCCtrlLine* mLine = nullptr;  // 116: the task area's width and bottom
  FCCtrlStatic* mDescription = nullptr;
  FCUI* mUI;
  int32_t mShownTask = 0;
  bool mWindowShade = false;
  bool mFillingTree = false;
  FCTaskControlInfos mTaskControlInfos[kOstrelTaskCount];
};

#endif
