// FCDrevantDialog: the modeless window that lists the document's other linked parts and copies
// the chosen part's layout into the part in view. A timer and the window's activation keep the
// list in step with the parts of the document and the part in view.
#ifndef QV_DREVANT_FCDREVANTDIALOG_H
#define QV_DREVANT_FCDREVANTDIALOG_H

#include <cstdint>

#include "fcpart.h"
#include "fcresourcewindow.h"

class FCControl;
class FCCtrlButton;
class FCCtrlCheckbox;
class FCCtrlListBox;
class FCCtrlStatic;
class FCUI;

namespace drevant {

class FCDrevantDialog : public FCResourceWindow {
 public:
  static constexpr int32_t kDialogID = 20128;
  static constexpr int32_t kTimerID = 5;
  static constexpr uint32_t kTimerMilliseconds = 200;

  // Loads the parts.
  explicit FCDrevantDialog(FCUI* ui);

  const char* ClassName() const override { return "FCDrevantDialog"; }
  void OnInit() override;
  // Copy Layout: copies from the part of the selected row.
  void OnOK() override;
  bool OnCommand(FCControl* control) override;
  void OnTimer(int32_t id) override;
  void OnActivate(bool active) override;
  void OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) override;
  // Keeps the placement and the check box; the dialog's end stops the timer.
  void CloseWindow() override;

  void CreateWindowControls();
  // The document's parts, sorted, and the part in view among them.
  void ReloadParts();
  // The list of the parts one can copy from, the part with that id selected (when listed), the
  // status line and the buttons.
  void FillPartList(int32_t selectPartId);
  // Rebuilds the list when the document's parts or the part in view changed.
  void RefreshIfChanged();
  // Puts the part of the selected row in view; beeps without a selected row.
  void ViewSelected();
  // Copies the source's layout into the part in view in one edit block; shows why when the
  // copy is refused. True when the layout was copied.
  bool Apply(FCPart* source);

  FCParts* GetParts() { return &mParts; }
  FCPart* GetCurrentPart() const { return mCurrentPart; }
  bool IsCopyAllowed() const { return mCopyAllowed; }
  // The part whose row is the list's selected one; null without one.
  FCPart* GetSelectedPart();

 private:
  FCPart* PartOfRow(int32_t row) const;
  void UpdateViewSelectedButton();

  FCCtrlButton* mCopyLayout = nullptr;
  FCCtrlButton* mClose = nullptr;
  FCCtrlButton* mViewSelected = nullptr;
  FCCtrlStatic* mStatus = nullptr;
  FCCtrlStatic* mLabel = nullptr;
  FCCtrlListBox* mPartList = nullptr;
  FCCtrlCheckbox* mMultimeasureRests = nullptr;
  FCUI* mUI;
  FCParts mParts;
  // Not owned: an element of mParts, or null.
  FCPart* mCurrentPart = nullptr;
  bool mCopyAllowed = false;
};

}  // namespace drevant

#endif
