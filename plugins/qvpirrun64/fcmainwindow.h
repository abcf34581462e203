// FCMainWindow: the navigation panel. A popup of fifteen kinds of target, an edit for the
// number or text some kinds read, GO (the first target from the document's start), ">>" and
// "<<" (the next and previous target from the measure found last, or from the measure in view),
// the found measure with its displayed number, and "[ ]", which selects the found measure and,
// pressed again, gives the earlier selection back.
#ifndef QV_PIRRUN_FCMAINWINDOW_H
#define QV_PIRRUN_FCMAINWINDOW_H

#include <cstdint>

#include "fcresourcewindow.h"
#include "fcstring.h"
#include "fcwindowinfo.h"

class FCCtrlButton;
class FCCtrlEdit;
class FCCtrlPopup;
class FCCtrlStatic;
class FCUI;

namespace pirrun {

// Dialog resources and the ids of their controls.
constexpr int32_t kPanelDialog = 20128;
constexpr int32_t kThinPanelDialog = 20129;
enum PanelControl : int32_t {
  kGoButton = 1,
  kCloseButton = 2,
  kModePopup = 102,
  kSearchEdit = 103,
  kMeasureStatic = 105,
  kDisplayedNumberStatic = 106,
  kPreviousButton = 108,
  kNextButton = 109,
  kSelectButton = 110,
};

// The search kinds, in popup order; the index is the stored mode.
enum SearchMode : int32_t {
  kAnyRehearsalMark,
  kRehearsalMark,
  kAnyMeasureNumber,
  kActualMeasureNumber,
  kDefinedMeasureNumber,
  kDoubleBarline,
  kFinalBarline,
  kDoubleOrFinalBarline,
  kKeySignatureChange,
  kTimeSignatureChange,
  kRegionStart,
  kAnySystemStart,
  kSystemNumber,
  kText,
  kTextCaseSensitive,
  kModeCount
};

// The popup text of a mode; null outside the table.
const char* ModeText(int32_t mode);
// The mode reads edit 103 (a number, a region text or a search text).
bool ModeReadsEdit(int32_t mode);

// The dialog the options file asks for: the one-row panel for "QVPIRRUN_THINWINDOW" = "1".
int32_t LoadThinWindowOption();

class FCMainWindow : public FCResourceWindow {
 public:
  // The panel on that dialog resource, with its settings loaded.
  explicit FCMainWindow(int32_t dialogId, FCUI* ui = nullptr);

  const char* ClassName() const override { return "FCMainWindow"; }

  void CloseWindow() override;
  void OnInit() override;
  void OnOK() override;
  bool OnCommand(FCControl* control) override;
  void OnActivate(bool active) override;

  void CreateWindowControls();
  void UpdateControlStates();
  void UpdateMeasureDisplay();
  // from: 0 the measure in view, -1 before measure 1, else that measure. True when a measure
  // was found and shown.
  bool GoNext(int32_t from);
  void GoPrevious();
  void LoadWindowShadeOption();
  // The first measure of the page in view (page view) or the measure in view; 0 when unknown.
  int32_t GetCurrentViewMeasure();

  void LoadSettings();
  void SaveSettings() const;

  FCUI* GetUI() const { return mUI; }
  int32_t GetFoundMeasure() const { return mFoundMeasure; }
  int32_t GetMode() const { return mMode; }
  const FCString& GetSearchText() const { return mSearchText; }
  bool GetWindowShade() const { return mWindowShade; }

 private:
  // The mode and text of the controls, kept for the settings.
  void StoreSearch();
  // The forward (or backward) search of the stored mode from the measure; 0 for no hit.
  int32_t SearchForward(int32_t start);
  int32_t SearchBackward(int32_t current);
  void ShowFound(int32_t measure);

  bool mWindowShade = false;
  FCUI* mUI;
  int32_t mFoundMeasure = 0;
  int32_t mShownMode = -1;
  uint8_t mViewSnapshot[windowinfo::kViewEnd] = {};
  int32_t mMode = 0;
  FCString mSearchText;

  FCCtrlButton* mGo = nullptr;
  FCCtrlButton* mClose = nullptr;
  FCCtrlPopup* mModes = nullptr;
  FCCtrlEdit* mEdit = nullptr;
  FCCtrlStatic* mMeasure = nullptr;
  FCCtrlStatic* mDisplayedNumber = nullptr;
  FCCtrlButton* mPrevious = nullptr;
  FCCtrlButton* mNext = nullptr;
  FCCtrlButton* mSelect = nullptr;
};

// Selects the whole measure (every staff), remembering the selection it replaces; called again
// for the same measure while the selection is still exactly that measure (same document and
// part), gives the remembered selection back.
void ToggleMeasureSelection(int32_t measure);

}  // namespace pirrun

#endif
