/*
 * Describes each chord-lines task as one table row: where its controls sit, their captions, which
 * popup table and setting each popup uses, the custom-line text and first custom row, and an
 * optional check box. The handler methods look up the row for mTaskID and apply it to the shared
 * controls in mControls. SetupControls fills the controls from the settings, StoreControls writes
 * them back, and Validate checks the layers and the custom line text. Execute reads only the
 * settings, so the controls' values reach it through StoreControls. It runs the chord-line engine
 * over the current selection and respaces if the setting asks for it.
 */
#include "fcchordlinesblockhandler.h"

#include <iterator>
#include <memory>

#include "fcbrowserregion.h"
#include "fcchordlineengine.h"
#include "fcctrlcheckbox.h"
#include "fcctrldatalist.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcmusicregion.h"
#include "fcrespace.h"
#include "fcstaffsystem.h"
#include "fcstring.h"
#include "fctaskcontrolinfo.h"
#include "fctaskwindow.h"
#include "fcui.h"
#include "trelliqsettings.h"

namespace {

using trelliq::ChordLinesTask;

// Row value r is turned into r + 1 steps by the engine, so "Octave" is 7 steps.
constexpr FCPopupTableRow kIntervalRows[] = {{0, "Second"}, {1, "Third"}, {2, "Fourth"}, {3, "Fifth"},
                                             {4, "Sixth"},  {5, "Seventh"}, {6, "Octave"}};
// The order matches the engine's kAddReferences rows, which are indexed by this value.
constexpr FCPopupTableRow kAddReferenceRows[] = {{0, "Top note (add above)"},
                                                 {1, "Bottom note (add below)"},
                                                 {2, "Top note (add below)"},
                                                 {3, "Bottom note (add above)"}};
// These values are the cases of the engine's DeleteChordLine. Rows 6 and 7 are the custom modes,
// hence a firstCustomRow of 6 for Delete.
constexpr FCPopupTableRow kDeleteModeRows[] = {{0, "Octave top"},       {1, "Octave bottom"},
                                               {2, "Top line"},         {3, "Bottom line"},
                                               {4, "Top+Bottom lines"}, {5, "Unison"},
                                               {6, "Custom line(s) from top"}, {7, "Custom line(s) from bottom"}};
constexpr FCPopupTableRow kDropRows[] = {{0, "Drop 2nd"}, {1, "Drop 3rd"}, {2, "Drop 4th"}, {3, "Drop 2nd+4th"}};
// The custom modes are rows 3 and 4, matching Keep's firstCustomRow of 3.
constexpr FCPopupTableRow kKeepRows[] = {{0, "Top line"},
                                         {1, "Bottom line"},
                                         {2, "Top+Bottom lines"},
                                         {3, "Custom line(s) from top"},
                                         {4, "Custom line(s) from bottom"}};
constexpr FCPopupTableRow kUpDownRows[] = {{0, "Up"}, {1, "Down"}};
// The custom modes are rows 4 and 5, matching Transpose's firstCustomRow of 4.
constexpr FCPopupTableRow kTransposeLineRows[] = {{0, "Full chord"},
                                                  {1, "Top line"},
                                                  {2, "Bottom line"},
                                                  {3, "Top+bottom line"},
                                                  {4, "Custom line(s) from top"},
                                                  {5, "Custom line(s) from bottom"}};
constexpr FCPopupTableRow kSplitRows[] = {{0, "Upwards"}, {1, "Downwards"}};
// The chosen value becomes the filter the engine passes to MatchesProcessNotesFilter.
constexpr FCPopupTableRow kProcessNotesRows[] = {
    {0, "Any Note"},     {1, "On Beats"},     {2, "Off Beats"},       {3, "Whole Notes"},
    {4, "Half Notes"},   {5, "Quarter Notes"}, {6, "8th Notes"},      {7, "16th Notes"},
    {8, "32nd Notes"},   {9, "Single Notehead"}, {10, "2 Noteheads"}, {11, "3 Noteheads"},
    {12, "4 Noteheads"}, {13, "More than 4 Noteheads"}};
// The same choices without "Single Notehead".
constexpr FCPopupTableRow kProcessNotesNoSingleRows[] = {
    {0, "Any Note"},     {1, "On Beats"},      {2, "Off Beats"},   {3, "Whole Notes"},  {4, "Half Notes"},
    {5, "Quarter Notes"}, {6, "8th Notes"},    {7, "16th Notes"},  {8, "32nd Notes"},   {10, "2 Noteheads"},
    {11, "3 Noteheads"}, {12, "4 Noteheads"}, {13, "More than 4 Noteheads"}};

// The generic controls a chord-line task uses.
enum class Slot { kNone, kLabel103, kLabel105, kLabel112, kLabel114, kPopup104, kPopup110, kPopup113, kPopup120,
                  kEdit106, kCheck107, kLayerList117 };

// x and width go to AddInfo as given. y is either a value or kBelow or kSameRow.
struct Placement {
  Slot slot;
  int32_t x, width, y;
};
struct Caption {
  Slot slot;
  const char* text;
};
// count is the number of rows in the table, and setting both preselects the popup and receives its
// value.
struct PopupUse {
  Slot slot;
  const FCPopupTableRow* rows;
  int32_t count;
  TrelliqSetting setting;
};

// Deducing N from the array keeps count equal to the table's size.
template <size_t N>
constexpr PopupUse Popup(Slot slot, const FCPopupTableRow (&rows)[N], TrelliqSetting setting) {
  return {slot, rows, static_cast<int32_t>(N), setting};
}

// The row below the previous control, and the previous control's row.
constexpr int32_t kBelow = -1;
constexpr int32_t kSameRow = -2;
// Marks a task that has no custom-line mode.
constexpr int32_t kNoCustomRows = -1;

// One task's controls: placements, captions, popups, the custom-line text with the first of its
// two popup-104 rows, and the check box.
struct ChordTaskControls {
  int32_t id;
  // Trailing entries that are not written are zero-filled, which makes them Slot::kNone, so every
  // loop skips them. The same holds for captions and popups.
  Placement placements[10];
  Caption captions[4];
  // popups[0] must be the popup-104 entry, because ShowsCustomLines reads popups[0] against
  // mControls.popup1.
  PopupUse popups[4];
  TrelliqSetting customText;
  // The popup-1 value of the "from top" custom row. The next value is "from bottom".
  int32_t firstCustomRow;
  // Null means the task shows no check box.
  const char* checkCaption;
  TrelliqSetting checkSetting;
};

// Count lies past every real setting, so it serves as "no setting".
constexpr TrelliqSetting kNoSetting = TrelliqSetting::Count;

// Delete, Keep and Split Unisons use the table without "Single Notehead" and store it under
// ChordLinesProcessModeNoSingle, which is the setting FilterSetting reads for them.
constexpr ChordTaskControls kChordTasks[] = {
    {ChordLinesTask::kAdd,
     {{Slot::kLabel103, 0, 30, 5}, {Slot::kPopup104, 0, 30, kBelow}, {Slot::kLabel105, 35, 60, 5},
      {Slot::kPopup110, 35, 60, kBelow}, {Slot::kLabel112, 0, 40, 25}, {Slot::kLayerList117, 0, 40, kBelow},
      {Slot::kLabel114, 45, 55, 35}, {Slot::kPopup113, 45, 55, kBelow}},
     {{Slot::kLabel103, "Interval:"}, {Slot::kLabel105, "Reference:"}, {Slot::kLabel112, "Process Layers:"},
      {Slot::kLabel114, "Process Notes:"}},
     {Popup(Slot::kPopup104, kIntervalRows, TrelliqSetting::ChordLinesAddInterval),
      Popup(Slot::kPopup110, kAddReferenceRows, TrelliqSetting::ChordLinesAddReference),
      Popup(Slot::kPopup113, kProcessNotesRows, TrelliqSetting::ChordLinesProcessMode)},
     kNoSetting, kNoCustomRows, nullptr, kNoSetting},
    {ChordLinesTask::kDelete,
     {{Slot::kLabel103, 0, 60, 5}, {Slot::kPopup104, 0, 60, kBelow}, {Slot::kEdit106, 65, 25, kSameRow},
      {Slot::kLabel105, 0, 40, 25}, {Slot::kLayerList117, 0, 40, kBelow}, {Slot::kLabel112, 45, 55, 35},
      {Slot::kPopup110, 45, 55, kBelow}},
     {{Slot::kLabel103, "Delete mode:"}, {Slot::kLabel105, "Process Layers:"}, {Slot::kLabel112, "Process Notes:"}},
     {Popup(Slot::kPopup104, kDeleteModeRows, TrelliqSetting::ChordLinesDeleteMode),
      Popup(Slot::kPopup110, kProcessNotesNoSingleRows, TrelliqSetting::ChordLinesProcessModeNoSingle)},
     TrelliqSetting::ChordLinesDeleteCustomText, 6, nullptr, kNoSetting},
    {ChordLinesTask::kDrop,
     {{Slot::kLabel103, 0, 40, 5}, {Slot::kPopup104, 0, 40, kBelow}, {Slot::kCheck107, 0, 60, 25},
      {Slot::kLabel105, 0, 40, 40}, {Slot::kLayerList117, 0, 40, kBelow}, {Slot::kLabel112, 45, 55, 50},
      {Slot::kPopup110, 45, 55, kBelow}},
     {{Slot::kLabel103, "Drop method:"}, {Slot::kLabel105, "Process Layers:"}, {Slot::kLabel112, "Process Notes:"}},
     {Popup(Slot::kPopup104, kDropRows, TrelliqSetting::ChordLinesDropMode),
      Popup(Slot::kPopup110, kProcessNotesRows, TrelliqSetting::ChordLinesProcessMode)},
     kNoSetting, kNoCustomRows, "4-note chord drops only", TrelliqSetting::ChordLinesDropRequire4},
    {ChordLinesTask::kKeep,
     {{Slot::kLabel103, 0, 60, 5}, {Slot::kPopup104, 0, 60, kBelow}, {Slot::kEdit106, 65, 25, kSameRow},
      {Slot::kLabel105, 0, 40, 25}, {Slot::kLayerList117, 0, 40, kBelow}, {Slot::kLabel112, 45, 55, 35},
      {Slot::kPopup110, 45, 55, kBelow}},
     {{Slot::kLabel103, "Keep line(s):"}, {Slot::kLabel105, "Process Layers:"}, {Slot::kLabel112, "Process Notes:"}},
     {Popup(Slot::kPopup104, kKeepRows, TrelliqSetting::ChordLinesKeepLine),
      Popup(Slot::kPopup110, kProcessNotesNoSingleRows, TrelliqSetting::ChordLinesProcessModeNoSingle)},
     TrelliqSetting::ChordLinesKeepCustomText, 3, nullptr, kNoSetting},
    // Rotate shows the shorter table but keeps its choice with Add, Drop and Transpose.
    {ChordLinesTask::kRotate,
     {{Slot::kLabel103, 0, 40, 5}, {Slot::kPopup104, 0, 40, kBelow}, {Slot::kLabel105, 0, 40, 25},
      {Slot::kLayerList117, 0, 40, kBelow}, {Slot::kLabel112, 45, 55, 35}, {Slot::kPopup110, 45, 55, kBelow}},
     {{Slot::kLabel103, "Direction:"}, {Slot::kLabel105, "Process Layers:"}, {Slot::kLabel112, "Process Notes:"}},
     {Popup(Slot::kPopup104, kUpDownRows, TrelliqSetting::ChordLinesRotateDirection),
      Popup(Slot::kPopup110, kProcessNotesNoSingleRows, TrelliqSetting::ChordLinesProcessMode)},
     kNoSetting, kNoCustomRows, nullptr, kNoSetting},
    {ChordLinesTask::kTranspose,
     {{Slot::kLabel103, 0, 60, 5}, {Slot::kPopup104, 0, 60, kBelow}, {Slot::kEdit106, 65, 25, kSameRow},
      {Slot::kLabel105, 0, 50, 25}, {Slot::kPopup110, 0, 50, kBelow}, {Slot::kPopup113, 55, 30, kSameRow},
      {Slot::kLabel112, 0, 40, 45}, {Slot::kLayerList117, 0, 40, kBelow}, {Slot::kLabel114, 45, 55, 55},
      {Slot::kPopup120, 45, 55, kBelow}},
     {{Slot::kLabel103, "Line:"}, {Slot::kLabel105, "Interval:"}, {Slot::kLabel112, "Process Layers:"},
      {Slot::kLabel114, "Process Notes:"}},
     {Popup(Slot::kPopup104, kTransposeLineRows, TrelliqSetting::ChordLinesTransposeMode),
      Popup(Slot::kPopup110, kIntervalRows, TrelliqSetting::ChordLinesTransposeInterval),
      Popup(Slot::kPopup113, kUpDownRows, TrelliqSetting::ChordLinesTransposeDirection),
      Popup(Slot::kPopup120, kProcessNotesRows, TrelliqSetting::ChordLinesProcessMode)},
     TrelliqSetting::ChordLinesTransposeCustomText, 4, nullptr, kNoSetting},
    {ChordLinesTask::kSplitUnisons,
     {{Slot::kLabel103, 0, 30, 5}, {Slot::kPopup104, 0, 30, kBelow}, {Slot::kLabel105, 0, 40, 25},
      {Slot::kLayerList117, 0, 40, kBelow}, {Slot::kLabel112, 45, 55, 35}, {Slot::kPopup110, 45, 55, kBelow}},
     {{Slot::kLabel103, "Split direction:"}, {Slot::kLabel105, "Process Layers:"}, {Slot::kLabel112, "Process Notes:"}},
     {Popup(Slot::kPopup104, kSplitRows, TrelliqSetting::ChordLinesSplitDirection),
      Popup(Slot::kPopup110, kProcessNotesNoSingleRows, TrelliqSetting::ChordLinesProcessModeNoSingle)},
     kNoSetting, kNoCustomRows, nullptr, kNoSetting},
};

// Null for an id that is not in the table. The control methods then do nothing.
const ChordTaskControls* FindChordTask(int32_t id) {
  for (const ChordTaskControls& task : kChordTasks) {
    if (task.id == id) return &task;
  }
  return nullptr;
}

// Slot::kNone, or a slot not listed, yields null.
FCControl* SlotControl(const FCTrelliqTaskControls& c, Slot slot) {
  switch (slot) {
    case Slot::kLabel103: return c.label1;
    case Slot::kLabel105: return c.label2;
    case Slot::kLabel112: return c.label3;
    case Slot::kLabel114: return c.label4;
    case Slot::kPopup104: return c.popup1;
    case Slot::kPopup110: return c.popup2;
    case Slot::kPopup113: return c.popup3;
    case Slot::kPopup120: return c.popup4;
    case Slot::kEdit106: return c.edit1;
    case Slot::kCheck107: return c.check1;
    case Slot::kLayerList117: return c.layerList;
    case Slot::kNone: break;
  }
  return nullptr;
}

// The cast is unchecked, so this is only called with popup slots.
FCCtrlPopup* SlotPopup(const FCTrelliqTaskControls& c, Slot slot) {
  return static_cast<FCCtrlPopup*>(SlotControl(c, slot));
}

// The setting whose value says which filter a task's entries must pass.
TrelliqSetting FilterSetting(int32_t task) {
  return task == ChordLinesTask::kDelete || task == ChordLinesTask::kKeep || task == ChordLinesTask::kSplitUnisons
             ? TrelliqSetting::ChordLinesProcessModeNoSingle
             : TrelliqSetting::ChordLinesProcessMode;
}

}  // namespace

