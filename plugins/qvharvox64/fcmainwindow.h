// The region expansion window: three expand buttons, the boundary kind, the selection's first
// and last measure with their displayed numbers, and the boundaries the last expansion reached.
// It changes only the selection, never the document.
#ifndef QV_HARVOX_FCMAINWINDOW_H
#define QV_HARVOX_FCMAINWINDOW_H

#include <cstdint>

#include "fcresourcewindow.h"

class FCCtrlButton;
class FCCtrlPopup;
class FCCtrlStatic;
class FCCustomizedRegion;
class FCUI;

namespace harvox {

class FCMainWindow : public FCResourceWindow {
 public:
  static constexpr int32_t kResourceID = 20128;
  static constexpr int32_t kExpandLeft = 101;
  static constexpr int32_t kKindPopup = 102;
  static constexpr int32_t kExpandRight = 103;
  static constexpr int32_t kFromStatic = 104;
  static constexpr int32_t kToStatic = 105;
  static constexpr int32_t kLeftLabel = 106;
  static constexpr int32_t kRightLabel = 107;
  static constexpr int32_t kHint = 108;

  // Loads the settings.
  explicit FCMainWindow(FCUI* ui);

  const char* ClassName() const override { return "FCMainWindow"; }

  void CloseWindow() override;
  void OnInit() override;
  // "Expand Both".
  void OnOK() override;
  bool OnCommand(FCControl* control) override;
  void OnActivate(bool active) override;

  void CreateWindowControls();
  // Grows the selection on the sides asked for, the right side from where the left one ended.
  void Expand(bool left, bool right);
  // With a region: the expand buttons enabled and its first and last measure shown; without:
  // the buttons disabled, the fields empty and the hint shown when asked.
  void UpdateRegionDisplay(bool hasRegion, FCCustomizedRegion* region, bool showHint);
  void ClearBoundaryLabels();

  // The boundary kind of the last expansion (the stored mode).
  int32_t GetMode() const { return mMode; }
  void SetMode(int32_t mode) { mMode = mode; }
  FCUI* GetUI() const { return mUI; }

 private:
  int32_t mMode = 0;
  FCUI* mUI;
  FCCtrlButton* mExpandBoth = nullptr;
  FCCtrlButton* mClose = nullptr;
  FCCtrlButton* mExpandLeft = nullptr;
  FCCtrlPopup* mKinds = nullptr;
  FCCtrlButton* mExpandRight = nullptr;
  FCCtrlStatic* mFrom = nullptr;
  FCCtrlStatic* mTo = nullptr;
  FCCtrlStatic* mLeftLabel = nullptr;
  FCCtrlStatic* mRightLabel = nullptr;
  FCCtrlStatic* mHint = nullptr;
};

// "qvpluginprefs.txt": the placement the window keys share with other windows of the suite,
// and the mode. Nothing is read without the file, and nothing is written into a file that
// could not be read (a missing file is not made).
void LoadSettings(FCMainWindow* window);
void SaveSettings(const __FCUserWindow* window);

}  // namespace harvox

#endif
