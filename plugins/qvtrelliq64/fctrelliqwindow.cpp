/*
 * Runs the plug-in's task window. It builds a fixed set of controls and lists the tasks either as
 * a tree or, in macro-friendly mode, as a category popup and a task popup, showing the controls of
 * the chosen task. Every task-specific step goes through a short-lived handler from
 * CreateTaskHandler, picked by the task's category. mCurrentTask names the task whose controls are
 * on show. ShowSelectedTask stores that task's values before showing another, so mCurrentTask is
 * reset to 0 wherever the values on show no longer belong to the user. Apply validates, stores and
 * runs the selected task on the current selection inside an edit block.
 */
#include "fctrelliqwindow.h"

#include "fcctrlcheckbox.h"
#include "fcctrldatalist.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcchordlinesblockhandler.h"
#include "fcctrltree.h"
#include "fclayersblockhandler.h"
#include "fcmusicregion.h"
#include "fcpercussionlinesblockhandler.h"
#include "fcrespace.h"
#include "fcstavesblockhandler.h"
#include "fctaskwindow.h"
#include "fcstring.h"
#include "fcui.h"
#include "hostbinding.h"
#include "trelliqsettings.h"

namespace {

// Changing these refreshes the enabled states; typing in an edit does not.
constexpr int16_t kStateControls[] = {104, 110, 113, 107, 108, 109};
// Ids of the macro-friendly category and task popups and of the button that moves focus to the
// task chooser.
constexpr int16_t kCategoryPopup = 125;
constexpr int16_t kTaskPopup = 126;
constexpr int16_t kTasksButton = 163;
constexpr float kLayerColumnWidth = 80;
constexpr float kNoteColumnWidth = 120;

// Command kinds for the buttons; only apply and close get a non-zero kind.
enum CommandKind : int32_t { kCommandNone = 0, kCommandOK = 1, kCommandClose = 2 };

bool IsPercussionTask(int32_t taskId) { return taskId >= 1301 && taskId <= 1303; }

}  // namespace

// Settings are loaded in the constructor, before CreateWindowControls runs.
FCTrelliqWindow::FCTrelliqWindow(FCUI* ui) : FCResourceWindow(kResourceID), mUI(ui) { LoadSettings(this); }

FCTrelliqWindow::~FCTrelliqWindow() = default;

void FCTrelliqWindow::CreateWindowControls() {
  FCTrelliqControls& c = mControls;
  FCTrelliqTaskControls& t = c.task;
  // Each control is bound to its resource id; the task controls go into mControls.task, which
  // every handler receives a copy of.
  c.apply = AddButton(1);
  c.close = AddButton(162);
  c.tasksLabel = AddStatic(101);
  c.tree = AddTree(102);
  c.categoryPopup = AddPopup(kCategoryPopup);
  c.taskPopup = AddPopup(kTaskPopup);
  c.separator = AddLine(127);
  c.description = AddStatic(122);
  t.label1 = AddStatic(103);
  t.popup1 = AddPopup(104);
  t.label2 = AddStatic(105);
  t.edit1 = AddEdit(106);
  t.check1 = AddCheckbox(107);
  t.check2 = AddCheckbox(108);
  t.check3 = AddCheckbox(109);
  t.popup2 = AddPopup(110);
  t.edit2 = AddEdit(111);
  t.label3 = AddStatic(112);
  t.popup3 = AddPopup(113);
  t.label4 = AddStatic(114);
  t.edit3 = AddEdit(115);
  t.label5 = AddStatic(116);
  t.layerList = AddDataList(117);
  t.listBox = AddListBox(118);
  t.noteList = AddDataList(119);
  t.popup4 = AddPopup(120);
  c.taskArea = AddLine(121);
  c.respace = AddCheckbox(123);
  c.tasksButton = AddButton(kTasksButton);
  c.apply->SetCommandKind(kCommandOK);
  c.close->SetCommandKind(kCommandClose);
  c.tasksButton->SetCommandKind(kCommandNone);
  // Registering makes a handler for every task, and each handler needs the task controls, so this
  // comes after all of them exist.
  RegisterTaskControls();
  mNoteTypes.LoadFromFile();
}

