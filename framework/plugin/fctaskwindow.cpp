/*
 * Task-window helpers for the controls: laying out task controls, enabling, showing and moving
 * arrays of controls, spreading a resize over the frame, shading, tracking limits, captions and
 * check boxes. The array helpers skip null entries. Control changes collect while deferred layout
 * is on, and ApplyDeferredLayout shows them together.
 */
#include "fctaskwindow.h"

#include <windows.h>

#include "fccontrol.h"
#include "fcctrlcheckbox.h"
#include "fcstring.h"
#include "fctaskcontrolinfo.h"
#include "fcuserwindow.h"

namespace {

bool HasPlacement(FCTaskControlInfos* infos, FCControl* control) {
  for (int32_t i = 0; i < infos->GetCount(); ++i) {
    if (infos->GetInfoAt(i)->GetControl() == control) return true;
  }
  return false;
}

}  // namespace

// Nothing is deferred without a dialog. Pending changes are cleared first, so the next
// ApplyDeferredLayout applies only changes made after this call.
void StartDeferredLayout(__FCUserWindow* window) {
  if (!window->GetDialogHandle()) return;
  for (int32_t i = 0; i < window->GetCount(); ++i) window->GetControlAt(i)->ClearPending();
  window->SetDeferLayout(true);
}

// Hides the listed controls that no info places, so another task's controls do not stay visible.
// Example: an area line with left 10, top 300 and width 200, and a label with top 40 and height
// 20, give the area 10,40 to 210,280.
void LayoutTaskArea(__FCUserWindow* window, FCTaskControlInfos* infos, FCControl* tasksLabel, FCControl* areaLine,
                    FCControl* const* controls, int32_t count) {
  StartDeferredLayout(window);
  const auto left = static_cast<int32_t>(areaLine->GetLeft());
  const auto top = static_cast<int32_t>(tasksLabel->GetTop());
  const auto right = left + static_cast<int32_t>(areaLine->GetWidth());
  const auto bottom = static_cast<int32_t>(areaLine->GetTop() - tasksLabel->GetHeight());
  infos->SetTaskArea(left, top, right, bottom);
  for (int32_t i = 0; i < count; ++i) {
    if (controls[i] && !HasPlacement(infos, controls[i])) controls[i]->SetVisible(false);
  }
  infos->LayoutAndShow();
  window->ApplyDeferredLayout();
}

void SetControlsEnabled(FCControl* const* controls, int32_t count, bool enabled) {
  for (int32_t i = 0; i < count; ++i) {
    if (controls[i]) controls[i]->SetEnabled(enabled);
  }
}

void SetControlsVisible(FCControl* const* controls, int32_t count, bool visible) {
  for (int32_t i = 0; i < count; ++i) {
    if (controls[i]) controls[i]->SetVisible(visible);
  }
}

void MoveControlsBy(FCControl* const* controls, int32_t count, float dx, float dy) {
  for (int32_t i = 0; i < count; ++i) {
    if (controls[i]) controls[i]->MoveBy(dx, dy);
  }
}

// Apply and close keep to the bottom-right corner, respace keeps to the bottom-left, and the area
// line and task controls move right only.
void ResizeTaskWindow(__FCUserWindow* window, const FCTaskWindowFrame& frame, float dx, float dy) {
  frame.tree->ResizeBy(dx, dy);
  frame.description->MoveBy(0, dy);
  frame.description->ResizeBy(dx, 0);
  frame.apply->MoveBy(dx, dy);
  frame.close->MoveBy(dx, dy);
  if (frame.respace) frame.respace->MoveBy(0, dy);
  frame.areaLine->MoveBy(dx, 0);
  MoveControlsBy(frame.taskControls, frame.taskControlCount, dx, 0);
  window->ApplyDeferredLayout();
  frame.description->Redraw();
}

// With window shade on, the window is shaded whenever it is inactive; with it off, only a shaded
// window is changed.
void FollowWindowShade(__FCUserWindow* window, bool windowShade, bool active) {
  if (windowShade) {
    window->SetShaded(!active);
  } else if (window->IsShaded()) {
    // SetShaded leaves the window as it is while a message box is open or without a dialog.
    window->SetShaded(false);
  }
}

// The height limit is the larger of the measured minimum and 80% of the full-screen client height,
// so 1000 gives 800. The width limit is 120% of the minimum width cut to a whole number, so 251
// gives 301.
void SetTaskWindowTrackingLimits(__FCUserWindow* window) {
  const float measuredWidth = window->GetMinimumTrackWidth();
  const float measuredHeight = window->GetMinimumTrackHeight();
  const int screenShare = 8 * GetSystemMetrics(SM_CYFULLSCREEN) / 10;
  const float maxHeight = measuredHeight > screenShare ? measuredHeight : static_cast<float>(screenShare);
  window->SetMaximumTrackSize(static_cast<float>(static_cast<int32_t>(measuredWidth * 12 / 10)), maxHeight);
}

void SetControlCaption(FCControl* control, const char* text) {
  if (!control) return;
  FCString caption(text);
  control->SetText(&caption);
}

// A null box reads as unchecked; any nonzero check state counts as checked.
bool IsBoxChecked(FCCtrlCheckbox* box) { return box && box->GetCheck() != 0; }

void SetBoxChecked(FCCtrlCheckbox* box, bool on) {
  if (box) box->SetCheck(on ? 1 : 0);
}
