// FINALE.EXE run <file.fxt> [options and actions]: loads the library, opens a document, sets the
// selection and the settings files, invokes the plug-in, drives its window through the user
// driver, terminates and unloads the plug-in and writes the document out. docs/testhost.md
// gives the command form.
#include "run.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "beeps.h"
#include "dialogregistry.h"
#include "fcbytes.h"
#include "fcregionrecord.h"
#include "fxentrypoints.h"
#include "testhost/clipboard.h"
#include "testhost/dialogs.h"
#include "testhost/document.h"
#include "testhost/driver.h"
#include "testhost/entries.h"
#include "testhost/menus.h"
#include "testhost/percussion.h"
#include "testhost/records.h"
#include "testhost/score.h"
#include "testhost/testhost.h"
#include "testhost/texts.h"
#include "testhost/view.h"

namespace {

namespace user = testhost::user;

constexpr int kApplyButton = IDOK;
constexpr const char* kPrefsFile = "qvpluginprefs.txt";
constexpr const char* kOptionsFile = "qvpluginoptions.txt";
constexpr const char* kStoreFile = "qvpluginstorage.xml";

int Fail(const std::string& message) {
  std::fprintf(stderr, "run: %s\n", message.c_str());
  return 1;
}


std::string Narrow(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
  return out;
}

bool ReadFile(const std::wstring& path, std::string* bytes) {
  std::ifstream in(path.c_str(), std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  *bytes = text.str();
  return true;
}

bool WriteFile(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out.flush());
}

std::wstring InSettingsFolder(const char* name) {
  const std::u16string folder = testhost::SettingsFolder();
  return std::wstring(folder.begin(), folder.end()) + L"\\" + Wide(name);
}

// "m3-6/s1-2": measures 3 to 6 of slots 1 to 2, whole measures; "/p0-1024" gives the start
// position in the first and the end position in the last measure.
bool ParseSelection(const std::string& text, testhost::Region* region) {
  int m1 = 0, m2 = 0, s1 = 0, s2 = 0;
  long p1 = 0, p2 = testhost::kEndOfMeasure;
  std::stringstream parts(text);
  std::string part;
  bool measures = false, slots = false;
  while (std::getline(parts, part, '/')) {
    if (part.size() < 2) return false;
    long a = 0, b = 0;
    char* end = nullptr;
    a = std::strtol(part.c_str() + 1, &end, 10);
    b = a;
    if (*end == '-') b = std::strtol(end + 1, &end, 10);
    if (*end) return false;
    switch (part[0]) {
      case 'm': m1 = static_cast<int>(a), m2 = static_cast<int>(b), measures = true; break;
      case 's': s1 = static_cast<int>(a), s2 = static_cast<int>(b), slots = true; break;
      case 'p': p1 = a, p2 = b; break;
      default: return false;
    }
  }
  if (!measures || !slots || m1 < 1 || m2 < m1 || s1 < 1 || s2 < s1) return false;
  region->startSlot = static_cast<int16_t>(s1);
  region->endSlot = static_cast<int16_t>(s2);
  region->startMeasure = static_cast<int16_t>(m1);
  region->endMeasure = static_cast<int16_t>(m2);
  region->startPos = static_cast<int32_t>(p1);
  region->endPos = static_cast<int32_t>(p2);
  return true;
}

// A whole decimal number from low to high.
bool ParseNumber(const std::string& text, long low, long high, long* value) {
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == 0 && *value >= low && *value <= high;
}

// "Folder/Item" names an item under a top-level folder; a plain name the first item of that
// text anywhere.
HTREEITEM FindTreePath(HWND tree, const std::wstring& path) {
  const size_t slash = path.find(L'/');
  HTREEITEM first = TreeView_GetRoot(tree);
  if (slash == std::wstring::npos) return user::FindTreeItem(tree, first, path);
  const std::wstring folder = path.substr(0, slash);
  for (HTREEITEM top = first; top; top = TreeView_GetNextSibling(tree, top)) {
    if (user::TreeItemText(tree, top) != folder) continue;
    for (HTREEITEM child = TreeView_GetChild(tree, top); child; child = TreeView_GetNextSibling(tree, child)) {
      if (user::TreeItemText(tree, child) == path.substr(slash + 1)) return child;
    }
  }
  return nullptr;
}

std::string ItemPath(HWND tree, HTREEITEM item) {
  if (!item) return "(none)";
  std::string path = Narrow(user::TreeItemText(tree, item));
  if (HTREEITEM parent = TreeView_GetParent(tree, item)) path = Narrow(user::TreeItemText(tree, parent)) + "/" + path;
  return path;
}

std::string ClassOf(HWND item) {
  wchar_t name[64] = {};
  GetClassNameW(item, name, 64);
  return Narrow(name);
}

// The window as a person sees it: its title, the tree's selection and every control with its
// place in client pixels, visibility, enabled state and text (check state, list selection).
// A list view's rows: how many, and those checked, counted from 0.
std::string ListRows(HWND list) {
  const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  std::string rows = " rows " + std::to_string(count) + " checked";
  for (int row = 0; row < count; ++row) {
    const auto image = SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK);
    if ((image & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2)) rows += " " + std::to_string(row);
  }
  return rows;
}

