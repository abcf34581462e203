// The rhythm and tuplet handlers without a dialog: the rests task's controls by its mode, the
// popups' stored values, and when a run respaces.
#include <gtest/gtest.h>

#include <memory>

#include "cadrillosettings.h"
#include "fccadrillowindow.h"
#include "fcctrlcheckbox.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcrhythmblockhandler.h"
#include "fcui.h"
#include "hostfixture.h"
#include "scorebuilder.h"
#include "testhost/score.h"
#include "testhost/testhost.h"

namespace {

// The fixture builds two measures and part 0 before the window, so handlers have a document to
// read. Teardown destroys the window before resetting the settings.
class RhythmHandler : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
    scorebuilder::PutMeasures(2);
    scorebuilder::PutPart(0);
    window = std::make_unique<FCCadrilloWindow>(&ui);
    window->CreateWindowControls();
  }
  void TearDown() override {
    window.reset();
    InitSettings();
    HostTest::TearDown();
  }
  // Every handler made by Handler reads and writes these same window controls. That is why one
  // handler can set up the controls and a later one can read or store them.
  const FCMeterTaskControls& G() { return window->GetControls().generic; }
  std::unique_ptr<FCMeterTaskBlockHandler> Handler(int32_t task) {
    return std::unique_ptr<FCMeterTaskBlockHandler>(window->CreateTaskHandler(task));
  }

  FCUI ui{nullptr};
  std::unique_ptr<FCCadrilloWindow> window;
};

TEST_F(RhythmHandler, TheRestsModeShowsOnlyTheControlsItUses) {
  gCadrilloOptions.restsMode = 4;
  // With restsMode 4, SetupControls selects row 1. The table below shows that rows and modes are
  // not the same numbers: rows 0 to 4 store modes 0, 4, 1, 2 and 3.
  Handler(1305)->SetupControls();
  EXPECT_EQ(G().popup104->GetSelectedItem(), 1) << "the compound transformation is the second row";

  const struct {
    int32_t row;
    int32_t mode;
    bool halfMeasures;
    bool compoundStyles;
  } cases[] = {{0, 0, true, false}, {1, 4, true, true}, {2, 1, false, false}, {3, 2, false, true},
               {4, 3, false, false}, {-1, 0, true, false}};
  // Each row is checked with fresh handlers. check106 is visible for rows 0 and 1 and for no row
  // (-1). The six compound-style controls are visible only for rows 1 and 3.
  for (const auto& c : cases) {
    G().popup104->SetSelectedItem(c.row);
    Handler(1305)->UpdateControlStates();
    EXPECT_EQ(G().check106->IsVisible(), c.halfMeasures) << "row " << c.row;
    for (FCControl* control : {static_cast<FCControl*>(G().static105), static_cast<FCControl*>(G().popup110),
                               static_cast<FCControl*>(G().static111), static_cast<FCControl*>(G().popup112),
                               static_cast<FCControl*>(G().static113), static_cast<FCControl*>(G().popup114)}) {
      EXPECT_EQ(control->IsVisible(), c.compoundStyles) << "row " << c.row << " control " << control->GetControlID();
    }
    // StoreControls writes the selected row back as a mode. With no row selected (-1), mode 0 is
    // stored.
    Handler(1305)->StoreControls();
    EXPECT_EQ(gCadrilloOptions.restsMode, c.mode) << "row " << c.row;
  }
}

TEST_F(RhythmHandler, ARhythmTaskRespacesWhenTheOptionIsSetEvenWithoutAChange) {
  testhost::Region selection;
  // Slot 1 over measures 1 to 2 covers the built document, which has no entries for a task to
  // change.
  selection.startSlot = 1, selection.endSlot = 1, selection.startMeasure = 1, selection.endMeasure = 2;
  testhost::SetSelection(selection);
  for (int32_t task : {1301, 1305, 1399}) {
    for (bool respace : {true, false}) {
      // Calls are cleared for each run, so the count below belongs to this task and this option
      // value alone.
      testhost::ClearCalls();
      gCadrilloOptions.respaceIfNecessary = respace;
      FCRhythmBlockHandler handler(task, &ui, G());
      // Execute answers false here for all three tasks. The menu call still happens exactly once
      // when respaceIfNecessary is set, and never when it is clear.
      EXPECT_FALSE(handler.Execute()) << task;
      EXPECT_EQ(testhost::CallsOf("FX_ExecuteMenuItem").size(), respace ? 1u : 0u) << task;
    }
  }
}

}  // namespace
