// The layers tasks' checks of the selection and the layer check list, in the order the user
// meets them, each with the one message it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents.h"
#include "fcctrldatalist.h"
#include "fclayersblockhandler.h"
#include "fctrelliqwindow.h"
#include "fcui.h"
#include "hostfixture.h"
#include "messageboxes.h"
#include "testhost/testhost.h"
#include "trelliqsettings.h"

namespace {

#ifndef _WIN32
using LayersValidation = HostTest;

// The caption shows which check refuses first. For task 1003 the two-layer check comes before the
// selection check: with no selection, mask 1 gives "Two Layers Required" but mask 3 gives "No
// Selected Region". Mask 7 is also refused, so exactly two layers pass. Tasks 1006 and 1007 accept
// a partial region, while the others shown refuse one.
TEST_F(LayersValidation, EachRefusalShowsItsMessage) {
  const std::string measures = "measure 1 time 4/4 key C\nmeasure 2\n";
  const std::string staff = "\npart 0 staves 1\n\nstaff 1\n  m1: w C4\n";
  const std::string full = "select slots 1-1 m1-m2\n";
  // Starts at 512 inside measure 1, so the region does not cover whole measures.
  const std::string partial = "select slots 1-1 m1@512-m2\n";
  const struct {
    int32_t task;
    std::string selection;  // empty: none
    int32_t checked;        // rows of the layer list, as a mask
    bool valid;
    const char16_t* caption;  // null: no message
  } cases[] = {
      {1001, full, 0, true, nullptr},
      {1001, partial, 0, false, u"Partial Measure Region"},
      {1001, "", 0, false, u"No Selected Region"},
      {1002, partial, 0, false, u"Partial Measure Region"},
      {1003, full, 1, false, u"Two Layers Required"},
      {1003, full, 7, false, u"Two Layers Required"},
      {1003, "", 1, false, u"Two Layers Required"},
      {1003, "", 3, false, u"No Selected Region"},
      {1003, full, 5, true, nullptr},
      {1004, full, 0, false, u"Layer Input Required"},
      {1004, partial, 1, false, u"Partial Measure Region"},
      {1009, full, 0, false, u"Layer Input Required"},
      {1009, full, 15, true, nullptr},
      {1007, partial, 0, true, nullptr},
      {1007, "", 0, false, u"No Selected Region"},
      {1005, full, 0, true, nullptr},
      {1005, partial, 0, false, u"Partial Measure Region"},
      {1006, partial, 0, true, nullptr},
      {1006, "", 0, false, u"No Selected Region"},
      {1010, partial, 0, false, u"Partial Measure Region"},
  };
  // Each case loads its own document, built from the measures, the case's selection and the staff.
  for (const auto& c : cases) {
    testhost::Reset();
    qvplatform::ClearMessageBoxes();
    ASSERT_TRUE(DocumentLoads(measures + c.selection + staff));
    FCCtrlDataList layers(117);
    for (int32_t i = 0; i < 4; ++i) {
      auto* row = new FCDataListRow;
      // Bit i of the mask checks row i; for example, 5 checks rows 0 and 2.
      row->SetChecked((c.checked >> i & 1) != 0);
      layers.AddRow(row);
    }
    FCTrelliqTaskControls controls;
    controls.layerList = &layers;
    FCUI ui(nullptr);
    FCLayersBlockHandler handler(c.task, &ui);
    handler.SetControls(controls);
    // Labels each failure with the task, the selection line and the mask.
    const std::string what = std::to_string(c.task) + " " + c.selection + std::to_string(c.checked);
    EXPECT_EQ(handler.Validate(), c.valid) << what;
    EXPECT_TRUE(ShowedOnly(c.caption)) << what;
  }
}

// Apply over an empty selection only beeps: no handler speaks and no edit block opens.
TEST_F(LayersValidation, ApplyOverAnEmptySelectionBeeps) {
  // The document has no select line, so the selection is empty.
  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\n\npart 0 staves 1\n\nstaff 1\n  m1: w C4\n"));
  SetSettingInt(TrelliqSetting::Task, 1004);
  FCUI ui(nullptr);
  FCTrelliqWindow window(&ui);
  window.CreateWindowControls();
  window.OnInit();
  ASSERT_EQ(window.GetCurrentTask(), 1004);
  window.Apply();
  // An exclamation beep is the only signal Apply gives here.
  EXPECT_EQ(qvplatform::Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
  EXPECT_TRUE(testhost::EditBlockNames().empty());
  EXPECT_TRUE(ShowedOnly(nullptr));
  // Resets the settings after this test wrote the Task setting.
  InitSettings();
}
#endif

}  // namespace
