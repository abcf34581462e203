// FCTemblyWindow: the playback sync's modeless window on dialog 20128. It lists the score's
// staves to pick the one that carries the recorded playback data, and which of velocity, start
// and end time Apply takes over into the selected notes, each by a percentage. A timer and the
// window's activation rebuild the list when the user switches to another part or document.
#ifndef QV_FCTEMBLYWINDOW_H
#define QV_FCTEMBLYWINDOW_H

#include <cstdint>

#include "fcresourcewindow.h"
#include "fcstafflistmap.h"

class FCCtrlButton;
class FCCtrlCheckbox;
class FCCtrlEdit;
class FCCtrlListBox;
class FCCtrlStatic;
class FCPart;
class FCString;
class FCUI;

// A row of the staff list: the staff's name as the host shows it; for a staff without one,
// "Staff #" and its id, or (from host 0x10000000) the name of the smallest named group that
// holds it from measure 1 with the staff's place: " (top staff)" or " (bottom staff)" in a
// group of two, " (2/3)" in others. The caller owns it.
FCString* CreateTemblyRowText(uint16_t staff);

class FCTemblyWindow : public FCResourceWindow {
 public:
  static constexpr int32_t kResourceID = 20128;
  static constexpr int32_t kTimerID = 3;
  static constexpr uint32_t kTimerMilliseconds = 200;

  // Reads the settings and the saved placement.
  explicit FCTemblyWindow(FCUI* ui);
  ~FCTemblyWindow() override;

  void CloseWindow() override;
  void OnInit() override;
  // The Apply button; the window stays open.
  void OnOK() override;
  bool OnCommand(FCControl* control) override;
  void OnTimer(int32_t id) override;
  void OnActivate(bool active) override;
  void OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) override;

  // Makes the control objects, once after construction.
  void CreateWindowControls();
  // Check boxes and percentages from the settings.
  void ValuesToControls();
  // Apply needs a source staff; each percentage follows its check box.
  void UpdateControlStates();
  // The score's staves, by name (or the name of the smallest named group that holds a nameless
  // staff, with its place there); the source staff stays selected while the part in view and
  // the document are those the list was last built for.
  void FillStaffList();
  // Checks the selection and the source staff, asks where the source lies in the selection or
  // human playback is on, then blends in one edit block named "Tembly to ...".
  void Apply();

  // The staff the user chose (0 or -1 for none).
  int16_t GetSourceStaff() const { return mSourceStaff; }
  const FCStaffListMap& GetStaffListMap() const { return mMap; }

 private:
  // The part in view or the current document differs from those the list was built for.
  bool ViewChanged() const;
  // The staff of a list row; -1 when no node names it.
  int16_t StaffOfRow(int32_t row) const;
  void RefreshWhenViewChanged();

  FCUI* mUI;
  // The part and the document the staff list was last built for.
  FCPart* mPart;
  FCStaffListMap mMap;
  int16_t mSourceStaff = 0;

  FCCtrlButton* mApply = nullptr;           // 1
  FCCtrlButton* mClose = nullptr;           // 2
  FCCtrlStatic* mListLabel = nullptr;       // 101
  FCCtrlListBox* mStaffList = nullptr;      // 102
  FCCtrlCheckbox* mUseVelocity = nullptr;   // 103
  FCCtrlEdit* mVelocity = nullptr;          // 104
  FCCtrlStatic* mVelocityUnit = nullptr;    // 105
  FCCtrlCheckbox* mUseStartTime = nullptr;  // 106
  FCCtrlEdit* mStartTime = nullptr;         // 107
  FCCtrlStatic* mStartTimeUnit = nullptr;   // 108
  FCCtrlCheckbox* mUseEndTime = nullptr;    // 109
  FCCtrlEdit* mEndTime = nullptr;           // 110
  FCCtrlStatic* mEndTimeUnit = nullptr;     // 111
};

#endif
