// Windows without a dialog, and the dialog procedure's dispatch of messages that need none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fcctrlcheckbox.h"
#include "fcctrldatalist.h"
#include "fcctrlstatic.h"
#include "fcresourcewindow.h"
#include "hostfixture.h"

namespace {

// Records each overridden callback as a short string in events, so tests can check both which
// callbacks the dialog procedure reached and in what order.
class RecordingWindow : public FCResourceWindow {
 public:
  RecordingWindow() : FCResourceWindow(300) {}
  // The result of CanClose decides whether a closing command actually closes the window; the
  // CommandKindsAndCanClose table drives it through allowClose.
  bool CanClose() override { return allowClose; }
  // The event is recorded first, and then the base CloseWindow runs so the window still ends up
  // closed.
  void CloseWindow() override {
    events.push_back("close");
    FCResourceWindow::CloseWindow();
  }
  // The id is -1 when the dispatcher passes no control, as it does for an id the window does not
  // know. The value returned here becomes the dialog procedure's result for a plain command.
  bool OnCommand(FCControl* control) override {
    events.push_back("command " + std::to_string(control ? control->GetControlID() : -1));
    return commandResult;
  }
  // The text is "resize WxH from OWxOH", with the new size first and the previous size second.
  void OnResize(int32_t w, int32_t h, int32_t ow, int32_t oh) override {
    events.push_back("resize " + std::to_string(w) + "x" + std::to_string(h) + " from " + std::to_string(ow) + "x" +
                     std::to_string(oh));
  }
  void OnUpDown(FCControl* control, int32_t step) override { events.push_back("updown " + std::to_string(step)); }
  void OnListSelectionChanged(FCControl*, int32_t row) override { events.push_back("select " + std::to_string(row)); }
  void OnListCheckChanged(FCControl*, int32_t row, bool checked) override {
    events.push_back("check " + std::to_string(row) + (checked ? " on" : " off"));
  }
  void OnTimer(int32_t id) override { events.push_back("timer " + std::to_string(id)); }
  void OnActivate(bool active) override { events.push_back(active ? "active" : "inactive"); }

