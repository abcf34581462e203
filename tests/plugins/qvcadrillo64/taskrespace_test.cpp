// When each task respaces: over every part or the part in view, over the selection or the
// measures the task leaves, after a run that changed the document, or never.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "cadrillosettings.h"
#include "documents.h"
#include "fccadrillowindow.h"
#include "fcundoblock.h"
#include "fcui.h"
#include "hostfixture.h"
#include "testhost/score.h"
#include "testhost/testhost.h"

namespace {

// Two parts; each task below changes the measures it is given.
constexpr const char* kDocument = R"(measure 1 time 4/4 key C
measure 2 time 2/4.
measure 3 time 2/4
measure 4 time 6/8
measure 5 time 4/4
measure 6
measure 7
measure 8
measure 9 time 2/4
measure 10

part 0 staves 1
part 1 staves 1

staff 1
  m1: q C4  q D4  q E4  q F4
  m2: e C4  e D4  e E4  e F4  e G4  e A4
  m3: 3e:1q e C4  e D4  e E4  3e:1q e F4  e G4  e A4
  m4: e C4  e D4  e E4  e F4  e G4  e A4
  m5: q C4  q D4  q E4
  m6: h C4  h D4
  m7: h E4  h F4
  m8: 6e:1h e C4  e D4  e E4  e F4  e G4  e A4  h B4
  m9: 3e:1q e C4  e r  e r  q D4
  m10: h E4
)";

// This is how many respace menu calls a row expects: two for kAll, because the document has two
// parts, one for kInView and none for kNone.
enum class Parts { kNone, kInView, kAll };

// One row per task: the measures selected before the run, the parts it respaces, and the measures
// selected afterwards.
struct RespaceRow {
  int32_t task;
  int16_t first;
  int16_t last;
  Parts parts;
  // The measures the selection covers afterwards: the task's own ones for the merges.
  int16_t firstAfter;
  int16_t lastAfter;
};

class TaskRespace : public SettingsHostTest<InitSettings> {};

TEST_F(TaskRespace, EachTaskRespacesThePartsAndMeasuresOfItsRow) {
  // Most rows end with the same measures they started with. Rows 1401 and 1402 start with measures
  // 6 to 7 and end with measure 6 alone.
  const RespaceRow rows[] = {
      {1001, 1, 1, Parts::kNone, 1, 1},    {1002, 1, 1, Parts::kNone, 1, 1},    {1101, 2, 2, Parts::kAll, 2, 2},
      {1102, 3, 3, Parts::kAll, 3, 3},     {1103, 4, 4, Parts::kNone, 4, 4},    {1104, 2, 2, Parts::kNone, 2, 2},
      {1201, 5, 5, Parts::kAll, 5, 5},     {1202, 5, 5, Parts::kAll, 5, 5},     {1203, 5, 5, Parts::kAll, 5, 5},
      {1204, 5, 5, Parts::kNone, 5, 5},    {1205, 5, 5, Parts::kInView, 5, 5},  {1301, 4, 4, Parts::kInView, 4, 4},
      {1401, 6, 7, Parts::kInView, 6, 6},  {1402, 6, 7, Parts::kInView, 6, 6},  {1403, 1, 1, Parts::kNone, 1, 1},
      {1501, 3, 3, Parts::kNone, 3, 3},    {1502, 8, 8, Parts::kNone, 8, 8},    {1503, 9, 9, Parts::kAll, 9, 9},
  };
  FCUI ui(nullptr);
  for (const RespaceRow& row : rows) {
    for (const bool respace : {true, false}) {
      const std::string what = std::to_string(row.task) + (respace ? " respacing" : " not respacing");
      // The host is reset and the document reloaded for every task and option value, because each
      // run changes the measures it is given.
      testhost::Reset();
      ASSERT_TRUE(DocumentLoads(kDocument)) << what;
      InitSettings();
      gCadrilloOptions.respaceIfNecessary = respace;
      // Every row gets the same measure-group pattern, so any task that reads it runs with "3/4".
      gCadrilloOptions.measGroupSetPattern.SetCStr("3/4");
      testhost::Region selection;
      selection.startSlot = selection.endSlot = 1;
      selection.startMeasure = row.first;
      selection.endMeasure = row.last;
      // The selection reaches the end of its last measure, so the task gets whole measures.
      selection.endPos = testhost::kEndOfMeasure;
      testhost::SetSelection(selection);

      FCCadrilloWindow window(&ui);
      window.CreateWindowControls();
      std::unique_ptr<FCMeterTaskBlockHandler> handler(window.CreateTaskHandler(row.task));
      ASSERT_TRUE(handler) << what;
      // As inside the window's edit block.
      FCUndoBlock block;
      handler->SetUndoBlock(&block);
      // Calls are cleared after the window and handler are built, so only the calls made by
      // Execute are counted.
      testhost::ClearCalls();
      EXPECT_TRUE(handler->Execute()) << what << ": the task changes its measures";

      // With respaceIfNecessary clear, no row expects a respace, whatever its parts.
      const Parts parts = respace ? row.parts : Parts::kNone;
      const size_t respaced = parts == Parts::kAll ? 2u : parts == Parts::kInView ? 1u : 0u;
      EXPECT_EQ(testhost::CallsOf("FX_ExecuteMenuItem").size(), respaced) << what;
      // Respacing the parts one by one changes the part in view. The run must leave part 0 in view
      // again.
      EXPECT_EQ(testhost::CurrentPart(), 0) << what << ": the part in view is put back";
      testhost::Region after = selection;
      after.startMeasure = row.firstAfter;
      after.endMeasure = row.lastAfter;
      // The selection is compared field by field with the one set before, with only its measures
      // replaced by the row's after-values.
      EXPECT_EQ(testhost::Selection(), std::optional<testhost::Region>(after)) << what;
    }
  }
}

}  // namespace