FCTrelliqTaskBlockHandler* FCTrelliqWindow::CreateTaskHandler(int32_t taskId) {
  // Null for an id outside the task table or of a category with no handler; each caller checks for
  // it.
  const FCTaskRow* row = kTrelliqTasks.FindTask(taskId);
  if (!row) return nullptr;
  FCTrelliqTaskBlockHandler* handler = nullptr;
  switch (row->category) {
    case 1:
      handler = new FCLayersBlockHandler(taskId, mUI);
      break;
    case 2:
      handler = new FCStavesBlockHandler(taskId, mUI);
      break;
    case 3:
      handler = new FCChordLinesBlockHandler(taskId, mUI);
      break;
    case 4:
      // The percussion tasks name note types through the window's list.
      SetCurrentPercussionNoteTypes(&mNoteTypes);
      handler = new FCPercussionLinesBlockHandler(taskId, mUI);
      break;
    default:
      return nullptr;
  }
  handler->SetControls(mControls.task);
  return handler;
}

void FCTrelliqWindow::RegisterTaskControls() {
  // mTaskControlInfos is indexed like the task table, so LayoutTaskControls finds a task's
  // placements by TaskIndex.
  for (int32_t i = 0; i < kTrelliqTasks.taskCount; ++i) {
    FCTrelliqTaskBlockHandler* handler = CreateTaskHandler(kTrelliqTasks.tasks[i].id);
    if (!handler) continue;
    handler->RegisterControls(&mTaskControlInfos[i]);
    delete handler;
  }
}

void FCTrelliqWindow::LoadDisplayOptions() {
  TrelliqDisplayOptions options;
  options.macroFriendly = mMacroFriendly;
  ReadDisplayOptions(&options);
  mWindowShade = options.windowShade;
  mMacroFriendly = options.macroFriendly;
}

void FCTrelliqWindow::AddTaskContainers() {
  // Rebuilt on each init. A category that needs percussion note types is left out when they are
  // not loaded, so popup indexes and container indexes stay equal.
  mContainers.ClearAll();
  for (int32_t i = 0; i < kTrelliqTasks.categoryCount; ++i) {
    if (CategoryNeedsPercussion(i) && !mNoteTypes.IsLoaded()) continue;
    mContainers.Add(new FCTaskContainer(kTrelliqTasks.categories[i], kTrelliqTasks));
  }
}

void FCTrelliqWindow::FillTaskTree() {
  // The categories offered, in table order.
  FCTaskCategoryRow offered[kTrelliqCategoryCount];
  int32_t count = 0;
  for (int32_t i = 0; i < kTrelliqTasks.categoryCount; ++i) {
    if (!CategoryNeedsPercussion(i) || mNoteTypes.IsLoaded()) offered[count++] = kTrelliqTasks.categories[i];
  }
  ::FillTaskTree(mControls.tree, FCTaskTables{kTrelliqTasks.tasks, kTrelliqTasks.taskCount, offered, count});
}

void FCTrelliqWindow::FillCategoryPopup() {
  mControls.categoryPopup->Clear();
  for (int32_t i = 0; i < mContainers.GetCount(); ++i) mControls.categoryPopup->AddItem(mContainers.GetItemAt(i)->GetName());
}

FCTaskContainer* FCTrelliqWindow::GetSelectedContainer() {
  const int32_t index = mControls.categoryPopup->GetSelectedItem();
  // Null when the popup has no selection (-1) or an index past the containers.
  return index >= 0 && index < mContainers.GetCount() ? mContainers.GetItemAt(index) : nullptr;
}

bool FCTrelliqWindow::FillTaskPopup(bool force) {
  const int32_t index = mControls.categoryPopup->GetSelectedItem();
  FCTaskContainer* container = GetSelectedContainer();
  if (!container) {
    if (force) mControls.taskPopup->Clear();
    return false;
  }
  // The task popup is refilled only when the category changed or force is set; true tells the
  // caller that the task list changed.
  if (index == mTaskPopupCategory && !force) return false;
  mControls.taskPopup->Clear();
  for (int32_t i = 0; i < container->GetCount(); ++i) mControls.taskPopup->AddItem(container->GetItemAt(i)->GetName());
  // The popup shows the task last chosen in this category.
  mControls.taskPopup->SetSelectedItem(container->GetChosenIndex());
  mTaskPopupCategory = index;
  return true;
}

void FCTrelliqWindow::OnTaskPopupChanged() {
  FCTaskContainer* container = GetSelectedContainer();
  const int32_t selected = mControls.taskPopup->GetSelectedItem();
  // Choosing the task already chosen does nothing; otherwise the choice is remembered for the
  // category and its controls are shown.
  if (!container || selected == container->GetChosenIndex()) return;
  container->SetChosenIndex(selected);
  ShowSelectedTask();
}

