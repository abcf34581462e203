// Layout steps that every task window takes the same way: the batch of control moves, the
// placement of one task's generic controls in the task area, and the window's size limits.
#ifndef QV_FCTASKWINDOW_H
#define QV_FCTASKWINDOW_H

#include <cstdint>

class FCControl;
class FCTaskControlInfos;
class __FCUserWindow;

// With a dialog: clears every control's pending move and defers the window's layout, so that
// the moves that follow are applied in one batch. Without one, moves apply at once.
void StartDeferredLayout(__FCUserWindow* window);

// Places one task's controls in its task area, which spans the separator line's width from the
// top of the tasks label down to just above the line: every control of the hide order that the
// task does not list is hidden, the listed ones are placed and shown in one batch.
void LayoutTaskControls(__FCUserWindow* window, FCTaskControlInfos* infos, FCControl* tasksLabel, FCControl* line,
                        const int16_t* hideOrder, int32_t hideCount);

// With window shade on, the window folds to its caption while it is inactive; with it off, a
// window still folded opens again.
void FollowWindowShade(__FCUserWindow* window, bool windowShade, bool active);

// The measured size is the least; the window may grow to 120 % of its width and to 80 % of the
// screen's full-screen height, or its measured height when that is larger.
void SetTaskWindowTrackingLimits(__FCUserWindow* window);

#endif
