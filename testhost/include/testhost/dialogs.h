// The test host's dialog service: the host window, the dialogs opened through FX_Dialog, and
// the document's measurement unit in which measurement items are shown. In the native build
// there are no windows: no dialog opens and the host window is null.
#ifndef QV_TESTHOST_DIALOGS_H
#define QV_TESTHOST_DIALOGS_H

#include <windows.h>

namespace testhost {

// The host's top-level frame window, which FX_GetCurrentWindow answers.
HWND HostWindow();
// Enables or disables the host window, then sends message 0x036D to every open dialog.
void SetHostWindowEnabled(bool enabled);

// Dialogs opened through FX_Dialog that still exist.
int OpenDialogCount();
// Destroys every dialog still open without passing it any more messages; how many there were.
int CloseAllDialogs();

// Measurement units of FX_GetDlgItemUser and FX_SetDlgItemUser (1 EVPUs, the start value;
// 2 inches, 3 centimetres, 4 points, 5 picas, 6 spaces, 100 millimetres).
void SetMeasurementUnit(int unit);

}  // namespace testhost

#endif
