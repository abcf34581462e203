// The "Performance Notation" tasks: their controls, the beat arithmetic of the slur groups (also
// over measures whose beats have no duration), and the entry tests the walks use.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "documents.h"
#include "fcctrlcheckbox.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcctrltree.h"
#include "fcmorvanewindow.h"
#include "fcnoteentrylayer.h"
#include "fcperformancenotationblockhandler.h"
#include "fcstring.h"
#include "fctaskcontrolinfo.h"
#include "fcui.h"
#include "hostfixture.h"
#include "morvanesettings.h"
#include "testhost/records.h"
#include "testhost/testhost.h"

namespace {

// These are FCTaskControlInfo's row markers. The placement tables compare them with GetY()
// wherever they give no fixed y.
constexpr int32_t kNext = FCTaskControlInfo::kNextRow;
constexpr int32_t kSame = FCTaskControlInfo::kSameRow;

class PerformanceNotation : public HostTest {
 protected:
  // InitSettings runs after the host is set up and before any test sets a setting or makes a
  // handler.
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
  }
  // The layer is released before HostTest::TearDown, the reverse of the order in which they were
  // set up.
  void TearDown() override {
    layer.reset();
    HostTest::TearDown();
  }

  // Layer 1 of staff 1 over the whole document.
  void Load(const std::string& text) {
    // Loads the document, then layer 1 of staff 1. At(i) then indexes its entries in order across
    // all measures, so with one entry per measure At(4) is the first entry of measure 5.
    ASSERT_TRUE(DocumentLoads(text));
    layer = std::make_unique<FCNoteEntryLayer>(0, 1, 1, -1);
    ASSERT_TRUE(layer->Load());
  }
  FCNoteEntry* At(int32_t index) { return layer->GetItemAt(index); }

  std::unique_ptr<FCNoteEntryLayer> layer;
};

std::string Text(FCControl* control) {
  FCString text;
  control->GetText(&text);
  return text.GetCStr();
}

// ---- controls

class PerformanceControls : public PerformanceNotation {
 protected:
  // The window's controls exist before any handler is made. Make takes handlers from the window,
  // and the tests compare against Controls().
  void SetUp() override {
    PerformanceNotation::SetUp();
    window = std::make_unique<FCMorvaneWindow>(&ui);
    window->CreateWindowControls();
  }
  // Released in reverse order of creation: the handler, then the window, then the layer.
  void TearDown() override {
    handler.reset();
    window.reset();
    PerformanceNotation::TearDown();
  }
  const FCMorvaneControls& Controls() { return window->GetControls(); }
  // Replaces any previous handler, so one test can make several handlers in turn.
  void Make(int32_t task) {
    handler.reset(window->CreateTaskHandler(task));
    ASSERT_NE(handler, nullptr);
  }

  FCUI ui{nullptr};
  std::unique_ptr<FCMorvaneWindow> window;
  std::unique_ptr<FCMorvaneTaskBlockHandler> handler;
};

// Tasks 1301 and 1303 use the same controls in swapped roles. 1301 puts popup3 at the top with
// popup1 below, and 1303 does the reverse. In both, edit1 and popup2 share the top popup's row at
// x 65, and only 1301 indents check2.
TEST_F(PerformanceControls, EachTaskPlacesItsControls) {
  const FCMorvaneControls& c = Controls();
  struct Place {
    FCControl* control;
    int32_t x, width, y;
  };
  const struct {
    int32_t task;
    std::vector<Place> places;
  } cases[] = {
      {1301,
       {{c.label2, 0, 60, 5},
        {c.popup3, 0, 60, kNext},
        {c.edit1, 65, 15, kSame},
        {c.popup2, 65, 35, kSame},
        {c.label1, 0, 40, 25},
        {c.popup1, 0, 40, kNext},
        {c.check1, 0, 60, 50},
        {c.check2, 10, 60, 60},
        {c.check3, 0, 60, 70}}},
      {1303,
       {{c.label1, 0, 60, 10},
        {c.popup1, 0, 60, kNext},
        {c.edit1, 65, 15, kSame},
        {c.popup2, 65, 35, kSame},
        {c.label2, 0, 40, 30},
        {c.popup3, 0, 40, kNext},
        {c.check1, 0, 60, 55},
        {c.check2, 0, 60, 65},
        {c.check3, 0, 60, 75}}},
  };
  for (const auto& t : cases) {
    Make(t.task);
    FCTaskControlInfos infos;
    handler->RegisterControls(&infos);
    ASSERT_EQ(infos.GetCount(), static_cast<int32_t>(t.places.size())) << t.task;
    for (size_t i = 0; i < t.places.size(); ++i) {
      const FCTaskControlInfo* info = infos.GetInfoAt(static_cast<int32_t>(i));
      const Place& want = t.places[i];
      EXPECT_EQ(info->GetControl(), want.control) << t.task << " row " << i;
      EXPECT_EQ(info->GetX(), want.x) << t.task << " row " << i;
      EXPECT_EQ(info->GetWidth(), want.width) << t.task << " row " << i;
      EXPECT_EQ(info->GetY(), want.y) << t.task << " row " << i;
    }
  }
}

