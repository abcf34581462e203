// FCMeterTaskBlockHandler: the base of the meter and rhythm plug-in's task handlers, one class
// per task group. The window makes a handler for one step (placing the task's controls, filling
// them, storing them, refreshing their states, one Apply) and deletes it at the step's end; the
// handler points to the window's generic controls and owns none of them.
#ifndef QV_FCMETERTASKBLOCKHANDLER_H
#define QV_FCMETERTASKBLOCKHANDLER_H

#include <cstdint>

#include "fcundoblock.h"

class FCCtrlCheckbox;
class FCCtrlEdit;
class FCCtrlPopup;
class FCCtrlStatic;
class FCTaskControlInfos;
class FCUI;

// The generic controls of the task window that a task relabels and arranges.
struct FCMeterTaskControls {
  FCCtrlStatic* static103 = nullptr;
  FCCtrlStatic* static105 = nullptr;
  FCCtrlStatic* static111 = nullptr;
  FCCtrlStatic* static113 = nullptr;
  FCCtrlPopup* popup104 = nullptr;
  FCCtrlPopup* popup110 = nullptr;
  FCCtrlPopup* popup112 = nullptr;
  FCCtrlPopup* popup114 = nullptr;
  FCCtrlCheckbox* check106 = nullptr;
  FCCtrlCheckbox* check107 = nullptr;
  FCCtrlCheckbox* check108 = nullptr;
  FCCtrlCheckbox* check109 = nullptr;
  FCCtrlEdit* edit115 = nullptr;
};

class FCMeterTaskBlockHandler : public __FCUndoBlockHandler {
 public:
  FCMeterTaskBlockHandler(int32_t taskId, FCUI* ui, const FCMeterTaskControls& controls)
      : mControls(controls), mTaskID(taskId), mUI(ui) {}

  // Adds one placement record per generic control the task shows.
  virtual void RegisterControls(FCTaskControlInfos* infos) = 0;
  // Captions, popup rows, checks and edit texts from the settings record.
  virtual void SetupControls() = 0;
  // The controls' values into the settings record.
  virtual void StoreControls() = 0;
  // False stops an Apply; the handler has told the user why.
  virtual bool Validate() { return true; }
  // Disables what the task's current options make meaningless (all are enabled just before).
  virtual void UpdateControlStates() {}

  int32_t GetTaskID() const { return mTaskID; }
  FCUI* GetUI() const { return mUI; }

 protected:
  FCMeterTaskControls mControls;

 private:
  int32_t mTaskID;
  FCUI* mUI;
};

#endif