int32_t FCTrelliqWindow::GetSelectedTaskIndex() {
  // In tree mode a node's user value is looked up as a task id here, and in
  // GetSelectedCategoryIndex as a category id; no selected node gives -1.
  if (!mMacroFriendly) {
    FCTreeNode* node = mControls.tree ? mControls.tree->GetSelectedNode() : nullptr;
    return node ? kTrelliqTasks.TaskIndex(static_cast<int32_t>(node->GetUserValue())) : -1;
  }
  FCTaskContainer* container = GetSelectedContainer();
  const int32_t selected = mControls.taskPopup->GetSelectedItem();
  if (!container || selected < 0 || selected >= container->GetCount()) return -1;
  return kTrelliqTasks.TaskIndex(container->GetItemAt(selected)->GetTaskID());
}

int32_t FCTrelliqWindow::GetSelectedCategoryIndex() {
  // Stays 0 in macro-friendly mode without a selected container, so only a category with id 0
  // could match.
  int64_t category = 0;
  if (!mMacroFriendly) {
    FCTreeNode* node = mControls.tree ? mControls.tree->GetSelectedNode() : nullptr;
    if (!node) return -1;
    category = node->GetUserValue();
  } else if (FCTaskContainer* container = GetSelectedContainer()) {
    category = container->GetCategoryID();
  }
  for (int32_t i = 0; i < kTrelliqTasks.categoryCount; ++i) {
    if (kTrelliqTasks.categories[i].category == category) return i;
  }
  return -1;
}

void FCTrelliqWindow::SelectSavedTask() {
  // RememberChoices stores 0 when no task was selected.
  const int32_t saved = GetSettingInt(TrelliqSetting::Task);
  if (mMacroFriendly) {
    // A saved id found in no container falls back to the first task of the first category.
    int32_t containerIndex = 0;
    int32_t elementIndex = 0;
    for (int32_t i = 0; i < mContainers.GetCount(); ++i) {
      const int32_t found = mContainers.GetItemAt(i)->FindTask(saved);
      if (found >= 0) {
        containerIndex = i;
        elementIndex = found;
        break;
      }
    }
    mControls.categoryPopup->SetSelectedItem(containerIndex);
    // force refills the task popup even when it already shows this category.
    FillTaskPopup(true);
    mControls.taskPopup->SetSelectedItem(elementIndex);
    FCTaskContainer* container = GetSelectedContainer();
    if (container && container->GetChosenIndex() != mControls.taskPopup->GetSelectedItem()) {
      container->SetChosenIndex(mControls.taskPopup->GetSelectedItem());
      ShowSelectedTask();
    }
    ShowSelectedTask();
  } else if (saved != 0) {
    // Tree mode: the saved task's node is selected when the tree still has it; with no saved task
    // the tree is collapsed.
    if (FCTreeNode* node = FindSavedTaskNode(mControls.tree, saved)) mControls.tree->SelectNode(node);
  } else {
    mControls.tree->CollapseAll();
  }
  mControls.respace->SetCheck(GetSettingBool(TrelliqSetting::RespaceIfNecessary) ? 1 : 0);
}

void FCTrelliqWindow::EnableAllTaskControls() {
  FCControl* controls[FCTrelliqTaskControls::kCount];
  mControls.task.GetAll(controls);
  SetControlsEnabled(controls, FCTrelliqTaskControls::kCount, true);
}

void FCTrelliqWindow::HideTaskControls() {
  FCControl* controls[FCTrelliqTaskControls::kCount];
  mControls.task.GetAll(controls);
  SetControlsVisible(controls, FCTrelliqTaskControls::kCount, false);
}

void FCTrelliqWindow::RefreshControlStates(int32_t taskId) {
  EnableAllTaskControls();
  if (FCTrelliqTaskBlockHandler* handler = CreateTaskHandler(taskId)) {
    handler->UpdateControlStates();
    delete handler;
  }
}

void FCTrelliqWindow::LayoutTaskControls(int32_t taskId) {
  RefreshControlStates(taskId);
  // An id outside the table leaves the controls as the state refresh left them.
  const int32_t index = kTrelliqTasks.TaskIndex(taskId);
  if (index < 0) return;
  FCControl* controls[FCTrelliqTaskControls::kCount];
  mControls.task.GetAll(controls);
  LayoutTaskArea(this, &mTaskControlInfos[index], mControls.tasksLabel, mControls.taskArea, controls,
                 FCTrelliqTaskControls::kCount);
  const FCTrelliqTaskControls& t = mControls.task;
  // Labels are redrawn after the layout has placed them.
  for (FCCtrlStatic* label : {t.label1, t.label2, t.label3, t.label4, t.label5}) label->Redraw();
}