// The settings are set before the handler is made, and SetupControls must show each one: style 11
// of 12 items, duration 7 of 10, type 3 of 4, digit 4 in the edit, Keep off and tied duration on.
TEST_F(PerformanceControls, ArticulationControlsShowTheSettingsAndFollowTheStyle) {
  const FCMorvaneControls& c = Controls();
  SetSettingInt(MorvaneSetting::PerformanceArticPlacementStyle, 11);
  SetSettingInt(MorvaneSetting::PerformanceArticStyleDigit, 4);
  SetSettingInt(MorvaneSetting::PerformanceArticDuration, 7);
  SetSettingInt(MorvaneSetting::PerformanceArticType, 3);
  SetSettingBool(MorvaneSetting::PerformanceArticKeep, false);
  SetSettingBool(MorvaneSetting::PerformanceArticTiedDuration, true);
  Make(1301);
  handler->SetupControls();
  EXPECT_EQ(Text(c.label2), "Placement style:");
  EXPECT_EQ(Text(c.label1), "Articulation type:");
  EXPECT_EQ(Text(c.check1), "Keep existing articulations");
  EXPECT_EQ(Text(c.check2), "Merge if possible");
  EXPECT_EQ(Text(c.check3), "Use tied duration");
  EXPECT_EQ(c.popup3->GetItemCount(), 12);
  EXPECT_EQ(c.popup3->GetSelectedItem(), 11);
  EXPECT_EQ(c.popup2->GetItemCount(), 10);
  EXPECT_EQ(c.popup2->GetSelectedItem(), 7);
  EXPECT_EQ(c.popup1->GetItemCount(), 4);
  EXPECT_EQ(c.popup1->GetSelectedItem(), 3);
  EXPECT_EQ(c.edit1->GetInteger(), 4);
  EXPECT_EQ(c.check1->GetCheck(), 0);
  EXPECT_EQ(c.check3->GetCheck(), 1);

  // Of these styles, only 1 and 3 show the digit edit, and only 8 and 10 show the duration popup
  // and enable "Use tied duration". Merge stays disabled throughout, since Keep was loaded
  // unchecked.
  const struct {
    int32_t style;
    bool digit, duration;
  } states[] = {{0, false, false}, {1, true, false},  {3, true, false},  {4, false, false},
                {7, false, false}, {8, false, true},  {10, false, true}, {11, false, false}};
  // Each state first makes all four controls visible and enabled, so a result left over from the
  // previous style can't satisfy the check.
  for (const auto& s : states) {
    for (FCControl* control : {static_cast<FCControl*>(c.edit1), static_cast<FCControl*>(c.popup2),
                               static_cast<FCControl*>(c.check2), static_cast<FCControl*>(c.check3)}) {
      control->SetVisible(true);
      control->SetEnabled(true);
    }
    c.popup3->SetSelectedItem(s.style);
    handler->UpdateControlStates();
    EXPECT_EQ(c.edit1->IsVisible(), s.digit) << s.style;
    EXPECT_EQ(c.popup2->IsVisible(), s.duration) << s.style;
    EXPECT_EQ(c.check3->IsEnabled(), s.duration) << s.style;
    EXPECT_FALSE(c.check2->IsEnabled()) << "merging needs the existing articulations kept";
  }
  // Checking Keep is enough for the next UpdateControlStates to enable Merge.
  c.check1->SetCheck(1);
  handler->UpdateControlStates();
  EXPECT_TRUE(c.check2->IsEnabled());
}

