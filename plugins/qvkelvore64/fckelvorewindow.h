// FCKelvoreWindow: the note spacing presets' modeless window on dialog 20128: the list of
// presets with the selected one's description, "Fixed Barlines", and the two ways to use a
// preset: Apply Spacing (the selected music only) and Set as Default (the document's spacing).
#ifndef QV_FCKELVOREWINDOW_H
#define QV_FCKELVOREWINDOW_H

#include <cstdint>

#include "fcresourcewindow.h"
#include "kelvoretasks.h"

class FCCtrlButton;
class FCCtrlCheckbox;
class FCCtrlListBox;
class FCCtrlStatic;
class FCUI;

// The list row selected when the window last closed; lives only while the library is loaded.
extern int32_t LastTaskRow;
// The row of "Square Root 2 Scaling", where the list starts.
constexpr int32_t kFirstTaskRow = 6;

class FCKelvoreWindow : public FCResourceWindow {
 public:
  static constexpr int32_t kResourceID = 20128;

  // ui: the plug-in's, not owned.
  explicit FCKelvoreWindow(FCUI* ui);

  void CloseWindow() override;
  void OnInit() override;
  // Apply Spacing.
  void OnOK() override;
  bool OnCommand(FCControl* control) override;
  void OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) override;

  // Makes the control objects, once after construction.
  void CreateWindowControls();
  void LoadTaskInfos();
  void FillTaskList();
  // The selected preset's description, or nothing without a valid row.
  void ShowDescription();
  // Runs the selected preset in one edit block named after it: for the selection only, or as
  // the document's default. Beeps, without an edit block, when no preset is selected or the
  // selection is empty (not needed as default).
  void Apply(bool asDefault);

  FCKelvoreTaskInfos* GetTaskInfos() { return &mTasks; }
  FCUI* GetUI() const { return mUI; }

 private:
  // The task at the list's selected row; null without one.
  FCKelvoreTaskInfo* SelectedTask();

  FCCtrlButton* mApply = nullptr;          // 1
  FCCtrlButton* mClose = nullptr;          // 2
  FCCtrlStatic* mTasksLabel = nullptr;     // 101
  FCCtrlListBox* mTaskList = nullptr;      // 102
  FCCtrlCheckbox* mFixedBarlines = nullptr;  // 103
  FCCtrlStatic* mDescription = nullptr;    // 104
  FCCtrlButton* mSetAsDefault = nullptr;   // 105
  FCUI* mUI;
  FCKelvoreTaskInfos mTasks;
  // "Fixed Barlines" as the window was closed, for its next opening.
  bool mFixedBarlinesChecked = false;
};

#endif
