/*
 * Builds the pattern plug-in's task window, keeps one placement record per task, and routes each
 * window event to a short-lived handler for the selected task. CreateWindowControls creates the
 * controls and then records each task's layout through a temporary handler. Selecting a tree node
 * stores the previous task's control values, sets up the new task's values and lays out its
 * controls. Apply validates, stores and runs the selected task in an edit block, while
 * mTaskRunning keeps the category timer from starting another handler during the run. mCurrentTask
 * is the task whose values the shared controls hold.
 */
#include "fcmorvanewindow.h"

#include "fcbeamedgroupsblockhandler.h"
#include "fcchordsblockhandler.h"
#include "fcctrlcheckbox.h"
#include "fcctrldatalist.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcctrltree.h"
#include "fcdynamicsblockhandler.h"
#include "fcmorvanetaskblockhandler.h"
#include "fcnumberprofilesdlg.h"
#include "fcperformancenotationblockhandler.h"
#include "fcsequencesblockhandler.h"
#include "fcrespace.h"
#include "fctaskwindow.h"
#include "fcstring.h"
#include "fcui.h"
#include "morvanesettings.h"

namespace {

// The number of controls shared by all tasks, IDs 103 to 118; GenericControls and the layout
// arrays must all cover this many.
constexpr int32_t kGenericControlCount = 16;
// The order in which controls without a placement are hidden.
constexpr int16_t kHideOrder[kGenericControlCount] = {103, 105, 112, 114, 116, 104, 110, 113,
                                                      107, 108, 109, 106, 111, 115, 117, 118};
// Changing these refreshes the enabled states; typing in an edit does not.
constexpr int16_t kStateControls[] = {104, 110, 113, 107, 108, 109};
// The task's own button goes to the handler's HandleButton, while the tasks button and the tree
// are handled by the window itself.
constexpr int16_t kTaskButton = 118;
constexpr int16_t kTasksButton = 163;
constexpr int16_t kTree = 102;

// Command kinds given to the Apply and Close buttons in CreateWindowControls.
enum CommandKind : int32_t { kCommandOK = 1, kCommandClose = 2 };

}  // namespace

// Settings are loaded at construction, so SetupControls can read them once the controls exist.
FCMorvaneWindow::FCMorvaneWindow(FCUI* ui) : FCResourceWindow(kResourceID), mUI(ui) {
  LoadSettings(this);
}

FCMorvaneWindow::~FCMorvaneWindow() = default;

// Handlers attach to these controls, so RegisterTaskControls must come last, after every generic
// control exists.
void FCMorvaneWindow::CreateWindowControls() {
  FCMorvaneControls& c = mControls;
  c.apply = AddButton(1);
  c.close = AddButton(162);
  c.tasksLabel = AddStatic(101);
  c.tree = AddTree(kTree);
  c.description = AddStatic(122);
  c.label1 = AddStatic(103);
  c.popup1 = AddPopup(104);
  c.label2 = AddStatic(105);
  c.edit1 = AddEdit(106);
  c.check1 = AddCheckbox(107);
  c.check2 = AddCheckbox(108);
  c.check3 = AddCheckbox(109);
  c.popup2 = AddPopup(110);
  c.edit2 = AddEdit(111);
  c.label3 = AddStatic(112);
  c.popup3 = AddPopup(113);
  c.label4 = AddStatic(114);
  c.edit3 = AddEdit(115);
  c.label5 = AddStatic(116);
  c.dataList = AddDataList(117);
  c.taskButton = AddButton(kTaskButton);
  c.line = AddLine(121);
  c.respace = AddCheckbox(123);
  c.tasksButton = AddButton(kTasksButton);
  c.apply->SetCommandKind(kCommandOK);
  c.close->SetCommandKind(kCommandClose);
  RegisterTaskControls();
}

// Always writes all 16 pointers in ID order 103 to 118, but reports 0 until label1 exists, so
// callers treat an uncreated window as having no controls. The controls array must hold 16 slots.
int32_t FCMorvaneWindow::GenericControls(FCControl** controls) const {
  const FCMorvaneControls& c = mControls;
  FCControl* all[kGenericControlCount] = {c.label1, c.popup1, c.label2, c.edit1,  c.check1, c.check2,
                                          c.check3, c.popup2, c.edit2,  c.label3, c.popup3, c.label4,
                                          c.edit3,  c.label5, c.dataList, c.taskButton};
  for (int32_t i = 0; i < kGenericControlCount; ++i) controls[i] = all[i];
  return c.label1 ? kGenericControlCount : 0;
}

