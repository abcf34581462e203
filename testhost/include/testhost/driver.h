// A user at the keyboard and mouse of the windows build: every action reaches the dialog as the
// messages a person's action would send. Message boxes and modal dialogs are answered from a
// script: a hook in the test host sees each one appear and runs the next scripted step inside
// its modal loop, so no test ever waits for a person.
#ifndef QV_TESTHOST_DRIVER_H
#define QV_TESTHOST_DRIVER_H

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace testhost::user {

// Actions on a dialog's items. Each is refused, as a person would be, when the item is
// missing, hidden or disabled, or its dialog is disabled: nothing is done, a script error names the control (the window
// fixture fails the test with it) and the action answers false.
bool Click(HWND dialog, int id);
// Chooses a row of a drop-down list or a list box with the Home and Down keys.
bool ChooseRow(HWND dialog, int id, int row);
// Replaces the edit's text, one typed character at a time.
bool Type(HWND dialog, int id, const std::u16string& text);
bool SelectListRow(HWND dialog, int id, int row);
bool CheckListRow(HWND dialog, int id, int row, bool checked);
// Double-clicks a row of a list view, which the first click selects; false also when the list
// has no such row.
bool DoubleClickListRow(HWND dialog, int id, int row);
// Selects the first tree item with that text; false also when there is none.
bool SelectTreeItem(HWND dialog, int id, const std::u16string& text);
// The text of a tree view's item.
std::wstring TreeItemText(HWND tree, HTREEITEM item);
// The first item with that text among item and its later siblings, or below them; null when none.
HTREEITEM FindTreeItem(HWND tree, HTREEITEM item, const std::wstring& text);
// Presses the up or down arrow key on an up-down control.
bool StepUpDown(HWND dialog, int id, bool up);
// Moves a tab control to the next page with the right arrow key.
bool NextTabPage(HWND dialog, int id);

// The newest dialog of the host's dialog service that still exists and was made from the
// resource (0: from any): the dialog a plug-in opened. Null when there is none.
HWND OpenedDialog(int resourceId = 0);

// Actions on a window.
void FireTimer(HWND window, UINT_PTR id);
void Resize(HWND window, int width, int height);
void Minimize(HWND window);
void Activate(HWND window);
// The caption's close box.
void CloseBox(HWND window);
// Handles whatever is queued for this thread.
void PumpMessages();

// What a message box shows.
struct MessageBoxSeen {
  HWND owner;
  std::u16string caption;
  std::u16string text;
  bool hasYesNo;
};

// The next message box is answered with the button id the step returns (IDYES, IDNO, IDOK...).
void ExpectMessageBox(std::function<int(const MessageBoxSeen&)> answer);
// The next modal dialog of the host's dialog service is handed to the step, which acts on it and
// ends it; a dialog the step leaves open is ended for it and counted as a script error.
void ExpectDialog(std::function<void(HWND)> act);
// Steps not used yet.
int PendingSteps();
// Boxes and dialogs that came without a step, or were left open by their step (each one was
// ended by the driver); cleared by the next call.
std::vector<std::string> TakeScriptErrors();
// A message box as it came: its text, and whether it was a notice (no choice but OK: neither a
// Cancel button nor Yes and No).
struct ShownBox {
  std::string text;
  bool notice;
};
// Every message box that came since the last call, answered or not, in order; cleared by the
// call.
std::vector<ShownBox> TakeShownBoxes();

// Saves a PNG picture of the window when the environment names a picture folder
// (QV_PICTURE_DIR, set by `./run screenshot`); does nothing otherwise.
void Picture(HWND window, const std::string& name);

}  // namespace testhost::user

#endif
