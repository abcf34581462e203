// The user driver: real messages to real controls, and a script for modal loops.
#include "testhost/driver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <list>
#include <string>
#include <thread>

#include "dialogregistry.h"
#include "hoststate.h"

namespace testhost::user {

namespace {

// ExpectMessageBox and ExpectDialog each set exactly one of the two; steps are used from the
// front, one for each box or modal dialog that appears.
struct Step {
  std::function<int(const MessageBoxSeen&)> box;  // set for a message box step
  std::function<void(HWND)> dialog;               // set for a modal dialog step
};

struct Script {
  // Installed once by ResetScript and kept for the life of the process.
  HHOOK hook = nullptr;
  std::deque<Step> steps;
  // Windows seen at WM_INITDIALOG that are still waiting for the timer to handle them.
  std::deque<HWND> appeared;
  std::vector<std::string> errors;
  std::vector<ShownBox> shown;
};

Script& TheScript() {
  static Script script;
  return script;
}

std::u16string WindowText(HWND window) {
  wchar_t buffer[1024] = {};
  // The text is cut to 1023 characters plus the terminating zero.
  GetWindowTextW(window, buffer, 1024);
  return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

const HostDialog* HostDialogOf(HWND window) {
  for (const HostDialog& d : HostDialogs()) {
    if (d.window == window) return &d;
  }
  return nullptr;
}

// An EnumChildWindows callback: it keeps the longest Static text seen (the first of equal lengths)
// and returns TRUE so that every child is visited.
BOOL CALLBACK LongestStatic(HWND child, LPARAM param) {
  wchar_t className[16] = {};
  GetClassNameW(child, className, 16);
  if (lstrcmpiW(className, L"Static") == 0) {
    auto* longest = reinterpret_cast<std::u16string*>(param);
    std::u16string text = WindowText(child);
    if (text.size() > longest->size()) *longest = text;
  }
  return TRUE;
}

MessageBoxSeen Describe(HWND box) {
  // Owner, caption and Yes/No presence come from the box; the body text is filled in by the walk
  // of its children.
  MessageBoxSeen seen{GetWindow(box, GW_OWNER), WindowText(box), {}, false};
  EnumChildWindows(box, LongestStatic, reinterpret_cast<LPARAM>(&seen.text));
  seen.hasYesNo = GetDlgItem(box, IDYES) && GetDlgItem(box, IDNO);
  return seen;
}

void Press(HWND box, int button) {
  // BM_CLICK on the button when it exists; otherwise the command is sent straight to the box, as
  // if a button with that id had been clicked.
  if (HWND item = GetDlgItem(box, button)) {
    SendMessageW(item, BM_CLICK, 0, 0);
  } else {
    SendMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  }
}

void AnswerBox(HWND box) {
  Script& script = TheScript();
  const MessageBoxSeen seen = Describe(box);
  // Every box is recorded; the flag is true when the box has neither Cancel nor Yes and No.
  script.shown.push_back(ShownBox{Utf8(seen.text.c_str()), !GetDlgItem(box, IDCANCEL) && !seen.hasYesNo});
  // When the next step is not a box step, the box counts as an error and is dismissed with Cancel
  // if it has one, else No when it has Yes/No, else OK.
  if (script.steps.empty() || !script.steps.front().box) {
    script.errors.push_back("unexpected message box: " + Utf8(seen.text.c_str()));
    Press(box, GetDlgItem(box, IDCANCEL) ? IDCANCEL : seen.hasYesNo ? IDNO : IDOK);
    return;
  }
  // The answer is moved out and the step popped before it runs, so an answer that opens another
  // box sees the following step.
  auto answer = std::move(script.steps.front().box);
  script.steps.pop_front();
  Press(box, answer(seen));
}

void RunDialog(HWND dialog) {
  Script& script = TheScript();
  if (script.steps.empty() || !script.steps.front().dialog) {
    script.errors.push_back("unexpected modal dialog: " + Utf8(WindowText(dialog).c_str()));
    EndDialog(dialog, 0);
    return;
  }
  auto act = std::move(script.steps.front().dialog);
  script.steps.pop_front();
  act(dialog);
  // A modal dialog that has ended is hidden until its loop lets it go.
  if (IsWindow(dialog) && IsWindowVisible(dialog)) {
    script.errors.push_back("modal dialog left open: " + Utf8(WindowText(dialog).c_str()));
    EndDialog(dialog, 0);
  }
}

// Runs inside the modal loop of the box or dialog that appeared.
void CALLBACK RunAppeared(HWND, UINT, UINT_PTR id, DWORD) {
  // The timer is one-shot: it is killed first so it cannot fire again while a modal loop runs
  // inside this call.
  KillTimer(nullptr, id);
  Script& script = TheScript();
  while (!script.appeared.empty()) {
    HWND window = script.appeared.front();
    script.appeared.pop_front();
    if (!IsWindow(window)) continue;
    const HostDialog* d = HostDialogOf(window);
    // A top-level window that is not one of the host's dialogs is handled as a message box;
    // modeless host dialogs are left alone.
    if (!d) {
      AnswerBox(window);
    } else if (d->modal) {
      RunDialog(window);
    }
  }
}

LRESULT CALLBACK WatchDialogs(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    // WH_CALLWNDPROCRET sees WM_INITDIALOG after the dialog procedure has run, so
    // HostDialogProcedure has already given the entry its window.
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    const bool topLevel = !(GetWindowLongW(call->hwnd, GWL_STYLE) & WS_CHILD);
    if (call->message == WM_INITDIALOG && topLevel) {
      const HostDialog* d = HostDialogOf(call->hwnd);
      if (!d || d->modal) {
        TheScript().appeared.push_back(call->hwnd);
        // The work is deferred to a thread timer, which fires inside the new window's modal loop
        // once that loop pumps messages; the steps run there, not inside the hook.
        SetTimer(nullptr, 0, 1, RunAppeared);
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void PressKey(HWND window, WPARAM key) {
  // Key-down with repeat count 1; the key-up's lParam also sets the previous-state and transition
  // bits.
  SendMessageW(window, WM_KEYDOWN, key, 1);
  SendMessageW(window, WM_KEYUP, key, 0xC0000001);
}

HWND DialogItem(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// The item when a person could act on it; otherwise null, with a script error naming it.
HWND Reachable(HWND dialog, int id, const char* action) {
  // Checked in order: missing, hidden by its own style, disabled, or in a disabled dialog; only
  // the first refusal is reported, as in: Click: control 12 "OK" of dialog "Options" is disabled.
  HWND item = DialogItem(dialog, id);
  const char* refusal = nullptr;
  if (!item) {
    refusal = "missing";
  } else if (!(GetWindowLongW(item, GWL_STYLE) & WS_VISIBLE)) {
    refusal = "hidden";
  } else if (!IsWindowEnabled(item)) {
    refusal = "disabled";
  } else if (!IsWindowEnabled(dialog)) {
    refusal = "in a disabled dialog";
  }
  if (!refusal) return item;
  const std::u16string text = item ? WindowText(item) : std::u16string();
  TheScript().errors.push_back(std::string(action) + ": control " + std::to_string(id) + " \"" + Utf8(text.c_str()) +
                               "\" of dialog \"" + Utf8(WindowText(dialog).c_str()) + "\" is " + refusal);
  return nullptr;
}

bool FileExists(const std::string& path) {
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    std::fclose(file);
    return true;
  }
  return false;
}

void PumpFor(std::chrono::milliseconds span) {
  // Keeps dispatching until the span has passed, sleeping 20 ms between rounds.
  const auto end = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < end) {
    PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

void ResetScript() {
  Script& script = TheScript();
  // The hook watches only the calling thread.
  if (!script.hook) script.hook = SetWindowsHookExW(WH_CALLWNDPROCRET, WatchDialogs, nullptr, GetCurrentThreadId());
  script.steps.clear();
  script.appeared.clear();
  script.errors.clear();
  script.shown.clear();
}

bool Click(HWND dialog, int id) {
  HWND button = Reachable(dialog, id, "Click");
  if (!button) return false;
  SendMessageW(button, BM_CLICK, 0, 0);
  return true;
}

bool ChooseRow(HWND dialog, int id, int row) {
  HWND list = Reachable(dialog, id, "ChooseRow");
  if (!list) return false;
  SetFocus(list);
  // Home selects the first row; each Down press moves one row, so row 0 presses Down not at all.
  PressKey(list, VK_HOME);
  for (int i = 0; i < row; ++i) PressKey(list, VK_DOWN);
  return true;
}

bool Type(HWND dialog, int id, const std::u16string& text) {
  HWND edit = Reachable(dialog, id, "Type");
  if (!edit) return false;
  SetFocus(edit);
  // Selecting all text and sending one backspace clears the field; each UTF-16 unit is then typed
  // as its own WM_CHAR.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, WM_CHAR, VK_BACK, 1);
  for (char16_t unit : text) SendMessageW(edit, WM_CHAR, unit, 1);
  return true;
}

bool SelectListRow(HWND dialog, int id, int row) {
  HWND list = Reachable(dialog, id, "SelectListRow");
  if (!list) return false;
  LVITEMW state{};
  // The row becomes both selected and focused.
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
  return true;
}

bool CheckListRow(HWND dialog, int id, int row, bool checked) {
  HWND list = Reachable(dialog, id, "CheckListRow");
  if (!list) return false;
  LVITEMW state{};
  state.stateMask = LVIS_STATEIMAGEMASK;
  // State image 2 shows the row checked and image 1 unchecked.
  state.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
  return true;
}

bool DoubleClickListRow(HWND dialog, int id, int row) {
  HWND list = Reachable(dialog, id, "DoubleClickListRow");
  RECT rect{};
  // LVIR_LABEL in rect.left asks LVM_GETITEMRECT for the label's rectangle; a row with no
  // rectangle answers false before anything is sent.
  rect.left = LVIR_LABEL;
  if (!list || !SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect))) {
    return false;
  }
  // The first click selects the row and, as a click does, makes it the selection mark.
  SelectListRow(dialog, id, row);
  SendMessageW(list, LVM_SETSELECTIONMARK, 0, row);
  // The double-click and button-up land at the centre of the label.
  const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
  SendMessageW(list, WM_LBUTTONUP, 0, point);
  return true;
}

std::wstring TreeItemText(HWND tree, HTREEITEM item) {
  wchar_t buffer[512] = {};
  TVITEMW data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = buffer;
  data.cchTextMax = 512;
  // Item text longer than 511 characters is cut off.
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  return buffer;
}

HTREEITEM FindTreeItem(HWND tree, HTREEITEM item, const std::wstring& text) {
  // Depth-first in tree order: each item is checked before its children, and the first match wins.
  for (; item; item = TreeView_GetNextSibling(tree, item)) {
    if (TreeItemText(tree, item) == text) return item;
    if (HTREEITEM found = FindTreeItem(tree, TreeView_GetChild(tree, item), text)) return found;
  }
  return nullptr;
}

bool SelectTreeItem(HWND dialog, int id, const std::u16string& text) {
  HWND tree = Reachable(dialog, id, "SelectTreeItem");
  if (!tree) return false;
  // The text is converted unit by unit; wchar_t is 16 bits on Windows.
  HTREEITEM item = FindTreeItem(tree, TreeView_GetRoot(tree), std::wstring(text.begin(), text.end()));
  // False both when no item has the text and when the selection is refused.
  return item && SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)) != 0;
}

bool StepUpDown(HWND dialog, int id, bool up) {
  HWND upDown = Reachable(dialog, id, "StepUpDown");
  if (!upDown) return false;
  PressKey(upDown, up ? VK_UP : VK_DOWN);
  return true;
}

bool NextTabPage(HWND dialog, int id) {
  HWND tab = Reachable(dialog, id, "NextTabPage");
  if (!tab) return false;
  SetFocus(tab);
  PressKey(tab, VK_RIGHT);
  return true;
}

HWND OpenedDialog(int resourceId) {
  const std::list<HostDialog>& dialogs = HostDialogs();
  // Newest dialog first; resourceId 0 matches any live dialog.
  for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
    if (!it->window || !IsWindow(it->window)) continue;
    if (resourceId == 0 || it->resourceId == resourceId) return it->window;
  }
  return nullptr;
}

// Delivered straight to the window procedure, without any real timer.
void FireTimer(HWND window, UINT_PTR id) { SendMessageW(window, WM_TIMER, id, 0); }

void Resize(HWND window, int width, int height) {
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Minimize(HWND window) { ShowWindow(window, SW_MINIMIZE); }

void Activate(HWND window) { SetActiveWindow(window); }

// The same command as the title bar's close button.
void CloseBox(HWND window) { SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

void PumpMessages() {
  MSG message;
  // Drains the queue without waiting for new messages.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void ExpectMessageBox(std::function<int(const MessageBoxSeen&)> answer) {
  // The answer returns the id of the button to press.
  TheScript().steps.push_back(Step{std::move(answer), nullptr});
}

void ExpectDialog(std::function<void(HWND)> act) { TheScript().steps.push_back(Step{nullptr, std::move(act)}); }

int PendingSteps() { return static_cast<int>(TheScript().steps.size()); }

std::vector<std::string> TakeScriptErrors() {
  std::vector<std::string> errors;
  // The swap hands back the collected errors and leaves the script's list empty.
  errors.swap(TheScript().errors);
  return errors;
}

std::vector<ShownBox> TakeShownBoxes() {
  std::vector<ShownBox> shown;
  shown.swap(TheScript().shown);
  return shown;
}

void Picture(HWND window, const std::string& name) {
  const char* folder = std::getenv("QV_PICTURE_DIR");
  // Does nothing unless the environment variable names a non-empty folder and there is a window.
  if (!folder || !*folder || !window) return;
  // Let the window paint and reach the screen first.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  PumpFor(std::chrono::milliseconds(500));
  RECT rect{};
  GetWindowRect(window, &rect);
  const std::string base = std::string(folder) + "/" + name;
  // tools/picture-watch takes the picture of that screen area and writes the PNG.
  if (FILE* request = std::fopen((base + ".want").c_str(), "wb")) {
    // The request holds the window's width x height + left + top in screen coordinates.
    std::fprintf(request, "%ldx%ld+%ld+%ld\n", rect.right - rect.left, rect.bottom - rect.top, rect.left, rect.top);
    std::fclose(request);
  }
  // Waits at most 300 rounds of 100 ms, about 30 seconds, for the PNG, pumping messages the whole
  // time.
  for (int i = 0; i < 300 && !FileExists(base + ".png"); ++i) PumpFor(std::chrono::milliseconds(100));
}

}  // namespace testhost::user
