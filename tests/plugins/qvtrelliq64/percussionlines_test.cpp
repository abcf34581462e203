// The percussion-lines tasks over a percussion staff with a layout, an instrument, a map and the
// host's note-type file: the note types the region offers, and what a run does when the host
// cannot finish an added note or refuses a change.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "documents.h"
#include "fcctrldatalist.h"
#include "fcpercussionlinesblockhandler.h"
#include "fcpercussionnotetype.h"
#include "fctrelliqwindow.h"
#include "fcui.h"
#include "hostfixture.h"
#include "settingsfolder.h"
#include "testhost/percussion.h"
#include "testhost/records.h"
#include "testhost/testhost.h"
#include "trelliqsettings.h"

namespace {

// Staff 1 is a percussion staff whose layout 3 has the snare (12), its second copy (0x100C),
// the kick (31) and a type the note-type file lacks (42); both layers play instrument 2, whose
// map 9 names the snare and the kick. Layer 2's first note had alteration -3 before any task.
const std::string kHead = "measure 1 time 4/4 key C\nmeasure 2\n";
const std::string kBody = R"(
part 0 staves 1 2

staff 1 +84=4 +90=0x4453 +92=7 +10=0x2000
  m1: q [C5 F4] notedetails  q F4 notedetails  h C5
  m1 L2: h @0-3 notedetails  h F4 notedetails
  m2: w F4 notedetails

staff 2
  m1: w C4

record otDS 7,0 = 3 0 0 0 0 0
record SODi 3,0 = 12 1 0 0 0 0 0 0 0 0
record SODi 3,1 = 0x100C 2 0 0 0 0 0 0 0 0
record SODi 3,2 = 31 -3 0 0 0 0 0 0 0 0
record SODi 3,3 = 42 5 0 0 0 0 0 0 0 0
record 0x4F04504C 4 = 0 0 0 0 0 0 0 0 1 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0
record otOC 2,0 = 0 0 0 9 0 0
record ednC s1m1.1,0 = 1 12 0 0 0
record ednC s1m1.1,1 = 2 31 0 0 0
record ednC s1m1.2,0 = 1 31 0 0 0
record ednC s1m1L2.1,0 = 1 31 0 0 0
record ednC s1m1L2.2,0 = 1 0x100C 0 0 0
record ednC s1m2.1,0 = 1 31 0 0 0
)";

class PercussionLines : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
    GetPercussionDeleteList()->ClearAll();
    GetPercussionKeepList()->ClearAll();
    SetPercussionNoteDescriptions(nullptr);
    settingsfolder::Write(u"percnotetypes.txt",
                          "3544794624\n12,0,Snare%d,0,-1,1,1,0\n4108,12,Snare (rim)%g,2,3,1,0,1\n31,0,Kick drum,0,-1,1,1,0\n");
    settingsfolder::Write(u"kit.xml", R"(<FinaleNameDocument><MasterDeviceNames><NoteNameList Name="Kit">
<Note Number="38" PercNoteType="12" Name="Snare"/><Note Number="36" PercNoteType="31" Name="Kick"/>
</NoteNameList></MasterDeviceNames></FinaleNameDocument>)");
    testhost::SetPercussionMap(9, u"kit.xml", "Kit");
    mTypes.LoadFromFile();
    SetCurrentPercussionNoteTypes(&mTypes);
  }
  void TearDown() override {
    SetCurrentPercussionNoteTypes(nullptr);
    SetPercussionNoteDescriptions(nullptr);
    HostTest::TearDown();
  }
  static std::string Names() {
    std::string names;
    FCPercussionNoteDescriptions* list = GetPercussionNoteDescriptions();
    for (int32_t i = 0; i < list->GetCount(); ++i) {
      FCString name;
      name.SetString(list->GetItemAt(i)->GetName());
      names += std::string(name.GetCStr()) + "=" + std::to_string(list->GetItemAt(i)->GetID()) + ";";
    }
    return names;
  }
  FCPercussionNoteTypes mTypes;
};

TEST_F(PercussionLines, TheRegionOffersTheNamedTypesOfItsLayouts) {
  ASSERT_TRUE(mTypes.IsLoaded());
  ASSERT_TRUE(DocumentLoads(kHead + "select slots 1-2 m1-m2\n" + kBody));
  EXPECT_TRUE(RefreshPercussionNoteDescriptions());
  EXPECT_EQ(Names(), "Snare=12;Snare (2)=4108;Kick drum=31;") << "type 42 has no name in the file";
  EXPECT_FALSE(RefreshPercussionNoteDescriptions()) << "the same region again";
  EXPECT_EQ(Names(), "Snare=12;Snare (2)=4108;Kick drum=31;");

  ASSERT_TRUE(DocumentLoads(kHead + "select slots 2-2 m1-m2\n" + kBody));
  EXPECT_TRUE(RefreshPercussionNoteDescriptions()) << "an ordinary staff offers nothing";
  EXPECT_EQ(Names(), "");
  ASSERT_TRUE(DocumentLoads(kHead + kBody));
  EXPECT_TRUE(RefreshPercussionNoteDescriptions()) << "no selection";
  EXPECT_EQ(Names(), "");
}

