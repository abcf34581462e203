/*
 * Runs the measure number plug-in's task window: it builds the controls, fills the task tree,
 * shows the selected task's controls and runs that task on Apply. Each handler lives for one step
 * only: it is made for the task's category with a copy of the generic control pointers, used once
 * and deleted. mShownTask names the task whose values the shared generic controls hold, so those
 * values are stored before another task's setup overwrites them.
 */
#include "fcostrelwindow.h"

#include "fcappearanceblockhandler.h"
#include "fccontrol.h"
#include "fcctrlcheckbox.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcctrltree.h"
#include "fcdiagnosticsblockhandler.h"
#include "fcmanualeditsblockhandler.h"
#include "fcmusicregion.h"
#include "fcregionsblockhandler.h"
#include "fcrespace.h"
#include "fcstring.h"
#include "fctaskwindow.h"
#include "fcui.h"
#include "ostrelsettings.h"

namespace {

constexpr int16_t kTree = 102;
// Changing these may change what the task's other controls mean.
constexpr int16_t kStateControls[] = {104, 107, 108, 109, 110, 113};

enum CommandKind : int32_t { kCommandOK = 1, kCommandClose = 2 };

}  // namespace

FCOstrelWindow::FCOstrelWindow(FCUI* ui) : FCResourceWindow(kResourceID), mUI(ui) { LoadSettings(this); }

// The generic controls must exist before RegisterTaskControls runs: each handler copies mGeneric
// when it is made, so one made earlier would hold only null pointers.
void FCOstrelWindow::CreateWindowControls() {
  FCOstrelTaskControls& g = mGeneric;
  mApply = AddButton(1);
  mApply->SetCommandKind(kCommandOK);
  mClose = AddButton(2);
  mClose->SetCommandKind(kCommandClose);
  mTasksLabel = AddStatic(101);
  mTree = AddTree(kTree);
  mDescription = AddStatic(119);
  g.static103 = AddStatic(103);
  g.popup104 = AddPopup(104);
  g.static105 = AddStatic(105);
  g.edit106 = AddEdit(106);
  g.check107 = AddCheckbox(107);
  g.check108 = AddCheckbox(108);
  g.check109 = AddCheckbox(109);
  g.popup110 = AddPopup(110);
  g.edit111 = AddEdit(111);
  g.static112 = AddStatic(112);
  g.popup113 = AddPopup(113);
  g.static114 = AddStatic(114);
  g.edit115 = AddEdit(115);
  mLine = AddLine(116);
  RegisterTaskControls();
}

int32_t FCOstrelWindow::GenericControls(FCControl** controls) const {
  const FCOstrelTaskControls& g = mGeneric;
  FCControl* all[kGenericControlCount] = {g.static103, g.popup104, g.static105, g.edit106, g.check107,
                                          g.check108,  g.check109, g.popup110,  g.edit111, g.static112,
                                          g.popup113,  g.static114, g.edit115};
  for (int32_t i = 0; i < kGenericControlCount; ++i) controls[i] = all[i];
  // static103 is made together with the others, so a null one means none exist yet and callers get
  // a count of 0.
  return g.static103 ? kGenericControlCount : 0;
}

// The task row's category, not the id itself, picks the handler class.
FCOstrelTaskBlockHandler* FCOstrelWindow::CreateTaskHandler(int32_t taskId) {
  const FCTaskRow* row = kOstrelTasks.FindTask(taskId);
  if (!row) return nullptr;
  switch (row->category) {
    case kRegionsCategory: return new FCRegionsBlockHandler(taskId, mUI, mGeneric);
    case kManualEditsCategory: return new FCManualEditsBlockHandler(taskId, mUI, mGeneric);
    case kPositionsCategory: return new FCPositionsBlockHandler(taskId, mUI, mGeneric);
    case kAppearanceCategory: return new FCAppearanceBlockHandler(taskId, mUI, mGeneric);
    case kDiagnosticsCategory: return new FCDiagnosticsBlockHandler(taskId, mUI, mGeneric);
    default: return nullptr;
  }
}

// Record i belongs to task i of the table, and LayoutTaskControls finds it again through
// TaskIndex; a task whose category has no handler registers nothing.
void FCOstrelWindow::RegisterTaskControls() {
  for (int32_t i = 0; i < kOstrelTasks.taskCount; ++i) {
    FCOstrelTaskBlockHandler* handler = CreateTaskHandler(kOstrelTasks.tasks[i].id);
    if (!handler) continue;
    handler->RegisterControls(&mTaskControlInfos[i]);
    delete handler;
  }
}

void FCOstrelWindow::FillTaskTree() { ::FillTaskTree(mTree, kOstrelTasks); }

void FCOstrelWindow::SelectCurrentTaskNode() {
  if (FCTreeNode* node = FindSavedTaskNode(mTree, GetTaskSetting(TaskSetting::Task))) mTree->SelectNode(node);
}

void FCOstrelWindow::EnableAllTaskControls() {
  FCControl* controls[kGenericControlCount];
  SetControlsEnabled(controls, GenericControls(controls), true);
}

void FCOstrelWindow::HideTaskControls() {
  FCControl* controls[kGenericControlCount];
  SetControlsVisible(controls, GenericControls(controls), false);
}