void FCTrelliqWindow::SetDescription(const char* text) {
  FCString description(text);
  mControls.description->SetText(&description);
}

void FCTrelliqWindow::ShowSelectedTask() {
  // The task on show stores its values into the settings before the controls change.
  if (mCurrentTask != 0) {
    if (FCTrelliqTaskBlockHandler* handler = CreateTaskHandler(mCurrentTask)) {
      handler->StoreControls();
      delete handler;
    }
  }
  const int32_t index = GetSelectedTaskIndex();
  // No task selected (a category node, or nothing): the category's description or none, and no
  // task controls.
  if (index < 0) {
    const int32_t category = GetSelectedCategoryIndex();
    SetDescription(category >= 0 ? kTrelliqTasks.categories[category].description : "");
    HideTaskControls();
    return;
  }
  const FCTaskRow& task = kTrelliqTasks.tasks[index];
  // The percussion list is refreshed only when a percussion task is shown after the window was
  // reactivated on another task.
  if (mPercussionListStale && IsPercussionTask(task.id)) {
    RefreshPercussionNoteDescriptions();
    mPercussionListStale = false;
  }
  if (FCTrelliqTaskBlockHandler* handler = CreateTaskHandler(task.id)) {
    handler->SetupControls();
    delete handler;
    LayoutTaskControls(task.id);
  } else {
    HideTaskControls();
  }
  // Runs even when no handler exists, which leaves every task control enabled.
  RefreshControlStates(task.id);
  SetDescription(task.description);
  // From here on the values on show count as this task's and are stored on the next switch.
  mCurrentTask = task.id;
}

void FCTrelliqWindow::OnInit() {
  // Display options come first, as mMacroFriendly decides below which chooser is shown.
  LoadDisplayOptions();
  FCResourceWindow::OnInit();
  AddTaskContainers();
  FCTrelliqTaskControls& t = mControls.task;
  t.noteList->EnableFullRowSelect();
  t.noteList->EnableCheckBoxes();
  FCString note("Note");
  t.noteList->AddColumn(&note, kNoteColumnWidth);
  t.layerList->EnableCheckBoxes();
  FCString layer("Layer");
  t.layerList->AddColumn(&layer, kLayerColumnWidth);
  // One row per host layer, labelled 1 to n, so row i stands for layer i + 1 in the layer-check
  // masks.
  t.layerList->DeleteAllRows();
  const int32_t layers = FX_GetMaxLayers();
  for (int32_t i = 1; i <= layers; ++i) {
    auto* row = new FCDataListRow;
    FCString text;
    text.SetInteger(i);
    row->AddCopy(&text);
    t.layerList->AddRow(row);
  }
  // -1 matches no popup index, so the first FillTaskPopup refills the popup.
  mTaskPopupCategory = -1;
  // The cached tree selection may have shown a task while the lists were rebuilt: its controls
  // hold nothing of the user's now, and storing them would overwrite its settings.
  mCurrentTask = 0;
  if (mMacroFriendly) {
    mControls.tree->SetVisible(false);
    mControls.categoryPopup->SetVisible(true);
    mControls.taskPopup->SetVisible(true);
    mControls.separator->SetVisible(true);
    FillCategoryPopup();
  } else {
    mControls.categoryPopup->SetVisible(false);
    mControls.taskPopup->SetVisible(false);
    mControls.separator->SetVisible(false);
    mControls.tree->SetVisible(true);
    FillTaskTree();
  }
  SelectSavedTask();
  const int32_t index = GetSelectedTaskIndex();
  RefreshControlStates(index >= 0 ? kTrelliqTasks.tasks[index].id : 0);
  ShowSelectedTask();
  SetTaskWindowTrackingLimits(this);
  RestorePlacement();
}

void FCTrelliqWindow::RememberChoices() {
  RememberPlacement();
  const int32_t index = GetSelectedTaskIndex();
  const int32_t id = index >= 0 ? kTrelliqTasks.tasks[index].id : 0;
  // A negative index or id is stored as 0, meaning no task.
  SetSettingInt(TrelliqSetting::Task, id > 0 ? id : 0);
  SetSettingBool(TrelliqSetting::RespaceIfNecessary, mControls.respace->GetCheck() != 0);
}