void FCChordLinesBlockHandler::RegisterControls(FCTaskControlInfos* infos) {
  const ChordTaskControls* task = FindChordTask(mTaskID);
  if (!task) return;
  // Placements are registered in table order, which matters because kBelow and kSameRow refer to
  // the previous control.
  for (const Placement& p : task->placements) {
    if (p.slot != Slot::kNone) infos->AddInfo(SlotControl(mControls, p.slot), p.x, p.width, p.y);
  }
}

void FCChordLinesBlockHandler::SetupControls() {
  const ChordTaskControls* task = FindChordTask(mTaskID);
  if (!task) return;
  for (const Caption& caption : task->captions) {
    if (caption.slot != Slot::kNone) SetControlCaption(SlotControl(mControls, caption.slot), caption.text);
  }
  for (const PopupUse& popup : task->popups) {
    if (popup.slot != Slot::kNone)
      FillPopupFromTable(SlotPopup(mControls, popup.slot), popup.count, popup.rows, GetSettingInt(popup.setting));
  }
  // The edit is filled only for tasks that have custom text.
  if (task->customText != kNoSetting && mControls.edit1) mControls.edit1->SetText(&GetSettingText(task->customText));
  if (task->checkCaption) {
    SetControlCaption(mControls.check1, task->checkCaption);
    SetBoxChecked(mControls.check1, GetSettingBool(task->checkSetting));
  }
  // The layer list's checks come from the working-layer mask.
  SetLayerChecks(GetSettingInt(TrelliqSetting::ChordLinesWorkingLayers));
}

