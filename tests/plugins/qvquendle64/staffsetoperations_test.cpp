// The staff-set operations over documents, each run in its edit block as the panel runs it:
// the staff lists they write, the names they keep in the data category, and what a refusal or
// a missing category leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents.h"
#include "fcmusicregion.h"
#include "fcquendlehandler.h"
#include "fcui.h"
#include "fcundoblock.h"
#include "hostfixture.h"
#include "staffsetnames.h"
#include "testhost/records.h"
#include "testhost/score.h"
#ifndef _WIN32
#include "messageboxes.h"
#include "qvplatform.h"
#endif

namespace {

using quendle::FCQuendleHandler;

// Six staves whose distances are not all one step, and the data category as the user made it.
constexpr const char* kStaffSetScore = R"(measure 1 time 4/4

part 0 staves 1 2@-300 3@-600 4@-888 5@-1200 6@-1500

category 1 "Dynamics"
category 2 "QV Plug-in Data" custom
)";

class StaffSetOperations : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
#ifndef _WIN32
    qvplatform::ClearMessageBoxes();
#endif
  }

  // The operation on the set, in an edit block, with the selection's slots of measure 1 (none
  // for 0) as the region the panel hands over.
  bool Run(int32_t operation, uint32_t set, const char* name = "", int16_t firstSlot = 0, int16_t lastSlot = 0) {
    if (firstSlot) testhost::SetSelection(testhost::Region{0, firstSlot, 1, 0, 0, lastSlot, 1, 0x7FFFFFFF});
    FCMusicRegion region;
    region.SetCurrentSelection();
    FCUI ui(nullptr);
    const FCString text(name);
    FCQuendleHandler handler(&text, set, &ui, firstSlot ? &region : nullptr);
    handler.SetOperation(operation);
    const FCString block("Quendle");
    const bool done = RunInEditBlock(&handler, &block);
    testhost::SetSelection(std::nullopt);
    return done;
  }
};

struct StaffListCase {
  const char* what;
  const char* sets;
  int32_t operation;
  uint32_t set;
  int16_t firstSlot, lastSlot;
  bool changes;
  const char* after;
};

constexpr StaffListCase kStaffListCases[] = {
    {"create keeps the score's distances, the first staff at 0", "", quendle::kCreateSetOperation, 4, 3, 5, true,
     "staffset 4 staves 3 4@-288 5@-600"},
    {"create over an existing set replaces it", "staffset 4 staves 1 2@-288", quendle::kCreateSetOperation, 4, 6, 6,
     true, "staffset 4 staves 6"},
    {"a staff above the set goes to the top", "staffset 2 staves 4 5@-288", quendle::kAddStavesOperation, 2, 2, 2,
     true, "staffset 2 staves 2 4@-288 5@-576"},
    {"a staff between two goes one step below the upper", "staffset 2 staves 3 5@-300 6@-600",
     quendle::kAddStavesOperation, 2, 4, 4, true, "staffset 2 staves 3 4@-288 5@-588 6@-888"},
    {"a staff below the set goes one step below the last", "staffset 2 staves 3 4@-288",
     quendle::kAddStavesOperation, 2, 6, 6, true, "staffset 2 staves 3 4@-288 6@-576"},
    {"adding staves the set has changes nothing", "staffset 2 staves 3 4@-288", quendle::kAddStavesOperation, 2, 3,
     4, false, "staffset 2 staves 3 4@-288"},
    {"adding to an empty set changes nothing", "", quendle::kAddStavesOperation, 2, 3, 3, false, ""},
    {"the new top staff sits at 0, also in a set the host made", "staffset 2 staves 3@-100 4@-400 5@-700",
     quendle::kRemoveStavesOperation, 2, 3, 3, true, "staffset 2 staves 4 5@-300"},
    {"the staves below a removed one close its space", "staffset 2 staves 3 4@-300 5@-588",
     quendle::kRemoveStavesOperation, 2, 4, 4, true, "staffset 2 staves 3 5@-288"},
    {"the bottom staff leaves", "staffset 2 staves 3 4@-288 5@-576", quendle::kRemoveStavesOperation, 2, 5, 5, true,
     "staffset 2 staves 3 4@-288"},
    {"removing staves the set lacks changes nothing", "staffset 2 staves 3", quendle::kRemoveStavesOperation, 2, 5,
     6, false, "staffset 2 staves 3"},
    {"moving up exchanges the two sets", "staffset 2 staves 1\nstaffset 3 staves 4 5@-288",
     quendle::kMoveSetUpOperation, 3, 0, 0, true, "staffset 2 staves 4 5@-288\nstaffset 3 staves 1"},
    {"moving down onto a set that does not exist", "staffset 7 staves 2", quendle::kMoveSetDownOperation, 7, 0, 0, true,
     "staffset 8 staves 2"},
    {"deleting set 6 leaves 7 and 8", "staffset 6 staves 1\nstaffset 7 staves 2\nstaffset 8 staves 3",
     quendle::kDeleteSetOperation, 6, 0, 0, true, "staffset 7 staves 2\nstaffset 8 staves 3"},
    {"set 1 is never moved into the score's own list", "staffset 1 staves 2", quendle::kMoveSetUpOperation, 1, 0, 0,
     false, "staffset 1 staves 2"},
};