// The slur style popup holds 11 styles and the shape popup two. Each value set here must be what
// SetupControls shows.
TEST_F(PerformanceControls, SlurControlsShowTheSettingsAndFollowTheStyle) {
  const FCMorvaneControls& c = Controls();
  SetSettingInt(MorvaneSetting::PerformanceSlurStyle, 4);
  SetSettingInt(MorvaneSetting::PerformanceSlurShape, 1);
  SetSettingBool(MorvaneSetting::PerformanceSlurIdenticalPitch, true);
  SetSettingBool(MorvaneSetting::PerformanceSlurArticulation, false);
  SetSettingBool(MorvaneSetting::PerformanceSlurKeepExisting, true);
  Make(1303);
  handler->SetupControls();
  EXPECT_EQ(Text(c.label1), "Slur placement style:");
  EXPECT_EQ(Text(c.label2), "Shape:");
  EXPECT_EQ(Text(c.check1), "Break at identical pitch");
  EXPECT_EQ(Text(c.check2), "Break at articulation");
  EXPECT_EQ(Text(c.check3), "Keep Existing Slurs");
  EXPECT_EQ(c.popup1->GetItemCount(), 11);
  EXPECT_EQ(c.popup1->GetSelectedItem(), 4);
  EXPECT_EQ(c.popup3->GetItemCount(), 2);
  EXPECT_EQ(c.popup3->GetSelectedItem(), 1);
  EXPECT_EQ(c.check1->GetCheck(), 1);
  EXPECT_EQ(c.check2->GetCheck(), 0);
  EXPECT_EQ(c.check3->GetCheck(), 1);

  // Styles 2 and 6 show the digit edit and 7 and 9 the duration popup. Style 10 shows neither and
  // disables all three checks.
  const struct {
    int32_t style;
    bool digit, duration, checks;
  } states[] = {{0, false, false, true}, {1, false, false, true}, {2, true, false, true}, {6, true, false, true},
                {7, false, true, true},  {9, false, true, true},  {10, false, false, false}};
  for (const auto& s : states) {
    for (FCControl* control : {static_cast<FCControl*>(c.edit1), static_cast<FCControl*>(c.popup2)}) {
      control->SetVisible(true);
    }
    for (FCControl* control : {c.check1, c.check2, c.check3}) control->SetEnabled(true);
    c.popup1->SetSelectedItem(s.style);
    handler->UpdateControlStates();
    EXPECT_EQ(c.edit1->IsVisible(), s.digit) << s.style;
    EXPECT_EQ(c.popup2->IsVisible(), s.duration) << s.style;
    for (FCControl* control : {c.check1, c.check2, c.check3}) EXPECT_EQ(control->IsEnabled(), s.checks) << s.style;
  }
}

// Typed digits are held to 1 through 10: -3 and 0 store 1, and 11 stores 10. A popup with no row
// selected (-1) stores 0. The style popup is popup3 for 1301 and popup1 for 1303.
TEST_F(PerformanceControls, StoringClampsTheNumberAndTakesRowZeroOutsideTheTables) {
  const FCMorvaneControls& c = Controls();
  const struct {
    int32_t task;
    MorvaneSetting digit, style, duration;
  } tasks[] = {
      {1301, MorvaneSetting::PerformanceArticStyleDigit, MorvaneSetting::PerformanceArticPlacementStyle,
       MorvaneSetting::PerformanceArticDuration},
      {1303, MorvaneSetting::PerformanceSlurStyleDigit, MorvaneSetting::PerformanceSlurStyle,
       MorvaneSetting::PerformanceSlurDuration},
  };
  const struct {
    int32_t typed, stored;
  } digits[] = {{-3, 1}, {0, 1}, {1, 1}, {7, 7}, {10, 10}, {11, 10}};
  for (const auto& t : tasks) {
    Make(t.task);
    handler->SetupControls();
    FCCtrlPopup* style = t.task == 1301 ? c.popup3 : c.popup1;
    for (const auto& d : digits) {
      c.edit1->SetInteger(d.typed);
      style->SetSelectedItem(5);
      c.popup2->SetSelectedItem(9);
      handler->StoreControls();
      EXPECT_EQ(GetSettingInt(t.digit), d.stored) << t.task << " typed " << d.typed;
      EXPECT_EQ(GetSettingInt(t.style), 5) << t.task;
      EXPECT_EQ(GetSettingInt(t.duration), 9) << t.task;
    }
    style->SetSelectedItem(-1);
    c.popup2->SetSelectedItem(-1);
    handler->StoreControls();
    EXPECT_EQ(GetSettingInt(t.style), 0) << t.task << ": no row selected";
    EXPECT_EQ(GetSettingInt(t.duration), 0) << t.task << ": no row selected";
  }
  // The handler left from the loop belongs to 1303, so the three checks store the slur settings.
  c.check1->SetCheck(1);
  c.check2->SetCheck(0);
  c.check3->SetCheck(1);
  handler->StoreControls();
  EXPECT_TRUE(GetSettingBool(MorvaneSetting::PerformanceSlurIdenticalPitch));
  EXPECT_FALSE(GetSettingBool(MorvaneSetting::PerformanceSlurArticulation));
  EXPECT_TRUE(GetSettingBool(MorvaneSetting::PerformanceSlurKeepExisting));
}