// Each row of a list view on a line of its own: its check state and the text of every column.
void PrintListRows(HWND list) {
  const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
  for (int row = 0; row < count; ++row) {
    const auto image = SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK);
    std::string line = "    row " + std::to_string(row) +
                       ((image & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2) ? " [x]" : " [ ]");
    for (int column = 0; column < columns; ++column) {
      wchar_t text[512] = {};
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = 512;
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
      line += " \"" + Narrow(text) + "\"";
    }
    std::printf("%s\n", line.c_str());
  }
}

// Each item of a list box on a line of its own, with its text.
void PrintListBoxItems(HWND list) {
  const auto count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    const auto length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    std::wstring text(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    std::printf("    item %d \"%s\"\n", row, Narrow(text.c_str()).c_str());
  }
}

void PrintWindow(HWND dialog) {
  wchar_t title[256] = {};
  GetWindowTextW(dialog, title, 256);
  RECT outer{};
  GetWindowRect(dialog, &outer);
  std::printf("window \"%s\" %ldx%ld at %ld,%ld, dialogs opened %d\n", Narrow(title).c_str(),
              outer.right - outer.left, outer.bottom - outer.top, outer.left, outer.top,
              static_cast<int>(testhost::CallsOf("FX_Dialog").size()));
  for (HWND item = GetWindow(dialog, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT)) {
    RECT rect{};
    GetWindowRect(item, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    wchar_t text[512] = {};
    GetWindowTextW(item, text, 512);
    const std::string kind = ClassOf(item);
    std::string state;
    if (kind == "Button") {
      const LRESULT check = SendMessageW(item, BM_GETCHECK, 0, 0);
      if (check) state = " checked";
    } else if (kind == "ComboBox") {
      state = " row " + std::to_string(SendMessageW(item, CB_GETCURSEL, 0, 0)) + " of " +
              std::to_string(SendMessageW(item, CB_GETCOUNT, 0, 0));
    } else if (kind == "ListBox") {
      state = " row " + std::to_string(SendMessageW(item, LB_GETCURSEL, 0, 0)) + " of " +
              std::to_string(SendMessageW(item, LB_GETCOUNT, 0, 0));
    } else if (kind == "SysTreeView32") {
      std::string folders;
      int count = 0;
      for (HTREEITEM top = TreeView_GetRoot(item); top; top = TreeView_GetNextSibling(item, top), ++count) {
        folders += " \"" + ItemPath(item, top) + "\"";
      }
      state = " selected \"" + ItemPath(item, TreeView_GetSelection(item)) + "\" " + std::to_string(count) +
              " folders" + folders;
    } else if (kind == "SysListView32") {
      state = ListRows(item);
    }
    std::printf("  %d %s %s %s %ld,%ld %ldx%ld \"%s\"%s\n", GetDlgCtrlID(item), kind.c_str(),
                IsWindowVisible(item) ? "shown" : "hidden", IsWindowEnabled(item) ? "enabled" : "disabled", rect.left,
                rect.top, rect.right - rect.left, rect.bottom - rect.top, Narrow(text).c_str(), state.c_str());
    if (kind == "SysListView32") PrintListRows(item);
    if (kind == "ListBox") PrintListBoxItems(item);
  }
}

// The modeless dialog the plug-in opened last through the host's dialog service.
HWND PluginDialog() {
  HWND found = nullptr;
  for (const testhost::HostDialog& d : testhost::HostDialogs()) {
    if (!d.modal && !d.detached && d.window && IsWindow(d.window)) found = d.window;
  }
  return found;
}

bool SplitAssignment(const std::string& text, int* id, std::string* value) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos) return false;
  char* end = nullptr;
  *id = static_cast<int>(std::strtol(text.c_str(), &end, 10));
  if (end != text.c_str() + equals) return false;
  *value = text.substr(equals + 1);
  return true;
}

int AnswerButton(const std::string& answer) {
  if (answer == "yes") return IDYES;
  if (answer == "no") return IDNO;
  if (answer == "ok") return IDOK;
  if (answer == "cancel") return IDCANCEL;
  return 0;
}

