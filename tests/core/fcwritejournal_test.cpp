// The journal of host writes a run keeps while no edit block of the host can undo them: each
// kind of write put back byte for byte, a put-back the host refuses reported, writes nothing
// could put back withheld, and no host call spent while the host's block undoes the run.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "documents.h"
#include "fcbytes.h"
#include "fcentryframe.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "fcprefs.h"
#include "fcshapedef.h"
#include "fcstring.h"
#include "fcundoblock.h"
#include "fcwritejournal.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "testhost/menus.h"
#include "testhost/records.h"
#include "testhost/score.h"

namespace {

using testhost::Tag;

// Two staves, three measures, a linked part laid out apart; three incidents of an option record,
// a frame hold with its layer words, and spacing by scaling.
constexpr char kJournalDocument[] = R"(measure 1 time 4/4 key C +0=240
measure 2 +0=240
measure 3 +0=240
select slots 1-2 m1-m2

part 0 staves 1 2
part 1 staves 1

staff 1
  m1: q C4  e D4 beam  e E4  h F4
  m2: w G4
staff 2
  m1: w C3

spacing scaling ratio=1.5 refduration=1024 refwidth=100 minwidth=0 maxwidth=1440
system 1 m1-m3 staves 1 2
system 1 part 1 m1-m2 staves 1
system 2 part 1 m3-m3 staves 1
page 1 system 1
page 1 part 1 system 1

record SDGF 1,1,0 = 3 0x400 100 7 8 0 0
record otQV 5,0 = 1 1 1
record otQV 5,1 = 2 2 2
record otQV 5,2 = 3 3 3
)";

const uint32_t kJournalOption = Tag("otQV");

struct JournalKey {
  uint8_t bytes[8] = {};
  JournalKey(std::initializer_list<int> words) {
    size_t at = 0;
    for (const int word : words) {
      SetRecordWord(bytes, at, static_cast<uint16_t>(word));
      at += 2;
    }
  }
};

int32_t SaveJournalOption(JournalKey key, uint8_t fill) {
  uint8_t bytes[6] = {fill, fill, fill, fill, fill, fill};
  return FX_SaveEData(kJournalOption, key.bytes, bytes, sizeof bytes, 0x19000000);
}

// Loads a frame of staff 1 (slot 1), changes it and saves it.
void SaveJournalFrame(int16_t measure, int16_t layer, const std::function<void(void*)>& change) {
  void* frame = FX_LoadTGF(0, 1, measure, layer, 0);
  ASSERT_NE(frame, nullptr);
  change(frame);
  EXPECT_NE(FX_SaveTGF(frame), 0);
  FX_FreeTGF(frame);
}

struct JournalWriteKind {
  const char* name;
  std::function<void()> write;
  // Set on the host before the document loads.
  std::function<void()> host = [] {};
};

class WriteJournal : public HostTest {};

// A fresh host, set up by host before the journal's document loads into it.
::testing::AssertionResult JournalDocumentLoads(const std::function<void()>& host = [] {}) {
  testhost::Reset();
  FXBindingResetForTests(&testhost::Lookup);
  host();
  return DocumentLoads(kJournalDocument);
}