bool FCChordLinesBlockHandler::ShowsCustomLines() {
  const ChordTaskControls* task = FindChordTask(mTaskID);
  if (!task || task->firstCustomRow == kNoCustomRows) return false;
  const PopupUse& popup = task->popups[0];
  // Example for Delete: firstCustomRow is 6, so values 6 and 7 count as custom.
  const int32_t value = GetPopupTableValue(mControls.popup1, popup.count, popup.rows);
  return value == task->firstCustomRow || value == task->firstCustomRow + 1;
}

void FCChordLinesBlockHandler::UpdateControlStates() {
  const ChordTaskControls* task = FindChordTask(mTaskID);
  // The custom-line edit is enabled only while a custom mode is chosen.
  if (task && task->customText != kNoSetting && mControls.edit1) mControls.edit1->SetEnabled(ShowsCustomLines());
}

void FCChordLinesBlockHandler::StoreControls() {
  const ChordTaskControls* task = FindChordTask(mTaskID);
  if (!task) return;
  for (const PopupUse& popup : task->popups) {
    if (popup.slot != Slot::kNone)
      SetSettingInt(popup.setting, GetPopupTableValue(SlotPopup(mControls, popup.slot), popup.count, popup.rows));
  }
  if (task->customText != kNoSetting && mControls.edit1) {
    FCString text;
    mControls.edit1->GetText(&text);
    SetSettingText(task->customText, text);
  }
  if (task->checkCaption) SetSettingBool(task->checkSetting, IsBoxChecked(mControls.check1));
  // The layer checks are folded back into one mask.
  SetSettingInt(TrelliqSetting::ChordLinesWorkingLayers, GetLayerChecks());
}