// Enabling every control first clears what a previous task disabled; the handler then disables
// only what its own choices rule out, before the record places the controls.
void FCOstrelWindow::LayoutTaskControls(int32_t taskId) {
  EnableAllTaskControls();
  if (FCOstrelTaskBlockHandler* handler = CreateTaskHandler(taskId)) {
    handler->UpdateControlStates();
    delete handler;
  }
  const int32_t index = kOstrelTasks.TaskIndex(taskId);
  // A task with no placement record keeps its control states but is not laid out.
  if (index < 0) return;
  FCControl* controls[kGenericControlCount];
  const int32_t count = GenericControls(controls);
  LayoutTaskArea(this, &mTaskControlInfos[index], mTasksLabel, mLine, controls, count);
  for (FCCtrlStatic* label : {mGeneric.static103, mGeneric.static105, mGeneric.static112, mGeneric.static114}) {
    label->Redraw();
  }
}

void FCOstrelWindow::ShowSelectedTask() {
  if (!mTree) return;
  // The shown task's values are stored before the new task's setup, since both use the same
  // controls: going from an offset of 5 to a task that shows a start number of 1 would otherwise
  // lose the 5.
  if (mShownTask != 0) {
    if (FCOstrelTaskBlockHandler* handler = CreateTaskHandler(mShownTask)) {
      handler->StoreControls();
      delete handler;
    }
  }
  FCTreeNode* node = mTree->GetSelectedNode();
  // A node's user value is either a task id or a category id; it is looked up as a task first.
  const auto value = static_cast<int32_t>(node ? node->GetUserValue() : 0);
  if (const FCTaskRow* task = node ? kOstrelTasks.FindTask(value) : nullptr) {
    if (FCOstrelTaskBlockHandler* handler = CreateTaskHandler(value)) {
      handler->SetupControls();
      delete handler;
      LayoutTaskControls(value);
    } else {
      HideTaskControls();
    }
    SetControlCaption(mDescription, task->description);
    // Only a task becomes the shown one; selecting a category keeps the last task, whose values
    // stay in the hidden controls.
    mShownTask = value;
    return;
  }
  const FCTaskCategoryRow* category = node ? kOstrelTasks.FindCategory(value) : nullptr;
  SetControlCaption(mDescription, category ? category->description : "");
  HideTaskControls();
}

void FCOstrelWindow::LoadWindowShadeOption() { mWindowShade = ReadWindowShadeOption(); }

void FCOstrelWindow::OnInit() {
  LoadWindowShadeOption();
  FCResourceWindow::OnInit();
  // The tree tells of the selection it is given here; the task is shown once, below.
  mFillingTree = true;
  FillTaskTree();
  SelectCurrentTaskNode();
  mFillingTree = false;
  ShowSelectedTask();
  SetTaskWindowTrackingLimits(this);
  RestorePlacement();
}

void FCOstrelWindow::CloseWindow() {
  RememberPlacement();
  FCTreeNode* node = mTree ? mTree->GetSelectedNode() : nullptr;
  const auto value = static_cast<int32_t>(node ? node->GetUserValue() : 0);
  // The selected node's value becomes the saved task that SelectCurrentTaskNode reads on the next
  // open; a value of zero or below is saved as 0.
  SetTaskSetting(TaskSetting::Task, value > 0 ? value : 0);
  // With no task shown, the next ShowSelectedTask stores nothing before it sets up the controls.
  mShownTask = 0;
  FCResourceWindow::CloseWindow();
}

bool FCOstrelWindow::OnCommand(FCControl* control) {
  if (!control) return false;
  const int16_t id = control->GetControlID();
  if (id == kTree) {
    if (!mFillingTree) ShowSelectedTask();
    return true;
  }
  // Other commands return false to the base window; a changed state control re-enables everything,
  // and the shown task's handler then disables again.
  if (!IsControlIdIn(kStateControls, id)) return false;
  EnableAllTaskControls();
  if (FCOstrelTaskBlockHandler* handler = CreateTaskHandler(mShownTask)) {
    handler->UpdateControlStates();
    delete handler;
  }
  return true;
}

void FCOstrelWindow::OnActivate(bool active) { FollowWindowShade(this, mWindowShade, active); }

void FCOstrelWindow::OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) {
  const auto dx = static_cast<float>(newWidth - oldWidth);
  const auto dy = static_cast<float>(newHeight - oldHeight);
  StartDeferredLayout(this);
  FCControl* controls[kGenericControlCount];
  const int32_t count = GenericControls(controls);
  ResizeTaskWindow(this, {mTree, mDescription, mApply, mClose, nullptr, mLine, controls, count}, dx, dy);
}

void FCOstrelWindow::Apply() {
  FCTreeNode* node = mTree ? mTree->GetSelectedNode() : nullptr;
  const FCTaskRow* task = node ? kOstrelTasks.FindTask(static_cast<int32_t>(node->GetUserValue())) : nullptr;
  // A category node, or no selected node at all, has no task: Apply beeps and does nothing.
  if (!task) {
    WarningBeep();
    return;
  }
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  if (selection.IsEmpty()) {
    ShowNoRegionSelectedError(mUI);
    return;
  }
  FCOstrelTaskBlockHandler* handler = CreateTaskHandler(task->id);
  if (!handler) return;
  // The controls are stored only after Validate passes and before the edit block opens, so that
  // Execute reads the values on screen.
  if (handler->Validate()) {
    handler->StoreControls();
    FCString name(task->name);
    StoreEditBlockName(&name);
    if (RunInEditBlock(handler, &name)) {
      RedrawSelectedRegion();
    } else if (task->category != kDiagnosticsCategory) {
      // The diagnostics tasks have told the user in their own boxes.
      WarningBeep();
      ReportRunWithoutEditBlock(mUI, *handler, task->name);
    }
  }
  // The handler is deleted on every path that made one, including a failed Validate.
  delete handler;
}