TEST_F(WriteJournal, EveryKindOfWriteIsPutBackByteForByte) {
  const JournalWriteKind kinds[] = {
      {"a record saved over", [] { EXPECT_NE(SaveJournalOption({5, 1}, 9), 0); }},
      {"a record saved where there was none", [] { EXPECT_NE(SaveJournalOption({6, 0}, 9), 0); }},
      {"an incident created",
       [] {
         JournalKey key{5, 0xFFFF};
         uint8_t bytes[6] = {9, 9, 9, 9, 9, 9};
         EXPECT_NE(FX_CreateEData(kJournalOption, key.bytes, bytes, sizeof bytes, 0x19000000), 0);
       }},
      {"the first of three incidents deleted, the later ones moving down",
       [] { EXPECT_NE(FX_DeleteEData(kJournalOption, JournalKey{5, 0}.bytes, 0x19000000), 0); }},
      {"an incident deleted where the host leaves a gap",
       [] { EXPECT_NE(FX_DeleteEData(kJournalOption, JournalKey{5, 1}.bytes, 0x19000000), 0); },
       [] { testhost::SetIncidentGaps(true); }},
      {"a frame hold saved with its layer words",
       [] {
         int16_t layers[4] = {1, 2, 3, 4};
         uint8_t hold[14] = {};
         SetRecordWord(hold, 0, 5);
         tgf::SetPointer(hold, 6, layers);
         EXPECT_NE(FX_SaveEData(Tag("SDGF"), JournalKey{1, 1, 0}.bytes, hold, sizeof hold, 0x19000000), 0);
       }},
      {"the spacing preferences, through their option records",
       [] {
         FCMusicSpacingPrefs prefs;
         ASSERT_TRUE(prefs.LoadPrefs(1));
         prefs.SetScalingRatio(2.0);
         prefs.SetReferenceWidth(80);
         EXPECT_TRUE(prefs.Save());
       }},
      {"a cell's entries saved",
       [] { SaveJournalFrame(1, 0, [](void* frame) { tgf::SetSigned(tgf::EntryAt(frame, 0), tgf::kDuration, 512); }); }},
      {"a cell's entries moved to another layer",
       [] { SaveJournalFrame(1, 0, [](void* frame) { tgf::SetSigned(frame, tgf::kLayer, 1); }); }},
      {"an empty cell filled where the host gives no frame for one",
       [] {
         SaveJournalFrame(1, 0, [](void* frame) {
           for (int32_t i = 0; i < tgf::EntryCount(frame); ++i) SetRecordLong(tgf::EntryAt(frame, i), tgf::kEntryNumber, 0);
           tgf::SetSigned(frame, tgf::kMeasure, 3);
         });
       },
       [] { testhost::SetEmptyFrames(false); }},
      {"the region rebeamed",
       [] {
         FCMusicRegion region;
         region.SetCurrentSelection();
         EXPECT_NE(FX_RebeamRegion(region.GetRecord()), 0);
       }},
      {"the selection respaced", [] { EXPECT_TRUE(FX_ExecuteMenuItem(kRespaceMenuCommand)); }},
      {"a linked part laid out anew, with that part in view",
       [] {
         FX_SetCurrentPartID(1);
         FX_UpdateLayout(1, 0);
         FX_SetCurrentPartID(0);
       }},
      {"a shape created with its companion",
       [] {
         FCShapeDefInstructions instructions;
         auto* start = new FCShapeDefInstruction;
         start->SetToStart(0, 0, 0);
         instructions.Add(start);
         auto* end = new FCShapeDefInstruction;
         end->SetToEnd();
         instructions.Add(end);
         FCShapeDef shape;
         ASSERT_TRUE(shape.CreateFromInstructions(&instructions));
         EXPECT_TRUE(shape.SaveNew());
       }},
  };
  for (const JournalWriteKind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    ASSERT_TRUE(JournalDocumentLoads(kind.host));
    const std::string before = testhost::WriteDocument();
    const testhost::RecordSnapshot records = testhost::SnapshotRecords();
    {
      FCWriteJournal journal;
      kind.write();
      ASSERT_NE(testhost::WriteDocument(), before) << "the write changed nothing to put back";
      EXPECT_TRUE(journal.PutBack());
      EXPECT_FALSE(journal.HasWithheld());
    }
    EXPECT_TRUE(DocumentIs(before));
    EXPECT_TRUE(testhost::SnapshotRecords() == records);
    EXPECT_EQ(testhost::CurrentPart(), 0);
  }
}

// A measure's width set in the score reaches the linked part, which then sets its own: put back,
// the part sees the score's width again, not the one it saw when it wrote.
TEST_F(WriteJournal, AMeasureWrittenInTheScoreAndThenInALinkedPartIsPutBackInBoth) {
  ASSERT_TRUE(DocumentLoads(kJournalDocument));
  const std::string before = testhost::WriteDocument();
  auto setWidth = [](int16_t part, uint16_t width) {
    FX_SetCurrentPartID(part);
    FCMeasure measure;
    ASSERT_TRUE(measure.LoadItem(2));
    measure.SetWidth(width);
    EXPECT_TRUE(measure.Save());
  };
  {
    FCWriteJournal journal;
    setWidth(0, 480);
    setWidth(1, 360);
    FX_SetCurrentPartID(0);
    EXPECT_TRUE(journal.PutBack());
  }
  EXPECT_TRUE(DocumentIs(before));
}