  bool allowClose = true;
  bool commandResult = false;
  std::vector<std::string> events;
};

// Writes the list's own row callbacks into the window's events vector, so list events and window
// events interleave in one sequence.
class RecordingList : public FCCtrlDataList {
 public:
  using FCCtrlDataList::FCCtrlDataList;
  void OnRowSelected(int32_t row) override { events->push_back("row selected " + std::to_string(row)); }
  void OnRowDeselected() override { events->push_back("row deselected"); }
  void OnDoubleClick() override { events->push_back("double click"); }
  // Stays null until the fixture points it at the window's events; a notification that reaches the
  // list before that would dereference null.
  std::vector<std::string>* events = nullptr;
};

// Calls DialogProcedure directly with a null dialog handle, so dispatch can be tested without any
// dialog existing.
int32_t Send(RecordingWindow& window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return DialogProcedure(nullptr, message, wParam, lParam, &window);
}

class WindowTest : public HostTest {
 protected:
  RecordingWindow window;
};

// A new window has its resource id and nothing else: no dialog, no procedure, result code 0, every
// flag false and zero size.
TEST_F(WindowTest, NewWindow) {
  EXPECT_STREQ(window.ClassName(), "__FCCollection");
  EXPECT_EQ(window.GetResourceID(), 300);
  EXPECT_EQ(window.GetDialogHandle(), nullptr);
  EXPECT_EQ(window.GetDialogProcedure(), nullptr);
  EXPECT_EQ(window.GetResultCode(), 0);
  EXPECT_FALSE(window.IsClosed() || window.IsShaded() || window.GetKeepEnabled() || window.GetDeferLayout());
  EXPECT_EQ(window.GetWidth(), 0);
}

// Width keeps a negative value as given, while height and client width are clamped to 0. GetTitle
// with a null target is expected to return without effect.
TEST_F(WindowTest, GeometryIsCachedAndClamped) {
  window.SetWidth(-10);
  window.SetHeight(-10);
  window.SetClientWidth(-3);
  window.SetClientHeight(40);
  EXPECT_EQ(window.GetWidth(), -10);
  EXPECT_EQ(window.GetHeight(), 0);
  EXPECT_EQ(window.GetClientWidth(), 0);
  EXPECT_EQ(window.GetClientHeight(), 40);
  FCString title("Tasks");
  window.SetTitle(&title);
  FCString read;
  window.GetTitle(&read);
  EXPECT_STREQ(read.GetCStr(), "Tasks");
  window.GetTitle(nullptr);
}

// Without a dialog there is nothing to measure. RememberPlacement leaves the saved position
// invalid and keeps values that were set explicitly, and RestorePlacement fails. Shading is
// ignored, and a deferred layout cannot be applied, so its flag stays set.
TEST_F(WindowTest, PlacementNeedsADialogToMeasure) {
  window.RememberPlacement();
  EXPECT_FALSE(window.IsSavedPositionValid());
  EXPECT_FALSE(window.RestorePlacement());
  window.SetSavedPosition(10, 20);
  window.SetSavedSize(30, 40);
  window.RememberPlacement();
  EXPECT_EQ(window.GetSavedLeft(), 10);
  EXPECT_EQ(window.GetSavedHeight(), 40);
  window.SetShaded(true);
  EXPECT_FALSE(window.IsShaded());
  window.SetDeferLayout(true);
  EXPECT_FALSE(window.ApplyDeferredLayout());
  EXPECT_TRUE(window.GetDeferLayout());
}

// Kind 1 sets result 1, kind 2 sets 0 and kind 3 sets 2, and WM_COMMAND answers 1 in every case.
// Whether the window closes depends only on CanClose. For example, {3, false, 2, false} records
// result 2 but leaves the window open with no close event.
TEST_F(WindowTest, CommandKindsAndCanClose) {
  struct Case {
    int32_t kind;
    bool allowClose;
    int16_t resultCode;
    bool closes;
  };
  const Case cases[] = {{1, true, 1, true}, {1, false, 1, false}, {2, true, 0, true}, {3, true, 2, true},
                        {3, false, 2, false}};
  for (const Case& c : cases) {
    // Each case builds a new window, so the closed state and the events never carry over from the
    // previous case.
    RecordingWindow w;
    w.AddButton(7)->SetCommandKind(c.kind);
    w.allowClose = c.allowClose;
    EXPECT_EQ(Send(w, WM_COMMAND, 7), 1);
    EXPECT_EQ(w.GetResultCode(), c.resultCode);
    EXPECT_EQ(w.IsClosed(), c.closes);
    EXPECT_EQ(w.events, c.closes ? std::vector<std::string>{"close"} : std::vector<std::string>{});
    // A closed window is not closed again; a refusing one stays open.
    Send(w, WM_CLOSE);
    // The event count after WM_CLOSE is the same as before it, for windows that closed and for
    // windows that refused.
    EXPECT_EQ(w.events.size(), c.closes ? 1u : 0u);
  }
}

// A button without a command kind goes to OnCommand, and its return value becomes the result: 0
// first, then 1. The notification code in the high word does not hinder the lookup. An unknown id
// still reaches OnCommand, with a null control. With no window at all the procedure returns 0.
TEST_F(WindowTest, PlainCommandsReachOnCommand) {
  window.AddButton(7);
  EXPECT_EQ(Send(window, WM_COMMAND, 7), 0);
  window.commandResult = true;
  EXPECT_EQ(Send(window, WM_COMMAND, MAKEWPARAM(7, BN_CLICKED)), 1);
  EXPECT_EQ(Send(window, WM_COMMAND, 55), 1);
  EXPECT_EQ(window.events, (std::vector<std::string>{"command 7", "command 7", "command -1"}));
  EXPECT_EQ(DialogProcedure(nullptr, WM_COMMAND, 7, 0, nullptr), 0);
}

// WM_COMMAND carries the id unsigned; a control keeps it in 16 signed bits.
TEST_F(WindowTest, IdsFrom0x8000AreFoundByCommandsAsByNotifications) {
  // The id 0x8000 is held as -32768 in 16 signed bits, and both the command lookup and FindControl
  // still find this button.
  window.AddButton(0x8000);
  // 0xFFFF is held as -1 and is looked up the same way; its kind 1 sets result 1.
  window.AddButton(0xFFFF)->SetCommandKind(1);
  window.commandResult = true;
  EXPECT_EQ(Send(window, WM_COMMAND, MAKEWPARAM(0x8000, BN_CLICKED)), 1);
  EXPECT_EQ(window.events, (std::vector<std::string>{"command -32768"}));
  EXPECT_EQ(Send(window, WM_COMMAND, 0xFFFF), 1);
  EXPECT_EQ(window.GetResultCode(), 1) << "the OK kind of control 0xFFFF";
  EXPECT_EQ(window.FindControl(0x8000), window.GetControlAt(0));
}

// Only the third WM_SIZE produces an event. The first restore records 200x100 without a callback
// and the minimised message is skipped, so the resize reports 200x100 as the previous size.
// OnTimer receives 1 for 0x10001, so only the low 16 bits reach it.
TEST_F(WindowTest, SizesTimersAndActivation) {
  Send(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 100));
  Send(window, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
  Send(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(220, 110));
  Send(window, WM_TIMER, 0x10001);
  Send(window, WM_ACTIVATE, WA_ACTIVE);
  Send(window, WM_ACTIVATE, WA_INACTIVE);
  EXPECT_EQ(window.events,
            (std::vector<std::string>{"resize 220x110 from 200x100", "timer 1", "active", "inactive"}));
}

// The float track sizes are truncated toward zero: 100.7 becomes 100 and 80.2 becomes 80.
TEST_F(WindowTest, MinMaxInfoReportsTheTrackSizes) {
  window.SetMinimumTrackSize(100.7f, 80.2f);
  window.SetMaximumTrackSize(400, 300);
  MINMAXINFO info{};
  Send(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 100);
  EXPECT_EQ(info.ptMinTrackSize.y, 80);
  EXPECT_EQ(info.ptMaxTrackSize.x, 400);
  EXPECT_EQ(info.ptMaxTrackSize.y, 300);
}

// Both show calls go through the host's FX_Dialog, which is forced here to return 0. Each call
// passes the resource id, the procedure, the host window, a mode flag (0 for modeless, 1 for
// modal) and the window itself. KeepEnabled is false again once ShowModal returns.
TEST_F(WindowTest, ShowingGoesThroughTheHostsDialogService) {
  HWND host = reinterpret_cast<HWND>(0x40);
  testhost::ForceResult("FX_Dialog", 0);
  window.ShowModeless(host);
  EXPECT_EQ(window.GetDialogProcedure(), &DialogProcedure);
  window.SetResultCode(2);
  EXPECT_EQ(window.ShowModal(host), 0);
  EXPECT_FALSE(window.GetKeepEnabled());
  const auto calls = testhost::CallsOf("FX_Dialog");
  ASSERT_EQ(calls.size(), 2u);
  // Pointers are converted to int64_t so they can be compared with the recorded call arguments.
  const int64_t procedure = reinterpret_cast<intptr_t>(reinterpret_cast<void*>(&DialogProcedure));
  const int64_t self = reinterpret_cast<intptr_t>(static_cast<void*>(&window));
  EXPECT_EQ(calls[0].args, (std::vector<int64_t>{300, procedure, 0x40, 0, self}));
  EXPECT_EQ(calls[1].args, (std::vector<int64_t>{300, procedure, 0x40, 1, self}));
}

// WM_NOTIFY from a list view: display texts, check and selection changes, double clicks.
class NotifyTest : public WindowTest {
 protected:
  // Adds data list 106 with one row. Cell 0 holds "Flute". Cell 1 holds 600 UTF-16 units: 'x'
  // throughout except 'y' at 509 and a surrogate pair at 510 and 511.
  void SetUp() override {
    WindowTest::SetUp();
    list = new RecordingList(106);
    list->events = &window.events;
    window.AddControl(list);
    auto* row = new FCDataListRow;
    FCString name("Flute");
    row->AddCopy(&name);
    std::u16string longText(600, u'x');
    longText[509] = u'y';
    longText[510] = 0xD834;  // U+1D11E across the end of the buffer
    longText[511] = 0xDD1E;
    FCString wide;
    wide.SetUTF16(longText.c_str(), 0x19000000);
    row->AddCopy(&wide);
    list->AddRow(row);
  }
  // Fills in the header's code and sender id and sends WM_NOTIFY with the same id in wParam, the
  // way a control reports to its dialog.
  int32_t Notify(NMHDR* header, UINT code, int32_t id = 106) {
    header->code = code;
    header->idFrom = static_cast<UINT_PTR>(id);
    return Send(window, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(header));
  }
  RecordingList* list = nullptr;
};

TEST_F(NotifyTest, DisplayTextComesFromTheRow) {
  NMLVDISPINFOW wide{};
  wide.item.lParam = reinterpret_cast<LPARAM>(list->GetRow(0));
  wide.item.iSubItem = 0;
  EXPECT_EQ(Notify(&wide.hdr, LVN_GETDISPINFOW), 0);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide.item.pszText)), u"Flute");
  // A text longer than the shared buffer is cut to 511 units at most, on a whole character.
  wide.item.iSubItem = 1;
  Notify(&wide.hdr, LVN_GETDISPINFOW);
  const std::u16string shown(reinterpret_cast<const char16_t*>(wide.item.pszText));
  // The units 0 to 509 fit, but the pair at 510 and 511 would need 512 units against a limit of
  // 511, so the cut comes before the pair and leaves 510 units.
  EXPECT_EQ(shown.size(), 510u);
  EXPECT_EQ(shown[509], u'y');
  for (int subItem : {2, -1}) {
    wide.item.iSubItem = subItem;
    Notify(&wide.hdr, LVN_GETDISPINFOW);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide.item.pszText)), u"???");
  }
  NMLVDISPINFOA narrow{};
  narrow.item.lParam = reinterpret_cast<LPARAM>(list->GetRow(0));
  Notify(&narrow.hdr, LVN_GETDISPINFOA);
  EXPECT_STREQ(narrow.item.pszText, "Flute");
  narrow.item.lParam = 0;
  Notify(&narrow.hdr, LVN_GETDISPINFOA);
  EXPECT_STREQ(narrow.item.pszText, "???");
}

