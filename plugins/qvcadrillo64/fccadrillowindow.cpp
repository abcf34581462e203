/*
 * Runs the plug-in's dialog: a task tree, generic controls that each task reuses with its own
 * placement, captions and meaning, and buttons that apply a task to the selection. Task handlers
 * are built from the selected row's group for one action and deleted right after. What persists
 * between actions lives in the controls, in mTaskControlInfos and in the settings record.
 * Selecting a task stores the controls of the task shown before, then fills and lays out the
 * controls for the new one. Apply validates and stores, may ask the user first for meter tasks,
 * then runs the handler in an edit block.
 */
#include "fccadrillowindow.h"

#include "cadrillosettings.h"
#include "fccontentsblockhandler.h"
#include "fcctrlcheckbox.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcctrltree.h"
#include "fcmeasuregroupsblockhandler.h"
#include "fcmusicregion.h"
#include "fcpart.h"
#include "fcrespace.h"
#include "fcrhythmblockhandler.h"
#include "fcstring.h"
#include "fctaskwindow.h"
#include "fctransformmeterblockhandler.h"
#include "fctupletsblockhandler.h"
#include "fcui.h"

namespace {

// ShowTaskControls looks the controls up by id in kHideOrder's order and hands them to
// LayoutTaskArea.
constexpr int32_t kGenericControlCount = 13;
// The order in which controls without a placement are hidden.
constexpr int16_t kHideOrder[kGenericControlCount] = {103, 105, 111, 113, 104, 110, 112, 114, 106, 107, 108, 109, 115};
constexpr int16_t kTree = 102;
// Changing these may change what the task's other controls mean.
constexpr int16_t kStateControls[] = {104, 106, 107, 108, 109};
// The host's end position of a selection that reaches the end of its last measure.
constexpr int32_t kEndOfMeasure = 0x7FFFFFFF;

// The task groups; the two meter groups share one handler class, the others have one each.
constexpr int32_t kRelativeMeterGroup = 1;
// These values must match the group ids of the task table, since NewGroupHandler switches on a
// row's category.
constexpr int32_t kCompoundMeterGroup = 2;
constexpr int32_t kContentsGroup = 3;
constexpr int32_t kRhythmGroup = 4;
constexpr int32_t kMeasureGroupsGroup = 5;
constexpr int32_t kTupletsGroup = 6;

enum CommandKind : int32_t { kCommandOK = 1, kCommandClose = 2 };

}  // namespace

// Settings are loaded as the window is constructed, before any control exists, so that OnInit can
// select the saved task.
FCCadrilloWindow::FCCadrilloWindow(FCUI* ui) : FCResourceWindow(kResourceID), mUI(ui) { LoadSettings(this); }

FCCadrilloWindow::~FCCadrilloWindow() = default;

void FCCadrilloWindow::CreateWindowControls() {
  FCCadrilloControls& c = mControls;
  FCMeterTaskControls& g = c.generic;
  c.apply = AddButton(1);
  c.apply->SetCommandKind(kCommandOK);
  c.close = AddButton(2);
  c.close->SetCommandKind(kCommandClose);
  c.tasksLabel = AddStatic(101);
  c.tree = AddTree(kTree);
  g.static103 = AddStatic(103);
  g.static105 = AddStatic(105);
  g.static111 = AddStatic(111);
  g.static113 = AddStatic(113);
  g.check106 = AddCheckbox(106);
  g.check107 = AddCheckbox(107);
  g.check108 = AddCheckbox(108);
  g.check109 = AddCheckbox(109);
  g.popup104 = AddPopup(104);
  g.popup110 = AddPopup(110);
  g.popup112 = AddPopup(112);
  g.popup114 = AddPopup(114);
  g.edit115 = AddEdit(115);
  c.line = AddLine(121);
  c.description = AddStatic(127);
  c.exampleLabel = AddStatic(128);
  c.example = AddStatic(129);
  c.respace = AddCheckbox(130);
  // Task controls are registered last: each handler is built from mControls.generic, so every
  // generic control must exist first.
  RegisterTaskControls();
}

int32_t FCCadrilloWindow::GenericControls(FCControl** controls) const {
  const FCMeterTaskControls& g = mControls.generic;
  FCControl* all[kGenericControlCount] = {g.static103, g.static105, g.static111, g.static113, g.popup104,
                                          g.popup110,  g.popup112,  g.popup114,  g.check106,  g.check107,
                                          g.check108,  g.check109,  g.edit115};
  for (int32_t i = 0; i < kGenericControlCount; ++i) controls[i] = all[i];
  // Before CreateWindowControls has run, the pointers are null, and the count of 0 makes callers
  // loop over none of them.
  return g.static103 ? kGenericControlCount : 0;
}