TEST_F(StaffSetOperations, StaffListsAsEachOperationLeavesThem) {
  for (const StaffListCase& c : kStaffListCases) {
    SCOPED_TRACE(c.what);
    testhost::Reset();
    ASSERT_TRUE(DocumentLoads(std::string(kStaffSetScore) + c.sets + "\n"));
    EXPECT_EQ(Run(c.operation, c.set, "", c.firstSlot, c.lastSlot), c.changes);
    EXPECT_TRUE(DocumentIs(std::string(kStaffSetScore) + c.after + "\n"));
  }
}

// The staves of a part in view are the part's, but the sets are read and written in the score,
// and the part comes back into view.
TEST_F(StaffSetOperations, SetsAreWrittenInTheScoreWhateverPartIsInView) {
  const std::string score = std::string(kStaffSetScore) + "part 1 staves 4 5\n";
  ASSERT_TRUE(DocumentLoads(score + "staffset 1 staves 4 5@-288\nview part 1\n"));
  EXPECT_TRUE(Run(quendle::kMoveSetDownOperation, 1));
  EXPECT_TRUE(DocumentIs(score + "staffset 2 staves 4 5@-288\nview part 1\n"));
}

// Names: the first category named exactly so; a marker in another category or inside the name
// counts for nothing; of two definitions of one set the first is the name.
TEST_F(StaffSetOperations, NamesAreReadFromTheFirstExactDataCategory) {
  ASSERT_TRUE(DocumentLoads(R"(category 1 "qv plug-in data" custom
category 2 "QV Plug-in Data " custom
category 3 "QV Plug-in Data" custom
category 4 "QV Plug-in Data" custom

textexpression 1 "x" category=4 description="QV Quendle 3:Other"
textexpression 2 "x" +26=3 description="QV Quendle 3:StrQV Quendle 3:ings"
textexpression 3 "x" category=3 description="QV Quendle 2:First"
textexpression 4 "x" category=3 description="QV Quendle 2:Second"
textexpression 5 "x" category=3 description="QV Quendle 1"
)"));
  EXPECT_EQ(quendle::FindPluginDataCategory(), 3);
  const std::vector<std::pair<int32_t, std::string>> names = {{3, "Strings"}, {2, "First"}, {1, "unchanged"}, {4, "unchanged"}};
  for (const auto& [set, name] : names) {
    FCString read("unchanged");
    quendle::ReadStaffSetName(&read, set);
    EXPECT_STREQ(read.GetCStr(), name.c_str()) << "set " << set;
  }
}

// Create with a name makes the definition in the data category; rename changes its description
// in place; an empty name deletes the definition and its text.
TEST_F(StaffSetOperations, NamesAreMadeRenamedAndCleared) {
  ASSERT_TRUE(DocumentLoads(kStaffSetScore));
  EXPECT_TRUE(Run(quendle::kCreateSetOperation, 3, "Strings", 2, 3));
  const std::string created = std::string(kStaffSetScore) + R"(staffset 3 staves 2 3@-300
textexpression 1 "^font(Times New Roman)^size(12)^efx(0)QV Quendle Data" +26=2 description="QV Quendle 3:Strings"
)";
  EXPECT_TRUE(DocumentIs(created));
  EXPECT_TRUE(Run(quendle::kRenameSetOperation, 3, "Low Strings"));
  EXPECT_TRUE(DocumentIs(std::string(kStaffSetScore) + R"(staffset 3 staves 2 3@-300
textexpression 1 "^font(Times New Roman)^size(12)^efx(0)QV Quendle Data" +26=2 description="QV Quendle 3:Low Strings"
)"));
  EXPECT_TRUE(Run(quendle::kRenameSetOperation, 3, ""));
  EXPECT_TRUE(DocumentIs(std::string(kStaffSetScore) + "staffset 3 staves 2 3@-300\n"));
}

// A move takes the names with the staves (the unnamed set stays unnamed); emptying or deleting
// a set deletes its name.
TEST_F(StaffSetOperations, NamesFollowMovesAndGoWithTheirSets) {
  const std::string named = std::string(kStaffSetScore) + R"(staffset 3 staves 2
staffset 5 staves 4
textexpression 1 "a" category=2 description="QV Quendle 3:Winds"
textexpression 2 "b" category=2 description="QV Quendle 5:Brass"
)";
  ASSERT_TRUE(DocumentLoads(named));
  EXPECT_TRUE(Run(quendle::kMoveSetUpOperation, 3));
  EXPECT_TRUE(DocumentIs(std::string(kStaffSetScore) + R"(staffset 2 staves 2
staffset 5 staves 4
textexpression 1 "a" category=2 description="QV Quendle 2:Winds"
textexpression 2 "b" category=2 description="QV Quendle 5:Brass"
)"));
  EXPECT_TRUE(Run(quendle::kDeleteSetOperation, 5));
  EXPECT_TRUE(Run(quendle::kRemoveStavesOperation, 2, "", 2, 2));
  EXPECT_TRUE(DocumentIs(kStaffSetScore));
}

#ifndef _WIN32
// Without the data category a name cannot be stored: the user is told how to make it, and the
// whole operation, the staves it wrote included, is undone. Clearing a name needs no category.
TEST_F(StaffSetOperations, AMissingDataCategoryUndoesTheOperation) {
  const std::string plain = "measure 1 time 4/4\n\npart 0 staves 1 2@-288\n";
  ASSERT_TRUE(DocumentLoads(plain));
  EXPECT_FALSE(Run(quendle::kCreateSetOperation, 1, "Both", 1, 2));
  EXPECT_TRUE(ShowedOnly(u"Category doesn't exist"));
  EXPECT_TRUE(DocumentIs(plain));
  EXPECT_TRUE(Run(quendle::kCreateSetOperation, 1, "", 1, 2));
  EXPECT_TRUE(ShowedOnly(nullptr));
  EXPECT_TRUE(DocumentIs(plain + "staffset 1 staves 1 2@-288\n"));
}
#endif

// A refused write fails the operation and the edit block gives everything back.
TEST_F(StaffSetOperations, ARefusedWriteLeavesTheDocument) {
  const std::string named = std::string(kStaffSetScore) + R"(staffset 3 staves 2 3@-288
textexpression 1 "a" category=2 description="QV Quendle 3:Winds"
)";
  const struct {
    testhost::RecordCall call;
    uint32_t tag;
    int32_t operation;
    uint32_t set;
    int16_t slot;
  } refusals[] = {
      {testhost::RecordCall::kCreate, testhost::Tag("SOIu"), quendle::kAddStavesOperation, 3, 4},
      {testhost::RecordCall::kDelete, testhost::Tag("SOIu"), quendle::kRemoveStavesOperation, 3, 3},
      {testhost::RecordCall::kDelete, testhost::Tag("SOIu"), quendle::kDeleteSetOperation, 3, 0},
      {testhost::RecordCall::kDelete, testhost::Tag("SODT"), quendle::kDeleteSetOperation, 3, 0},
      {testhost::RecordCall::kSave, testhost::Tag("SODT"), quendle::kMoveSetDownOperation, 3, 0},
      {testhost::RecordCall::kCreate, testhost::Tag("SODT"), quendle::kCreateSetOperation, 4, 4},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE("operation " + std::to_string(refusal.operation) + " refused call " +
                 std::to_string(static_cast<int>(refusal.call)));
    testhost::Reset();
    ASSERT_TRUE(DocumentLoads(named));
    testhost::RefuseRecordCall(refusal.call, refusal.tag);
    EXPECT_FALSE(Run(refusal.operation, refusal.set, "Low", refusal.slot, refusal.slot));
    EXPECT_TRUE(DocumentIs(named));
  }
}

}  // namespace
