// Documents, staff groups, multi-staff instruments, and the names of staves and groups as the
// host shows them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documents.h"
#include "fcdocument.h"
#include "fcgroup.h"
#include "fcmultistaffinstrument.h"
#include "fcstaff.h"
#include "fcstring.h"
#include "hostfixture.h"
#include "testhost/texts.h"

namespace {

// Staves in the order 1 3 2 4; two horns share a name.
constexpr char kEnsemble[] = R"doc(measure 1 time 4/4 key C
part 0 staves 1 3 2 4
staff 1 +30=1
staff 2 +30=2
staff 3 +30=3
staff 4 +30=5
group 1 s1-s2 bracket=3 name=4
group 2 s2-s3
group 3 s4-s4 name=6 from=m3
group 5 s1-s4
instrument 1 s1 s3 group=1
instrument 2 s1 s3 s2 group=5
textblock 1 "Horn"
textblock 2 "Clarinet in B^flat()"
textblock 3 "Horn"
textblock 4 "^font(Times,4096)Pi^sharp()ano"
textblock 5 "^size(12)Oboe ^^ d'amore"
textblock 6 "Flutes"
)doc";

class Groups : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(DocumentLoads(kEnsemble));
  }

  static std::string Name(FCString* name) {
    std::unique_ptr<FCString> owned(name);
    return owned->GetUTF8();
  }

  static std::string StaffName(uint16_t staff) {
    FCStaff loaded;
    EXPECT_TRUE(loaded.LoadItem(staff));
    return Name(loaded.CreateDisplayNameString());
  }
};

TEST_F(Groups, DocumentsAreTheSameWhileTheSameDocumentIsCurrent) {
  const FCDocument first;
  const FCDocument second;
  EXPECT_EQ(first.GetID(), 1);
  EXPECT_EQ(first.GetSecondWord(), 0);
  EXPECT_TRUE(first.IsSameClass(&second));
  testhost::SetCurrentDocument(2);
  const FCDocument other;
  EXPECT_EQ(other.GetID(), 2);
  EXPECT_FALSE(first.IsSameClass(&other));
  const FCStaff staff;
  EXPECT_FALSE(first.IsSameClass(&staff)) << "another class";
  EXPECT_FALSE(first.IsSameClass(nullptr));
}

TEST_F(Groups, GroupsLoadFromANumberOnUntilOneIsMissing) {
  FCGroups groups;
  EXPECT_EQ(groups.LoadAll(), 4);
  EXPECT_EQ(groups.GetItemAt(3)->GetGroupNumber(), 5);
  EXPECT_EQ(groups.LoadAllForItem(0, 2), 2) << "groups 2 and 3; 4 is missing";
  EXPECT_EQ(groups.GetItemAt(1)->GetGroupNumber(), 3);
  EXPECT_EQ(groups.LoadAllForItem(0, 4), 0) << "group 4 is missing though 5 exists";
  EXPECT_EQ(groups.GetCount(), 0);
  EXPECT_EQ(groups.LoadAllForItem(1, 1), 0) << "no groups of item 1";
}

TEST_F(Groups, GroupRecordsInBothHostVersions) {
  for (const uint32_t host : {0x0F000000u, 0x19000000u}) {
    gHostVersion = host;
    testhost::ClearCalls();
    FCGroup group;
    ASSERT_TRUE(group.LoadGroup(3));
    EXPECT_EQ(group.GetStartStaff(), 4);
    EXPECT_EQ(group.GetEndStaff(), 4);
    EXPECT_EQ(group.GetNameID(), 6);
    EXPECT_EQ(group.GetStartMeasure(), 3);
    EXPECT_EQ(testhost::CallsOf("FX_LoadEData").back().version, host < 0x10000000 ? 0x09000000u : 0x19000000u);
  }
  FCGroup first;
  ASSERT_TRUE(first.LoadFirst());
  EXPECT_EQ(first.GetGroupNumber(), 1);
  EXPECT_EQ(first.GetBracketStyle(), 3);
  EXPECT_EQ(first.GetStartMeasure(), 1);
}

TEST_F(Groups, StavesCountInTheOrderOfTheStaffList) {
  const struct {
    uint16_t group;
    int32_t staves;
  } rows[] = {
      {1, 3},  // 1 3 2
      {2, 0},  // staff 3 comes before staff 2
      {3, 1},
      {5, 4},
  };
  for (const auto& row : rows) {
    FCGroup group;
    ASSERT_TRUE(group.LoadGroup(row.group));
    EXPECT_EQ(group.CountStaves(), row.staves) << "group " << row.group;
  }
}

