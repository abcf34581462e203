#include "fctaskwindow.h"

#include <windows.h>

#include "fccontrol.h"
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

void StartDeferredLayout(__FCUserWindow* window) {
  if (!window->GetDialogHandle()) return;
  for (int32_t i = 0; i < window->GetCount(); ++i) window->GetControlAt(i)->ClearPending();
  window->SetDeferLayout(true);
}

void LayoutTaskControls(__FCUserWindow* window, FCTaskControlInfos* infos, FCControl* tasksLabel, FCControl* line,
                        const int16_t* hideOrder, int32_t hideCount) {
  StartDeferredLayout(window);
  const auto left = static_cast<int32_t>(line->GetLeft());
  const auto top = static_cast<int32_t>(tasksLabel->GetTop());
  const auto right = left + static_cast<int32_t>(line->GetWidth());
  const auto bottom = static_cast<int32_t>(line->GetTop() - tasksLabel->GetHeight());
  infos->SetTaskArea(left, top, right, bottom);
  for (int32_t i = 0; i < hideCount; ++i) {
    FCControl* control = window->FindControl(hideOrder[i]);
    if (control && !HasPlacement(infos, control)) control->SetVisible(false);
  }
  infos->LayoutAndShow();
  window->ApplyDeferredLayout();
}

void FollowWindowShade(__FCUserWindow* window, bool windowShade, bool active) {
  if (windowShade) {
    window->SetShaded(!active);
  } else if (window->IsShaded()) {
    // SetShaded leaves the window as it is while a message box is open or without a dialog.
    window->SetShaded(false);
  }
}

void SetTaskWindowTrackingLimits(__FCUserWindow* window) {
  const float measuredWidth = window->GetMinimumTrackWidth();
  const float measuredHeight = window->GetMinimumTrackHeight();
  const int screenShare = 8 * GetSystemMetrics(SM_CYFULLSCREEN) / 10;
  const float maxHeight = measuredHeight > screenShare ? measuredHeight : static_cast<float>(screenShare);
  window->SetMaximumTrackSize(static_cast<float>(static_cast<int32_t>(measuredWidth * 12 / 10)), maxHeight);
}
