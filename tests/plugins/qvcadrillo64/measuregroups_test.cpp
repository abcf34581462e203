// The Measure Groups tasks: the checks of a selection before a merge or a pattern, each with the
// one message it shows, the options their controls store, and the groups a Repeated Merge
// merges.
#include <gtest/gtest.h>

#include <string>

#include "beeps.h"
#include "cadrillosettings.h"
#include "documents.h"
#include "fcctrlcheckbox.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcmeasuregroupsblockhandler.h"
#include "fcmusicregion.h"
#include "fcui.h"
#include "hostfixture.h"
#include "messageboxes.h"

namespace {

// The generic controls of the task window, without a window.
struct Controls {
  FCCtrlStatic static103{103}, static105{105}, static111{111};
  FCCtrlPopup popup104{104}, popup110{110}, popup112{112};
  FCCtrlCheckbox check106{106}, check107{107}, check108{108};
  FCCtrlEdit edit115{115};

  FCMeterTaskControls Generic() {
    FCMeterTaskControls c;
    c.static103 = &static103;
    c.static105 = &static105;
    c.static111 = &static111;
    c.popup104 = &popup104;
    c.popup110 = &popup110;
    c.popup112 = &popup112;
    c.check106 = &check106;
    c.check107 = &check107;
    c.check108 = &check108;
    c.edit115 = &edit115;
    return c;
  }
};

class MeasureGroups : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
  }
};

#ifndef _WIN32
// Measures 1 to 6 of 2/4 on two staves; a line may change measure 4 or add staff 2's cells.
std::string Document(const std::string& selection, const std::string& measure4 = "", const std::string& staff2 = "") {
  std::string text = "measure 1 time 2/4 key C\nmeasure 2\nmeasure 3\nmeasure 4" + measure4 + "\nmeasure 5\nmeasure 6\n";
  if (!selection.empty()) text += "select slots 1-1 " + selection + "\n";
  text += "\npart 0 staves 1 2\n\nstaff 1\n  m1: h C4\n\nstaff 2\n" + staff2;
  return text;
}

TEST_F(MeasureGroups, EachRefusalShowsItsMessage) {
  const struct {
    int32_t task;
    std::string document;
    int32_t mismatchRow;  // Repeated Merge: the row of popup 112 (0: no processing)
    const char* pattern;  // Set Time Signature
    bool valid;
    const char16_t* caption;  // null: no message
  } cases[] = {
      {1401, Document("m1-m5"), 0, "", true, nullptr},
      {1401, Document("m1-m1"), 0, "", false, u"Too Few Selected Measures"},
      {1401, Document(""), 0, "", false, u"Too Few Selected Measures"},
      {1401, Document("m1-m6"), 0, "", false, u"Too Many Selected Measures"},
      {1401, Document("m3-m4", " key G"), 0, "", false, u"Key Signature Mismatch"},
      {1401, Document("m3-m4", " time 3+2/8"), 0, "", false, u"Composite Measures"},
      // Staff 2 is not selected; it is checked all the same.
      {1401, Document("m1-m2", "", "  m2: h. C3\n"), 0, "", false, u"Overfilled Measure"},
      {1402, Document("m1-m6", " key G"), 0, "", false, u"Key Signature Mismatch"},
      {1402, Document("m1-m6", " key G"), 1, "", true, nullptr},
      {1402, Document("m1-m6", " key G"), 2, "", true, nullptr},
      {1402, Document(""), 1, "", false, nullptr},
      {1403, Document("m1-m3"), 0, "3/4 2/4*2", true, nullptr},
      {1403, Document("m1-m3"), 0, "3/4 (2/4", false, u"Text Parsing Error"},
  };
  for (const auto& c : cases) {
    testhost::Reset();
    qvplatform::ClearMessageBoxes();
    ASSERT_TRUE(DocumentLoads(c.document));
    Controls controls;
    FCUI ui(nullptr);
    FCMeasureGroupsBlockHandler handler(c.task, &ui, controls.Generic());
    handler.SetupControls();
    controls.popup112.SetSelectedItem(c.mismatchRow);
    FCString pattern;
    pattern.SetCStr(c.pattern);
    controls.edit115.SetText(&pattern);
    const std::string what = std::to_string(c.task) + " " + c.document;
    EXPECT_EQ(handler.Validate(), c.valid) << what;
    EXPECT_TRUE(ShowedOnly(c.caption)) << what;
  }
}

// A pattern of more signatures than the selection has measures is refused with a beep only
// while "Process Only if Region is Wide Enough" is checked.
TEST_F(MeasureGroups, APatternWiderThanTheSelection) {
  for (const bool onlyOnFit : {true, false}) {
    ASSERT_TRUE(DocumentLoads(Document("m1-m3")));
    qvplatform::ClearBeeps();
    Controls controls;
    FCUI ui(nullptr);
    FCMeasureGroupsBlockHandler handler(1403, &ui, controls.Generic());
    handler.SetupControls();
    controls.check108.SetCheck(onlyOnFit ? 1 : 0);
    FCString pattern;
    pattern.SetCStr("2/4 3/4 2/4 3/4");
    controls.edit115.SetText(&pattern);
    EXPECT_EQ(handler.Validate(), !onlyOnFit);
    EXPECT_EQ(BeepCount(), onlyOnFit ? 1 : 0);
    EXPECT_TRUE(ShowedOnly(nullptr));
  }
}
#endif

// Popups without a selected row store the first row's value: N = 2 and the denominator 2.
TEST_F(MeasureGroups, ControlsIntoOptions) {
  Controls controls;
  FCUI ui(nullptr);
  gCadrilloOptions.measGroupRepeatedMergeCount = 4;
  gCadrilloOptions.measGroupMergeTimeSig = 2;
  FCMeasureGroupsBlockHandler repeated(1402, &ui, controls.Generic());
  repeated.SetupControls();
  EXPECT_EQ(controls.popup104.GetSelectedItem(), 2);
  EXPECT_EQ(controls.popup110.GetSelectedItem(), 2);
  controls.popup104.SetSelectedItem(-1);
  controls.popup112.SetSelectedItem(1);
  repeated.StoreControls();
  EXPECT_EQ(gCadrilloOptions.measGroupRepeatedMergeCount, 2);
  EXPECT_EQ(gCadrilloOptions.measGroupRepeatedMergeMismatchActions, 1);

  FCMeasureGroupsBlockHandler set(1403, &ui, controls.Generic());
  set.SetupControls();
  EXPECT_EQ(controls.popup104.GetSelectedItem(), 1) << "the default denominator 4";
  controls.popup104.SetSelectedItem(-1);
  FCString pattern;
  pattern.SetCStr("3/8 c");
  controls.edit115.SetText(&pattern);
  controls.check107.SetCheck(1);
  set.StoreControls();
  EXPECT_EQ(gCadrilloOptions.measGroupSetDefaultDenominator, 2);
  EXPECT_TRUE(gCadrilloOptions.measGroupSetRebeam);
  EXPECT_EQ(gCadrilloOptions.measGroupSetPattern.GetCStr(), std::string("3/8 c"));
}

}  // namespace