constexpr const char* kActionsWithValue[] = {"--task",   "--choose", "--check",   "--check-row", "--type",
                                             "--click",  "--answer", "--picture", "--resize", "--switch-document",
                                             "--tick",   "--view-part", "--select-row", "--double-click-row",
                                             "--apply-button"};
constexpr const char* kActionsAlone[] = {"--apply",    "--close",      "--print-window", "--invoke", "--activate",
                                          "--deactivate", "--dialog", "--end-dialog"};

template <size_t N>
bool OneOf(const std::string& text, const char* const (&names)[N]) {
  for (const char* name : names) {
    if (text == name) return true;
  }
  return false;
}

// A record tag as its four characters ("SOMS") or a number (0x4F044958).
bool ParseTag(const std::string& text, uint32_t* tag) {
  if (text.size() == 4 && text.rfind("0x", 0) != 0) {
    *tag = testhost::Tag({text[0], text[1], text[2], text[3], '\0'});
    return true;
  }
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
  *tag = static_cast<uint32_t>(value);
  return !text.empty() && *end == 0 && value <= UINT32_MAX;
}

// "<call>" or "<call>=<tag>": the host answers that record call (for one tag, or for every tag)
// with 0 and changes nothing. "save" alone refuses frame saves as well, "frames" only those,
// "insert" the insertion of entries into frames, "clipboard" every clip copy and insert,
// "clip-copy=N" the clip copies after the first N, "autoname" every automatic name,
// "edit-block" the start of every edit block.
bool Refuse(const std::string& text, std::string* error) {
  constexpr std::pair<const char*, testhost::RecordCall> kRecordCalls[] = {
      {"load", testhost::RecordCall::kLoad},     {"save", testhost::RecordCall::kSave},
      {"create", testhost::RecordCall::kCreate}, {"delete", testhost::RecordCall::kDelete},
      {"next", testhost::RecordCall::kNext}};
  const size_t equals = text.find('=');
  const std::string call = text.substr(0, equals);
  const bool oneTag = equals != std::string::npos;
  if (!oneTag && call == "frames") return testhost::SetRefuseFrameSaves(true), true;
  if (!oneTag && call == "insert") return testhost::SetRefuseEntryInserts(true), true;
  if (!oneTag && call == "clipboard") return testhost::SetRefuseClipboard(true), true;
  if (!oneTag && call == "autoname") return testhost::SetRefuseAutoNumberedNames(true), true;
  if (!oneTag && call == "edit-block") return testhost::SetRefuseEditBlocks(true), true;
  if (call == "clip-copy") {
    // "clip-copy=N": the first N copies go through, every later one is refused.
    const std::string count = oneTag ? text.substr(equals + 1) : "0";
    if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos || count.size() > 6) {
      return *error = "--refuse: cannot read " + text, false;
    }
    return testhost::SetClipCopiesLeft(std::stoi(count)), true;
  }
  uint32_t tag = 0;
  if (oneTag && !ParseTag(text.substr(equals + 1), &tag)) return *error = "--refuse: cannot read " + text, false;
  for (const auto& [name, which] : kRecordCalls) {
    if (call != name) continue;
    if (oneTag) {
      testhost::RefuseRecordCall(which, tag);
    } else {
      testhost::RefuseRecordCall(which);
      if (which == testhost::RecordCall::kSave) testhost::SetRefuseFrameSaves(true);
    }
    return true;
  }
  return *error = "--refuse: load, save, create, delete or next[=<tag>], frames, insert, clipboard, clip-copy[=<count>], autoname or edit-block, not " + text,
         false;
}

// The window of the current document as the options give it; false with the reason.
bool SetView(const RunArguments& run, std::string* error) {
  testhost::View view = testhost::CurrentView();
  if (run.view == "page" || run.view == "scroll") {
    view.pageView = run.view == "page";
  } else if (!run.view.empty()) {
    return *error = "--view: page or scroll, not " + run.view, false;
  }
  const std::pair<const std::string*, uint16_t*> words[] = {
      {&run.viewPercent, &view.percent}, {&run.viewPage, &view.page}, {&run.viewMeasure, &view.measure}};
  const char* names[] = {"--view-percent", "--view-page", "--view-measure"};
  for (size_t i = 0; i < 3; ++i) {
    long value = 0;
    if (words[i].first->empty()) continue;
    if (!ParseNumber(*words[i].first, 1, UINT16_MAX, &value)) return *error = std::string(names[i]) + ": cannot read " + *words[i].first, false;
    *words[i].second = static_cast<uint16_t>(value);
  }
  testhost::SetCurrentView(view);
  return true;
}

