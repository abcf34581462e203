// Steps that every task window takes with its generic task controls: placing the selected
// task's controls in the task area, enabling, hiding and moving them, the window's resize
// limits, and the caption and check-box helpers of the task handlers.
#ifndef QV_FCTASKWINDOW_H
#define QV_FCTASKWINDOW_H

#include <cstddef>
#include <cstdint>

class FCControl;
class FCCtrlCheckbox;
class FCTaskControlInfos;
class __FCUserWindow;

// Clears every control's pending move and batches the moves that follow (nothing without a
// dialog).
void StartDeferredLayout(__FCUserWindow* window);

// The task area reaches from the tasks label's top to the area line's top less the label's
// height, over the area line's width. The controls without a placement in infos are hidden, the
// placed ones laid out and shown, in one batch.
void LayoutTaskArea(__FCUserWindow* window, FCTaskControlInfos* infos, FCControl* tasksLabel, FCControl* areaLine,
                    FCControl* const* controls, int32_t count);

// True when id is one of the control ids of the list (a window's controls whose changes
// refresh the task's control states, say).
template <size_t N>
bool IsControlIdIn(const int16_t (&ids)[N], int16_t id) {
  for (int16_t each : ids) {
    if (each == id) return true;
  }
  return false;
}

// Null controls are skipped.
void SetControlsEnabled(FCControl* const* controls, int32_t count, bool enabled);
void SetControlsVisible(FCControl* const* controls, int32_t count, bool visible);
void MoveControlsBy(FCControl* const* controls, int32_t count, float dx, float dy);

// The controls that every task window moves alike when the user resizes it.
struct FCTaskWindowFrame {
  FCControl* tree;         // stretches both ways
  FCControl* description;  // under the tree: widens and moves down
  FCControl* apply;        // Apply and Close follow the bottom-right corner
  FCControl* close;
  FCControl* respace;      // moves down; null for a window without one
  FCControl* areaLine;     // the task area's line and the task controls keep their distance
  FCControl* const* taskControls;  // to the right edge
  int32_t taskControlCount;
};

// Moves the frame's controls by the size change (dx, dy) and applies them in one batch with the
// window's own moves queued since StartDeferredLayout; then redraws the description.
void ResizeTaskWindow(__FCUserWindow* window, const FCTaskWindowFrame& frame, float dx, float dy);

// With window shade on, the window folds to its caption while it is inactive; with it off, a
// window still folded opens again.
void FollowWindowShade(__FCUserWindow* window, bool windowShade, bool active);

// The window may grow to 120% of its measured width and to 80% of the screen's height, never
// below its measured size.
void SetTaskWindowTrackingLimits(__FCUserWindow* window);

// A control's caption from 8-bit text; nothing without a control.
void SetControlCaption(FCControl* control, const char* text);
// A check box's state; unchecked without a box, and nothing set without one.
bool IsBoxChecked(FCCtrlCheckbox* box);
void SetBoxChecked(FCCtrlCheckbox* box, bool on);

#endif