// The caller owns the handler and deletes it. A group that no handler class serves gives null.
FCMeterTaskBlockHandler* FCCadrilloWindow::NewGroupHandler(int32_t group, int32_t taskId) {
  switch (group) {
    case kRelativeMeterGroup:
    case kCompoundMeterGroup: return new FCTransformMeterBlockHandler(taskId, mUI, mControls.generic);
    case kContentsGroup: return new FCContentsBlockHandler(taskId, mUI, mControls.generic);
    case kRhythmGroup: return new FCRhythmBlockHandler(taskId, mUI, mControls.generic);
    case kMeasureGroupsGroup: return new FCMeasureGroupsBlockHandler(taskId, mUI, mControls.generic);
    case kTupletsGroup: return new FCTupletsBlockHandler(taskId, mUI, mControls.generic);
    default: return nullptr;
  }
}

FCMeterTaskBlockHandler* FCCadrilloWindow::CreateTaskHandler(int32_t taskId) {
  const FCTaskRow* row = kCadrilloTasks.FindTask(taskId);
  // A task id missing from the table, or a category outside 1 to 6, gives no handler, and callers
  // then skip the handler's step.
  if (!row || row->category < 1 || row->category > 6) return nullptr;
  return NewGroupHandler(row->category, taskId);
}

void FCCadrilloWindow::RegisterTaskControls() {
  // mTaskControlInfos is indexed by a task's position in the table, the same index that TaskIndex
  // gives ShowTaskControls. A task without a handler leaves its entry as it was.
  for (int32_t i = 0; i < kCadrilloTasks.taskCount; ++i) {
    FCMeterTaskBlockHandler* handler = CreateTaskHandler(kCadrilloTasks.tasks[i].id);
    if (!handler) continue;
    handler->RegisterControls(&mTaskControlInfos[i]);
    delete handler;
  }
}

void FCCadrilloWindow::FillTaskTree() { ::FillTaskTree(mControls.tree, kCadrilloTasks); }

void FCCadrilloWindow::SelectTaskNode(int32_t taskId) {
  FCTreeNode* node = taskId == 0 ? nullptr : FindSavedTaskNode(mControls.tree, taskId);
  if (node) mControls.tree->SelectNode(node);
}

int32_t FCCadrilloWindow::SelectedTask() const {
  FCTreeNode* node = mControls.tree ? mControls.tree->GetSelectedNode() : nullptr;
  const auto value = static_cast<int32_t>(node ? node->GetUserValue() : 0);
  // A group node, no node, or a value the table doesn't know gives 0.
  return kCadrilloTasks.FindTask(value) ? value : 0;
}

void FCCadrilloWindow::SetStaticText(FCCtrlStatic* control, const char* text) {
  FCString string;
  string.SetCStr(text);
  control->SetText(&string);
}

void FCCadrilloWindow::HideTaskControls() {
  FCControl* controls[kGenericControlCount];
  const int32_t count = GenericControls(controls);
  for (int32_t i = 0; i < count; ++i) controls[i]->SetVisible(false);
}

void FCCadrilloWindow::RefreshControlStates(int32_t taskId) {
  FCMeterTaskBlockHandler* handler = CreateTaskHandler(taskId);
  if (!handler) return;
  FCControl* controls[kGenericControlCount];
  const int32_t count = GenericControls(controls);
  // Every generic control is enabled first, so a control disabled for an earlier task or state
  // does not stay disabled; the handler then adjusts them.
  for (int32_t i = 0; i < count; ++i) controls[i]->SetEnabled(true);
  handler->UpdateControlStates();
  delete handler;
}

void FCCadrilloWindow::RefreshApplyState() {
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  // Apply is enabled for any non-empty selection; the result of SetCurrentSelection is not
  // checked, so the emptiness test alone decides.
  mControls.apply->SetEnabled(!selection.IsEmpty());
  RefreshControlStates(SelectedTask());
}

void FCCadrilloWindow::ShowTaskControls(int32_t taskId) {
  const int32_t index = kCadrilloTasks.TaskIndex(taskId);
  if (index < 0) return;
  FCControl* controls[kGenericControlCount];
  for (int32_t i = 0; i < kGenericControlCount; ++i) controls[i] = FindControl(kHideOrder[i]);
  LayoutTaskArea(this, &mTaskControlInfos[index], mControls.tasksLabel, mControls.line, controls, kGenericControlCount);
  const FCMeterTaskControls& g = mControls.generic;
  for (FCCtrlStatic* label : {g.static103, g.static105, g.static111, g.static113}) label->Redraw();
}

