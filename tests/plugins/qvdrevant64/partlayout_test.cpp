// The part records the layout copy reads (names, sort order, the part in view, system locks)
// and the copy itself, run in its edit block over the case document of three linked parts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "documents.h"
#include "drevantcase.h"
#include "fcdrevantblockhandler.h"
#include "fcfreezesystem.h"
#include "fcpart.h"
#include "fcstaffsystem.h"
#include "fcundoblock.h"
#include "hostfixture.h"
#include "testhost/records.h"
#include "testhost/score.h"
#include "writerefusal.h"

namespace {

using drevant::FCDrevantBlockHandler;

// The case document with each line of from replaced by the line of to.
std::string Edited(std::string text, std::initializer_list<std::pair<const char*, const char*>> edits) {
  for (const auto& [from, to] : edits) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, std::string(from).size(), to);
  }
  return text;
}

class PartLayout : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    before = ReadDrevantCaseDocument();
    ASSERT_TRUE(DocumentLoads(before));
  }

  // The copy from the part in its edit block, as the window runs it.
  bool Copy(int16_t sourceId, bool rests) {
    FCPart source(sourceId);
    FCDrevantBlockHandler handler(&source, rests);
    const FCString name("Copy Layout");
    const bool done = RunInEditBlock(&handler, &name);
    message = handler.GetMessage()->GetCStr();
    caption = handler.GetCaption()->GetCStr();
    return done;
  }

  std::string before;
  std::string message;
  std::string caption;
};

TEST_F(PartLayout, DisplayNamesFollowTheHostVersion) {
  testhost::SetPartName(1, u"\u03A9boe");
  const struct {
    uint32_t host;
    const char16_t* name;
  } cases[] = {
      {0x10000000, u"Not available (due to a bug)"},
      {0x11000000, u"\u00A9boe"},  // the 8-bit name: each unit narrowed to its low byte by the host
      {0x12040000, u"\u03A9boe"},
  };
  for (const auto& c : cases) {
    gHostVersion = c.host;
    FCString name;
    GetPartDisplayName(1, &name);
    EXPECT_EQ(std::u16string(name.GetBuffer()), c.name) << std::hex << c.host;
  }
  gHostVersion = 0x11000000;
  testhost::SetFunctionPresent("FX_GetPartName", false);
  FXBindingResetForTests(&testhost::Lookup);
  FCString name;
  GetPartDisplayName(1, &name);
  EXPECT_EQ(std::string(name.GetCStr()), " ") << "a host without part names gives one space";
}

TEST_F(PartLayout, PartsSortByTheirOrderWordAndTheOneInViewIsFound) {
  FCParts parts;
  ASSERT_EQ(parts.LoadAll(), 4);
  __FCPartSorterByID sorter;
  parts.Sort(&sorter);
  const int16_t sorted[] = {0, 3, 1, 2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(parts.GetItemAt(i)->GetID(), sorted[i]) << i;
  ASSERT_NE(parts.FindCurrentPart(), nullptr);
  EXPECT_EQ(parts.FindCurrentPart()->GetID(), 2);
  testhost::SetCurrentDocument(2);
  EXPECT_EQ(parts.FindCurrentPart(), nullptr) << "the parts of another document";
}

TEST_F(PartLayout, ASystemGivesItsLockOrANewOneEndingWithIt) {
  testhost::SetCurrentPart(1);
  FCStaffSystem system;
  ASSERT_TRUE(system.LoadItem(2));
  std::unique_ptr<FCFreezeSystem> existing(system.CreateFreezeSystem());
  ASSERT_NE(existing, nullptr);
  EXPECT_TRUE(existing->IsLoaded());
  EXPECT_EQ(existing->GetItemNo(), 3);
  EXPECT_EQ(existing->GetNextSysMeasure(), 5);

  testhost::SetCurrentPart(2);
  ASSERT_TRUE(system.LoadItem(2));
  std::unique_ptr<FCFreezeSystem> fresh(system.CreateFreezeSystem());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetItemNo(), 7);
  EXPECT_EQ(fresh->GetNextSysMeasure(), 9);
  EXPECT_EQ(GetRecordWord(static_cast<uint8_t*>(fresh->GetDataPtr()), 2), 1);
  EXPECT_FALSE(testhost::GetRecord(FCFreezeSystem::kTag, {7, 0})) << "a new lock is not saved";

  // A system the host has not ended reaches past the last measure; one it has not laid out
  // has no lock.
  uint8_t* record = static_cast<uint8_t*>(system.GetDataPtr());
  SetRecordWord(record, 12, 0);
  fresh.reset(system.CreateFreezeSystem());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetNextSysMeasure(), 10);
  SetRecordWord(record, 8, 0);
  EXPECT_EQ(system.CreateFreezeSystem(), nullptr);
}

