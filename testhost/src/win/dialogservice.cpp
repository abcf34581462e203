// The dialog service of the windows build: real dialogs from the plug-in's resources, whose
// messages go to the plug-in's dialog procedure together with its user pointer.
#include "dialogservice.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <list>
#include <string>

#include "dialogregistry.h"
#include "testhost/dialogs.h"

namespace testhost {

namespace {

// Any mode other than this value opens a modeless dialog.
constexpr int16_t kModal = 1;
// The value kinds that GetValue and SetValue handle; any other kind reads as 0 and writes nothing.
constexpr int16_t kValuePopup = 0;
constexpr int16_t kValueCheck = 1;
constexpr int16_t kValueInteger = 3;
// Sent to every dialog that has a window and is still attached, each time the host frame's enabled
// state is reported.
constexpr UINT kHostStateMessage = 0x036D;

// EVPUs per unit of each measurement unit.
struct DialogUnit {
  int number;
  double evpus;
};

// A unit number not in this table counts as 1 EVPU per unit in EvpusPerUnit. With unit 2 the field
// text "1.5" reads as 1.5 * 288 = 432 EVPUs.
constexpr DialogUnit kDialogUnits[] = {
    {1, 1.0}, {2, 288.0}, {3, 288.0 / 2.54}, {4, 4.0}, {5, 48.0}, {6, 24.0}, {100, 288.0 / 25.4},
};

struct Service {
  // A std::list, so a HostDialog keeps its address while others are added or removed; that address
  // is stored in the dialog window's DWLP_USER slot.
  std::list<HostDialog> dialogs;
  // Created lazily by HostWindow and created again if the window has been destroyed.
  HWND hostWindow = nullptr;
  int unit = 1;
};

Service& TheService() {
  static Service service;
  return service;
}

double EvpusPerUnit() {
  for (const DialogUnit& unit : kDialogUnits) {
    if (unit.number == TheService().unit) return unit.evpus;
  }
  return 1.0;
}

HostDialog* Find(HWND dialog) {
  for (HostDialog& d : TheService().dialogs) {
    // A null handle never matches, so entries still waiting for WM_INITDIALOG cannot be found this
    // way.
    if (d.window == dialog && dialog) return &d;
  }
  return nullptr;
}

INT_PTR CALLBACK HostDialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Open passes the HostDialog's address as the creation parameter; storing it in DWLP_USER lets
    // every later message find the entry.
    auto* d = reinterpret_cast<HostDialog*>(lParam);
    d->window = window;
    SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(d));
  }
  auto* d = reinterpret_cast<HostDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  // Messages that arrive before WM_INITDIALOG find no entry and get default handling.
  if (!d) return FALSE;
  INT_PTR result = FALSE;
  // A detached dialog still runs through the host's handling, but the plug-in's procedure is no
  // longer called.
  if (!d->detached) {
    // The plug-in sees its own user pointer with WM_INITDIALOG as with every other message.
    const LPARAM param = message == WM_INITDIALOG ? reinterpret_cast<LPARAM>(d->user) : lParam;
    result = d->procedure(window, message, wParam, param, d->user);
  }
  if (message == WM_NCDESTROY) {
    // The entry is erased here, so d dangles afterwards and the procedure returns at once.
    TheService().dialogs.remove_if([d](const HostDialog& other) { return &other == d; });
    return FALSE;
  }
  // The dialog manager sets the first focus; closing is the plug-in's own decision.
  if (message == WM_INITDIALOG || message == WM_CLOSE) return TRUE;
  return result;
}

void NotifyHostState() {
  for (HostDialog& d : TheService().dialogs) {
    // Dialogs without a window or already detached are skipped.
    if (d.window && !d.detached) SendMessageW(d.window, kHostStateMessage, 0, 0);
  }
}

// As the host's frame does, every change of its enabled state (a message box it owns included)
// is told to the dialogs, which follow it.
LRESULT CALLBACK HostFrameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENABLE) NotifyHostState();
  return DefWindowProcW(window, message, wParam, lParam);
}

// The list views, trees, up-down and tab controls of the dialogs, registered once.
void InitialiseCommonControls() {
  // done turns true only when registration succeeds, so a failed attempt is tried again on the
  // next Open.
  static bool done = false;
  if (done) return;
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  done = InitCommonControlsEx(&classes) != FALSE;
}

}  // namespace

std::list<HostDialog>& HostDialogs() { return TheService().dialogs; }

HWND HostWindow() {
  Service& service = TheService();
  if (service.hostWindow && IsWindow(service.hostWindow)) return service.hostWindow;
  WNDCLASSW frame{};
  frame.lpfnWndProc = HostFrameProcedure;
  frame.hInstance = GetModuleHandleW(nullptr);
  frame.lpszClassName = L"QVTestHostFrame";
  // After the first time, the class already exists; the repeat registration's result is ignored
  // and the window is still created.
  RegisterClassW(&frame);
  service.hostWindow = CreateWindowExW(0, L"QVTestHostFrame", L"Test host", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                       nullptr, nullptr, frame.hInstance, nullptr);
  return service.hostWindow;
}

void SetHostWindowEnabled(bool enabled) {
  // EnableWindow sends WM_ENABLE only when the state actually changes, so the dialogs are told
  // here as well; after a real change they hear it twice.
  EnableWindow(HostWindow(), enabled ? TRUE : FALSE);
  NotifyHostState();
}

int OpenDialogCount() {
  int count = 0;
  // Counts only entries whose window still exists.
  for (const HostDialog& d : TheService().dialogs) count += d.window && IsWindow(d.window) ? 1 : 0;
  return count;
}