// Acts on the plug-in's window; false with the reason when the action cannot be done.
bool Act(HWND dialog, const Action& action, std::string* error) {
  if (action.name == "--view-part") {
    // The user puts another part in view in the host, as the menu of parts does.
    const int part = std::atoi(action.value.c_str());
    if (action.value.empty() || action.value.size() > 5 || action.value.find_first_not_of("0123456789") != std::string::npos ||
        (part != 0 && !testhost::GetRecord(testhost::Tag("otpD"), {part}))) {
      return *error = "--view-part: the document has no part " + action.value, false;
    }
    testhost::SetCurrentPart(static_cast<int16_t>(part));
    return true;
  }
  const bool needsWindow = action.name != "--answer";
  if (needsWindow && (!dialog || !IsWindow(dialog))) return *error = action.name + ": the plug-in has no window open", false;
  int id = 0;
  std::string value;
  if (action.name == "--task") {
    HWND tree = nullptr;
    for (HWND item = GetWindow(dialog, GW_CHILD); item && !tree; item = GetWindow(item, GW_HWNDNEXT)) {
      if (ClassOf(item) == "SysTreeView32") tree = item;
    }
    HTREEITEM item = tree ? FindTreePath(tree, Wide(action.value)) : nullptr;
    if (!item) return *error = "--task: no tree item \"" + action.value + "\"", false;
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  } else if (action.name == "--apply") {
    user::Click(dialog, kApplyButton);
  } else if (action.name == "--close") {
    user::CloseBox(dialog);
  } else if (action.name == "--activate") {
    user::Activate(dialog);
  } else if (action.name == "--deactivate") {
    // The user clicks the score: the host's frame window becomes the active one.
    user::Activate(testhost::HostWindow());
  } else if (action.name == "--click" || action.name == "--apply-button") {
    user::Click(dialog, std::atoi(action.value.c_str()));
  } else if (action.name == "--resize") {
    int width = 0, height = 0;
    if (std::sscanf(action.value.c_str(), "%dx%d", &width, &height) != 2) {
      return *error = "--resize: <width>x<height>, not " + action.value, false;
    }
    user::Resize(dialog, width, height);
  } else if (action.name == "--tick") {
    if (action.value.empty() || action.value.find_first_not_of("0123456789") != std::string::npos) {
      return *error = "--tick: a timer id, not " + action.value, false;
    }
    user::FireTimer(dialog, static_cast<UINT_PTR>(std::strtoul(action.value.c_str(), nullptr, 10)));
  } else if (action.name == "--print-window") {
    PrintWindow(dialog);
  } else if (action.name == "--picture") {
    user::Picture(dialog, action.value);
  } else if (action.name == "--answer") {
    const int button = AnswerButton(action.value);
    if (!button) return *error = "--answer: yes, no, ok or cancel, not " + action.value, false;
    user::ExpectMessageBox([button](const user::MessageBoxSeen& seen) {
      std::fprintf(stderr, "message box: %s\n", Narrow(std::wstring(seen.text.begin(), seen.text.end())).c_str());
      return button;
    });
  } else if (!SplitAssignment(action.value, &id, &value) || !GetDlgItem(dialog, id)) {
    return *error = action.name + ": no control in " + action.value, false;
  } else if (action.name == "--choose") {
    user::ChooseRow(dialog, id, std::atoi(value.c_str()));
  } else if (action.name == "--check") {
    const bool checked = SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (checked != (value == "1")) user::Click(dialog, id);
  } else if (action.name == "--check-row") {
    int row = 0, state = 0;
    if (std::sscanf(value.c_str(), "%d:%d", &row, &state) != 2 || (state != 0 && state != 1)) {
      return *error = "--check-row: <id>=<row>:<0 or 1>, not " + action.value, false;
    }
    user::CheckListRow(dialog, id, row, state == 1);
  } else if (action.name == "--select-row") {
    user::SelectListRow(dialog, id, std::atoi(value.c_str()));
  } else if (action.name == "--double-click-row") {
    if (!user::DoubleClickListRow(dialog, id, std::atoi(value.c_str()))) {
      return *error = "--double-click-row: no row " + value + " in list " + std::to_string(id), false;
    }
  } else if (action.name == "--type") {
    const std::wstring text = Wide(value);
    user::Type(dialog, id, std::u16string(text.begin(), text.end()));
  }
  return true;
}