TEST_F(PercussionLines, AddFinishesOnlyTheNotesItAdded) {
  ASSERT_TRUE(DocumentLoads(kHead + "select slots 1-2 m1-m2\n" + kBody));
  SetSettingInt(TrelliqSetting::PercLinesAddNote, 0x100C);
  FCPercussionLinesBlockHandler handler(1301, nullptr);
  EXPECT_TRUE(handler.Execute());
  // Every entry without the second snare gets one, pitched from the snare's MIDI note 38 (the
  // map names the type once); the note of layer 2 that had alteration -3 stays as it was.
  std::string after = kBody;
  for (const auto& [from, to] : std::initializer_list<std::pair<std::string, std::string>>{
           {"q [C5 F4] notedetails  q F4 notedetails  h C5\n",
            "q [C5 F4 D2] notedetails  q [F4 D2] notedetails  h [C5 D2] notedetails\n"},
           {"h @0-3 notedetails", "h [@0-3 D2] notedetails"},
           {"w F4 notedetails", "w [F4 D2] notedetails"},
           {"record ednC s1m1.2,0 = 1 31 0 0 0\n",
            "record ednC s1m1.1,2 = 3 4108 0 0 0\nrecord ednC s1m1.2,0 = 1 31 0 0 0\n"
            "record ednC s1m1.2,1 = 2 4108 0 0 0\nrecord ednC s1m1.3,0 = 2 4108 0 0 0\n"},
           {"record ednC s1m1L2.2,0", "record ednC s1m1L2.1,1 = 2 4108 0 0 0\nrecord ednC s1m1L2.2,0"},
           {"record ednC s1m2.1,0 = 1 31 0 0 0\n", "record ednC s1m2.1,0 = 1 31 0 0 0\nrecord ednC s1m2.1,1 = 2 4108 0 0 0\n"},
       }) {
    ASSERT_NE(after.find(from), std::string::npos) << from;
    after.replace(after.find(from), from.size(), to);
  }
  EXPECT_TRUE(DocumentIs(kHead + "select slots 1-2 m1-m2\n" + after));
}

TEST_F(PercussionLines, ANoteThatCannotBeFinishedOrARefusedDeleteFailsTheRun) {
  ASSERT_TRUE(DocumentLoads(kHead + "select slots 1-2 m1-m2\n" + kBody));
  SetSettingInt(TrelliqSetting::PercLinesAddNote, 12);
  testhost::SetFunctionPresent("FX_MidiNoteToString", false);
  FCPercussionLinesBlockHandler add(1301, nullptr);
  EXPECT_FALSE(add.Execute()) << "an added note without a pitch";

  ASSERT_TRUE(DocumentLoads(kHead + "select slots 1-2 m1-m2\n" + kBody));
  GetPercussionDeleteList()->AddInt(31);
  testhost::RefuseRecordCall(testhost::RecordCall::kDelete);
  FCPercussionLinesBlockHandler remove(1302, nullptr);
  EXPECT_FALSE(remove.Execute());
}

}  // namespace

namespace {

// The window rebuilds the note list of a percussion task on show when the score may have
// changed, and on each activation while the task is on show; the choices on show are kept by
// note type across the rebuild. Staff 3 is a percussion staff whose layout 4 has the kick and
// the snare, in that order.
TEST_F(PercussionLines, TheWindowRebuildsTheNoteListOnActivation) {
  std::string body = kBody;
  body.replace(body.find("staves 1 2"), 10, "staves 1 2 3");
  body.replace(body.find("record otDS"), 0,
               "staff 3 +90=0x4453 +92=8 +10=0x2000\n\nrecord otDS 8,0 = 4 0 0 0 0 0\n"
               "record SODi 4,0 = 31 -3 0 0 0 0 0 0 0 0\nrecord SODi 4,1 = 12 1 0 0 0 0 0 0 0 0\n");
  ASSERT_TRUE(DocumentLoads(kHead + "select slots 1-2 m1-m2\n" + body));
  SetSettingInt(TrelliqSetting::Task, 1302);
  FCUI ui(nullptr);
  FCTrelliqWindow window(&ui);
  window.CreateWindowControls();
  window.OnInit();
  FCCtrlDataList* notes = window.GetControls().task.noteList;
  ASSERT_EQ(window.GetCurrentTask(), 1302);
  window.OnActivate(true);
  ASSERT_EQ(notes->GetRowCount(), 3);
  notes->GetRow(2)->SetChecked(true);

  ASSERT_TRUE(DocumentLoads(kHead + "select slots 3-3 m1-m2\n" + body));
  window.OnActivate(true);
  ASSERT_EQ(notes->GetRowCount(), 2);
  EXPECT_EQ(Names(), "Kick drum=31;Snare=12;");
  EXPECT_TRUE(notes->GetRow(0)->GetChecked()) << "the kick stays checked in its new row";
  EXPECT_FALSE(notes->GetRow(1)->GetChecked());
  ASSERT_TRUE(DocumentLoads(kHead + "select slots 2-2 m1-m2\n" + body));
  window.OnActivate(true);
  EXPECT_EQ(notes->GetRowCount(), 0) << "an ordinary staff";
  SetCurrentPercussionNoteTypes(nullptr);
}

}  // namespace
