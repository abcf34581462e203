/*
 * Keeps the check state of a check box or button in a cached value while the control is not live,
 * and otherwise passes it through the host's dialog item value calls; the cache goes into the
 * control at opening and comes back at closing.
 */
#include "fcctrlcheckbox.h"

#include "hostbinding.h"

namespace {
constexpr int16_t kValueCheck = 1;
}

void FCCtrlCheckbox::ApplyCachedState() {
  FCControl::ApplyCachedState();
  // Only a state that was set or read back is pushed, so an untouched control keeps the state the
  // dialog gives it.
  if (mCheckSet) SetCheck(mCheck);
}

void FCCtrlCheckbox::CacheLiveState() {
  FCControl::CacheLiveState();
  if (!IsLive()) return;
  // The state read back is set again at the next opening.
  mCheck = static_cast<int16_t>(GetCheck());
  mCheckSet = true;
}

void FCCtrlCheckbox::SetCheck(int32_t state) {
  if (IsLive()) {
    FX_SetDlgItemVal(GetDialogHandle(), GetControlID(), kValueCheck, state);
    return;
  }
  mCheck = static_cast<int16_t>(state);
  mCheckSet = true;
}

int32_t FCCtrlCheckbox::GetCheck() {
  return IsLive() ? FX_GetDlgItemVal(GetDialogHandle(), GetControlID(), kValueCheck) : mCheck;
}