// The word after the texts of the plug-in's menu record: 1 when its Invoke takes the region.
template <typename Entry>
bool TakesRegion(Entry entry) {
  if (auto enumerate16 = reinterpret_cast<fxentry::Enumerate_t>(entry("FinaleExtensionEnumerate_UTF16"))) {
    uint8_t record[fxentry::kMenuRecordSize16] = {};
    return enumerate16(nullptr, 0, record) && GetRecordLong(record, fxentry::kMenuRegionFlag16) == 1;
  }
  auto enumerate = reinterpret_cast<fxentry::Enumerate_t>(entry("FinaleExtensionEnumerate"));
  uint8_t record[fxentry::kMenuRecordSize] = {};
  return enumerate && enumerate(nullptr, 0, record) && GetRecordLong(record, fxentry::kMenuRegionFlag) == 1;
}

}  // namespace

std::wstring Wide(const std::string& text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &out[0], n);
  return out;
}

std::string TagText(uint32_t tag) {
  std::string text = "'";
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((tag >> shift) & 0xFF);
    if (c < 0x20 || c > 0x7E) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08X", tag);
      return hex;
    }
    text += c;
  }
  return text + "'";
}

void CallCounter::Begin() { mMark = testhost::Calls().size(); }

void CallCounter::End() {
  const auto& calls = testhost::Calls();
  for (size_t i = mMark; i < calls.size(); ++i) {
    const testhost::Call& call = calls[i];
    ++mByFunction[call.function];
    if (call.function.find("EData") != std::string::npos && !call.args.empty()) {
      ++mByTag[call.function + " " + TagText(static_cast<uint32_t>(call.args[0]))];
    }
    ++mTotal;
  }
  mMark = calls.size();
}

void CallCounter::Print(const char* what) const {
  std::printf("%s: %d\n", what, mTotal);
  for (const auto& [name, count] : mByFunction) std::printf("  %s %d\n", name.c_str(), count);
  for (const auto& [name, count] : mByTag) std::printf("  %s %d\n", name.c_str(), count);
}

bool ParseRunArguments(const std::vector<std::string>& arguments, RunArguments* run, std::string* error) {
  if (arguments.empty()) return *error = "no library given", false;
  run->library = arguments[0];
  const std::map<std::string, std::string*> options = {
      {"--document", &run->document}, {"--select", &run->selection},     {"--settings", &run->settings},
      {"--options", &run->options},   {"--write", &run->write},          {"--write-settings", &run->writeSettings},
      {"--store", &run->store},       {"--note-types", &run->noteTypes},  {"--host-version", &run->hostVersion},
      {"--write-store", &run->writeStore}, {"--view", &run->view},         {"--view-percent", &run->viewPercent},
      {"--view-page", &run->viewPage},     {"--view-measure", &run->viewMeasure},
      {"--settings-folder", &run->settingsFolder}};
  const std::map<std::string, std::vector<std::string>*> lists = {
      {"--refuse", &run->refusals}, {"--percussion-map", &run->percussionMaps}, {"--lock", &run->locks},
      {"--open-document", &run->otherDocuments}, {"--settings-file", &run->settingsFiles},
      {"--write-settings-file", &run->writeSettingsFiles}};
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    const auto option = options.find(arg);
    const auto list = lists.find(arg);
    const bool withValue = option != options.end() || list != lists.end() || OneOf(arg, kActionsWithValue);
    if (withValue && i + 1 >= arguments.size()) return *error = arg + " needs a value", false;
    if (option != options.end()) {
      *option->second = arguments[++i];
    } else if (list != lists.end()) {
      const std::string& value = arguments[++i];
      const size_t equals = value.find('=');
      const bool folderFile = list->second == &run->settingsFiles || list->second == &run->writeSettingsFiles;
      if (folderFile && (equals == std::string::npos || equals == 0 || value.find_first_of("\\/:") < equals)) {
        return *error = arg + ": <name>=<file>, the name a file of the settings folder, not " + value, false;
      }
      list->second->push_back(value);
    } else if (arg == "--count-calls") {
      run->countCalls = true;
    } else if (arg == "--print-beeps") {
      run->printBeeps = true;
    } else if (arg == "--no-invoke") {
      run->invoke = false;
    } else if (OneOf(arg, kActionsWithValue)) {
      run->actions.push_back(Action{arg, arguments[++i]});
    } else if (OneOf(arg, kActionsAlone)) {
      run->actions.push_back(Action{arg, ""});
    } else {
      return *error = "unknown argument " + arg, false;
    }
  }
  return true;
}