// The host refuses a write that would put one back: that one stays changed and the journal says
// so; every other write is still put back.
TEST_F(WriteJournal, APutBackTheHostRefusesIsReported) {
  const struct {
    const char* name;
    std::function<void()> refuse;
  } refusals[] = {
      {"the record's old bytes", [] { testhost::RefuseRecordCall(testhost::RecordCall::kSave, kJournalOption); }},
      {"the created record's delete", [] { testhost::RefuseRecordCall(testhost::RecordCall::kDelete, kJournalOption); }},
      {"the cell's old entries", [] { testhost::SetRefuseFrameSaves(true); }},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    ASSERT_TRUE(JournalDocumentLoads());
    const std::string before = testhost::WriteDocument();
    FCWriteJournal journal;
    EXPECT_NE(SaveJournalOption({5, 1}, 9), 0);
    JournalKey created{5, 0xFFFF};
    uint8_t bytes[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_NE(FX_CreateEData(kJournalOption, created.bytes, bytes, sizeof bytes, 0x19000000), 0);
    SaveJournalFrame(1, 0, [](void* frame) { tgf::SetSigned(tgf::EntryAt(frame, 0), tgf::kDuration, 512); });
    const std::string changed = testhost::WriteDocument();
    refusal.refuse();
    EXPECT_FALSE(journal.PutBack());
    const std::string after = testhost::WriteDocument();
    EXPECT_NE(after, before);
    EXPECT_NE(after, changed) << "the other writes were put back";
  }
}

// Without a block of the host, a measure delete, a clip insert and a menu command other than
// respacing never reach the host.
TEST_F(WriteJournal, WritesNothingCouldPutBackAreWithheld) {
  ASSERT_TRUE(DocumentLoads(kJournalDocument));
  const std::string before = testhost::WriteDocument();
  FCWriteJournal journal;
  EXPECT_FALSE(FX_DeleteMeasures(2, 1));
  uint8_t block[28] = {};
  EXPECT_EQ(FX_InsertMergeMusic(1, block), 0);
  EXPECT_FALSE(FX_ExecuteMenuItem(12122));
  EXPECT_TRUE(journal.HasWithheld());
  for (const char* function : {"FX_DeleteMeasures", "FX_InsertMergeMusic", "FX_ExecuteMenuItem"}) {
    EXPECT_TRUE(testhost::CallsOf(function).empty()) << function;
  }
  EXPECT_TRUE(DocumentIs(before));
  FCWriteJournal notNoting(false);
  EXPECT_FALSE(notNoting.HasWithheld());
}

// Writes a record of every kind and a frame; with lacksBlock, stops first when the host opened
// no edit block.
class JournalWriter : public __FCUndoBlockHandler {
 public:
  explicit JournalWriter(bool result, bool needsBlock = false) : mResult(result), mNeedsBlock(needsBlock) {}
  bool Execute() override {
    if (mNeedsBlock && LacksEditBlock()) return false;
    SaveJournalOption({5, 1}, 9);
    FX_DeleteEData(kJournalOption, JournalKey{5, 0}.bytes, 0x19000000);
    SaveJournalFrame(1, 0, [](void* frame) { tgf::SetSigned(tgf::EntryAt(frame, 0), tgf::kDuration, 512); });
    return mResult;
  }

 private:
  bool mResult;
  bool mNeedsBlock;
};

int JournalNotingCalls() {
  return static_cast<int>(testhost::CallsOf("FX_LoadEData").size() + testhost::CallsOf("FX_NextEData").size() +
                          testhost::CallsOf("FX_LoadTGF").size() + testhost::CallsOf("FX_GetCurrentPartID").size());
}

// A run the host opens a block for costs no call of noting; without one, the failed run is put
// back; a task that needs a block stops before it writes.
TEST_F(WriteJournal, OnlyARunWithoutABlockNotesItsWrites) {
  for (const bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "without a block" : "in a block");
    ASSERT_TRUE(JournalDocumentLoads());
    const std::string before = testhost::WriteDocument();
    testhost::SetRefuseEditBlocks(refuse);
    testhost::ClearCalls();
    JournalWriter writer(false);
    const FCString name("Write");
    EXPECT_FALSE(RunInEditBlock(&writer, &name));
    // The frame load is the task's own; with a block nothing else is loaded.
    EXPECT_EQ(JournalNotingCalls() > 1, refuse);
    EXPECT_TRUE(DocumentIs(before));
    EXPECT_FALSE(writer.LeftChanges());
    EXPECT_FALSE(writer.NeededEditBlock());

    JournalWriter needsBlock(true, true);
    EXPECT_EQ(RunInEditBlock(&needsBlock, &name), !refuse);
    EXPECT_EQ(needsBlock.NeededEditBlock(), refuse);
    if (refuse) {
      EXPECT_TRUE(DocumentIs(before)) << "it stopped before it wrote";
    }
  }
}

// Loads a record the way the record classes do; ask first when the size is asked before the load.
uint32_t LoadJournalOption(JournalKey key, uint8_t* bytes, uint32_t capacity, bool askFirst) {
  uint32_t size = 0;
  if (askFirst) {
    EXPECT_NE(FX_LoadEData(kJournalOption, key.bytes, nullptr, &size, 0x19000000), 0);
    capacity = size;
  }
  size = capacity;
  EXPECT_NE(FX_LoadEData(kJournalOption, key.bytes, bytes, &size, 0x19000000), 0);
  return size;
}

