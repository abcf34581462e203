// FCTrelliqTaskBlockHandler: the base of the staff polyphony plug-in's task handlers. The window
// makes one for each use (placing, setting up, storing, refreshing, one run), hands it its 18
// generic controls, which the handler points to without owning, and deletes it right after.
#ifndef QV_FCTRELLIQTASKBLOCKHANDLER_H
#define QV_FCTRELLIQTASKBLOCKHANDLER_H

#include <cstdint>

#include "fcundoblock.h"

class FCControl;
class FCCtrlCheckbox;
class FCCtrlDataList;
class FCCtrlEdit;
class FCCtrlListBox;
class FCCtrlPopup;
class FCCtrlStatic;
class FCTaskControlInfos;
class FCUI;

// The window's generic task controls, in the order a handler receives them.
struct FCTrelliqTaskControls {
  FCCtrlStatic* label1 = nullptr;  // 103
  FCCtrlStatic* label2 = nullptr;  // 105
  FCCtrlStatic* label3 = nullptr;  // 112
  FCCtrlStatic* label4 = nullptr;  // 114
  FCCtrlStatic* label5 = nullptr;  // 116
  FCCtrlPopup* popup1 = nullptr;   // 104
  FCCtrlPopup* popup2 = nullptr;   // 110
  FCCtrlPopup* popup3 = nullptr;   // 113
  FCCtrlPopup* popup4 = nullptr;   // 120
  FCCtrlEdit* edit1 = nullptr;     // 106
  FCCtrlEdit* edit2 = nullptr;     // 111
  FCCtrlEdit* edit3 = nullptr;     // 115
  FCCtrlCheckbox* check1 = nullptr;  // 107
  FCCtrlCheckbox* check2 = nullptr;  // 108
  FCCtrlCheckbox* check3 = nullptr;  // 109
  FCCtrlDataList* layerList = nullptr;  // 117
  FCCtrlListBox* listBox = nullptr;     // 118
  FCCtrlDataList* noteList = nullptr;   // 119

  static constexpr int32_t kCount = 18;
  // The 18 controls in the order above; null ones too.
  void GetAll(FCControl** controls) const;
};

class FCTrelliqTaskBlockHandler : public __FCUndoBlockHandler {
 public:
  FCTrelliqTaskBlockHandler(int32_t taskId, FCUI* ui) : mTaskID(taskId), mUI(ui) {}

  // Adds one placement per generic control the task shows.
  virtual void RegisterControls(FCTaskControlInfos* infos) = 0;
  // Captions and values of the controls, from the settings.
  virtual void SetupControls() = 0;
  // Disables the controls that the current choices make meaningless (all are enabled before).
  virtual void UpdateControlStates() {}
  // Copies the control values into the settings.
  virtual void StoreControls() = 0;
  // Checks the selection and the choices; false after telling the user why.
  virtual bool Validate() = 0;

  void SetControls(const FCTrelliqTaskControls& controls) { mControls = controls; }
  int32_t GetTaskID() const { return mTaskID; }
  FCUI* GetUI() const { return mUI; }

  // Checks row i of the layer list exactly when bit i of the mask is set.
  void SetLayerChecks(int32_t mask);
  // Bit i set for every checked row i of the layer list.
  int32_t GetLayerChecks();

 protected:
  FCTrelliqTaskControls mControls;
  int32_t mTaskID;
  FCUI* mUI;
};

// The number of checked rows of a data list.
int32_t CountCheckedRows(FCCtrlDataList* list);

#endif