namespace {

// Puts the run's arguments in place over a fresh host: host version, document, locks,
// selection, files and refusals. False with the reason.
bool PrepareRun(const RunArguments& run, std::string* error) {
  testhost::Reset();
  if (!run.hostVersion.empty()) {
    char* end = nullptr;
    const unsigned long word = std::strtoul(run.hostVersion.c_str(), &end, 0);
    if (*end || end == run.hostVersion.c_str()) return *error = "--host-version: cannot read " + run.hostVersion, false;
    testhost::SetHostVersion(static_cast<uint32_t>(word));
  }
  // The run's document is document 1, the others 2, 3, ...; document 1 is current.
  std::vector<std::string> documents = run.otherDocuments;
  documents.insert(documents.begin(), run.document);
  for (size_t d = documents.size(); d-- > 0;) {
    testhost::SetCurrentDocument(static_cast<int16_t>(d + 1));
    std::string text;
    if (documents[d].empty()) continue;
    if (!ReadFile(Wide(documents[d]), &text)) return *error = "cannot read " + documents[d], false;
    if (!testhost::LoadDocument(text, error)) return *error = documents[d] + ": " + *error, false;
  }
  for (const std::string& lock : run.locks) {
    int staff = 0, measure = 0, layer = 1;
    std::sscanf(lock.c_str(), "s%dm%dL%d", &staff, &measure, &layer);
    const std::string read = "s" + std::to_string(staff) + "m" + std::to_string(measure) +
                             (layer != 1 || lock.find('L') != std::string::npos ? "L" + std::to_string(layer) : "");
    if (read != lock || staff < 1 || measure < 1 || layer < 1) {
      return *error = "--lock: s<staff>m<measure>[L<layer>], not " + lock, false;
    }
    testhost::SetCellLocked(static_cast<int16_t>(staff), static_cast<int16_t>(measure), static_cast<int16_t>(layer - 1), true);
  }
  if (!SetView(run, error)) return false;
  if (!run.selection.empty()) {
    testhost::Region region;
    if (!ParseSelection(run.selection, &region)) return *error = "--select: cannot read " + run.selection, false;
    testhost::SetSelection(region);
  }
  for (const auto& [source, name] : {std::make_pair(run.settings, kPrefsFile), std::make_pair(run.options, kOptionsFile),
                                     std::make_pair(run.store, kStoreFile)}) {
    std::string bytes;
    if (source.empty()) continue;
    if (!ReadFile(Wide(source), &bytes) || !WriteFile(InSettingsFolder(name), bytes)) {
      return *error = "cannot put " + source + " into the settings folder", false;
    }
  }
  for (const std::string& file : run.settingsFiles) {
    const size_t equals = file.find('=');
    std::string bytes;
    if (!ReadFile(Wide(file.substr(equals + 1)), &bytes) ||
        !WriteFile(InSettingsFolder(file.substr(0, equals).c_str()), bytes)) {
      return *error = "cannot put " + file.substr(equals + 1) + " into the settings folder", false;
    }
  }
  if (run.settingsFolder == "empty" || run.settingsFolder == "none") {
    testhost::SetSettingsFolderKind(run.settingsFolder == "empty" ? testhost::SettingsFolderKind::kEmpty
                                                                  : testhost::SettingsFolderKind::kNone);
  } else if (!run.settingsFolder.empty()) {
    return *error = "--settings-folder: empty or none, not " + run.settingsFolder, false;
  }
  if (!run.noteTypes.empty()) {
    std::string bytes;
    const std::u16string path = testhost::NoteTypeFilePath();
    if (!ReadFile(Wide(run.noteTypes), &bytes) || !WriteFile(std::wstring(path.begin(), path.end()), bytes)) {
      return *error = "cannot put " + run.noteTypes + " in place as the percussion note-type file", false;
    }
  }
  for (const std::string& map : run.percussionMaps) {
    const size_t equals = map.find('='), colon = map.rfind(':');
    if (equals == std::string::npos || colon == std::string::npos || colon < equals) {
      return *error = "--percussion-map: <map>=<file>:<map name>, not " + map, false;
    }
    const std::string source = map.substr(equals + 1, colon - equals - 1);
    const std::wstring name = std::filesystem::path(Wide(source)).filename().wstring();
    const std::u16string fileName(name.begin(), name.end());
    const std::u16string path = testhost::PercussionFilePath(fileName);
    std::string bytes;
    if (!ReadFile(Wide(source), &bytes) || !WriteFile(std::wstring(path.begin(), path.end()), bytes)) {
      return *error = "cannot put " + source + " in place as a percussion name document", false;
    }
    testhost::SetPercussionMap(static_cast<uint16_t>(std::atoi(map.c_str())), fileName, map.substr(colon + 1));
  }
  return true;
}

}  // namespace