bool FCChordLinesBlockHandler::Validate() {
  if (CountCheckedRows(mControls.layerList) == 0) {
    mUI->ShowInfoC("Please select at least one layer to work with.", "No layer selected");
    return false;
  }
  // The custom text is checked only when a custom mode is chosen, so stale text in another mode is
  // ignored.
  if (ShowsCustomLines()) {
    FCString message;
    if (!ParseCustomLineNumbers(mControls.edit1, &message)) {
      FCString caption("Chord Line Syntax Error");
      mUI->ShowError(&message, &caption);
      return false;
    }
  }
  return true;
}

bool FCChordLinesBlockHandler::Execute() {
  FCMusicRegion region;
  region.SetCurrentSelection();
  const ChordTaskControls* task = FindChordTask(mTaskID);
  std::unique_ptr<FCStrings> pieces;
  // The split text is owned here and only lent to the engine. Tasks without custom text pass null.
  if (task && task->customText != kNoSetting) pieces.reset(GetSettingText(task->customText).SplitAtAnyOf(kCustomLineSeparators));
  trelliq::FCNoteEntryProcessingHandler engine(mTaskID, GetSettingInt(FilterSetting(mTaskID)), pieces.get());
  FCBrowserNoteEntries browser;
  browser.ForEachCellInRegion(&engine, &region);
  // A refused save fails the task, so that its edit block is cancelled.
  if (browser.GetFrameSaveRefused() || !engine.GetChanged()) return false;
  // Respacing happens only after a change.
  if (GetSettingBool(TrelliqSetting::RespaceIfNecessary)) RespaceStavesOfRegion(region);
  return true;
}