// Flute's measure width, systems, pages and locks go to Oboe; its multimeasure rest replaces
// Oboe's only when the rests are copied.
TEST_F(PartLayout, TheCopyGivesThePartInViewTheSourcesLayout) {
  for (const bool rests : {true, false}) {
    ASSERT_TRUE(DocumentLoads(before));
    ASSERT_TRUE(Copy(1, rests)) << message;
    std::string after = Edited(before, {
        {"measure 2 part 1 +0=300\n", "measure 2 part 1 +0=300\nmeasure 2 part 2 +0=300\n"},
        {"system 1 part 2 m1-m6 staves 1 2\nsystem 2 part 2 m7-m8 staves 1 2\n",
         "system 1 part 2 m1-m2 staves 1 2\nsystem 2 part 2 m3-m4 staves 1 2\nsystem 3 part 2 m5-m8 staves 1 2\n"},
        {"page 1 part 2 system 1\n", "page 1 part 2 system 1\npage 2 part 2 system 3\n"},
        {"freeze m5-m8 part 1\n",
         "freeze m5-m8 part 1\nfreeze m1-m2 part 2\nfreeze m3-m4 part 2\nfreeze m5-m8 part 2\n"},
    });
    if (rests) after = Edited(after, {{"mmrest m2-m3 part 2 width=300\n", "mmrest m5-m8 part 2 width=300\n"}});
    EXPECT_TRUE(DocumentIs(after)) << (rests ? "with" : "without") << " the rests";
  }
}

// Copied into a part with more pages, systems and locks than the source, the part in view ends
// with the source's layout and nothing of its own: its systems beyond the source's go with their
// staff lists, its locks where no source system starts go, each system shows the source's
// staves at the same slots with their sizes, and measure 3 takes its spaces and flag.
TEST_F(PartLayout, TheCopyLeavesNothingOfTheOldLayout) {
  const std::string larger = ReadDrevantCaseDocument("copy-into-larger-part");
  ASSERT_TRUE(DocumentLoads(larger));
  ASSERT_TRUE(Copy(2, false)) << message;
  EXPECT_TRUE(DocumentIs(Edited(larger, {
      {"measure 3 part 2 +20=0x800 +26=12 +28=24\n",
       "measure 3 part 1 +20=0x800 +26=12 +28=24\nmeasure 3 part 2 +20=0x800 +26=12 +28=24\n"},
      {"system 1 part 1 m1-m2 staves 1\nsystem 2 part 1 m3-m4 staves 1\nsystem 3 part 1 m5-m8 staves 1\n",
       "system 1 part 1 m1-m6 staves 1\nsystem 2 part 1 m7-m8 staves 1\n"},
      {"page 2 part 1 system 3\n", ""},
      {"freeze m1-m2 part 1\nfreeze m3-m4 part 1\nfreeze m5-m8 part 1\n", "freeze m1-m6 part 1\nfreeze m7-m8 part 1\n"},
      {"record dtLP 2,2,0 part 2", "record dtLP 2,1,0 part 1 = 80 0 0 0 0\nrecord dtLP 2,2,0 part 2"},
  })));
}

// Each refusal leaves the document as it was, byte for byte, and says why.
TEST_F(PartLayout, RefusalsChangeNothing) {
  const testhost::RecordSnapshot records = testhost::SnapshotRecords();
  EXPECT_FALSE(Copy(3, true));
  EXPECT_EQ(caption, "Error - Can't Copy");
  EXPECT_EQ(message,
            "The 'Horn' part has 1 staff.\nThis part has 2 staves.\n\nThe layout can only be copied if the number of "
            "staves are identical in the source and destination parts.");
  EXPECT_TRUE(testhost::SnapshotRecords() == records);

  // A rest in a hidden layer of the last measure Flute's rest covers.
  ASSERT_TRUE(DocumentLoads(
      Edited(before, {{"view part 2\n", "view part 2\nlayers 4 hidden 3\n"}, {"  m1: w C4\n", "  m1: w C4\n  m8 L3: w r\n"}})));
  const testhost::RecordSnapshot withEntry = testhost::SnapshotRecords();
  EXPECT_FALSE(Copy(1, true));
  EXPECT_EQ(caption, "Multi-measure Rest Error");
  EXPECT_EQ(message,
            "The current part has note/rest entries in measure #8, where a multi-measure rest needs to be placed.\n\n"
            "Clear the measures that cover multi-measure rests before you copy the layout.");
  EXPECT_TRUE(testhost::SnapshotRecords() == withEntry);
  EXPECT_TRUE(Copy(1, false)) << "without rests the entries do not matter";
}

