/*
 * Moves a window's saved position and size between the window and integer pairs of a settings
 * object, and reads one boolean flag from a settings file loaded just for that read. A pair
 * holding -1 on both sides stands for "nothing saved", so only real placements reach the window.
 */
#include "fcwindowsettings.h"

#include <cstdint>

#include "fcsettings.h"
#include "fcuserwindow.h"

namespace {

// Written for a pair the window has not saved, and skipped again on load when both values of the
// pair hold it.
constexpr int32_t kNoPlacement = -1;

}  // namespace

void LoadWindowPlacement(const FCSettingsPairs* pairs, __FCUserWindow* window, const FCPlacementKeys& keys) {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = kNoPlacement;
  int32_t height = kNoPlacement;
  // Without both size keys, width and height stay -1, so only the position can be set.
  const bool sized = keys.width && keys.height;
  // Every key is read before anything is set: one missing key leaves the window untouched.
  if (!pairs || !window || !pairs->GetInt(keys.left, &left) || !pairs->GetInt(keys.top, &top) ||
      (sized && (!pairs->GetInt(keys.width, &width) || !pairs->GetInt(keys.height, &height)))) {
    return;
  }
  // A position is set when either value differs from -1; left -1 with top 50 still sets (-1, 50).
  if (left != kNoPlacement || top != kNoPlacement) {
    window->SetSavedPosition(static_cast<float>(left), static_cast<float>(top));
  }
  if (width != kNoPlacement || height != kNoPlacement) {
    window->SetSavedSize(static_cast<float>(width), static_cast<float>(height));
  }
}

void SaveWindowPlacement(FCSettingsPairs* pairs, const __FCUserWindow* window, const FCPlacementKeys& keys) {
  const bool position = window && window->IsSavedPositionValid();
  const bool size = window && window->IsSavedSizeValid();
  pairs->SetInt(keys.left, position ? static_cast<int32_t>(window->GetSavedLeft()) : kNoPlacement);
  pairs->SetInt(keys.top, position ? static_cast<int32_t>(window->GetSavedTop()) : kNoPlacement);
  // Windows that keep only their position get no size keys written.
  if (!keys.width || !keys.height) return;
  pairs->SetInt(keys.width, size ? static_cast<int32_t>(window->GetSavedWidth()) : kNoPlacement);
  pairs->SetInt(keys.height, size ? static_cast<int32_t>(window->GetSavedHeight()) : kNoPlacement);
}

bool ReadOptionsFlag(const char* key) {
  FCSettingsPairs* pairs = LoadSettingsFile(false);
  if (!pairs) return false;
  bool on = false;
  pairs->GetBool(key, &on);
  // The loaded pairs belong to this function and are deleted once the flag is read.
  delete pairs;
  return on;
}