// ---- beats and entry tests

TEST_F(PerformanceNotation, BeatIndexOfPlainCompositeAndBeatlessMeasures) {
  // With a quarter worth 1024: 2/4. has two beats of 1536; 3+2/8 has beats of 1536 then 1024, so
  // 2559 is still beat 1; 2/4+3/8 has beats of 2048 then 1536, so 2600 is beat 1. The 4:0 measure
  // gives index -1 and is never on a beat.
  Load(R"(measure 1 time 4/4 key C
measure 2 time 2/4.
measure 3 time 3+2/8
measure 4 time 2/4+3/8
measure 5 time 4:0
staff 1
  m1: w C4
)");
  const struct {
    int32_t measure, position, index;
    bool onBeat;
  } cases[] = {
      {1, 0, 0, true},       {1, 1024, 1, true},   {1, 1536, 1, false},   {1, 3072, 3, true},
      {2, 1536, 1, true},    {2, 1000, 0, false},  {3, 1536, 1, true},    {3, 1024, 0, false},
      {3, 2559, 1, false},   {4, 2048, 1, true},   {4, 1024, 0, false},   {4, 2600, 1, false},
      {5, 0, -1, false},     {5, 512, -1, false},
  };
  FCPerformanceNotationBlockHandler handler(kPerformanceSlursTask, nullptr, nullptr);
  for (const auto& t : cases) {
    EXPECT_EQ(handler.GetEntryBeatIndex(t.measure, t.position), t.index) << "m" << t.measure << "@" << t.position;
    EXPECT_EQ(handler.IsOnBeat(t.measure, t.position), t.onBeat) << "m" << t.measure << "@" << t.position;
  }
  // Measure 6 is beyond the document's five measures and, like the 4:0 measure, counts no beats.
  const struct {
    int32_t measure, beats;
  } beats[] = {{1, 4}, {2, 2}, {3, 2}, {4, 2}, {5, 0}, {6, 0}};
  for (const auto& b : beats) EXPECT_EQ(handler.GetMeasureBeats(b.measure), b.beats) << "m" << b.measure;
}

TEST_F(PerformanceNotation, BeatCounterCountsAcrossMeasuresAndEndsOverBeatlessOnes) {
  Load(R"(measure 1 time 4/4 key C
measure 2 time 3/4
measure 3 time 4:0
measure 4 time 4:0
measure 5 time 2/4
staff 1
  m1: w C4
  m2: h. D4
  m3: w E4
  m4: w F4
  m5: q G4  q A4  q B4  q C5
)");
  SetSettingInt(MorvaneSetting::PerformanceSlurStyleDigit, 2);
  FCPerformanceNotationBlockHandler handler(kPerformanceSlursTask, nullptr, nullptr);
  const struct {
    int32_t counterMeasure, counterBeat, entry;
    int32_t since, measureAfter, beatAfter;
  } cases[] = {
      // m1 beat 1 to m2 beat 0: 3 beats; advanced by 2 to beat 3.
      {1, 1, 1, 3, 1, 3},
      // m1 beat 0 to m2 beat 0: 4 beats; advanced by 4 to the start of m2.
      {1, 0, 1, 4, 2, 0},
      // m2 beat 1 to m5 beat 1: 2 + 0 + 0 + 1; advanced by 2 to the end of m2.
      {2, 1, 5, 3, 3, 0},
      // m2 beat 0 to m5 beat 1: 3 + 0 + 0 + 1; advanced by 4 over the measures without beats.
      {2, 0, 5, 4, 5, 1},
      // The fourth quarter of an over-full 2/4 measure: the counter stays in its measure rather
      // than walk on for ever through measures that have no beats.
      {5, 1, 7, 2, 5, 3},
  };
  // SetCounter restarts the counter for each case, so the cases don't depend on one another. The
  // count is read before AdvanceBeatCounter moves the counter. At(1) is m2's dotted half, At(5) is
  // the A4 on m5's beat 1, and At(7) is the C5 past the end of that 2/4 measure.
  for (const auto& t : cases) {
    handler.SetCounter(t.counterMeasure, t.counterBeat);
    FCNoteEntry* entry = At(t.entry);
    EXPECT_EQ(handler.GetBeatsSinceCounter(entry), t.since) << "case counter m" << t.counterMeasure;
    handler.AdvanceBeatCounter(entry);
    EXPECT_EQ(handler.GetCounterMeasure(), t.measureAfter) << "case counter m" << t.counterMeasure;
    EXPECT_EQ(handler.GetCounterBeat(), t.beatAfter) << "case counter m" << t.counterMeasure;
  }
}