// A change the host refuses after the part's pages went fails the copy, and the cancelled
// edit block gives the part its layout back.
TEST_F(PartLayout, ARefusedChangeMidwayFailsTheCopy) {
  const struct {
    testhost::RecordCall call;
    uint32_t tag;
  } refusals[] = {
      {testhost::RecordCall::kSave, testhost::Tag("SOPS")}, {testhost::RecordCall::kDelete, 0x4F025849},
      {testhost::RecordCall::kSave, testhost::Tag("SOMS")}, {testhost::RecordCall::kSave, testhost::Tag("SOSS")},
      {testhost::RecordCall::kSave, testhost::Tag("otFM")},
  };
  for (const auto& r : refusals) {
    testhost::Reset();
    FXBindingResetForTests(&testhost::Lookup);
    ASSERT_TRUE(DocumentLoads(before));
    const testhost::RecordSnapshot records = testhost::SnapshotRecords();
    testhost::RefuseRecordCall(r.call, r.tag);
    EXPECT_FALSE(Copy(1, true)) << std::hex << r.tag;
    EXPECT_EQ(caption, "Error - Can't Copy") << std::hex << r.tag;
    EXPECT_TRUE(testhost::SnapshotRecords() == records) << std::hex << r.tag;
  }
}

// Each change of the copy refused alone: with an edit block the cancelled block leaves the
// document as it was; without one a second pass finishes the copy, so that the part ends as
// after a copy the host took every change of.
TEST_F(PartLayout, ARefusedChangeAnywhereLeavesTheCopyWholeOrUndone) {
  const struct {
    std::string document;
    int16_t source;
    bool rests;
  } copies[] = {{before, 1, true}, {ReadDrevantCaseDocument("copy-into-larger-part"), 2, false}};
  for (const auto& copy : copies) {
    testhost::Reset();
    ASSERT_TRUE(DocumentLoads(copy.document));
    RefuseWrite(0);
    ASSERT_TRUE(Copy(copy.source, copy.rests)) << message;
    const std::string plain = testhost::WriteDocument();
    const int writes = WritesMade();
    for (int refused = 1; refused <= writes; ++refused) {
      for (const bool block : {true, false}) {
        SCOPED_TRACE("source " + std::to_string(copy.source) + ", refused change " + std::to_string(refused) +
                     (block ? "" : " without an edit block"));
        testhost::Reset();
        ASSERT_TRUE(DocumentLoads(copy.document));
        testhost::SetRefuseEditBlocks(!block);
        RefuseWrite(refused);
        EXPECT_EQ(Copy(copy.source, copy.rests), !block);
        EXPECT_TRUE(DocumentIs(block ? copy.document : plain));
      }
    }
  }
}

// Without an edit block a change the host goes on refusing leaves the part as the copy left it,
// and the user is told what of it was copied.
TEST_F(PartLayout, WithoutAnEditBlockTheUserIsToldWhatWasCopied) {
  const std::string larger = ReadDrevantCaseDocument("copy-into-larger-part");
  const struct {
    testhost::RecordCall call;
    uint32_t tag;
    const char* told;
  } refusals[] = {
      {testhost::RecordCall::kSave, testhost::Tag("SOSS"),
       " The host had opened no edit block to undo the copy.\n\nCopied from 'Oboe': the pages, the measure "
       "layout.\nPartly copied: the staff systems with their staff lists.\nAs they were: the system locks."},
      {testhost::RecordCall::kDelete, testhost::Tag("SOPS"), "\n\nThe current part keeps its layout."},
  };
  for (const auto& r : refusals) {
    testhost::Reset();
    ASSERT_TRUE(DocumentLoads(larger));
    testhost::SetRefuseEditBlocks(true);
    testhost::RefuseRecordCall(r.call, r.tag);
    EXPECT_FALSE(Copy(2, false));
    EXPECT_EQ(caption, "Error - Can't Copy");
    EXPECT_EQ(message, std::string("The layout could not be copied: a change to the current part was refused.") + r.told);
  }
}

}  // namespace