void FCCadrilloWindow::OnTaskSelected() {
  if (!mControls.tree) return;
  // The task shown until now stores its control values before the controls are refilled for the
  // new task; without this, edits made before switching would be lost.
  if (mShownTask != 0) {
    if (FCMeterTaskBlockHandler* handler = CreateTaskHandler(mShownTask)) {
      handler->StoreControls();
      delete handler;
    }
  }
  FCTreeNode* node = mControls.tree->GetSelectedNode();
  const auto value = static_cast<int32_t>(node ? node->GetUserValue() : 0);
  if (const FCTaskRow* task = node ? kCadrilloTasks.FindTask(value) : nullptr) {
    SetStaticText(mControls.description, task->description);
    SetStaticText(mControls.example, task->example);
    const bool hasExample = task->example[0] != 0;
    mControls.exampleLabel->SetVisible(hasExample);
    mControls.example->SetVisible(hasExample);
    if (FCMeterTaskBlockHandler* handler = CreateTaskHandler(value)) {
      // Setup fills the controls first. States come next because they follow those values, and the
      // layout comes last.
      handler->SetupControls();
      delete handler;
      RefreshControlStates(value);
      ShowTaskControls(value);
    } else {
      HideTaskControls();
    }
    RefreshApplyState();
    // mShownTask is set only for a task node, so the next switch stores this task's values.
    mShownTask = value;
    return;
  }
  // For a group node or no node, the window shows no example, disables Apply, shows the group's
  // description or an empty text, and hides the task controls.
  mControls.exampleLabel->SetVisible(false);
  mControls.example->SetVisible(false);
  mControls.apply->SetEnabled(false);
  const FCTaskCategoryRow* group = node ? kCadrilloTasks.FindCategory(value) : nullptr;
  SetStaticText(mControls.description, group ? group->description : "");
  HideTaskControls();
}

void FCCadrilloWindow::LoadWindowShadeOption() { mWindowShade = ReadWindowShadeOption(); }

void FCCadrilloWindow::OnInit() {
  FCResourceWindow::OnInit();
  LoadWindowShadeOption();
  FillTaskTree();
  // The tree must be filled before the saved task can be selected. OnTaskSelected runs last so
  // that the selected task's controls are filled and shown.
  SelectTaskNode(gCadrilloOptions.task);
  mControls.respace->SetCheck(gCadrilloOptions.respaceIfNecessary ? 1 : 0);
  RefreshApplyState();
  OnTaskSelected();
  SetTaskWindowTrackingLimits(this);
  RestorePlacement();
}

void FCCadrilloWindow::CloseWindow() {
  RememberPlacement();
  gCadrilloOptions.respaceIfNecessary = mControls.respace && mControls.respace->GetCheck() != 0;
  gCadrilloOptions.task = SelectedTask();
  // The selected task's controls are stored before the base class closes the window.
  if (FCMeterTaskBlockHandler* handler = CreateTaskHandler(gCadrilloOptions.task)) {
    handler->StoreControls();
    delete handler;
  }
  FCResourceWindow::CloseWindow();
  // Reset so that the next OnTaskSelected doesn't store values into the task shown this time.
  mShownTask = 0;
}

bool FCCadrilloWindow::OnCommand(FCControl* control) {
  if (!control) return false;
  const int16_t id = control->GetControlID();
  if (id == kTree) {
    OnTaskSelected();
    return true;
  }
  // Changing a state control refreshes Apply and the enabled states. Like every control except the
  // tree, it then returns false.
  if (IsControlIdIn(kStateControls, id)) RefreshApplyState();
  return false;
}

void FCCadrilloWindow::OnActivate(bool active) {
  if (active) {
    RefreshApplyState();
  } else {
    // Apply stays disabled while the window is inactive, and the selection is checked again when
    // the window becomes active.
    mControls.apply->SetEnabled(false);
  }
  FollowWindowShade(this, mWindowShade, active);
}

