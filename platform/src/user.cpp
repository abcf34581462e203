// Windows, dialogs, controls, message boxes and beeps of the windowless platform layer: no
// window can be created or found, so every call on a window fails and every message answers 0.
#include <windows.h>

#include "qvplatform.h"

namespace {

// Each MessageBeep type is kept in call order until ClearBeeps.
std::vector<UINT> gBeeps;
// Each MessageBoxW call is recorded before the handler runs, and the handler receives that record.
std::vector<qvplatform::MessageBoxCall> gMessageBoxes;
// When empty, MessageBoxW returns 0.
qvplatform::MessageBoxHandler gMessageBoxHandler;

// A null text is recorded as an empty string.
std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

}  // namespace

namespace qvplatform {

const std::vector<UINT>& Beeps() { return gBeeps; }
void ClearBeeps() { gBeeps.clear(); }

void SetMessageBoxHandler(MessageBoxHandler handler) { gMessageBoxHandler = std::move(handler); }
const std::vector<MessageBoxCall>& MessageBoxes() { return gMessageBoxes; }
void ClearMessageBoxes() { gMessageBoxes.clear(); }

}  // namespace qvplatform

extern "C" {

BOOL MessageBeep(UINT type) {
  gBeeps.push_back(type);
  return TRUE;
}

// The handler's value is what the caller receives as the pressed button.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  gMessageBoxes.push_back(qvplatform::MessageBoxCall{owner, Text(text), Text(caption), type});
  return gMessageBoxHandler ? gMessageBoxHandler(gMessageBoxes.back()) : 0;
}

// Always fails, so resource strings never load.
int LoadStringW(HINSTANCE, UINT, LPWSTR, int) { return 0; }
BOOL IsWindow(HWND) { return FALSE; }
HWND GetDlgItem(HWND, int) { return nullptr; }
HWND GetParent(HWND) { return nullptr; }
HWND GetActiveWindow() { return nullptr; }
HWND SetActiveWindow(HWND) { return nullptr; }
HWND SetFocus(HWND) { return nullptr; }
HWND GetFocus() { return nullptr; }
BOOL EnableWindow(HWND, BOOL) { return FALSE; }
BOOL IsWindowEnabled(HWND) { return FALSE; }
BOOL ShowWindow(HWND, int) { return FALSE; }
BOOL IsWindowVisible(HWND) { return FALSE; }
BOOL InvalidateRect(HWND, const RECT*, BOOL) { return FALSE; }
BOOL GetWindowRect(HWND, RECT*) { return FALSE; }
BOOL GetClientRect(HWND, RECT*) { return FALSE; }
BOOL ScreenToClient(HWND, POINT*) { return FALSE; }
BOOL MapDialogRect(HWND, RECT*) { return FALSE; }
BOOL SetWindowPos(HWND, HWND, int, int, int, int, UINT) { return FALSE; }
HDWP BeginDeferWindowPos(int) { return nullptr; }
HDWP DeferWindowPos(HDWP, HWND, HWND, int, int, int, int, UINT) { return nullptr; }
BOOL EndDeferWindowPos(HDWP) { return FALSE; }
int GetSystemMetrics(int) { return 0; }
LONG GetWindowLongA(HWND, int) { return 0; }
LONG SetWindowLongA(HWND, int, LONG) { return 0; }
LONG_PTR GetWindowLongPtrA(HWND, int) { return 0; }
LONG_PTR SetWindowLongPtrA(HWND, int, LONG_PTR) { return 0; }
BOOL SetWindowTextA(HWND, LPCSTR) { return FALSE; }
BOOL SetWindowTextW(HWND, LPCWSTR) { return FALSE; }

// Empties the buffer, so a caller that ignores the return value still reads "".
int GetWindowTextA(HWND, LPSTR text, int size) {
  if (text && size > 0) text[0] = 0;
  return 0;
}

int GetWindowTextW(HWND, LPWSTR text, int size) {
  if (text && size > 0) text[0] = 0;
  return 0;
}

// Never creates a window, so every later call on a window gets null or 0.
HWND CreateWindowExA(DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE, LPVOID) {
  return nullptr;
}

HWND CreateWindowExW(DWORD, LPCWSTR, LPCWSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE, LPVOID) {
  return nullptr;
}

// Every message answers 0, whatever its kind.
LRESULT SendMessageA(HWND, UINT, WPARAM, LPARAM) { return 0; }
LRESULT SendMessageW(HWND, UINT, WPARAM, LPARAM) { return 0; }
LRESULT SendDlgItemMessageA(HWND, int, UINT, WPARAM, LPARAM) { return 0; }
BOOL KillTimer(HWND, UINT_PTR) { return FALSE; }
UINT_PTR SetTimer(HWND, UINT_PTR, UINT, TIMERPROC) { return 0; }

}  // extern "C"