// A record the run loaded whole and saves is noted from the bytes it loaded, once however often
// it is saved; a failed run still puts it back byte for byte.
TEST_F(WriteJournal, ARecordLoadedWholeIsNotedWithoutLoadingItAgain) {
  struct Case {
    const char* name;
    uint32_t capacity;
    bool askFirst;
  };
  const Case cases[] = {{"loaded into a larger buffer", 8, false}, {"its size asked first", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(JournalDocumentLoads());
    const testhost::RecordSnapshot records = testhost::SnapshotRecords();
    FCWriteJournal journal;
    uint8_t bytes[8] = {};
    EXPECT_EQ(LoadJournalOption({5, 1}, bytes, c.capacity, c.askFirst), 6u);
    testhost::ClearCalls();
    EXPECT_NE(SaveJournalOption({5, 1}, 9), 0);
    EXPECT_NE(SaveJournalOption({5, 1}, 8), 0);
    EXPECT_TRUE(testhost::CallsOf("FX_LoadEData").empty());
    EXPECT_TRUE(journal.PutBack());
    EXPECT_TRUE(testhost::SnapshotRecords() == records);
  }
}

// A loaded image that may be partial or older than a write that may have changed the record is
// not taken for how it was, and a note a refused save dropped is taken again at the next save:
// the put-back restores the record whole.
TEST_F(WriteJournal, ANoteIsNeverAPartialOrStaleImage) {
  const JournalWriteKind kinds[] = {
      {"a full buffer the host answers with the bytes copied",
       [] {
         uint8_t bytes[4] = {};
         EXPECT_EQ(LoadJournalOption({5, 1}, bytes, sizeof bytes, false), 4u);
         uint8_t shorter[4] = {9, 9, 9, 9};
         EXPECT_NE(FX_SaveEData(kJournalOption, JournalKey{5, 1}.bytes, shorter, sizeof shorter, 0x19000000), 0);
       }},
      {"a full buffer the host answers with the record's size",
       [] {
         uint8_t bytes[4] = {};
         EXPECT_EQ(LoadJournalOption({5, 1}, bytes, sizeof bytes, false), 6u);
         uint8_t shorter[4] = {9, 9, 9, 9};
         EXPECT_NE(FX_SaveEData(kJournalOption, JournalKey{5, 1}.bytes, shorter, sizeof shorter, 0x19000000), 0);
       },
       [] { testhost::SetLoadReportsRecordSize(true); }},
      {"a delete before the save moving the later incident down",
       [] {
         uint8_t bytes[8] = {};
         LoadJournalOption({5, 1}, bytes, sizeof bytes, false);
         LoadJournalOption({5, 2}, bytes, sizeof bytes, false);
         EXPECT_NE(FX_DeleteEData(kJournalOption, JournalKey{5, 0}.bytes, 0x19000000), 0);
         EXPECT_NE(SaveJournalOption({5, 1}, 9), 0);
       }},
      {"a first save the host refused",
       [] {
         uint8_t bytes[8] = {};
         LoadJournalOption({5, 1}, bytes, sizeof bytes, false);
         testhost::RefuseWriteAt(1);
         EXPECT_EQ(SaveJournalOption({5, 1}, 7), 0);
         EXPECT_NE(SaveJournalOption({5, 1}, 9), 0);
       }},
  };
  for (const JournalWriteKind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    ASSERT_TRUE(JournalDocumentLoads(kind.host));
    const testhost::RecordSnapshot records = testhost::SnapshotRecords();
    {
      FCWriteJournal journal;
      kind.write();
      EXPECT_TRUE(journal.PutBack());
    }
    EXPECT_TRUE(testhost::SnapshotRecords() == records);
  }
}

// A run inside a journal that the host opens a block for hands its writes to that journal, which
// can still put them back.
TEST_F(WriteJournal, ARunInsideAJournalIsPutBackWithIt) {
  ASSERT_TRUE(DocumentLoads(kJournalDocument));
  const std::string before = testhost::WriteDocument();
  FCWriteJournal journal;
  EXPECT_NE(SaveJournalOption({5, 2}, 7), 0);
  JournalWriter writer(true);
  const FCString name("Write");
  EXPECT_TRUE(RunInEditBlock(&writer, &name));
  EXPECT_EQ(testhost::EndedEditBlocks(), 1);
  EXPECT_TRUE(journal.PutBack());
  EXPECT_TRUE(DocumentIs(before));
}

}  // namespace