int CloseAllDialogs() {
  int count = 0;
  std::list<HWND> windows;
  for (HostDialog& d : TheService().dialogs) {
    // Every entry is detached first, so the plug-in gets no messages during the teardown.
    d.detached = true;
    // The handles are collected before any are closed, because each WM_NCDESTROY erases its entry
    // from the list being walked.
    if (d.window && IsWindow(d.window)) windows.push_back(d.window);
  }
  for (HWND window : windows) {
    ++count;
    // Looked up again, since closing an earlier window may already have removed entries.
    HostDialog* d = Find(window);
    if (d && d->modal) {
      // EndDialog lets DialogBoxParamW return; a modeless dialog has no loop and is destroyed.
      EndDialog(window, 0);
    } else {
      DestroyWindow(window);
    }
  }
  return count;
}

void SetMeasurementUnit(int unit) { TheService().unit = unit; }

namespace dialogs {

int32_t Open(int16_t resourceId, FXDialogProcedure procedure, HWND parent, int16_t mode, void* user) {
  // A null procedure opens nothing and answers 0.
  if (!procedure) return 0;
  InitialiseCommonControls();
  // The resource belongs to the module that holds the dialog procedure.
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(procedure)), &module);
  std::list<HostDialog>& all = TheService().dialogs;
  // The entry is added before the dialog is created, because WM_INITDIALOG arrives during the
  // create call and needs its address. Fields in order: no window yet, procedure, user pointer,
  // modal, attached, resource id.
  all.push_back(HostDialog{nullptr, procedure, user, mode == kModal, false, static_cast<uint16_t>(resourceId)});
  HostDialog* d = &all.back();
  const auto param = reinterpret_cast<LPARAM>(d);
  const LPCWSTR resource = MAKEINTRESOURCEW(static_cast<uint16_t>(resourceId));
  bool opened;
  if (mode == kModal) {
    // A modal call returns only after the dialog has ended, by which time WM_NCDESTROY has usually
    // removed the entry.
    opened = DialogBoxParamW(module, resource, parent, HostDialogProcedure, param) != -1;
  } else {
    opened = CreateDialogParamW(module, resource, parent, HostDialogProcedure, param) != nullptr;
  }
  // A dialog that never got its window is forgotten here; the others went at WM_NCDESTROY.
  all.remove_if([](const HostDialog& other) { return other.window == nullptr; });
  return opened ? 1 : 0;
}

void End(HWND dialog) {
  HostDialog* d = Find(dialog);
  // Handles the service does not know are ignored.
  if (!d) return;
  if (d->modal) {
    EndDialog(dialog, 0);
  } else {
    DestroyWindow(dialog);
  }
}

void EnableItem(HWND dialog, int32_t id, bool enable) {
  if (HWND item = GetDlgItem(dialog, id)) EnableWindow(item, enable ? TRUE : FALSE);
}

void FocusItem(HWND dialog, int32_t id) {
  if (HWND item = GetDlgItem(dialog, id)) SetFocus(item);
}

int32_t GetValue(HWND dialog, int32_t id, int16_t kind) {
  switch (kind) {
    // One-based: the first item (index 0) reads as 1, and no selection (CB_ERR, -1) reads as 0.
    case kValuePopup: return static_cast<int32_t>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0)) + 1;
    case kValueCheck: return static_cast<int32_t>(IsDlgButtonChecked(dialog, id));
    case kValueInteger: return static_cast<int32_t>(GetDlgItemInt(dialog, id, nullptr, TRUE));
    default: return 0;
  }
}

void SetValue(HWND dialog, int32_t id, int16_t kind, int32_t value) {
  switch (kind) {
    // The inverse of GetValue: value 1 selects the first item.
    case kValuePopup: SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(value - 1), 0); break;
    case kValueCheck: CheckDlgButton(dialog, id, static_cast<UINT>(value)); break;
    case kValueInteger: SetDlgItemInt(dialog, id, static_cast<UINT>(value), TRUE); break;
    default: break;
  }
}

void GetMeasurement(HWND dialog, int32_t id, double* evpus) {
  if (!evpus) return;
  char text[64] = {};
  // At most 63 characters are read; text that strtod cannot parse reads as 0 EVPUs.
  GetDlgItemTextA(dialog, id, text, sizeof text);
  *evpus = std::strtod(text, nullptr) * EvpusPerUnit();
}

void SetMeasurement(HWND dialog, int32_t id, double evpus) {
  char text[64];
  // %g keeps at most six significant digits, so 432 EVPUs in unit 2 shows as "1.5".
  std::snprintf(text, sizeof text, "%g", evpus / EvpusPerUnit());
  SetDlgItemTextA(dialog, id, text);
}

void GetText(HWND dialog, int32_t id, char* text, int32_t size) {
  if (!text || size <= 0) return;
  // Cleared first, so a failed read leaves an empty string.
  text[0] = 0;
  GetDlgItemTextA(dialog, id, text, size);
}

void GetText(HWND dialog, int32_t id, char16_t* text, int32_t size) {
  if (!text || size <= 0) return;
  text[0] = 0;
  GetDlgItemTextW(dialog, id, reinterpret_cast<LPWSTR>(text), size);
}

void SetText(HWND dialog, int32_t id, const char* text) { SetDlgItemTextA(dialog, id, text ? text : ""); }

void SetText(HWND dialog, int32_t id, const char16_t* text) {
  SetDlgItemTextW(dialog, id, text ? reinterpret_cast<LPCWSTR>(text) : L"");
}

HWND CurrentWindow() { return HostWindow(); }

void Reset() {
  // Puts the unit back to 1, resets the user script and enables the host frame again; open dialogs
  // are left as they are.
  Service& service = TheService();
  service.unit = 1;
  user::ResetScript();
  if (service.hostWindow) EnableWindow(service.hostWindow, TRUE);
}

}  // namespace dialogs

}  // namespace testhost
