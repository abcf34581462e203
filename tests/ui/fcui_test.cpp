/*
 * Checks three things in FCUI. Points convert to pixels at 96 per inch. A document redraw is built
 * from host calls that the test host records. On builds other than Windows, message boxes go to
 * the qvplatform handler, which records each box's caption, style and owner and returns a scripted
 * answer. HostTest sets up and tears down the host for every test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "fcstring.h"
#include "fcui.h"
#include "hostfixture.h"
#include "scorebuilder.h"
#ifndef _WIN32
#include "qvplatform.h"
#endif

namespace {

class FCUITest : public HostTest {};

TEST_F(FCUITest, PointsAndPixelsAtNinetySixPerInch) {
  // 72 points is one inch, which is 96 pixels.
  EXPECT_FLOAT_EQ(PointsToPixelsX(72), 96);
  EXPECT_FLOAT_EQ(PixelsToPointsX(96), 72);
  EXPECT_FLOAT_EQ(PointsToPixelsY(72), 96);
  EXPECT_FLOAT_EQ(PixelsToPointsY(48), 36);
  // 10 points is 13.333 pixels. The result is not rounded, so the cast truncates it to 13.
  EXPECT_EQ(static_cast<int>(PointsToPixelsX(10)), 13);
  EXPECT_NEAR(PointsToPixelsX(10), 13.3333f, 1e-4);
}

TEST_F(FCUITest, RedrawDocumentRedrawsTheWholeDocumentRegion) {
  scorebuilder::PutMeasures(12);
  FCUI ui(nullptr);
  ui.RedrawDocument();
  // RedrawDocument asks FX_GetCurERegions exactly once and then makes exactly one FX_RedrawMusic
  // call.
  const auto regions = testhost::CallsOf("FX_GetCurERegions");
  const auto redraws = testhost::CallsOf("FX_RedrawMusic");
  ASSERT_EQ(regions.size(), 1u);
  ASSERT_EQ(redraws.size(), 1u);
  // The third output of FX_GetCurERegions is the record handed to the redraw.
  EXPECT_EQ(redraws[0].args[0], regions[0].args[2]);
}

TEST_F(FCUITest, RedrawDocumentRedrawsNothingWhenTheHostCannotTellTheRegions) {
  // Without FX_GetCurERegions there is no region to hand over, so no redraw is made.
  testhost::SetFunctionPresent("FX_GetCurERegions", false);
  FCUI ui(nullptr);
  ui.RedrawDocument();
  EXPECT_TRUE(testhost::CallsOf("FX_RedrawMusic").empty());
}

#ifndef _WIN32
// Message boxes of the native build go to the platform's handler.
class MessageBoxTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Recorded boxes are cleared so each test's indexes start at 0. TearDown removes the handler,
    // because the handlers set in these tests capture locals of the test body.
    qvplatform::ClearMessageBoxes();
  }
  void TearDown() override {
    qvplatform::SetMessageBoxHandler(nullptr);
    HostTest::TearDown();
  }
  // This handle is only compared with each box's owner.
  HWND owner = reinterpret_cast<HWND>(0x40);
};

TEST_F(MessageBoxTest, CaptionsDefaultWhenEmptyOrNull) {
  FCUI ui(owner);
  FCString message("Bad value");
  FCString empty;
  // An empty caption and a null caption both fall back to "Error", "Information" or "Yes/No?",
  // depending on the kind of box.
  ui.ShowError(&message, &empty);
  ui.ShowErrorC("Bad value", nullptr);
  ui.ShowInfoC("Done", nullptr);
  ui.AskYesNoC("Go on?", nullptr);
  FCString caption("Mine");
  ui.ShowInfo(&message, &caption);
  const auto& boxes = qvplatform::MessageBoxes();
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_EQ(boxes[0].caption, u"Error");
  EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(boxes[0].owner, owner);
  EXPECT_EQ(boxes[1].caption, u"Error");
  EXPECT_EQ(boxes[1].text, u"Bad value");
  EXPECT_EQ(boxes[2].caption, u"Information");
  EXPECT_EQ(boxes[2].style, static_cast<UINT>(MB_ICONINFORMATION));
  EXPECT_EQ(boxes[3].caption, u"Yes/No?");
  EXPECT_EQ(boxes[3].style, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(boxes[4].caption, u"Mine");
}

TEST_F(MessageBoxTest, NullTextsShowNothing) {
  FCUI ui(owner);
  ui.ShowErrorC(nullptr, "Caption");
  ui.ShowInfoC(nullptr, "Caption");
  // A null text shows no box, and AskYesNoC then returns 4, the same value as a cancelled box.
  EXPECT_EQ(ui.AskYesNoC(nullptr, "Caption"), 4);
  EXPECT_TRUE(qvplatform::MessageBoxes().empty());
}

TEST_F(MessageBoxTest, AnswersMapToTwoThreeAndFour) {
  FCUI ui(owner);
  struct Case {
    int answer;
    int32_t result;
  };
  // IDYES maps to 2 and IDNO to 3. IDCANCEL and any other answer, such as 0, map to 4.
  for (const Case& c : {Case{IDYES, 2}, Case{IDNO, 3}, Case{IDCANCEL, 4}, Case{0, 4}}) {
    bool openInside = false;
    qvplatform::SetMessageBoxHandler([&](const qvplatform::MessageBoxCall&) {
      // gMessageBoxOpen is true while the handler runs and false again once AskYesNoC returns.
      openInside = gMessageBoxOpen;
      return c.answer;
    });
    EXPECT_EQ(ui.AskYesNoC("Go on?", "Title"), c.result) << c.answer;
    EXPECT_TRUE(openInside);
    EXPECT_FALSE(gMessageBoxOpen);
  }
}
#endif

}  // namespace
