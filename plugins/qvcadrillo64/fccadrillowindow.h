// FCCadrilloWindow: the meter and rhythm plug-in's one window, a modeless dialog with a tree
// of task groups and tasks, the selected task's description and example, an option panel of
// generic controls that every task relabels and arranges through its handler, and the
// "Respace if necessary", "Apply" and "Close" controls along the bottom. It runs no timer.
#ifndef QV_FCCADRILLOWINDOW_H
#define QV_FCCADRILLOWINDOW_H

#include <cstdint>

#include "cadrillotasks.h"
#include "fcmetertaskblockhandler.h"
#include "fcresourcewindow.h"
#include "fctaskcontrolinfo.h"

class FCCtrlButton;
class FCCtrlLine;
class FCCtrlTree;
class FCUI;

// The window's controls, by the ids of dialog 20128.
struct FCCadrilloControls {
  FCCtrlButton* apply = nullptr;         // 1
  FCCtrlButton* close = nullptr;         // 2
  FCCtrlStatic* tasksLabel = nullptr;    // 101
  FCCtrlTree* tree = nullptr;            // 102
  FCMeterTaskControls generic;           // 103-115
  FCCtrlLine* line = nullptr;            // 121: the separator under the option panel
  FCCtrlStatic* description = nullptr;   // 127
  FCCtrlStatic* exampleLabel = nullptr;  // 128
  FCCtrlStatic* example = nullptr;       // 129
  FCCtrlCheckbox* respace = nullptr;     // 130
};

class FCCadrilloWindow : public FCResourceWindow {
 public:
  static constexpr int32_t kResourceID = 20128;

  // Reads the settings file into the settings record and the saved placement.
  explicit FCCadrilloWindow(FCUI* ui);
  ~FCCadrilloWindow() override;

  void CloseWindow() override;
  void OnInit() override;
  // The "Apply" button; the window stays open.
  void OnOK() override { Apply(); }
  bool OnCommand(FCControl* control) override;
  void OnActivate(bool active) override;
  void OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) override;

  // Makes the control objects, once after construction, and the tasks' placement records.
  void CreateWindowControls();
  void RegisterTaskControls();
  // A new handler of the task's group with the generic controls, or null for no task or a
  // group without a handler. The caller deletes it.
  FCMeterTaskBlockHandler* CreateTaskHandler(int32_t taskId);

  void FillTaskTree();
  // Selects the node that carries the value, with every folder collapsed; nothing for 0 or a
  // value no node carries.
  void SelectTaskNode(int32_t taskId);
  void OnTaskSelected();
  void ShowTaskControls(int32_t taskId);
  void HideTaskControls();
  void RefreshControlStates(int32_t taskId);
  // Apply is enabled while the host's selection is not empty.
  void RefreshApplyState();
  // Runs the task selected in the tree inside one edit block named after it.
  void Apply();
  void LoadWindowShadeOption();
  // The check of a meter conversion before its edit block (groups 1 and 2): a check-only run
  // in an edit block of its own that is always cancelled; measures that cannot be converted
  // are told, and the user may convert the others. False stops the Apply.
  virtual bool ConfirmMeterConversion(const FCTaskRow& task);

  const FCCadrilloControls& GetControls() const { return mControls; }
  FCUI* GetUI() const { return mUI; }
  int32_t GetShownTask() const { return mShownTask; }
  bool GetWindowShade() const { return mWindowShade; }

 protected:
  // A new handler of the group's class, or null for a group without one.
  virtual FCMeterTaskBlockHandler* NewGroupHandler(int32_t group, int32_t taskId);

 private:
  // The 13 generic controls in the order the window hides them.
  int32_t GenericControls(FCControl** controls) const;
  // The task id the selected node carries; 0 for no node or a group folder.
  int32_t SelectedTask() const;
  void SetStaticText(FCCtrlStatic* control, const char* text);
  // The two error boxes of Apply: false when the task cannot run on this view or selection.
  bool CheckViewAndSelection(const FCTaskRow& task);

  bool mWindowShade = false;
  FCCadrilloControls mControls;
  FCUI* mUI;
  int32_t mShownTask = 0;
  FCTaskControlInfos mTaskControlInfos[kCadrilloTaskCount];
};

#endif