// Returns a new handler that the caller must delete, or null for a category with no handler,
// including 0.
FCMorvaneTaskBlockHandler* FCMorvaneWindow::NewCategoryHandler(int32_t category, int32_t taskId) {
  // Each task group's handler class joins here by its category as it is written.
  switch (category) {
    case 1: return new FCBeamedGroupsBlockHandler(taskId, GetUI(), this);
    case 2: return new FCChordsBlockHandler(taskId, GetUI(), this);
    case 3: return new FCDynamicsBlockHandler(taskId, GetUI(), this);
    case 4: return new FCSequencesBlockHandler(taskId, GetUI(), this);
    case 5: return new FCPerformanceNotationBlockHandler(taskId, GetUI(), this);
    default:
      return nullptr;
  }
}

// A task ID missing from kMorvaneTasks gets category 0 and so no handler; any handler returned
// already points at the window's controls.
FCMorvaneTaskBlockHandler* FCMorvaneWindow::CreateTaskHandler(int32_t taskId) {
  const FCTaskRow* row = kMorvaneTasks.FindTask(taskId);
  FCMorvaneTaskBlockHandler* handler = NewCategoryHandler(row ? row->category : 0, taskId);
  if (handler) handler->AttachControls(this);
  return handler;
}

// mTaskControlInfos is indexed by the task's position in kMorvaneTasks, the same position
// RegisterTaskControls fills; an unknown task gives null.
FCTaskControlInfos* FCMorvaneWindow::GetTaskControlInfos(int32_t taskId) {
  const int32_t index = kMorvaneTasks.TaskIndex(taskId);
  return index < 0 ? nullptr : &mTaskControlInfos[index];
}

// Each task's layout is recorded once, through a handler that lives only for that call; a task
// without a handler gets no placements recorded.
void FCMorvaneWindow::RegisterTaskControls() {
  for (int32_t i = 0; i < kMorvaneTasks.taskCount; ++i) {
    FCMorvaneTaskBlockHandler* handler = CreateTaskHandler(kMorvaneTasks.tasks[i].id);
    if (!handler) continue;
    handler->RegisterControls(&mTaskControlInfos[i]);
    delete handler;
  }
}

void FCMorvaneWindow::FillTaskTree() { ::FillTaskTree(mControls.tree, kMorvaneTasks); }

void FCMorvaneWindow::EnableAllTaskControls() {
  FCControl* controls[kGenericControlCount];
  SetControlsEnabled(controls, GenericControls(controls), true);
}

void FCMorvaneWindow::HideAllTaskControls() {
  FCControl* controls[kGenericControlCount];
  SetControlsVisible(controls, GenericControls(controls), false);
}

// Everything is enabled first, then the handler turns off what the task's current choices rule
// out; with no handler, all controls stay enabled.
void FCMorvaneWindow::RefreshControlStates(int32_t taskId) {
  EnableAllTaskControls();
  if (FCMorvaneTaskBlockHandler* handler = CreateTaskHandler(taskId)) {
    handler->UpdateControlStates();
    delete handler;
  }
}

// States are refreshed even when the task has no layout or the separator line is missing; in that
// case nothing is moved. The controls go to LayoutTaskArea in kHideOrder rather than ID order.
void FCMorvaneWindow::ShowTaskControls(int32_t taskId) {
  RefreshControlStates(taskId);
  FCTaskControlInfos* infos = GetTaskControlInfos(taskId);
  if (!infos || !mControls.line) return;
  FCControl* controls[kGenericControlCount];
  for (int32_t i = 0; i < kGenericControlCount; ++i) controls[i] = FindControl(kHideOrder[i]);
  LayoutTaskArea(this, infos, mControls.tasksLabel, mControls.line, controls, kGenericControlCount);
  for (FCCtrlStatic* label : {mControls.label1, mControls.label2, mControls.label3, mControls.label4, mControls.label5}) {
    label->Redraw();
  }
}

void FCMorvaneWindow::SetDescription(const char* text) {
  FCString description;
  description.SetCStr(text);
  mControls.description->SetText(&description);
}

