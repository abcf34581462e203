// Edit blocks and the run of one action inside one block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fcstring.h"
#include "fcundoblock.h"
#include "hostfixture.h"
#include "testhost/records.h"
#include "testhost/score.h"
#include "testrecords.h"

namespace {

using testhost::RecordBytes;
using testhost::Tag;

using EditBlocks = HostTest;

TEST_F(EditBlocks, TheNameIsCutTo63UnitsAndNarrowedForOlderHosts) {
  FCString wide;
  // 0x0141 followed by "x". Its low byte, 0x41, is 'A', which is the name older hosts receive.
  wide.AppendCharacter(0x0141);
  wide.AppendCStr("x");
  struct Case {
    const char* what;
    uint32_t hostVersion;
    std::string name;  // 8-bit; empty with useWide for the wide name, or null with isNull
    bool isNull;
    bool useWide;
    const char* function;
    std::string hostName;  // as the host keeps it, UTF-8
  };
  const std::vector<Case> cases = {
      {"63 units pass whole", 0x19000000, std::string(63, 'a'), false, false, "FX_StartFinaleEdit_UTF16",
       std::string(63, 'a')},
      {"64 units lose the last", 0x11000000, std::string(63, 'a') + "b", false, false, "FX_StartFinaleEdit_UTF16",
       std::string(63, 'a')},
      {"a null name is empty", 0x19000000, "", true, false, "FX_StartFinaleEdit_UTF16", ""},
      {"UTF-16 from 0x11000000", 0x11000000, "", false, true, "FX_StartFinaleEdit_UTF16", "\xC5\x81x"},
      {"older hosts get low bytes", 0x10FFFFFF, "", false, true, "FX_StartFinaleEdit", "Ax"},
      {"older hosts get 63 bytes", 0x10000000, std::string(70, 'c'), false, false, "FX_StartFinaleEdit",
       std::string(63, 'c')},
  };
  for (const Case& c : cases) {
    // Host and nesting counter are reset for each case, because each start adds one to the
    // counter.
    testhost::Reset();
    gEditBlockNesting = 0;
    gHostVersion = c.hostVersion;
    FCString name(c.name.c_str());
    // Null, the wide string or the 8-bit name, as the case picks. The result is 1 and the counter
    // ends at 1.
    EXPECT_EQ(StartEditBlock(c.isNull ? nullptr : c.useWide ? &wide : &name), 1) << c.what;
    ASSERT_EQ(testhost::CallsOf(c.function).size(), 1u) << c.what;
    // Whatever host version is set, the call itself carries 0x19000000.
    EXPECT_EQ(testhost::CallsOf(c.function)[0].version, 0x19000000u) << c.what;
    EXPECT_EQ(testhost::EditBlockNames(), std::vector<std::string>{c.hostName}) << c.what;
    EXPECT_EQ(gEditBlockNesting, 1) << c.what;
  }
}

TEST_F(EditBlocks, TheCounterFollowsStartsEndsAndCancels) {
  StartEditBlock(nullptr);
  StartEditBlock(nullptr);
  // Each end and each cancel takes one from the counter; two starts, one end and one cancel bring
  // it back to 0.
  FX_EndFinaleEdit();
  EXPECT_EQ(gEditBlockNesting, 1);
  FX_CancelFinaleEdit();
  EXPECT_EQ(gEditBlockNesting, 0);
  testhost::ClearCalls();
  // At 0 the host is not called: the cancel does nothing, and the end returns 1 without a call.
  FX_CancelFinaleEdit();
  EXPECT_EQ(FX_EndFinaleEdit(), 1);
  EXPECT_EQ(gEditBlockNesting, 0);
  EXPECT_TRUE(testhost::Calls().empty());

  testhost::SetFunctionPresent("FX_StartFinaleEdit_UTF16", false);
  FXBindingResetForTests(&testhost::Lookup);
  // With the UTF-16 function gone the start returns 0, yet the counter still goes up.
  EXPECT_EQ(StartEditBlock(nullptr), 0);
  EXPECT_EQ(gEditBlockNesting, 1) << "counted although the host lacks the function";
}

// Changes the document: saves over a record, creates one and deletes the first incident,
// which moves the later ones down; and moves the host's selection.
class Changer : public __FCUndoBlockHandler {
 public:
  explicit Changer(bool result) : mResult(result) {}
  bool Execute() override {
    // Keeps the block seen while running, and whether it was running, so the test can check them
    // after the run.
    blockDuringRun = GetUndoBlock();
    runningDuringRun = blockDuringRun && blockDuringRun->IsRunning();
    testrecords::Record<__FCInciOther> r(Tag("SODY"));
    r.LoadItemInci(1, 1);
    // The first data byte of incident 1 becomes 99 and is saved over the record; a copy is then
    // stored as a new incident 2.
    testrecords::DataOf(&r)[0] = 99;
    r.Save();
    r.SaveNewInci(2);
    // Deleting incident 0 moves the later incidents down, which the undo must also reverse.
    r.LoadItemInci(1, 0);
    r.DeleteData();
    testhost::Region moved;
    moved.startSlot = moved.endSlot = moved.startMeasure = moved.endMeasure = 3;
    moved.endPos = testhost::kEndOfMeasure;
    testhost::SetSelection(moved);
    return mResult;
  }
  FCUndoBlock* blockDuringRun = nullptr;
  bool runningDuringRun = false;

