/*
 * Drives the five "Transform to Contents" tasks from one table. Each row of kControls ties a task
 * to a generic control id, its placement, its caption and, for a check box, a pointer to the
 * CadrilloOptions flag it edits. RegisterControls, SetupControls and StoreControls each walk that
 * table and act only on the rows of the handler's own task, so layout, loading from
 * gCadrilloOptions and storing back stay in step. Execute takes the host selection before the
 * task's engine runs and hands that region to the respace step afterwards.
 */
#include "fccontentsblockhandler.h"

#include "cadrillosettings.h"
#include "contentstasks.h"
#include "fcctrlcheckbox.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcmusicregion.h"
#include "fcrespace.h"
#include "fctaskcontrolinfo.h"
#include "fcui.h"
#include "freetime.h"

namespace {

enum ContentsTask : int32_t {
  kCreateTimeSignature = 1201,
  kUseDisplayedTime = 1202,
  kFreeTime = 1203,
  kBoundTime = 1204,
  kResizeContents = 1205,
};

constexpr int16_t kStatic = 103;
constexpr int16_t kProcessMode = 104;
constexpr int16_t kCheck106 = 106;
constexpr int16_t kCheck107 = 107;
constexpr int16_t kCheck108 = 108;
constexpr int32_t kBelow = FCTaskControlInfo::kNextRow;

constexpr FCPopupTableRow kProcessModeRows[] = {{0, "Selected Staves"}, {1, "Full Measure Stack"}};

// One control a task shows: its place, its text and the option a check box stands for (the
// popup always stands for the process mode; the static for nothing).
struct ContentsControl {
  int32_t task;
  int16_t id;
  int32_t x;
  int32_t width;
  int32_t y;
  const char* text;
  bool CadrilloOptions::*option;
};

// Bound Time has no rows, so it shows no option controls; within Create Time Signature, Analyze
// Rests sits 10 to the right of Analyze Beaming, the box that enables it.
constexpr ContentsControl kControls[] = {
    {kCreateTimeSignature, kStatic, 0, 70, 5, "Process based on:", nullptr},
    {kCreateTimeSignature, kProcessMode, 0, 70, kBelow, nullptr, nullptr},
    {kCreateTimeSignature, kCheck107, 0, 100, 40, "Analyze Beaming", &CadrilloOptions::contentsCreateAnalyzeBeaming},
    {kCreateTimeSignature, kCheck108, 10, 90, 52, "Analyze Rests", &CadrilloOptions::contentsCreateAnalyzeRests},
    {kCreateTimeSignature, kCheck106, 0, 100, 70, "Allow Half Note Divisions",
     &CadrilloOptions::contentsCreateAllowHalfNotes},
    {kUseDisplayedTime, kStatic, 0, 70, 5, "Process based on:", nullptr},
    {kUseDisplayedTime, kProcessMode, 0, 70, kBelow, nullptr, nullptr},
    {kFreeTime, kStatic, 0, 70, 10, "Process based on:", nullptr},
    {kFreeTime, kProcessMode, 0, 70, kBelow, nullptr, nullptr},
    {kFreeTime, kCheck106, 0, 70, 50, "Conceal Barlines", &CadrilloOptions::freeTimeConcealBarlines},
    {kResizeContents, kCheck106, 0, 70, 10, "Underfilled Measures", &CadrilloOptions::resizeContentsUnderfilled},
    {kResizeContents, kCheck107, 0, 70, 25, "Overfilled Measures", &CadrilloOptions::resizeContentsOverfilled},
    {kResizeContents, kCheck108, 0, 80, 50, "Invisible Tuplet Span",
     &CadrilloOptions::resizeContentsInvisibleTuplets},
};

}  // namespace

FCControl* FCContentsBlockHandler::Control(int16_t id) const {
  switch (id) {
    case kStatic: return mControls.static103;
    case kProcessMode: return mControls.popup104;
    case kCheck106: return mControls.check106;
    case kCheck107: return mControls.check107;
    case kCheck108: return mControls.check108;
    default: return nullptr;
  }
}

void FCContentsBlockHandler::RegisterControls(FCTaskControlInfos* infos) {
  for (const ContentsControl& c : kControls) {
    if (c.task == GetTaskID()) infos->AddInfo(Control(c.id), c.x, c.width, c.y);
  }
}

void FCContentsBlockHandler::SetupControls() {
  for (const ContentsControl& c : kControls) {
    // A row whose control is null is passed over, so a handler built without some generic control
    // leaves it alone instead of dereferencing it.
    if (c.task != GetTaskID() || !Control(c.id)) continue;
    if (c.id == kProcessMode) {
      // Every task's popup reads and writes the single contentsCreateProcessMode option, so Create
      // Time Signature, Use Displayed Time and Free Time share one chosen mode.
      FillPopupFromTable(mControls.popup104, kProcessModeRows, gCadrilloOptions.contentsCreateProcessMode);
      continue;
    }
    FCString text(c.text);
    Control(c.id)->SetText(&text);
    // The member pointer picks which flag the box shows; the static label row has none and only
    // gets its caption.
    if (c.option) static_cast<FCCtrlCheckbox*>(Control(c.id))->SetCheck(gCadrilloOptions.*c.option ? 1 : 0);
  }
}

void FCContentsBlockHandler::StoreControls() {
  for (const ContentsControl& c : kControls) {
    if (c.task != GetTaskID() || !Control(c.id)) continue;
    if (c.id == kProcessMode) {
      // Stores the popup's table value, not its row index, e.g. "Full Measure Stack" stores 1.
      gCadrilloOptions.contentsCreateProcessMode = GetPopupTableValue(mControls.popup104, kProcessModeRows);
    } else if (c.option) {
      gCadrilloOptions.*c.option = static_cast<FCCtrlCheckbox*>(Control(c.id))->GetCheck() != 0;
    }
  }
}

bool FCContentsBlockHandler::Validate() {
  // Only Resize Contents is checked; any other task, or a missing box, passes at once.
  if (GetTaskID() != kResizeContents || !mControls.check106 || !mControls.check107) return true;
  // Either box checked is enough; both unchecked would ask the engine to resize nothing.
  if (mControls.check106->GetCheck() != 0 || mControls.check107->GetCheck() != 0) return true;
  GetUI()->ShowErrorC("At least one of 'Overfilled' and 'Underfilled' check boxes must be checked.", "No user options");
  return false;
}

void FCContentsBlockHandler::UpdateControlStates() {
  if (GetTaskID() != kCreateTimeSignature || !mControls.check107 || !mControls.check108) return;
  // Only the enabled state follows Analyze Beaming; the stored check of Analyze Rests keeps its
  // value while greyed out.
  mControls.check108->SetEnabled(mControls.check107->GetCheck() != 0);
}

bool FCContentsBlockHandler::Execute() {
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  bool result = false;
  bool allParts = true;
  switch (GetTaskID()) {
    case kCreateTimeSignature: result = CreateTimeSignaturesFromContents(); break;
    case kUseDisplayedTime: result = SetTimeSignaturesKeepingDisplay(); break;
    case kFreeTime: result = SetFreeTime(); break;
    // Bound Time returns its engine's result straight away, so it never respaces.
    case kBoundTime: return SetBoundTime();
    case kResizeContents:
      result = ResizeContentsToSignature();
      // Resize Contents respaces with allParts false; the three other respacing tasks pass true.
      allParts = false;
      break;
    default: return false;
  }
  // Respacing runs only after a task that reported success and only when the window's "Respace if
  // necessary" option is on.
  if (result && gCadrilloOptions.respaceIfNecessary) RespaceRegion(allParts, &selection);
  return result;
}