void FCMorvaneWindow::OnTaskSelectionChanged() {
  if (!mControls.tree) return;
  // All tasks share the generic controls, so the leaving task's values must be stored before the
  // next task's SetupControls overwrites them.
  if (mCurrentTask != 0) {
    if (FCMorvaneTaskBlockHandler* handler = CreateTaskHandler(mCurrentTask)) {
      handler->StoreControls();
      delete handler;
    }
  }
  FCTreeNode* node = mControls.tree->GetSelectedNode();
  // A node's user value is either a task ID or a category ID; with no selection it is 0.
  const auto value = static_cast<int32_t>(node ? node->GetUserValue() : 0);
  if (const FCTaskRow* task = kMorvaneTasks.FindTask(value)) {
    if (FCMorvaneTaskBlockHandler* handler = CreateTaskHandler(value)) {
      handler->SetupControls();
      delete handler;
      ShowTaskControls(value);
    } else {
      HideAllTaskControls();
    }
    // Runs again after ShowTaskControls, and also covers a task without a handler, whose controls
    // end up hidden and enabled.
    RefreshControlStates(value);
    SetDescription(task->description);
    // mCurrentTask changes only when a task is chosen. Selecting a category leaves it on the last
    // task, whose values are then stored again on the next change.
    mCurrentTask = value;
    return;
  }
  // A category shows its description and an empty selection shows none; both hide every task
  // control.
  const FCTaskCategoryRow* category = node ? kMorvaneTasks.FindCategory(value) : nullptr;
  SetDescription(category ? category->description : "");
  HideAllTaskControls();
}

void FCMorvaneWindow::CheckCategoryChanges() {
  // The handler hears only of changes that UpdateCategoryDefs reports.
  if (!UpdateCategoryDefs(&mCategories)) return;
  if (FCMorvaneTaskBlockHandler* handler = CreateTaskHandler(mCurrentTask)) {
    handler->CategoriesChanged(&mCategories);
    delete handler;
  }
}

void FCMorvaneWindow::OnTimer(int32_t id) {
  // A message box inside a running task pumps the timer; no second handler may start then.
  if ((id & 0xFFFF) == kCategoryTimer && !mTaskRunning) CheckCategoryChanges();
}

void FCMorvaneWindow::SelectSavedTask() {
  // A saved task that has no node leaves the tree's selection unchanged.
  if (FCTreeNode* node = FindSavedTaskNode(mControls.tree, GetSettingInt(MorvaneSetting::Task))) {
    mControls.tree->SelectNode(node);
  }
  mControls.respace->SetCheck(GetSettingBool(MorvaneSetting::RespaceIfNecessary) ? 1 : 0);
}

void FCMorvaneWindow::OnInit() {
  FCResourceWindow::OnInit();
  mWindowShade = ReadWindowShadeOption();
  // mSaveProfiles records whether the store gave the profiles; when it did not, the default
  // profile added below is not saved at close.
  mSaveProfiles = mProfiles.LoadFromStore();
  if (mProfiles.GetCount() == 0) {
    auto* profile = new FCNumberSettingsProfile;
    FCString name("Default Profile");
    profile->SetName(&name);
    mProfiles.Add(profile);
  }
  mControls.dataList->EnableCheckBoxes();
  FillTaskTree();
  // Categories are checked before the saved task is selected. States are refreshed for that
  // selection before OnTaskSelectionChanged sets up the task's controls.
  CheckCategoryChanges();
  SelectSavedTask();
  FCTreeNode* selected = mControls.tree->GetSelectedNode();
  RefreshControlStates(static_cast<int32_t>(selected ? selected->GetUserValue() : 0));
  OnTaskSelectionChanged();
  SetTaskWindowTrackingLimits(this);
  RestorePlacement();
  // The category timer starts only when the dialog has a handle; OnTimer then polls for category
  // changes.
  if (HWND dialog = GetDialogHandle()) SetTimer(dialog, kCategoryTimer, kCategoryTimerMilliseconds, nullptr);
}

void FCMorvaneWindow::CloseWindow() {
  // Profiles the store held but could not give are never written over.
  if (mSaveProfiles) mProfiles.SaveToStore();
  RememberPlacement();
  FCTreeNode* node = mControls.tree ? mControls.tree->GetSelectedNode() : nullptr;
  const auto value = static_cast<int32_t>(node ? node->GetUserValue() : 0);
  // Negative or missing selections are saved as 0.
  SetSettingInt(MorvaneSetting::Task, value > 0 ? value : 0);
  mCurrentTask = 0;
  if (mControls.respace) SetSettingBool(MorvaneSetting::RespaceIfNecessary, mControls.respace->GetCheck() != 0);
  FCResourceWindow::CloseWindow();
}