// For callers that fill a process-notes popup outside the task table.
void FillProcessNotesPopup(FCCtrlPopup* popup, int32_t current) { FillPopupFromTable(popup, kProcessNotesRows, current); }

int32_t GetProcessNotesValue(FCCtrlPopup* popup) { return GetPopupTableValue(popup, kProcessNotesRows); }

// Builds one mark per staff of system item 0, numbered from slot 1. Staves inside the region's
// slot range mark their staff number; the others mark 0. Example: four staves with region slots 2
// to 3 give 0, staff, staff, 0.
void RespaceStavesOfRegion(const FCMusicRegion& region) {
  FCSystemStaves staves;
  staves.LoadAllForItem(0);
  FCNumbers marks;
  for (int32_t i = 0; i < staves.GetCount(); ++i) {
    const int32_t slot = i + 1;
    marks.AddInt(slot >= region.GetStartSlot() && slot <= region.GetEndSlot() ? staves.GetItemAt(i)->GetStaff() : 0);
  }
  RespacePartsWithStaves(&marks);
}

bool ParseCustomLineNumbers(FCCtrlEdit* edit, FCString* message) {
  FCString text;
  if (edit) edit->GetText(&text);
  std::unique_ptr<FCStrings> pieces(text.SplitAtAnyOf(kCustomLineSeparators));
  // The message stays empty when the text is valid.
  message->SetCStr("");
  if (!pieces || pieces->GetCount() == 0) {
    message->SetCStr("Please enter at least one line number that should be processed. Separate each line number, "
                     "for example with a space.");
    return false;
  }
  for (int32_t i = 0; i < pieces->GetCount(); ++i) {
    const FCString* piece = pieces->GetItemAt(i);
    const char16_t digit = piece->GetCharacterAt(0);
    // Each piece must be a single digit from 1 to 9, so "10" or "0" fails the whole text.
    if (piece->GetLength() != 1 || digit < u'1' || digit > u'9') {
      message->SetCStr("Only numbers between 1 and 9 are allowed. Use a separator between each line number, for "
                       "example a space.");
      return false;
    }
  }
  return true;
}
