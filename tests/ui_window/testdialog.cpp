/*
 * Builds the window object for the test dialogs and records each callback it receives as one short
 * string in events. A test reads and empties that record with TakeEvents, and can drop the edit
 * notifications with NoEdits. Only the main test dialog resource gets its controls preset. The
 * other resources start empty, so run-time tests add their own controls. The free functions read
 * what a live dialog shows, using plain window messages sent to its child controls, and copy the
 * 16-bit wide text into u16strings.
 */
#include "testdialog.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

namespace {

// Reports a double click among the window's events, with the row selected at the time.
class EventDataList : public FCCtrlDataList {
 public:
  EventDataList(int32_t id, std::vector<std::string>* events) : FCCtrlDataList(id), mEvents(events) {}
  // The row reported is the one selected when the double click arrives.
  void OnDoubleClick() override { mEvents->push_back("double click " + std::to_string(GetSelectedRow())); }

 private:
  std::vector<std::string>* mEvents;
};

}  // namespace

TestWindow::TestWindow(int32_t resource) : FCResourceWindow(resource) {
  // Only the main test dialog gets these controls. The modal and run-time resources are filled
  // elsewhere.
  if (resource != kTestDialog) return;
  label = AddStatic(kLabel);
  name = AddEdit(kName);
  loud = AddCheckbox(kLoud);
  popup = AddPopup(kPopup);
  listBox = AddListBox(kListBox);
  // The data list is an EventDataList that writes into this window's own events. The cast is
  // needed because AddControl returns the base type.
  dataList = static_cast<FCCtrlDataList*>(AddControl(new EventDataList(kDataList, &events)));
  tree = AddTree(kTree);
  count = AddEdit(kCount);
  // The up-downs and the tab control have no dedicated type here. They are plain FCControl
  // objects, so their notifications still reach OnUpDown and OnTabChanged.
  countUpDown = AddControl(new FCControl(kCountUpDown));
  looseUpDown = AddControl(new FCControl(kLooseUpDown));
  length = AddEdit(kLength);
  line = AddLine(kLine);
  tabs = AddControl(new FCControl(kTabs));
  ask = AddButton(kAsk);
  ok = AddButton(IDOK);
  // OK gets command kind 1 and Cancel command kind 3, the same kinds ModalWindow gives its
  // buttons.
  ok->SetCommandKind(1);
  cancel = AddButton(IDCANCEL);
  cancel->SetCommandKind(3);
}

void TestWindow::OnInit() {
  // The base initialization comes first, so tabs->GetItem can return the live tab control.
  FCResourceWindow::OnInit();
  if (HWND tabControl = tabs ? tabs->GetItem() : nullptr) {
    for (const wchar_t* page : {L"One", L"Two"}) {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<wchar_t*>(page);
      // Index 10 is past the end of the tab list, so each page is appended, giving pages "One" and
      // "Two" in order.
      SendMessageW(tabControl, TCM_INSERTITEMW, 10, reinterpret_cast<LPARAM>(&item));
    }
  }
  // Placement is restored only when a test asks for it, after the tab pages are in place.
  if (restorePlacementAtInit) RestorePlacement();
  // "init" is always the last event of opening. Open in the fixture discards it.
  events.push_back("init");
}

bool TestWindow::OnCommand(FCControl* control) {
  // A null control is recorded with ID -1, and the command then returns false.
  const int id = control ? control->GetControlID() : -1;
  if (id == kAsk && onAsk) onAsk();
  // Edits report every change and focus move; they are kept apart from the other commands.
  const bool edit = dynamic_cast<FCCtrlEdit*>(control) != nullptr;
  // Edits get their own "edit " prefix, which NoEdits removes.
  events.push_back((edit ? "edit " : "command ") + std::to_string(id));
  return control != nullptr;
}

void TestWindow::OnTabChanged(FCControl* control, int32_t page) {
  events.push_back("tab " + std::to_string(control->GetControlID()) + " page " + std::to_string(page));
}

void TestWindow::OnUpDown(FCControl* control, int32_t step) {
  events.push_back("updown " + std::to_string(control->GetControlID()) + " " + std::to_string(step));
}

void TestWindow::OnListSelectionChanged(FCControl*, int32_t row) { events.push_back("select " + std::to_string(row)); }

void TestWindow::OnListCheckChanged(FCControl*, int32_t row, bool checked) {
  events.push_back("check " + std::to_string(row) + (checked ? " on" : " off"));
}

void TestWindow::OnTimer(int32_t id) { events.push_back("timer " + std::to_string(id)); }

void TestWindow::OnActivate(bool active) { events.push_back(active ? "active" : "inactive"); }

void TestWindow::OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) {
  events.push_back("resize " + std::to_string(newWidth) + "x" + std::to_string(newHeight) + " from " +
                   std::to_string(oldWidth) + "x" + std::to_string(oldHeight));
}

// Swapping leaves events empty, so each event is returned once only.
std::vector<std::string> TestWindow::TakeEvents() {
  std::vector<std::string> taken;
  taken.swap(events);
  return taken;
}

ModalWindow::ModalWindow() : FCResourceWindow(kModalDialog), name(AddEdit(kName)) {
  AddButton(IDOK)->SetCommandKind(1);
  AddButton(IDCANCEL)->SetCommandKind(3);
}

// Takes the list by value and removes every "edit " entry while keeping the order of the rest.
std::vector<std::string> NoEdits(std::vector<std::string> events) {
  events.erase(std::remove_if(events.begin(), events.end(),
                              [](const std::string& event) { return event.rfind("edit ", 0) == 0; }),
               events.end());
  return events;
}

// Reads at most 1023 characters. wchar_t and char16_t are both 16-bit on Windows, so the buffer is
// reused as is.
std::u16string ItemText(HWND dialog, int id) {
  wchar_t buffer[1024] = {};
  GetDlgItemTextW(dialog, id, buffer, 1024);
  return reinterpret_cast<const char16_t*>(buffer);
}

std::vector<std::u16string> ItemTexts(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  wchar_t className[32] = {};
  GetClassNameW(item, className, 32);
  // The class name selects between combo box and list box messages. Any other class is treated as
  // a list box.
  const bool comboBox = std::wstring(className) == L"ComboBox";
  const auto count = SendMessageW(item, comboBox ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  std::vector<std::u16string> texts;
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t buffer[256] = {};
    // Each item is read into a 256-character buffer.
    SendMessageW(item, comboBox ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    texts.emplace_back(reinterpret_cast<const char16_t*>(buffer));
  }
  return texts;
}

std::u16string CellText(HWND dialog, int id, int row, int column) {
  wchar_t buffer[1024] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = 1024;
  // The row goes in wParam, and the column goes in iSubItem, where 0 is the row's first cell.
  SendDlgItemMessageW(dialog, id, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return reinterpret_cast<const char16_t*>(buffer);
}

std::u16string SelectedTreeText(HWND dialog, int id) {
  HWND tree = GetDlgItem(dialog, id);
  HTREEITEM selected = TreeView_GetSelection(tree);
  // With no selection, an empty string is returned before any item is queried.
  if (!selected) return u"";
  wchar_t buffer[256] = {};
  TVITEMW item{};
  item.mask = TVIF_TEXT;
  item.hItem = selected;
  item.pszText = buffer;
  item.cchTextMax = 256;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return reinterpret_cast<const char16_t*>(buffer);
}