TEST_F(PerformanceNotation, LastBeatsOfAMeasure) {
  Load(R"(measure 1 time 4/4 key C
measure 2 time 4:0
staff 1
  m1: q C4  q D4  e E4  e F4  q G4
  m2: w A4
)");
  // Entries from beat 2 of the 4/4 measure onward (E4 at 2048, then F4 and G4) are in the last
  // beats. So is the whole note in the measure without beats.
  SetSettingInt(MorvaneSetting::PerformanceSlurStyleDigit, 2);
  FCPerformanceNotationBlockHandler handler(kPerformanceSlursTask, nullptr, nullptr);
  const bool expected[] = {false, false, true, true, true, true};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(handler.IsInLastBeats(At(i)), expected[i]) << i;
}

// Entries: 0 C4, 1 to 3 the tied D4s, 4 the grace E4, 5 F4, 6 the rest, 7 G4, 8 A4. Counting runs
// from `from` up to but not including `to`. The tied chain counts once, the grace note not at all,
// and the rest counts, so 0 to 7 gives C4, D4, F4 and the rest, which is 4.
TEST_F(PerformanceNotation, NotesBetweenCountATiedChainOnceAndNoGraceNotes) {
  Load(R"(measure 1 time 4/4 key C
staff 1
  m1: e C4  e D4~  e D4~  e D4  s E4 grace  e F4  e r  e G4  e A4
)");
  const struct {
    int32_t from, to, count;
  } cases[] = {{0, 1, 1}, {0, 4, 2}, {0, 5, 2}, {0, 6, 3}, {0, 7, 4}, {1, 4, 1}, {5, 8, 3}, {3, 3, 0}};
  for (const auto& t : cases) EXPECT_EQ(CountNotesBetween(At(t.from), At(t.to)), t.count) << t.from << "-" << t.to;
}

TEST_F(PerformanceNotation, IdenticalPitchRepeats) {
  Load(R"(measure 1 time 4/4 key C
staff 1
  m1: e E4  e F4  e F4~  e F4  e [F4 A4]  e r  s F4 grace  e F4
)");
  const struct {
    int32_t q, r;
    bool repeat;
  } cases[] = {
      {0, 1, false},  // another pitch
      {1, 2, true},
      {2, 3, false},  // tied: one note
      {3, 4, true},   // a chord holding the pitch
      {4, 5, false},  // a rest
      {5, 7, false},  // from a rest
      {4, 6, false},  // to a grace note
      {6, 7, false},  // from a grace note
      {-1, 1, false},
  };
  // A negative q passes nullptr as the first entry, which is never a repeat.
  for (const auto& t : cases) {
    EXPECT_EQ(IsIdenticalPitchRepeat(t.q < 0 ? nullptr : At(t.q), At(t.r)), t.repeat) << t.q << "-" << t.r;
  }
}

// Choices 0 to 9 run from 128 to 3072, each plain value followed by its dotted one: 128, 192, 256,
// 384 and so on. Outside that range the duration is 0.
TEST_F(PerformanceNotation, DurationChoices) {
  const struct {
    int32_t choice, edus;
  } cases[] = {{0, 128}, {1, 192}, {2, 256}, {3, 384}, {4, 512}, {5, 768},
               {6, 1024}, {7, 1536}, {8, 2048}, {9, 3072}, {-1, 0}, {10, 0}};
  for (const auto& t : cases) EXPECT_EQ(GetDurationOfChoice(t.choice), t.edus) << t.choice;
}