void FCTrelliqWindow::CloseWindow() {
  RememberChoices();
  // Reset so that no later store writes these controls into a task's settings.
  mCurrentTask = 0;
  FCResourceWindow::CloseWindow();
}

void FCTrelliqWindow::OnOK() {
  RememberChoices();
  Apply();
}

bool FCTrelliqWindow::OnCommand(FCControl* control) {
  if (!control) return false;
  const int16_t id = control->GetControlID();
  // Popups and check boxes that affect enabled states only refresh them and never change the task.
  if (IsControlIdIn(kStateControls, id)) {
    RefreshControlStates(mCurrentTask);
    return true;
  }
  if (id == kCategoryPopup && mMacroFriendly) {
    // A category change shows a task only when the task popup was refilled.
    if (FillTaskPopup(false)) ShowSelectedTask();
  } else if (id == kTaskPopup && mMacroFriendly) {
    OnTaskPopupChanged();
  } else if (id == kTasksButton) {
    if (mMacroFriendly) {
      mControls.categoryPopup->SetFocus();
    } else {
      FCCtrlTree* tree = mControls.tree;
      // The tasks button focuses the chooser; in tree mode it first selects the first top node
      // when none is selected.
      if (!tree->GetSelectedNode() && tree->GetRoot()->GetCount() > 0) tree->SelectNode(tree->GetRoot()->GetChildAt(0));
      tree->SetFocus();
    }
  }
  // Any command from the tree shows the task of its selected node.
  if (control == mControls.tree) {
    ShowSelectedTask();
    return true;
  }
  return false;
}

void FCTrelliqWindow::OnActivate(bool active) {
  // The shade follows activation both ways; the rest runs only on activation.
  FollowWindowShade(this, mWindowShade, active);
  if (!active) return;
  // On another task the refresh waits until a percussion task is shown.
  if (!IsPercussionTask(mCurrentTask)) {
    mPercussionListStale = true;
    return;
  }
  // The rows on show still match the old list: the task's choices are stored against it before
  // the list changes, and shown again from the new one.
  if (FCTrelliqTaskBlockHandler* handler = CreateTaskHandler(mCurrentTask)) {
    handler->StoreControls();
    delete handler;
  }
  if (RefreshPercussionNoteDescriptions()) {
    // Cleared so that ShowSelectedTask does not store the old rows again over the values just
    // stored.
    mCurrentTask = 0;
    ShowSelectedTask();
  }
  mPercussionListStale = false;
}

void FCTrelliqWindow::OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) {
  const auto dx = static_cast<float>(newWidth - oldWidth);
  const auto dy = static_cast<float>(newHeight - oldHeight);
  StartDeferredLayout(this);
  FCTrelliqControls& c = mControls;
  // The tasks label widens and the separator moves with the width and stretches with the height;
  // ResizeTaskWindow moves and sizes the rest.
  c.tasksLabel->ResizeBy(dx, 0);
  c.separator->MoveBy(dx, 0);
  c.separator->ResizeBy(0, dy);
  FCControl* controls[FCTrelliqTaskControls::kCount];
  c.task.GetAll(controls);
  const FCTaskWindowFrame frame{c.tree,    c.description, c.apply,  c.close,
                                c.respace, c.taskArea,    controls, FCTrelliqTaskControls::kCount};
  ResizeTaskWindow(this, frame, dx, dy);
}

void FCTrelliqWindow::Apply() {
  const int32_t index = GetSelectedTaskIndex();
  // No task or an empty selection only beeps.
  if (index < 0) {
    WarningBeep();
    return;
  }
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  if (selection.IsEmpty()) {
    WarningBeep();
    return;
  }
  const FCTaskRow& task = kTrelliqTasks.tasks[index];
  FCTrelliqTaskBlockHandler* handler = CreateTaskHandler(task.id);
  if (!handler) return;
  // A failed Validate has already told the user why; values are stored only for a run that goes
  // ahead.
  if (handler->Validate()) {
    handler->StoreControls();
    SetSettingBool(TrelliqSetting::RespaceIfNecessary, mControls.respace->GetCheck() != 0);
    FCString name(task.name);
    // On a failed run the beep comes with the handler's report under the task's name.
    if (RunInEditBlock(handler, &name)) {
      RedrawSelectedRegion();
    } else {
      WarningBeep();
      ReportRunWithoutEditBlock(mUI, *handler, task.name);
    }
  }
  // The handler is deleted on every path after it was created.
  delete handler;
}
