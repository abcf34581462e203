// The host's dialog service and window.
#include "dialogservice.h"
#include "hoststate.h"

using testhost::Answer;
using testhost::LogCall;
namespace dialogs = testhost::dialogs;

// The forced answer is checked before dialogs::Open, so when one is set no dialog opens and the
// forced value comes back as it is; the version argument is only logged here, as in every function
// of this file.
TH_EXPORT int32_t FX_Dialog(int16_t resourceId, FXDialogProcedure procedure, HWND parent, int16_t mode, void* user,
                            uint32_t version) {
  LogCall("FX_Dialog", version, resourceId, reinterpret_cast<void*>(procedure), parent, mode, user);
  int64_t forced;
  if (testhost::Forced("FX_Dialog", &forced)) return static_cast<int32_t>(forced);
  return dialogs::Open(resourceId, procedure, parent, mode, user);
}

TH_EXPORT void FX_EndDialog(HWND dialog, uint32_t version) {
  LogCall("FX_EndDialog", version, dialog);
  dialogs::End(dialog);
}

// Any nonzero enable counts as enabling.
TH_EXPORT void FX_EnableDlgItem(HWND dialog, int32_t id, int16_t enable, uint32_t version) {
  LogCall("FX_EnableDlgItem", version, dialog, id, enable);
  dialogs::EnableItem(dialog, id, enable != 0);
}

TH_EXPORT int32_t FX_SetDlgFocus(HWND dialog, int32_t id, uint32_t version) {
  LogCall("FX_SetDlgFocus", version, dialog, id);
  // Focus is set and the answer is 1 unless a forced answer replaces it.
  dialogs::FocusItem(dialog, id);
  return Answer<int32_t>("FX_SetDlgFocus", 1);
}

// The zero argument is logged but not passed on; value goes to dialogs::GetMeasurement as given.
TH_EXPORT void FX_GetDlgItemUser(HWND dialog, int32_t id, int16_t zero, double* value, uint32_t version) {
  LogCall("FX_GetDlgItemUser", version, dialog, id, zero, value);
  dialogs::GetMeasurement(dialog, id, value);
}

TH_EXPORT void FX_SetDlgItemUser(HWND dialog, int32_t id, int16_t zero, double value, uint32_t version) {
  LogCall("FX_SetDlgItemUser", version, dialog, id, zero, value);
  dialogs::SetMeasurement(dialog, id, value);
}

TH_EXPORT int32_t FX_GetDlgItemVal(HWND dialog, int32_t id, int16_t kind, uint32_t version) {
  LogCall("FX_GetDlgItemVal", version, dialog, id, kind);
  int64_t forced;
  // As in FX_Dialog, a forced value is returned without the item being read at all.
  if (testhost::Forced("FX_GetDlgItemVal", &forced)) return static_cast<int32_t>(forced);
  return dialogs::GetValue(dialog, id, kind);
}

TH_EXPORT void FX_SetDlgItemVal(HWND dialog, int32_t id, int16_t kind, int32_t value, uint32_t version) {
  LogCall("FX_SetDlgItemVal", version, dialog, id, kind, value);
  dialogs::SetValue(dialog, id, kind, value);
}

TH_EXPORT void FX_GetDlgString(HWND dialog, int32_t id, char* text, int32_t size, uint32_t version) {
  LogCall("FX_GetDlgString", version, dialog, id, text, size);
  // The 8-bit and UTF-16 readers share the name dialogs::GetText, and the character type of the
  // buffer picks the overload.
  dialogs::GetText(dialog, id, text, size);
}

TH_EXPORT void FX_GetDlgString_UTF16(HWND dialog, int32_t id, char16_t* text, int32_t size, uint32_t version) {
  LogCall("FX_GetDlgString_UTF16", version, dialog, id, text, size);
  dialogs::GetText(dialog, id, text, size);
}

// Setters return nothing, so no answer here can be forced.
TH_EXPORT void FX_SetDlgString(HWND dialog, int32_t id, const char* text, uint32_t version) {
  LogCall("FX_SetDlgString", version, dialog, id, text);
  dialogs::SetText(dialog, id, text);
}

TH_EXPORT void FX_SetDlgString_UTF16(HWND dialog, int32_t id, const char16_t* text, uint32_t version) {
  LogCall("FX_SetDlgString_UTF16", version, dialog, id, text);
  dialogs::SetText(dialog, id, text);
}

TH_EXPORT HWND FX_GetCurrentWindow(uint32_t version) {
  LogCall("FX_GetCurrentWindow", version);
  // The current window goes through Answer, so a test can force a different handle.
  return Answer<HWND>("FX_GetCurrentWindow", dialogs::CurrentWindow());
}
