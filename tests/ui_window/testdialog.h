// The window of the test dialog (resource 300): one control object of every kind, and a record
// of every operation the dialog procedure called.
#ifndef QV_TESTS_TESTDIALOG_H
#define QV_TESTS_TESTDIALOG_H

#include <functional>
#include <string>
#include <vector>

#include "fcctrlcheckbox.h"
#include "fcctrldatalist.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcctrltree.h"
#include "fcresourcewindow.h"
#include "testhost/dialogs.h"
#include "windowfixture.h"

enum TestDialogIds {
  kTestDialog = 300,
  kModalDialog = 301,
  kRuntimeDialog = 302,
  kLabel = 101,
  kName = 102,
  kLoud = 103,
  kPopup = 104,
  kListBox = 105,
  kDataList = 106,
  kTree = 107,
  kCount = 108,
  kCountUpDown = 109,
  kLooseUpDown = 110,
  kLength = 111,
  kLine = 112,
  kTabs = 113,
  kAsk = 114,
};

class TestWindow : public FCResourceWindow {
 public:
  explicit TestWindow(int32_t resource = kTestDialog);

  void OnInit() override;
  bool CanClose() override { return allowClose; }
  bool OnCommand(FCControl* control) override;
  void OnTabChanged(FCControl* control, int32_t page) override;
  void OnUpDown(FCControl* control, int32_t step) override;
  void OnListSelectionChanged(FCControl* list, int32_t row) override;
  void OnListCheckChanged(FCControl* list, int32_t row, bool checked) override;
  void OnTimer(int32_t id) override;
  void OnActivate(bool active) override;
  void OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) override;

  // The events since the last call.
  std::vector<std::string> TakeEvents();

  FCCtrlStatic* label = nullptr;
  FCCtrlEdit* name = nullptr;
  FCCtrlCheckbox* loud = nullptr;
  FCCtrlPopup* popup = nullptr;
  FCCtrlListBox* listBox = nullptr;
  FCCtrlDataList* dataList = nullptr;
  FCCtrlTree* tree = nullptr;
  FCCtrlEdit* count = nullptr;
  FCControl* countUpDown = nullptr;
  FCControl* looseUpDown = nullptr;
  FCCtrlEdit* length = nullptr;
  FCCtrlLine* line = nullptr;
  FCControl* tabs = nullptr;
  FCCtrlButton* ask = nullptr;
  FCCtrlButton* ok = nullptr;
  FCCtrlButton* cancel = nullptr;

  bool allowClose = true;
  bool restorePlacementAtInit = false;
  std::function<void()> onAsk;
  std::vector<std::string> events;
};

// The modal dialog (resource 301): a name and OK and Cancel.
class ModalWindow : public FCResourceWindow {
 public:
  ModalWindow();
  FCCtrlEdit* name;
};

// Tests on the test dialog; Open shows it modeless and forgets the events of its opening.
class TestDialogTest : public WindowHostTest {
 protected:
  HWND Open() {
    window.ShowModeless(testhost::HostWindow());
    HWND dialog = window.GetDialogHandle();
    window.TakeEvents();
    return dialog;
  }
  TestWindow window;
};

// The events without the edits' own change and focus notifications.
std::vector<std::string> NoEdits(std::vector<std::string> events);

// Text of a dialog item as the user sees it.
std::u16string ItemText(HWND dialog, int id);
// The items of a drop-down list or a list box as the user sees them.
std::vector<std::u16string> ItemTexts(HWND dialog, int id);
// Text of a list view cell as the list view shows it.
std::u16string CellText(HWND dialog, int id, int row, int column);
// Text of the tree view's selected item; empty when none.
std::u16string SelectedTreeText(HWND dialog, int id);

#endif