// ---- runs through the window

class PerformanceRuns : public PerformanceControls {
 protected:
  // The tree is filled so that Show can find a task by its user value, and respace is unchecked
  // for every run.
  void SetUp() override {
    PerformanceControls::SetUp();
    window->FillTaskTree();
    window->GetControls().respace->SetCheck(0);
  }
  // Fails the test if no node carries the task's value. After the selection it calls the window's
  // change handler, so the task's controls are set up before Apply changes them.
  void Show(int64_t task) {
    FCCtrlTree* tree = window->GetControls().tree;
    ASSERT_TRUE(tree->SelectNode(tree->FindNodeByUserValue(task, nullptr)));
    window->OnTaskSelectionChanged();
  }
  // Runs the task as the user does, with "Keep" (existing articulations or slurs) as given.
  void Apply(int64_t task, bool keep) {
    Show(task);
    const FCMorvaneControls& c = Controls();
    if (task == kPerformanceArticulationsTask) {
      // An accent over all notes: a definition to make, a dot to delete or merge with.
      c.popup3->SetSelectedItem(0);
      c.popup1->SetSelectedItem(2);
      c.check1->SetCheck(keep ? 1 : 0);
      c.check2->SetCheck(1);
    } else {
      c.popup1->SetSelectedItem(0);
      c.check3->SetCheck(keep ? 1 : 0);
    }
    window->Apply();
  }
};

// Measures 1 and 2 are selected. D4 carries a dot, and a slur joins entries 1 to 4 of measure 1,
// giving both tasks something to create, delete or merge.
constexpr char kMarked[] = R"(measure 1 time 4/4 key C
measure 2
select slots 1-1 m1-m2
articulation 1 '.'
staff 1
  m1: e C4  e D4 art='.'  e E4  e F4  h r
  m2: q G4  q A4  h r
slur s1m1.1 s1m1.4
)";

// Each case makes the host refuse one kind of call, by record tag or for every frame save, then
// runs the task through the window. The document must come back byte for byte as before, with
// exactly one edit block cancelled. Merging is enabled only while Keep is checked, so the merge
// case passes keep as true.
TEST_F(PerformanceRuns, ARefusedSaveLeavesTheDocumentAsItWas) {
  using testhost::RecordCall;
  constexpr uint32_t kFrames = 0;
  const struct {
    const char* what;
    int64_t task;
    RecordCall call;
    uint32_t tag;  // kFrames: the layer's frames
    bool keep;
  } cases[] = {
      {"a new definition", 1301, RecordCall::kCreate, 0x4F044958, false},
      {"a new articulation", 1301, RecordCall::kCreate, 0x6564494D, false},
      {"an articulation deleted", 1301, RecordCall::kDelete, 0x6564494D, false},
      {"an articulation merged", 1301, RecordCall::kSave, 0x6564494D, true},
      {"the frames", 1301, RecordCall::kSave, kFrames, false},
      {"a new slur", 1303, RecordCall::kCreate, 0x4F085378, false},
      {"a slur's measure mark", 1303, RecordCall::kCreate, 0x6F744D78, false},
      {"a slur's entry mark", 1303, RecordCall::kCreate, 0x65644578, false},
      {"a slur deleted", 1303, RecordCall::kDelete, 0x4F085378, false},
      {"the frames", 1303, RecordCall::kSave, kFrames, true},
  };
  // Between cases the refusal is lifted, the host is reset and the bindings point back at the test
  // host, so each case sees only its own refusal.
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(kMarked)) << c.what;
    const std::string before = testhost::WriteDocument();
    if (c.tag == kFrames) {
      testhost::SetRefuseFrameSaves(true);
    } else {
      testhost::RefuseRecordCall(c.call, c.tag);
    }
    Apply(c.task, c.keep);
    EXPECT_EQ(testhost::WriteDocument(), before) << c.task << " " << c.what;
    EXPECT_EQ(testhost::CancelledEditBlocks(), 1) << c.task << " " << c.what;
    testhost::SetRefuseFrameSaves(false);
    testhost::Reset();
    FXBindingResetForTests(&testhost::Lookup);
  }
}

