// The dialog service of the native build: there are no windows, so no dialog opens and every
// item reads as empty.
#include "dialogservice.h"
#include "testhost/dialogs.h"

namespace testhost::dialogs {

int32_t Open(int16_t, FXDialogProcedure, HWND, int16_t, void*) { return 0; }
void End(HWND) {}
void EnableItem(HWND, int32_t, bool) {}
void FocusItem(HWND, int32_t) {}
int32_t GetValue(HWND, int32_t, int16_t) { return 0; }
void SetValue(HWND, int32_t, int16_t, int32_t) {}
void GetMeasurement(HWND, int32_t, double*) {}
void SetMeasurement(HWND, int32_t, double) {}

void GetText(HWND, int32_t, char* text, int32_t size) {
  if (text && size > 0) text[0] = 0;
}

void GetText(HWND, int32_t, char16_t* text, int32_t size) {
  if (text && size > 0) text[0] = 0;
}

void SetText(HWND, int32_t, const char*) {}
void SetText(HWND, int32_t, const char16_t*) {}
HWND CurrentWindow() { return nullptr; }
void Reset() {}

}  // namespace testhost::dialogs

namespace testhost {

HWND HostWindow() { return nullptr; }
void SetHostWindowEnabled(bool) {}
int OpenDialogCount() { return 0; }
int CloseAllDialogs() { return 0; }
void SetMeasurementUnit(int) {}

}  // namespace testhost