void RunOnce(const RunArguments& run, RunOutcome* outcome) {
  std::string error;
  if (!PrepareRun(run, &error)) {
    outcome->failures.push_back(error);
    return;
  }
  outcome->before = testhost::WriteDocument();
  for (const std::string& refusal : run.refusals) {
    if (!Refuse(refusal, &error)) return outcome->failures.push_back(error);
  }
  // Failures of actions on a modal dialog, found while the dialog runs.
  auto dialogFailures = std::make_shared<std::vector<std::string>>();
  // The actions after --dialog at i, up to --end-dialog, act on the next modal dialog the
  // plug-in opens, while it is up; the last of them must end it. i moves to --end-dialog.
  auto expectDialog = [&run, dialogFailures](size_t* i) {
    std::vector<Action> steps;
    for (++*i; *i < run.actions.size() && run.actions[*i].name != "--end-dialog"; ++*i) steps.push_back(run.actions[*i]);
    user::ExpectDialog([steps, dialogFailures](HWND modal) {
      for (const Action& step : steps) {
        std::string stepError;
        if (!Act(modal, step, &stepError)) {
          dialogFailures->push_back(stepError);
          return;
        }
      }
    });
  };
  // Answers and modal dialogs given before any other action are for the message boxes and
  // dialogs that Invoke itself shows, in their order.
  size_t first = 0;
  for (; first < run.actions.size() && (run.actions[first].name == "--answer" || run.actions[first].name == "--dialog");
       ++first) {
    if (run.actions[first].name == "--dialog") {
      expectDialog(&first);
    } else if (!Act(nullptr, run.actions[first], &error)) {
      return outcome->failures.push_back(error);
    }
  }

  HMODULE module = LoadLibraryW(Wide(run.library).c_str());
  if (!module) return outcome->failures.push_back("cannot load " + run.library);
  if (run.printBeeps) HearBeeps(module);
  auto entry = [module](const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); };
  auto version = reinterpret_cast<fxentry::Version_t>(entry("FinaleExtensionVersion"));
  auto init = reinterpret_cast<fxentry::Init_t>(entry("FinaleExtensionInit"));
  auto invoke = reinterpret_cast<fxentry::Invoke_t>(entry("FinaleExtensionInvoke"));
  auto terminate = reinterpret_cast<fxentry::Terminate_t>(entry("FinaleExtensionTerminate"));
  if (!version || !init || !invoke || !terminate) {
    FreeLibrary(module);
    return outcome->failures.push_back(run.library + " lacks an entry point");
  }
  outcome->started = true;
  version(testhost::HostVersion());
  uint32_t flags = 0;
  init(nullptr, &flags);
  const bool takesRegion = TakesRegion(entry);
  std::vector<std::string>& failures = outcome->failures;
  CallCounter& counter = outcome->counter;
  CallCounter& applyCounter = outcome->applyCounter;

  // A command plug-in that asks for the region gets the selection's record (null without one).
  auto invokeOnce = [&]() {
    uint8_t record[regionrecord::kSize] = {};
    const std::optional<testhost::Region> selection = testhost::Selection();
    if (takesRegion && selection) testhost::EncodeRegion(*selection, record);
    outcome->returned.push_back(invoke(testhost::HostWindow(), nullptr, takesRegion && selection ? record : nullptr));
  };
  counter.Begin();
  if (run.invoke) invokeOnce();
  counter.End();
  HWND dialog = PluginDialog();

  bool changed = false;
  for (size_t i = first; i < run.actions.size(); ++i) {
    const Action& action = run.actions[i];
    if (action.name == "--dialog") {
      expectDialog(&i);
      continue;
    }
    const int ended = testhost::EndedEditBlocks();
    const int cancelled = testhost::CancelledEditBlocks();
    if (action.name != "--picture") counter.Begin();
    applyCounter.Begin();
    if (action.name == "--invoke") {
      invokeOnce();
      dialog = PluginDialog();
    }
    // The user brings another document's window to the front.
    long document = 0;
    const bool switched = action.name == "--switch-document";
    if (switched && ParseNumber(action.value, 1, static_cast<long>(run.otherDocuments.size() + 1), &document)) {
      testhost::SetCurrentDocument(static_cast<int16_t>(document));
    } else if (switched) {
      error = "--switch-document: no document " + action.value;
    }
    const bool done = action.name == "--invoke" || (switched ? document != 0 : Act(dialog, action, &error));
    if (action.name != "--picture") counter.End();
    // A task button other than Apply is judged as Apply is.
    const bool applies = action.name == "--apply" || action.name == "--apply-button";
    if (applies) {
      applyCounter.End();
      outcome->applied = true;
    }
    if (!done) {
      failures.push_back(error);
      break;
    }
    if (dialog && action.name != "--invoke" && !switched) outcome->windowActed = true;
    if (!applies) continue;
    if (testhost::EndedEditBlocks() > ended) {
      changed = true;
    } else {
      outcome->applyFailed = true;
      failures.push_back(testhost::CancelledEditBlocks() > cancelled
                             ? "the task failed: its edit block was cancelled"
                             : "the task did not run: no edit block was opened");
    }
  }
  counter.Begin();
  terminate();
  counter.End();
  testhost::CloseAllDialogs();
  FreeLibrary(module);

  for (const std::string& dialogFailure : *dialogFailures) failures.push_back(dialogFailure);
  outcome->scriptErrors = user::TakeScriptErrors();
  for (const std::string& scriptError : outcome->scriptErrors) failures.push_back(scriptError);
  if (user::PendingSteps() > 0) failures.push_back("a message box that was to be answered never came");
  if (testhost::OpenClipFiles() > 0) {
    failures.push_back(std::to_string(testhost::OpenClipFiles()) + " clip files were never disposed of");
  }

  testhost::SetCurrentDocument(1);
  outcome->after = testhost::WriteDocument();
  if (!failures.empty() && !changed && outcome->after != outcome->before) {
    failures.push_back("the document changed all the same");
  }
  if (!run.write.empty() && !WriteFile(Wide(run.write), outcome->after)) failures.push_back("cannot write " + run.write);
  if (!run.writeSettings.empty()) {
    std::string bytes;
    if (!ReadFile(InSettingsFolder(kPrefsFile), &bytes) || !WriteFile(Wide(run.writeSettings), bytes)) {
      failures.push_back("no settings file to write to " + run.writeSettings);
    }
  }
  if (!run.writeStore.empty()) {
    std::string bytes;
    if (!ReadFile(InSettingsFolder(kStoreFile), &bytes) || !WriteFile(Wide(run.writeStore), bytes)) {
      failures.push_back("no settings store to write to " + run.writeStore);
    }
  }
  // A file the run left out of the folder is not written, so that a comparison finds it missing.
  for (const std::string& file : run.writeSettingsFiles) {
    const size_t equals = file.find('=');
    std::string bytes;
    if (ReadFile(InSettingsFolder(file.substr(0, equals).c_str()), &bytes) &&
        !WriteFile(Wide(file.substr(equals + 1)), bytes)) {
      failures.push_back("cannot write " + file.substr(equals + 1));
    }
  }
}