// Each handler call uses its own short-lived handler. The first reports the edited profiles
// together with the handler's current index, which it may change, whatever the dialog result. The
// second runs only for OK-and-use, and switches to the editor's selected profile.
void FCMorvaneWindow::OpenNumberProfileEditor(int32_t selectedIndex) {
  FCNumberProfilesDlg editor(mUI, &mProfiles, selectedIndex);
  editor.CreateControls();
  const int32_t result = editor.ShowModal(GetDialogHandle());
  if (FCMorvaneTaskBlockHandler* handler = CreateTaskHandler(mCurrentTask)) {
    int32_t index = handler->GetProfileIndex();
    handler->ProfilesEdited(&mProfiles, &index);
    delete handler;
  }
  if (result == FCNumberProfilesDlg::kResultOKAndUse) {
    if (FCMorvaneTaskBlockHandler* handler = CreateTaskHandler(mCurrentTask)) {
      int32_t index = editor.GetSelectedIndex();
      handler->UseProfile(&index);
      delete handler;
    }
  }
}

bool FCMorvaneWindow::OnCommand(FCControl* control) {
  if (!control) return false;
  const int16_t id = control->GetControlID();
  // These IDs refresh the states for mCurrentTask and report the command as handled.
  if (IsControlIdIn(kStateControls, id)) {
    RefreshControlStates(mCurrentTask);
    return true;
  }
  if (id == kTaskButton) {
    if (FCMorvaneTaskBlockHandler* handler = CreateTaskHandler(mCurrentTask)) {
      handler->HandleButton(control);
      delete handler;
    }
    return true;
  }
  // Selects the first top-level node when none is selected, then focuses the tree; unlike the
  // other handled commands, this returns false.
  if (id == kTasksButton) {
    FCCtrlTree* tree = mControls.tree;
    if (!tree->GetSelectedNode() && tree->GetRoot()->GetCount() > 0) tree->SelectNode(tree->GetRoot()->GetChildAt(0));
    tree->SetFocus();
    return false;
  }
  if (id == kTree) {
    OnTaskSelectionChanged();
    return true;
  }
  return false;
}

void FCMorvaneWindow::OnActivate(bool active) { FollowWindowShade(this, mWindowShade, active); }

void FCMorvaneWindow::OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) {
  // The size changes are passed on as float deltas; the tasks label grows only in width, never in
  // height.
  const auto dx = static_cast<float>(newWidth - oldWidth);
  const auto dy = static_cast<float>(newHeight - oldHeight);
  StartDeferredLayout(this);
  FCMorvaneControls& c = mControls;
  c.tasksLabel->ResizeBy(dx, 0);
  FCControl* controls[kGenericControlCount];
  const int32_t count = GenericControls(controls);
  ResizeTaskWindow(this, {c.tree, c.description, c.apply, c.close, c.respace, c.line, controls, count}, dx, dy);
}

void FCMorvaneWindow::Apply() {
  FCTreeNode* node = mControls.tree ? mControls.tree->GetSelectedNode() : nullptr;
  // Only a selected task node can run; a category or an empty selection just beeps.
  const FCTaskRow* task = node ? kMorvaneTasks.FindTask(static_cast<int32_t>(node->GetUserValue())) : nullptr;
  if (!task) {
    WarningBeep();
    return;
  }
  FCMorvaneTaskBlockHandler* handler = CreateTaskHandler(task->id);
  if (!handler) return;
  // Set before Validate, because a message box there can pump the timer. It is cleared only after
  // the handler is deleted.
  mTaskRunning = true;
  // Controls are stored only when validation passes, so a refused run leaves the settings as they
  // were.
  if (handler->Validate()) {
    handler->StoreControls();
    SetSettingBool(MorvaneSetting::RespaceIfNecessary, mControls.respace->GetCheck() != 0);
    FCString name;
    name.SetCStr(task->name);
    // On success the document is redrawn; on failure a beep sounds and the run is reported with
    // this handler and the task name.
    if (RunInEditBlock(handler, &name)) {
      if (mUI) mUI->RedrawDocument();
    } else {
      WarningBeep();
      ReportRunWithoutEditBlock(mUI, *handler, task->name);
    }
  }
  delete handler;
  mTaskRunning = false;
}