// A state image going from 0x1000 to 0x2000 marks the row as checked. The check is reported before
// the selection. Each selection change reaches the list's callback first and the window's after
// it, with -1 for a deselection. A double click reaches only the list.
TEST_F(NotifyTest, ItemChangesReachTheListThenTheWindow) {
  NMLISTVIEW change{};
  change.iItem = 0;
  change.uOldState = 0x1000;
  change.uNewState = 0x2000 | LVIS_SELECTED;
  Notify(&change.hdr, LVN_ITEMCHANGED);
  EXPECT_TRUE(list->GetRow(0)->GetChecked());
  change.uOldState = change.uNewState;
  change.uNewState = 0x2000;
  Notify(&change.hdr, LVN_ITEMCHANGED);
  NMHDR click{};
  Notify(&click, NM_DBLCLK);
  EXPECT_EQ(window.events, (std::vector<std::string>{"check 0 on", "row selected 0", "select 0", "row deselected",
                                                     "select -1", "double click"}));
}

// A delta of +1 is reported as -1. A notification from an id the window does not hold returns 0
// and records nothing.
TEST_F(NotifyTest, UpDownStepsAndUnknownControls) {
  window.AddStatic(109);
  NMUPDOWN step{};
  step.iDelta = 1;
  // Without UDS_SETBUDDYINT the step is reversed.
  Notify(&step.hdr, UDN_DELTAPOS, 109);
  NMHDR other{};
  EXPECT_EQ(Notify(&other, UDN_DELTAPOS, 555), 0);
  EXPECT_EQ(window.events, (std::vector<std::string>{"updown -1"}));
}

}  // namespace
