// The host's dialog service behind the FX_ dialog functions: real dialogs in the windows build,
// nothing in the native build (which has no windows).
#ifndef QV_TESTHOST_DIALOGSERVICE_H
#define QV_TESTHOST_DIALOGSERVICE_H

#include <windows.h>

#include <cstdint>

#include "fxabi.h"

namespace testhost::dialogs {

// 1 when the dialog was created (a modal one has ended by the time this returns), else 0.
int32_t Open(int16_t resourceId, FXDialogProcedure procedure, HWND parent, int16_t mode, void* user);
void End(HWND dialog);
void EnableItem(HWND dialog, int32_t id, bool enable);
// Gives the item the keyboard focus.
void FocusItem(HWND dialog, int32_t id);
// Kinds: 0 popup selection counted from 1, 1 check state, 3 integer.
int32_t GetValue(HWND dialog, int32_t id, int16_t kind);
void SetValue(HWND dialog, int32_t id, int16_t kind, int32_t value);
// Measurements in EVPUs, shown in the document's unit.
void GetMeasurement(HWND dialog, int32_t id, double* evpus);
void SetMeasurement(HWND dialog, int32_t id, double evpus);
void GetText(HWND dialog, int32_t id, char* text, int32_t size);
void GetText(HWND dialog, int32_t id, char16_t* text, int32_t size);
void SetText(HWND dialog, int32_t id, const char* text);
void SetText(HWND dialog, int32_t id, const char16_t* text);
HWND CurrentWindow();
// Back to a fresh service for the next test.
void Reset();

}  // namespace testhost::dialogs

#endif