int RunPlugin(int argc, char** argv) {
  RunArguments run;
  std::string error;
  if (!ParseRunArguments(std::vector<std::string>(argv + 2, argv + argc), &run, &error)) return Fail(error);
  RunOutcome outcome;
  RunOnce(run, &outcome);
  if (!outcome.started) {
    for (const std::string& failure : outcome.failures) Fail(failure);
    return 1;
  }
  if (run.write.empty()) std::printf("%s", outcome.after.c_str());
  for (const int32_t value : outcome.returned) std::printf("invoke returned %d\n", static_cast<int>(value));
  // The scrolls and the menu commands of the run, in the order the plug-in asked for them.
  size_t scrolled = 0;
  for (const testhost::Call& call : testhost::Calls()) {
    if (call.function == "FX_ExecuteMenuItem" && !call.args.empty()) {
      std::printf("%s\n", testhost::DescribeMenuCommand(static_cast<int32_t>(call.args[0])).c_str());
    } else if (call.function == "FX_ScrollTo" && scrolled < testhost::Scrolls().size()) {
      const testhost::Scroll& scroll = testhost::Scrolls()[scrolled++];
      const std::string where = scroll.document == 1 ? "" : " of document " + std::to_string(scroll.document);
      std::printf("scrolled to measure %d of staff %d%s\n", scroll.measure, scroll.staff, where.c_str());
    }
  }
  if (!testhost::Scrolls().empty()) {
    const testhost::View view = testhost::CurrentView();
    std::printf("view: %s view, %u%%, page %u, measure %u\n", view.pageView ? "page" : "scroll", view.percent, view.page,
                view.measure);
  }
  if (run.printBeeps) {
    for (const UINT beep : HeardBeeps()) std::printf("beep 0x%X\n", beep);
  }
  if (run.countCalls) outcome.counter.Print("host calls");
  if (run.countCalls && outcome.applied) outcome.applyCounter.Print("host calls of the applied tasks");
  for (const std::string& failure : outcome.failures) std::fprintf(stderr, "run: %s\n", failure.c_str());
  return outcome.failures.empty() ? 0 : 1;
}
