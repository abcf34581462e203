// FCOstrelTaskBlockHandler: the base of the measure number plug-in's task handlers, one class
// per task category. The window makes a handler for one step (placing the task's controls,
// filling them, storing them, one Apply) and deletes it at the step's end; the handler points
// to the window's generic controls and owns none of them.
#ifndef QV_FCOSTRELTASKBLOCKHANDLER_H
#define QV_FCOSTRELTASKBLOCKHANDLER_H

#include <cstdint>

#include "fcundoblock.h"

class FCCtrlCheckbox;
class FCCtrlEdit;
class FCCtrlPopup;
class FCCtrlStatic;
class FCMusicRegion;
class FCTaskControlInfos;
class FCUI;

// The generic controls of the task window that a task relabels and places.
struct FCOstrelTaskControls {
  FCCtrlStatic* static103 = nullptr;
  FCCtrlStatic* static105 = nullptr;
  FCCtrlStatic* static112 = nullptr;
  FCCtrlStatic* static114 = nullptr;
  FCCtrlPopup* popup104 = nullptr;
  FCCtrlPopup* popup110 = nullptr;
  FCCtrlPopup* popup113 = nullptr;
  FCCtrlEdit* edit106 = nullptr;
  FCCtrlEdit* edit111 = nullptr;
  FCCtrlEdit* edit115 = nullptr;
  FCCtrlCheckbox* check107 = nullptr;
  FCCtrlCheckbox* check108 = nullptr;
  FCCtrlCheckbox* check109 = nullptr;
};

class FCOstrelTaskBlockHandler : public __FCUndoBlockHandler {
 public:
  FCOstrelTaskBlockHandler(int32_t taskId, FCUI* ui, const FCOstrelTaskControls& controls)
      : mControls(controls), mTaskID(taskId), mUI(ui) {}

  // Adds one placement record per generic control the task shows.
  virtual void RegisterControls(FCTaskControlInfos*) {}
  // Captions, popup rows and values from the task settings.
  virtual void SetupControls() {}
  // Disables controls that the task's other choices make meaningless.
  virtual void UpdateControlStates() {}
  // The controls' values into the task settings.
  virtual void StoreControls() {}
  // False stops an Apply before its edit block opens.
  virtual bool Validate() { return true; }

  int32_t GetTaskID() const { return mTaskID; }
  FCUI* GetUI() const { return mUI; }

 protected:
  FCOstrelTaskControls mControls;

 private:
  int32_t mTaskID;
  FCUI* mUI;
};

// The document's font preferences of the measure numbers.
constexpr int32_t kMeasureNumberFontPrefs = 30;

// A task's number kept within its range (low, high).
inline int32_t Clamped(int32_t value, const int32_t (&range)[2]) {
  return value < range[0] ? range[0] : value > range[1] ? range[1] : value;
}

// The error box of an Apply without a selection.
void ShowNoRegionSelectedError(FCUI* ui);

// Makes the selection the host's when it belongs to the current document; scrolls the view to
// its start measure when scroll is set.
void SelectMeasures(FCMusicRegion* selection, bool scroll);

#endif