void FCCadrilloWindow::OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) {
  const auto dx = static_cast<float>(newWidth - oldWidth);
  const auto dy = static_cast<float>(newHeight - oldHeight);
  StartDeferredLayout(this);
  FCCadrilloControls& c = mControls;
  // The example and its label move by both deltas; ResizeTaskWindow moves or stretches the other
  // controls.
  c.exampleLabel->MoveBy(dx, dy);
  c.example->MoveBy(dx, dy);
  FCControl* controls[kGenericControlCount];
  const int32_t count = GenericControls(controls);
  ResizeTaskWindow(this, {c.tree, c.description, c.apply, c.close, c.respace, c.line, controls, count}, dx, dy);
}

bool FCCadrilloWindow::CheckViewAndSelection(const FCTaskRow& task) {
  // A nonzero id for FCPart(-1) is taken to mean that a part is being viewed.
  if (task.needsScoreView && FCPart(-1).GetID() != 0) {
    mUI->ShowErrorC(
        "For this task, the document must be viewed in score view. (The document is currently viewed as a part.)\n\n"
        "Please switch to the score and try again.",
        "Parts View Error");
    return false;
  }
  if (task.needsFullMeasures) {
    FCMusicRegion selection;
    selection.SetCurrentSelection();
    // An empty selection passes. Any other selection must begin at position 0 of its first measure
    // and end at kEndOfMeasure of its last.
    if (!selection.IsEmpty() &&
        (selection.GetStartMeasurePos() != 0 || selection.GetEndMeasurePos() != kEndOfMeasure)) {
      mUI->ShowErrorC("Partial measure selections are not allowed for this task.", "Partial Measure Selection Error");
      return false;
    }
  }
  return true;
}

void FCCadrilloWindow::Apply() {
  const FCTaskRow* task = kCadrilloTasks.FindTask(SelectedTask());
  if (!task) {
    WarningBeep();
    return;
  }
  FCMeterTaskBlockHandler* handler = CreateTaskHandler(task->id);
  if (!handler) return;
  // The view and selection checks come first, then the handler's own validation. The controls are
  // stored only after both pass, and before the meter tasks' confirmation.
  if (CheckViewAndSelection(*task) && handler->Validate()) {
    handler->StoreControls();
    const bool meterTask = task->category == kRelativeMeterGroup || task->category == kCompoundMeterGroup;
    if (!meterTask || ConfirmMeterConversion(*task)) {
      gCadrilloOptions.respaceIfNecessary = mControls.respace->GetCheck() != 0;
      FCString name;
      name.SetCStr(task->name);
      StoreEditBlockName(&name);
      // The task name is also the edit block's name. A run without an edit block beeps and is
      // reported.
      if (RunInEditBlock(handler, &name)) {
        RedrawSelectedRegion();
      } else {
        WarningBeep();
        ReportRunWithoutEditBlock(mUI, *handler, task->name);
      }
    }
  }
  delete handler;
}

bool FCCadrilloWindow::ConfirmMeterConversion(const FCTaskRow& task) {
  // The check runs a separate transform handler in check-only mode, with empty controls, inside an
  // edit block of the same name; its measure counts decide what happens next.
  FCTransformMeterBlockHandler handler(task.id, mUI, FCMeterTaskControls());
  handler.SetCheckOnly(true);
  FCString name;
  name.SetCStr(task.name);
  StoreEditBlockName(&name);
  RunCheckInEditBlock(&handler, &name);
  // A check the document could not be given back from, or that could not run for want of an
  // edit block, stops the task.
  if (ReportRunWithoutEditBlock(mUI, handler, task.name)) return false;
  const int32_t tried = handler.GetMeasuresTried();
  const int32_t passed = handler.GetMeasuresPassed();
  // When every measure passed, or none was tried, the run goes ahead without asking.
  if (passed >= tried) return true;
  FCString reasons;
  handler.GetFailureText(&reasons);
  FCString text;
  FCString caption;
  if (passed == 0) {
    text.SetCStr("None of the measures in the selected region could be converted for the following reason(s):\n");
    text.AppendString(&reasons);
    caption.SetCStr("Can't Convert Time Signatures");
    mUI->ShowInfo(&text, &caption);
    return false;
  }
  // Example: 10 measures tried and 7 passed gives "3 of 10 measures can't be converted", followed
  // by the reasons.
  text.SetInteger(tried - passed);
  text.AppendCStr(" of ");
  text.AppendInteger(tried);
  text.AppendCStr(" measures can't be converted for the following reason(s):\n");
  text.AppendString(&reasons);
  text.AppendCStr("\n\nDo you want to convert the remaining measures?");
  caption.SetCStr("Convert Anyway?");
  // Any answer other than No goes ahead.
  return mUI->AskYesNo(&text, &caption) != FCUI::kAnswerNo;
}