// A run that leaves the document unchanged must leave it byte for byte as before and add one
// cancelled edit block.
TEST_F(PerformanceRuns, ARunThatChangesNothingFails) {
  const struct {
    const char* what;
    int64_t task;
    const char* selection;
  } cases[] = {
      {"the slurs are there already", 1303, "m1-m2"},
      {"only rests are selected", 1301, "m1@2048-m1"},
      {"only rests are selected", 1303, "m1@2048-m1"},
  };
  for (const auto& c : cases) {
    std::string text = kMarked;
    // The first "m1-m2" in the text is the range on the select line, so only the selection
    // changes.
    text.replace(text.find("m1-m2"), 5, c.selection);
    ASSERT_TRUE(DocumentLoads(text)) << c.what;
    // For the slur case the task runs once first, so the measured run finds all its slurs already
    // in place.
    if (std::string(c.selection) == "m1-m2") Apply(c.task, true);
    const std::string before = testhost::WriteDocument();
    const int32_t cancelled = testhost::CancelledEditBlocks();
    Apply(c.task, true);
    EXPECT_EQ(testhost::WriteDocument(), before) << c.task << " " << c.what;
    EXPECT_EQ(testhost::CancelledEditBlocks(), cancelled + 1) << c.task << " " << c.what;
  }
}

// Each selection ends inside measure 1. Execute returns true only when it adds a slur, and the
// document must then equal the input plus exactly the listed slurs, none reaching past the
// selection's last entry.
TEST_F(PerformanceNotation, SlursStayInsideASelectionThatEndsInAMeasure) {
  const struct {
    const char* what;
    int32_t style;
    std::string cell, selection, slurs;
  } cases[] = {
      {"a phrase ends at the last entry; none starts after it", 0, "e C4  e D4  e E4  e F4  e G4  e A4  h r",
       "m1-m1@512", "slur s1m1.1 s1m1.2 flags=0x60008201\n"},
      {"a phrase from the last entry would end outside", 0, "e C4  e r  e D4  e E4  e F4  e G4  h r", "m1-m1@1024",
       ""},
      {"grace notes after the last entry", 10, "q C4  e D4 grace  q E4  e F4 grace  q G4  q r", "m1-m1@1024",
       "slur s1m1.2 s1m1.3 flags=0x60008201\n"},
  };
  for (const auto& c : cases) {
    const std::string head =
        "measure 1 time 4/4 key C\nselect slots 1-1 " + c.selection + "\nstaff 1\n  m1: " + c.cell + "\n";
    ASSERT_TRUE(DocumentLoads(head)) << c.what;
    SetSettingInt(MorvaneSetting::PerformanceSlurStyle, c.style);
    FCPerformanceNotationBlockHandler handler(kPerformanceSlursTask, nullptr, nullptr);
    EXPECT_EQ(handler.Execute(), !c.slurs.empty()) << c.what;
    EXPECT_TRUE(DocumentIs(head + c.slurs)) << c.what;
  }
}

TEST_F(PerformanceNotation, BeatGroupsEndOverMeasuresWithoutBeatsAndOverFullOnes) {
  const std::string music = R"(measure 1 time 4/4 key C
measure 2 time 4:0
measure 3 time 2/4
select slots 1-1 m1-m3
staff 1
  m1: q C4  q D4  q E4  q F4
  m2: q G4  q A4
  m3: q B4  q C5  q D5  q E5
)";
  ASSERT_TRUE(DocumentLoads(music));
  SetSettingInt(MorvaneSetting::PerformanceSlurStyle, 3);
  SetSettingInt(MorvaneSetting::PerformanceSlurStyleDigit, 2);
  FCPerformanceNotationBlockHandler handler(kPerformanceSlursTask, nullptr, nullptr);
  EXPECT_TRUE(handler.Execute());
  // The measure without beats adds none to the group of E4; the counter stops in the over-full
  // measure rather than walk on past the document.
  EXPECT_TRUE(DocumentIs(music + R"(
slur s1m1.1 s1m1.2 flags=0x60008201
slur s1m1.3 s1m2.2 flags=0x60008201
slur s1m3.1 s1m3.2 flags=0x60008201
slur s1m3.3 s1m3.4 flags=0x60008201
)"));
}

}  // namespace
