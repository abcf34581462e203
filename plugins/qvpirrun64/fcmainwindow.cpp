/*
 * Runs the search window: a mode popup and an edit box choose what to look for, Go and Next search
 * forward and Previous searches backward through the measure-finding helpers. Each hit scrolls the
 * view to the measure and shows its number and its displayed number, and the select button toggles
 * a one-measure selection. The mode and the text persist in the settings file beside the window
 * position. mFoundMeasure is the shared state: searches start from it, the display and the select
 * button follow it, and activation clears it when the host's current window no longer matches the
 * snapshot taken at the last hit GoNext found.
 */
#include "fcmainwindow.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "fcbytes.h"
#include "fcctrlcheckbox.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcmeasurenumberregion.h"
#include "fcmusicregion.h"
#include "fcpage.h"
#include "fcrespace.h"
#include "fcsettings.h"
#include "fcui.h"
#include "fcview.h"
#include "fcwindowsettings.h"
#include "hostbinding.h"
#include "navigationsearches.h"

namespace pirrun {

namespace {

// The popup index is the mode (OnInit selects item mMode and OnCommand compares the index with
// mode constants), so this order must match the mode constants. The array is sized by kModeCount,
// so an extra text stops the build.
constexpr const char* kModeTexts[kModeCount] = {
    "Any Rehearsal Mark",          "Rehearsal Mark",         "Any Measure Number",
    "Actual Measure Number",       "Defined Measure Number", "Double Barline",
    "Final Barline",               "Double or Final Barline", "Key Signature Change",
    "Time Signature Change",       "Measure Number Region Start", "Any Staff System Start",
    "Staff System Number",         "Text",                   "Text (Case Sensitive)",
};

constexpr const char* kWindowXKey = "QVPIRRUN_WINDOWX";
constexpr const char* kWindowYKey = "QVPIRRUN_WINDOWY";
constexpr const char* kModeKey = "QVPIRRUN_MODE";
constexpr const char* kTextKey = "QVPIRRUN_TEXT";
// These two come from the options file and are only read here.
constexpr const char* kWindowShadeKey = "QVPIRRUN_WINDOWSHADE";
constexpr const char* kThinWindowKey = "QVPIRRUN_THINWINDOW";

// A placement written as -1, -1 was never recorded.
constexpr int32_t kNoPlacement = -1;

// The window-info bytes that tell which window and document the view belongs to.
constexpr size_t kWindowIdentityEnd = windowinfo::kDocument + 2;

// The pair holds both strings by pointer, so they must stay alive until SaveSettingsPair returns,
// which the locals do.
void SavePair(const char* key, const FCString& value) {
  const FCString keyText(key);
  FCSettingsPair pair(&keyText, &value);
  SaveSettingsPair(&pair);
}

void SaveIntPair(const char* key, int32_t value) {
  FCString text;
  text.SetInteger(value);
  SavePair(key, text);
}

// The host's current window record; all zero when the host cannot tell.
void ReadWindowInfo(uint8_t* record) {
  // Zeroing first means that when the host fills nothing, the record compares as all zero against
  // the snapshot.
  std::memset(record, 0, windowinfo::kSize);
  LoadCurrentWindowInfo(record);
}

}  // namespace

// nullptr for any mode outside 0 to kModeCount - 1.
const char* ModeText(int32_t mode) { return mode >= 0 && mode < kModeCount ? kModeTexts[mode] : nullptr; }

// The modes that use the edit's text or number; UpdateControlStates disables the edit for all
// others.
bool ModeReadsEdit(int32_t mode) {
  return mode == kRehearsalMark || mode == kActualMeasureNumber || mode == kDefinedMeasureNumber ||
         mode == kSystemNumber || mode == kText || mode == kTextCaseSensitive;
}

int32_t LoadThinWindowOption() { return ReadOptionsFlag(kThinWindowKey) ? kThinPanelDialog : kPanelDialog; }

// Settings are loaded before any control exists so that OnInit can put the stored mode and text
// into them.
FCMainWindow::FCMainWindow(int32_t dialogId, FCUI* ui) : FCResourceWindow(dialogId), mUI(ui) { LoadSettings(); }

void FCMainWindow::CreateWindowControls() {
  mGo = AddButton(kGoButton);
  mGo->SetCommandKind(1);
  mClose = AddButton(kCloseButton);
  mClose->SetCommandKind(2);
  mModes = AddPopup(kModePopup);
  mEdit = AddEdit(kSearchEdit);
  mMeasure = AddStatic(kMeasureStatic);
  mDisplayedNumber = AddStatic(kDisplayedNumberStatic);
  mPrevious = AddButton(kPreviousButton);
  mNext = AddButton(kNextButton);
  mSelect = AddButton(kSelectButton);
}

void FCMainWindow::LoadWindowShadeOption() { mWindowShade = ReadOptionsFlag(kWindowShadeKey); }

void FCMainWindow::OnInit() {
  LoadWindowShadeOption();
  FCResourceWindow::OnInit();
  mClose->SetVisible(false);
  mModes->Clear();
  for (const char* text : kModeTexts) {
    FCString item(text);
    mModes->AddItem(&item);
  }
  // mShownMode follows the popup as the user changes it, while mMode changes only when a search
  // stores it.
  mModes->SetSelectedItem(mMode);
  mShownMode = mMode;
  mEdit->SetText(&mSearchText);
  UpdateMeasureDisplay();
  UpdateControlStates();
  RestorePlacement();
}

void FCMainWindow::CloseWindow() {
  RememberPlacement();
  FCResourceWindow::CloseWindow();
}

// Go passes -1, which GoNext maps to start 0, so the search begins at the document's start; for
// example, "Any Measure Number" then finds measure 1. On a miss, the found measure and the display
// are cleared.
void FCMainWindow::OnOK() {
  if (GoNext(-1)) return;
  mFoundMeasure = 0;
  UpdateControlStates();
  UpdateMeasureDisplay();
}

bool FCMainWindow::OnCommand(FCControl* control) {
  if (!control) return false;
  switch (control->GetControlID()) {
    case kModePopup: {
      const int32_t selected = mModes->GetSelectedItem();
      const bool changed = selected != mShownMode;
      if (changed) UpdateMeasureDisplay();
      mShownMode = selected;
      UpdateControlStates();
      // Focus moves to the edit only when the newly chosen mode reads it.
      if (changed && ModeReadsEdit(selected)) FX_SetDlgFocus(GetDialogHandle(), kSearchEdit);
      return true;
    }
    case kPreviousButton:
      GoPrevious();
      return true;
    case kNextButton:
      // With no found measure (0), GoNext starts from the measure in view.
      GoNext(mFoundMeasure);
      return true;
    case kSelectButton:
      // The button is enabled only while mFoundMeasure is nonzero.
      ToggleMeasureSelection(mFoundMeasure);
      return true;
    default:
      return false;
  }
}

void FCMainWindow::OnActivate(bool active) {
  uint8_t record[windowinfo::kSize];
  ReadWindowInfo(record);
  // Compares the bytes from the window handle through the document field. A different window or
  // document means the found measure no longer belongs to the view, so it and the snapshot are
  // dropped.
  if (std::memcmp(record + windowinfo::kWindowHandle, mViewSnapshot + windowinfo::kWindowHandle,
                  kWindowIdentityEnd - windowinfo::kWindowHandle) != 0) {
    std::memset(mViewSnapshot, 0, sizeof mViewSnapshot);
    mFoundMeasure = 0;
    UpdateControlStates();
    UpdateMeasureDisplay();
  }
  if (mWindowShade) SetShaded(!active);
}

void FCMainWindow::UpdateControlStates() {
  mEdit->SetEnabled(ModeReadsEdit(mShownMode));
  // These two modes jump straight to the typed number and have no backward search, so only Go
  // applies to them.
  const bool steps = mShownMode != kActualMeasureNumber && mShownMode != kSystemNumber;
  mPrevious->SetEnabled(steps);
  mNext->SetEnabled(steps);
  mSelect->SetEnabled(mFoundMeasure != 0);
}

void FCMainWindow::UpdateMeasureDisplay() {
  if (mFoundMeasure == 0) {
    mMeasure->ClearText();
    mDisplayedNumber->ClearText();
    return;
  }
  FCMeasureNumberRegions regions;
  regions.LoadAll();
  FCString shown;
  // Returns the index of the region that supplies the shown text, or a negative value when there
  // is none.
  const int32_t region = regions.GetMeasureNumberText(mFoundMeasure, &shown);
  FCString text;
  // For example, measure 12 showing "12" in region index 1 displays "2:12". With a single region
  // it displays nothing, and a shown "12a" displays "\"12a\"".
  if (shown.IsEmpty()) {
    text.SetCStr("<None>");
  } else if (regions.GetCount() < 2 || region < 0) {
    FCString plain;
    plain.SetInteger(mFoundMeasure);
    if (!shown.Equals(plain)) {
      text.SetCStr("\"");
      text.AppendString(&shown);
      text.AppendCStr("\"");
    }
  } else {
    text.SetInteger(region + 1);
    text.AppendCStr(":");
    text.AppendString(&shown);
  }
  FCString measure;
  measure.SetInteger(mFoundMeasure);
  mMeasure->SetText(&measure);
  mDisplayedNumber->SetText(&text);
}

// In page view this is the first measure of the page in view, or 0 when the page fails to load or
// has no positive first measure.
int32_t FCMainWindow::GetCurrentViewMeasure() {
  if (!IsPageView()) return GetViewMeasure();
  FCPage page;
  if (!page.LoadItem(GetViewPage())) return 0;
  const int32_t first = page.GetFirstMeasure();
  return first > 0 ? first : 0;
}

// Copies the controls into the persisted mode and text before each search, so SaveSettings writes
// what was last searched for.
void FCMainWindow::StoreSearch() {
  mMode = mModes->GetSelectedItem();
  mEdit->GetText(&mSearchText);
}

// Returns a candidate measure without checking it; callers test it with MeasureExists, so a result
// such as start + 1 past the last measure makes a beep. Rehearsal Mark first tries the call with
// true and falls back to false.
int32_t FCMainWindow::SearchForward(int32_t start) {
  switch (mMode) {
    case kAnyRehearsalMark:
      return FindRehearsalMark(start, nullptr, 1, true);
    case kRehearsalMark: {
      const int32_t exact = FindRehearsalMark(start, &mSearchText, 1, true);
      return exact != 0 ? exact : FindRehearsalMark(start, &mSearchText, 1, false);
    }
    case kAnyMeasureNumber:
      return start + 1;
    case kActualMeasureNumber:
      return mEdit->GetInteger();
    case kDefinedMeasureNumber:
      return FindDefinedMeasureNumber(start, &mSearchText, 1);
    case kDoubleBarline:
      return FindBarline(start, true, false, 1);
    case kFinalBarline:
      return FindBarline(start, false, true, 1);
    case kDoubleOrFinalBarline:
      return FindBarline(start, true, true, 1);
    case kKeySignatureChange:
      return FindKeyChange(start, 1);
    case kTimeSignatureChange:
      return FindTimeChange(start, 1);
    case kRegionStart:
      return FindRegionStart(start, 1);
    case kAnySystemStart:
      return FindSystemStart(start, 1);
    case kSystemNumber:
      return GetSystemFirstMeasure(mEdit->GetInteger());
    case kText:
      return FindText(start, &mSearchText, 1, false);
    case kTextCaseSensitive:
      return FindText(start, &mSearchText, 1, true);
    default:
      return 0;
  }
}

// Start points differ by mode: most searches begin one measure back so the current hit is not
// found again, the barline searches begin two back, and the system-start and any-rehearsal-mark
// searches begin at the current measure itself.
int32_t FCMainWindow::SearchBackward(int32_t current) {
  switch (mMode) {
    case kAnyRehearsalMark:
      return FindRehearsalMark(current, nullptr, -1, true);
    case kRehearsalMark: {
      const int32_t exact = FindRehearsalMark(current - 1, &mSearchText, -1, true);
      return MeasureExists(exact) ? exact : FindRehearsalMark(current - 1, &mSearchText, -1, false);
    }
    case kAnyMeasureNumber:
      return current - 1;
    case kDefinedMeasureNumber:
      return FindDefinedMeasureNumber(current - 1, &mSearchText, -1);
    case kDoubleBarline:
      return FindBarline(current - 2, true, false, -1);
    case kFinalBarline:
      return FindBarline(current - 2, false, true, -1);
    case kDoubleOrFinalBarline:
      return FindBarline(current - 2, true, true, -1);
    case kKeySignatureChange:
      return FindKeyChange(current - 1, -1);
    case kTimeSignatureChange:
      return FindTimeChange(current - 1, -1);
    case kRegionStart:
      return FindRegionStart(current - 1, -1);
    case kAnySystemStart:
      return FindSystemStart(current, -1);
    case kText:
      return FindText(current - 1, &mSearchText, -1, false);
    case kTextCaseSensitive:
      return FindText(current - 1, &mSearchText, -1, true);
    default:
      // The typed measure and system numbers have no backward search.
      return 0;
  }
}

// Unlike GoNext, this leaves the view snapshot as it was.
void FCMainWindow::ShowFound(int32_t measure) {
  GoToMeasure(measure, GetScrollStaff(measure));
  mFoundMeasure = measure;
  UpdateControlStates();
  UpdateMeasureDisplay();
}

bool FCMainWindow::GoNext(int32_t from) {
  // A from of 0 means the measure in view, -1 means 0, and any other value is used as given; for
  // example, from = 12 in "Any Measure Number" finds 13.
  const int32_t start = from == 0 ? GetCurrentViewMeasure() : from == -1 ? 0 : from;
  StoreSearch();
  const int32_t found = SearchForward(start);
  if (!MeasureExists(found)) {
    WarningBeep();
    return false;
  }
  GoToMeasure(found, GetScrollStaff(found));
  uint8_t record[windowinfo::kSize];
  // The snapshot is read after the scroll, so it records the window that shows the hit.
  ReadWindowInfo(record);
  std::memcpy(mViewSnapshot, record, sizeof mViewSnapshot);
  mFoundMeasure = found;
  UpdateControlStates();
  UpdateMeasureDisplay();
  return true;
}

void FCMainWindow::GoPrevious() {
  const int32_t current = mFoundMeasure != 0 ? mFoundMeasure : GetCurrentViewMeasure();
  StoreSearch();
  const int32_t found = SearchBackward(current);
  if (!MeasureExists(found)) {
    WarningBeep();
    return;
  }
  ShowFound(found);
}

void FCMainWindow::LoadSettings() {
  // The pairs are freed on every return. Without a file, and for each key GetInt or GetString
  // cannot read, the members keep their prior values.
  std::unique_ptr<FCSettingsPairs> pairs(LoadSettingsFile(true));
  if (!pairs) return;
  int32_t left = 0;
  int32_t top = 0;
  // -1, -1 is what a panel never closed before it was saved writes: no placement.
  if (pairs->GetInt(kWindowXKey, &left) && pairs->GetInt(kWindowYKey, &top) &&
      !(left == kNoPlacement && top == kNoPlacement)) {
    SetSavedPosition(static_cast<float>(left), static_cast<float>(top));
  }
  pairs->GetInt(kModeKey, &mMode);
  pairs->GetString(kTextKey, &mSearchText);
}

void FCMainWindow::SaveSettings() const {
  // An invalid saved position is written as -1, -1, which LoadSettings skips.
  const bool placed = IsSavedPositionValid();
  SaveIntPair(kWindowXKey, placed ? static_cast<int32_t>(GetSavedLeft()) : kNoPlacement);
  SaveIntPair(kWindowYKey, placed ? static_cast<int32_t>(GetSavedTop()) : kNoPlacement);
  SaveIntPair(kModeKey, mMode);
  SavePair(kTextKey, mSearchText);
}

namespace {

// What "[ ]" remembers while the library is loaded.
struct RememberedSelection {
  FCMusicRegion region;
  int32_t measure = 0;  // 0: none; -1 after the selection was given back
  int16_t part = -1;
  int16_t document = 0;
};

RememberedSelection& Remembered() {
  // Built on first use and kept while the library stays loaded, so the remembered selection
  // survives closing the window.
  static RememberedSelection remembered;
  return remembered;
}

}  // namespace

// The first press remembers the current selection and selects the measure across the whole
// document's staves. A second press for the same measure, while the host selection is still
// exactly that measure in the same part and document, gives the remembered selection back and sets
// measure to -1. For example, with measure 20 found and measures 3 to 5 selected: the first press
// selects 20, the second restores 3 to 5, and the third selects 20 again.
void ToggleMeasureSelection(int32_t measure) {
  RememberedSelection& remembered = Remembered();
  FCMusicRegion current;
  current.SetCurrentSelection();
  const int16_t document = static_cast<int16_t>(FX_GetCurrentEnigmaDocument());
  const int16_t part = static_cast<int16_t>(FX_GetCurrentPartID());
  if (remembered.region.GetDocumentID() == document && measure != 0 && measure == remembered.measure &&
      current.GetStartMeasure() == measure && current.GetEndMeasure() == measure && part == remembered.part &&
      document == remembered.document) {
    remembered.region.SetAsHostSelection();
    RedrawSelectedRegion();
    remembered.measure = -1;
    return;
  }
  remembered.region.SetRegion(&current);
  remembered.measure = measure;
  remembered.part = part;
  remembered.document = document;
  FCMusicRegion whole;
  whole.SetFullDocument();
  // The region's measure bounds are 16-bit, so the measure is narrowed to int16_t.
  whole.SetStartMeasure(static_cast<int16_t>(measure));
  whole.SetEndMeasure(static_cast<int16_t>(measure));
  whole.SetAsHostSelection();
  RedrawSelectedRegion();
}

}  // namespace pirrun