TEST_F(Groups, AStaffsPlaceInAGroupFollowsTheStaffList) {
  const struct {
    uint16_t group;
    uint16_t staff;
    int32_t index;
    bool contained;
  } rows[] = {
      {1, 1, 0, true},    // the first staff
      {1, 3, 1, true},    // listed between 1 and 2
      {1, 2, 2, true},    // the last staff
      {1, 4, -1, false},  // after the last
      {5, 3, 1, true},    // the middle of four
      {3, 4, 0, true},    // a group of one staff
      {3, 1, -1, false},  // listed before the group's first staff
      // A group whose last staff is listed before its first: no place counts, since the last
      // never follows; membership is the first and last staff, and what follows the first.
      {2, 2, -1, true},
      {2, 3, -1, true},
      {2, 4, -1, true},
      {2, 1, -1, false},
  };
  for (const auto& row : rows) {
    FCGroup group;
    ASSERT_TRUE(group.LoadGroup(row.group));
    EXPECT_EQ(group.GetStaffIndex(row.staff), row.index) << "group " << row.group << ", staff " << row.staff;
    EXPECT_EQ(group.ContainsStaff(row.staff), row.contained) << "group " << row.group << ", staff " << row.staff;
  }
  FCGroup piano;
  ASSERT_TRUE(piano.LoadGroup(1));
  EXPECT_EQ(Name(piano.CreateNameString()), "Pi^sharp()ano") << "font commands only are removed";
  ASSERT_TRUE(piano.LoadGroup(2));
  EXPECT_EQ(Name(piano.CreateNameString()), "");
}

TEST_F(Groups, MultiStaffInstrumentsOfTwoAndThreeStaves) {
  FCMultiStaffInstruments instruments;
  ASSERT_EQ(instruments.LoadAll(), 2);
  const FCMultiStaffInstrument* two = instruments.GetItemAt(0);
  EXPECT_EQ(two->GetItemNo(), 1);
  EXPECT_EQ(two->GetStaff(0), 1);
  EXPECT_EQ(two->GetStaff(1), 3);
  EXPECT_EQ(two->GetStaff(2), 0);
  EXPECT_EQ(two->GetGroupID(), 1);
  EXPECT_EQ(instruments.GetItemAt(1)->GetStaff(2), 2);
  EXPECT_EQ(two->GetStaff(3), 0);
}

TEST_F(Groups, NamesAsTheHostShowsThem) {
  // From host 0x11000000 the host names them, numbering the names staves share.
  EXPECT_EQ(StaffName(1), "Horn 1");
  EXPECT_EQ(StaffName(3), "Horn 2");
  EXPECT_EQ(StaffName(2), "Clarinet in Bb");
  EXPECT_EQ(StaffName(4), "Oboe ^ d'amore");
  FCGroup group;
  ASSERT_TRUE(group.LoadGroup(1));
  EXPECT_EQ(Name(group.CreateRawNameString()), "^font(Times,4096)Pi^sharp()ano");
  EXPECT_EQ(Name(group.CreateDisplayNameString()), "Pi#ano");
  const auto calls = testhost::CallsOf("FX_AutoNumberedName_UTF16");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().args[0], 4) << "the group's name block";
  EXPECT_EQ(calls.back().args[1], 1) << "for its first staff";
  EXPECT_EQ(calls.back().args[3], 1000);
  ASSERT_TRUE(group.LoadGroup(2));
  EXPECT_EQ(Name(group.CreateRawNameString()), "") << "a group without a name";

  // Without the host's names (a host that refuses them, or an older one, whose texts are
  // 8-bit): the raw text without its font commands.
  for (const bool older : {false, true}) {
    if (older) {
      testhost::SetHostVersion(0x10000000);
      gHostVersion = 0x10000000;
      ASSERT_TRUE(DocumentLoads(kEnsemble));
    }
    testhost::ClearCalls();
    testhost::SetRefuseAutoNumberedNames(!older);
    EXPECT_EQ(StaffName(1), "Horn");
    EXPECT_EQ(StaffName(2), "Clarinet in Bb");
    EXPECT_EQ(StaffName(4), "Oboe ^ d'amore");
    EXPECT_EQ(testhost::CallsOf("FX_AutoNumberedName_UTF16").empty(), older);
  }
}

// The host fills the 1000-unit buffer with the first 999 units of a longer name, splitting its
// last character: the name ends on the whole character before it.
TEST_F(Groups, ANameTheHostCutsEndsOnAWholeCharacter) {
  const std::string name = std::string(998, 'a') + "\\uD834\\uDD1E";
  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\npart 0 staves 1\nstaff 1 +30=1\ntextblock 1 \"" + name + "\"\n"));
  FCStaff staff;
  ASSERT_TRUE(staff.LoadItem(1));
  std::unique_ptr<FCString> shown(staff.CreateDisplayNameString());
  EXPECT_EQ(shown->GetLength(), 998u);
  EXPECT_EQ(shown->GetCharacterAt(997), u'a');
}

TEST_F(Groups, AHostThatWritesANameButAnswers0IsNotBelieved) {
  testhost::ForceResult("FX_AutoNumberedName_UTF16", 0);
  EXPECT_EQ(StaffName(1), "Horn");
}

}  // namespace