 private:
  bool mResult;
};

TEST_F(EditBlocks, AnActionRunsInOneBlockThatIsEndedOnSuccessAndCancelledOnFailure) {
  struct Case {
    bool refuse;
    bool result;
  };
  for (const Case c : {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}}) {
    testhost::Reset();
    gEditBlockNesting = 0;
    // Three incidents 0 to 2, each with 6 bytes of its own number, as the state to compare
    // against.
    for (int i = 0; i < 3; ++i) testhost::PutRecord(Tag("SODY"), {1, i}, RecordBytes(6, static_cast<uint8_t>(i)));
    const testhost::RecordSnapshot before = testhost::SnapshotRecords();
    testhost::Region selected;
    selected.startSlot = selected.endSlot = selected.startMeasure = 1;
    selected.endMeasure = 2;
    selected.endPos = testhost::kEndOfMeasure;
    testhost::SetSelection(selected);
    // With refusal the host declines to open the block, so the run goes on without one.
    testhost::SetRefuseEditBlocks(c.refuse);

    Changer changer(c.result);
    const FCString name("Change");
    EXPECT_EQ(RunInEditBlock(&changer, &name), c.result);
    const std::string what = std::string(c.refuse ? "refused, " : "") + (c.result ? "success" : "failure");
    // A block is visible and running during the run only when the host accepted it.
    EXPECT_EQ(changer.blockDuringRun != nullptr, !c.refuse) << what;
    EXPECT_EQ(changer.runningDuringRun, !c.refuse) << what;
    // After the run the handler no longer holds a block.
    EXPECT_EQ(changer.GetUndoBlock(), nullptr) << what;
    EXPECT_EQ(gEditBlockNesting, 0) << what;
    EXPECT_EQ(testhost::CallsOf(c.result ? "FX_EndFinaleEdit" : "FX_CancelFinaleEdit").size(), 1u)
        << what << ": passed to the host even when it refused the block";
    EXPECT_EQ(testhost::Selection()->startMeasure, c.result ? 3 : 1)
        << what << ": a failed run puts the selection back, with or without a block";
    if (c.result) {
      EXPECT_NE(testhost::SnapshotRecords(), before) << what << ": the changes stay";
    } else {
      EXPECT_EQ(testhost::SnapshotRecords(), before)
          << what << ": undone byte for byte, by the host's block or without one by the run's journal";
      EXPECT_EQ(testhost::CancelledEditBlocks(), c.refuse ? 0 : 1);
      // After a failed run the handler reports no changes left in the document.
      EXPECT_FALSE(changer.LeftChanges()) << what;
    }
  }
}

}  // namespace
