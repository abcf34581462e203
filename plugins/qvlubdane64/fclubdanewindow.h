// FCLubdaneWindow: the rest spacing plug-in's modeless window on dialog 20128: the spacing
// mode and the scope, the options for empty single measures and for multimeasure rests, and
// Apply, which runs the rest spacing engine inside one edit block; the window stays open.
#ifndef QV_FCLUBDANEWINDOW_H
#define QV_FCLUBDANEWINDOW_H

#include <cstdint>

#include "fcresourcewindow.h"

class FCCtrlButton;
class FCCtrlCheckbox;
class FCCtrlEdit;
class FCCtrlPopup;
class FCCtrlStatic;
class FCUI;

// The window's controls, by the ids of dialog 20128.
struct FCLubdaneControls {
  FCCtrlButton* apply = nullptr;              // 1
  FCCtrlButton* close = nullptr;              // 2
  FCCtrlStatic* modeLabel = nullptr;          // 101
  FCCtrlPopup* mode = nullptr;                // 102
  FCCtrlStatic* scopeLabel = nullptr;         // 103
  FCCtrlPopup* scope = nullptr;               // 104
  FCCtrlCheckbox* useSingle = nullptr;        // 105
  FCCtrlStatic* widthLabel = nullptr;         // 106
  FCCtrlEdit* width = nullptr;                // 107
  FCCtrlStatic* singleRefLabel = nullptr;     // 108
  FCCtrlPopup* singleReference = nullptr;     // 109
  FCCtrlCheckbox* useMMRest = nullptr;        // 110
  FCCtrlEdit* factor = nullptr;               // 111
  FCCtrlStatic* factorLabel = nullptr;        // 112
  FCCtrlCheckbox* useDurations = nullptr;     // 113
  FCCtrlStatic* mmRefLabel = nullptr;         // 114
  FCCtrlPopup* mmReference = nullptr;         // 115
};

class FCLubdaneWindow : public FCResourceWindow {
 public:
  static constexpr int32_t kResourceID = 20128;

  explicit FCLubdaneWindow(FCUI* ui) : FCResourceWindow(kResourceID), mUI(ui) {}

  void CloseWindow() override;
  void OnInit() override;
  // The Apply button.
  void OnOK() override;
  bool OnCommand(FCControl* control) override;

  // Makes the control objects, once after construction.
  void CreateWindowControls();
  void ValuesToControls();
  // Reads the controls into the settings: the width rounded and kept within 100 to 1000
  // EVPUs, the factor within 1.1 to 1.9.
  void ControlsToValues();
  void UpdateControlStates();
  // Checks the scope, mode and selection, asks before the document's automatic update of
  // multimeasure rests is turned off, and runs the engine in an edit block named "Lubdane".
  void Apply();

  const FCLubdaneControls& GetControls() const { return mControls; }
  FCUI* GetUI() const { return mUI; }

 private:
  FCLubdaneControls mControls;
  FCUI* mUI;
};

#endif
