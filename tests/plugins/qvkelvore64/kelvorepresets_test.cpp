// The nine spacing presets over a small score: installed as the document's default, applied to
// the selection only (the document's own spacing put back, "Fixed Barlines" keeping the
// measures' widths), the window's list and selection checks, and what a refused write leaves.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "beeps.h"
#include "documents.h"
#include "fcallotment.h"
#include "fcbytes.h"
#include "fcctrlcheckbox.h"
#include "fcctrlpopup.h"
#include "fckelvoreblockhandler.h"
#include "fckelvorewindow.h"
#include "fcprefs.h"
#include "fcstring.h"
#include "fcui.h"
#include "hostfixture.h"
#include "kelvoreplugin.h"
#include "messageboxes.h"
#include "testhost/menus.h"
#include "testhost/records.h"
#include "testhost/score.h"
#include "writerefusal.h"

namespace {

// Measures 2 and 3 are selected; their notes run from sixteenths to halves, a dotted quarter
// among them. The document spaces by four allotments of its own.
constexpr char kKelvoreHead[] = "measure 1 time 4/4 key C +0=240\n";
constexpr char kKelvoreTail[] =
    "measure 4 +0=240\n"
    "select slots 1-2 m2-m3\n"
    "\n"
    "part 0 staves 1 2\n"
    "\n"
    "staff 1\n"
    "  m1: w C4\n"
    "  m2: h C4  q D4  q E4\n"
    "  m3: q C4  e D4  e E4  s F4  s G4  s A4  s B4  q C5\n"
    "  m4: w C4\n"
    "staff 2\n"
    "  m2: h C3  h D3\n"
    "  m3: q. C3  e D3  h E3\n"
    "\n"
    "spacing allotments ratio=1.5 refduration=1024 refwidth=100 minwidth=0 maxwidth=1440\n"
    "allotment 256 width=30\n"
    "allotment 512 width=40\n"
    "allotment 1024 width=60\n"
    "allotment 2048 width=90\n";

std::string KelvoreDocument(int32_t width2, int32_t width3) {
  return std::string(kKelvoreHead) + "measure 2 +0=" + std::to_string(width2) + "\nmeasure 3 +0=" +
         std::to_string(width3) + "\n" + kKelvoreTail;
}

const std::string kKelvoreBefore = KelvoreDocument(240, 240);

// A preset by its list row: what Set as Default leaves in the spacing preferences (allotment
// presets keep the document's ratio and width) and the widths Apply Spacing gives measures 2
// and 3.
struct KelvorePresetCase {
  int32_t row;
  const char* title;
  int16_t method;
  const kelvore::AllotmentRow* table;
  size_t rows;
  int32_t ratioValue;
  int32_t width;
  int32_t measure2;
  int32_t measure3;
};

// Table T: the halves 95, quarters 72, eighths 48, sixteenths 36, so measure 3 is
// 72 + 48 + 48 + 4 x 36 + 72. Golden ratio: 84 x 1.618 ^ log2(d / 1024): 136, 84, 52, 32, and
// 111 for the dotted quarter. No scaling: every note 72.
const KelvorePresetCase kKelvorePresets[] = {
    {0, "Tight Allotment", 1, kelvore::kTightTable, std::size(kelvore::kTightTable), 15000, 100, 239, 384},
    {1, "Medium Allotment", 1, kelvore::kMediumTable, std::size(kelvore::kMediumTable), 15000, 100, 288, 454},
    {2, "Loose Allotment", 1, kelvore::kLooseTable, std::size(kelvore::kLooseTable), 15000, 100, 334, 526},
    {3, "'Optical' Allotment", 1, kelvore::kOpticalTable, std::size(kelvore::kOpticalTable), 15000, 100, 311, 478},
    {4, "Golden Ratio with Edited Dots", 1, kelvore::kOpticalTable, std::size(kelvore::kOpticalTable), 15000, 100,
     311, 478},
    {5, "Golden Ratio Scaling", 0, nullptr, 0, 16180, 84, 304, 400},
    {6, "Square Root 2 Scaling", 0, nullptr, 0, 14142, 84, 287, 454},
    {7, "Tight Scaling", 0, nullptr, 0, 13500, 72, 241, 410},
    {8, "No Scaling", 0, nullptr, 0, 10000, 72, 216, 576},
};

class KelvorePresets : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_TRUE(DocumentLoads(kKelvoreBefore));
    window.CreateWindowControls();
    window.OnInit();
  }

  void Choose(int32_t row) {
    static_cast<FCCtrlListBox*>(window.FindControl(102))->SetSelectedItem(row);
    window.OnCommand(window.FindControl(102));
  }
  std::string Description() {
    FCString text;
    window.FindControl(104)->GetText(&text);
    return text.GetCStr();
  }

  FCUI ui{nullptr};
  FCKelvoreWindow window{&ui};
};

TEST_F(KelvorePresets, SetAsDefaultInstallsThePresetForGood) {
  for (const KelvorePresetCase& preset : kKelvorePresets) {
    SCOPED_TRACE(preset.title);
    ASSERT_TRUE(DocumentLoads(kKelvoreBefore));
    testhost::SetSelection(std::nullopt);  // the default needs no selection
    Choose(preset.row);
    window.Apply(true);
    ASSERT_EQ(testhost::EndedEditBlocks(), 1);
    EXPECT_EQ(testhost::EditBlockNames().back(), std::string(preset.title) + " (Default)");
    EXPECT_TRUE(testhost::MenuCommands().empty()) << "nothing is respaced";

    FCMusicSpacingPrefs prefs;
    ASSERT_TRUE(prefs.LoadPrefs(1));
    EXPECT_EQ(prefs.GetSpacingMethod(), preset.method);
    EXPECT_EQ(prefs.GetScalingValue(), preset.ratioValue);
    EXPECT_EQ(prefs.GetReferenceWidth(), preset.width);
    EXPECT_EQ(prefs.GetReferenceDuration(), 1024);
    FCAllotments allotments;
    allotments.LoadAll();
    if (preset.table) {
      ASSERT_EQ(allotments.GetCount(), static_cast<int32_t>(preset.rows)) << "the document's own allotments went";
      for (size_t i = 0; i < preset.rows; ++i) {
        EXPECT_EQ(allotments.GetItemAt(static_cast<int32_t>(i))->GetDuration(), preset.table[i].duration);
        EXPECT_EQ(allotments.GetItemAt(static_cast<int32_t>(i))->GetWidth(), preset.table[i].width);
      }
    } else {
      EXPECT_EQ(allotments.GetCount(), 4) << "scaling leaves the allotments";
    }
    testhost::Reset();
    FXBindingResetForTests(&testhost::Lookup);
  }
}

TEST_F(KelvorePresets, ApplySpacingRespacesTheSelectionAndPutsTheSpacingBack) {
  for (const KelvorePresetCase& preset : kKelvorePresets) {
    SCOPED_TRACE(preset.title);
    ASSERT_TRUE(DocumentLoads(kKelvoreBefore));
    Choose(preset.row);
    window.Apply(false);
    ASSERT_EQ(testhost::EndedEditBlocks(), 1);
    EXPECT_EQ(testhost::EditBlockNames().back(), preset.title);
    EXPECT_TRUE(DocumentIs(KelvoreDocument(preset.measure2, preset.measure3)));
    testhost::Reset();
    FXBindingResetForTests(&testhost::Lookup);
  }
}

TEST_F(KelvorePresets, FixedBarlinesKeepTheMeasureWidths) {
  Choose(0);
  static_cast<FCCtrlCheckbox*>(window.FindControl(103))->SetCheck(1);
  window.Apply(false);
  ASSERT_EQ(testhost::EndedEditBlocks(), 1);
  EXPECT_EQ(testhost::MenuCommands(), std::vector<int32_t>{12106});
  EXPECT_TRUE(DocumentIs(kKelvoreBefore));
}

TEST_F(KelvorePresets, ApplySpacingNeedsASelectionAndARow) {
  EXPECT_EQ(Description(), kelvore::kTaskRows[6].description) << "the list opens on Square Root 2 Scaling";
  testhost::SetSelection(std::nullopt);
  [[maybe_unused]] const int beeps = BeepCount();
  window.Apply(false);
  Choose(-1);
  EXPECT_EQ(Description(), "");
  testhost::SetSelection(testhost::Region{0, 1, 2, 0, 0, 2, 3, testhost::kEndOfMeasure});
  window.Apply(true);
  EXPECT_EQ(testhost::EditBlockNames().size(), 0u);
#ifndef _WIN32
  EXPECT_EQ(BeepCount(), beeps + 2);
#endif
  EXPECT_TRUE(DocumentIs(kKelvoreBefore));
}

TEST_F(KelvorePresets, TheListRowLastClosedOnIsKeptUntilInit) {
  Choose(2);
  EXPECT_EQ(Description(), kelvore::kTaskRows[2].description);
  window.CloseWindow();
  EXPECT_EQ(LastTaskRow, 2);
  FCKelvoreWindow again(&ui);
  again.CreateWindowControls();
  again.OnInit();
  EXPECT_EQ(static_cast<FCCtrlListBox*>(again.FindControl(102))->GetSelectedItem(), 2);
  uint32_t flags = 0;
  EXPECT_EQ(KelvoreInit(&flags), 1);
  EXPECT_EQ(LastTaskRow, kFirstTaskRow);
}

// The document's allotments with words besides the width, and one longer than any the presets
// name.
std::string WithOwnAllotments(std::string document) {
  const std::string from = "allotment 1024 width=60\nallotment 2048 width=90\n";
  document.replace(document.find(from), from.size(),
                   "allotment 1024 width=60 +2=5 +10=9\nallotment 2048 width=90\nallotment 12288 width=500 +4=7\n");
  return document;
}

// A refused write anywhere fails the run: the edit block is cancelled and the document, its
// allotments among it, stays byte for byte.
struct KelvoreRefusal {
  const char* name;
  int32_t row;
  bool asDefault;
  bool fixedBarlines;
  testhost::RecordCall call;
  uint32_t tag;
};

const KelvoreRefusal kKelvoreRefusals[] = {
    {"table allotments", 0, false, false, testhost::RecordCall::kSave, testhost::Tag("otDA")},
    // The table's allotments go again when the document's own come back.
    {"table allotment put back", 0, false, false, testhost::RecordCall::kDelete, testhost::Tag("otDA")},
    {"allotment delete", 3, true, false, testhost::RecordCall::kDelete, testhost::Tag("otDA")},
    {"spacing preferences", 7, true, false, testhost::RecordCall::kSave, testhost::Tag("ot94")},
    {"measure widths put back", 1, false, true, testhost::RecordCall::kSave, testhost::Tag("SOMS")},
};

TEST_F(KelvorePresets, ARefusedWriteLeavesTheDocumentAsItWas) {
  const std::string before = WithOwnAllotments(kKelvoreBefore);
  for (const KelvoreRefusal& refusal : kKelvoreRefusals) {
    SCOPED_TRACE(refusal.name);
    ASSERT_TRUE(DocumentLoads(before));
    testhost::RefuseRecordCall(refusal.call, refusal.tag);
    FCKelvoreBlockHandler handler(window.GetTaskInfos()->GetItemAt(refusal.row), &ui, refusal.fixedBarlines,
                                  refusal.asDefault);
    const FCString name("Kelvore");
    EXPECT_FALSE(RunInEditBlock(&handler, &name));
    EXPECT_TRUE(handler.WasRefused());
    EXPECT_EQ(testhost::CancelledEditBlocks(), 1);
    EXPECT_TRUE(DocumentIs(before));
    testhost::Reset();
    FXBindingResetForTests(&testhost::Lookup);
  }
}

#ifndef _WIN32
TEST_F(KelvorePresets, TheWindowTellsOfARefusedWrite) {
  testhost::RefuseRecordCall(testhost::RecordCall::kSave, testhost::Tag("otDA"));
  Choose(0);
  const int beeps = BeepCount();
  window.Apply(false);
  EXPECT_TRUE(ShowedOnly(u"QV Kelvore"));
  EXPECT_EQ(BeepCount(), beeps + 1);
  EXPECT_TRUE(DocumentIs(kKelvoreBefore));
}
#endif

TEST_F(KelvorePresets, UnknownPresetsInstallNothing) {
  FCKelvoreTaskInfo unknown(10, "Unknown", "");
  FCKelvoreBlockHandler handler(&unknown, &ui, false, true);
  EXPECT_FALSE(handler.InstallTask());
  FCKelvoreTaskInfo own(1, "Own", "");
  own.SetBuiltIn(false);
  FCKelvoreBlockHandler ownHandler(&own, &ui, false, true);
  EXPECT_TRUE(ownHandler.InstallTask());
  EXPECT_TRUE(DocumentIs(kKelvoreBefore));
  FCString listText;
  listText.SetString(own.GetListText());
  EXPECT_EQ(std::string(listText.GetUTF8()), "\xE2\x9C\x8E" "Own") << "a pencil before a preset of the user's";
}

// Duration 0 first, then every longer one, however long.
TEST_F(KelvorePresets, TheAllotmentWalkReadsEveryDuration) {
  ASSERT_TRUE(DocumentLoads("measure 1\nallotment 96 width=10\nallotment 8193 width=20\nallotment 12288 width=30\n"
                            "allotment 65533 width=40\n"));
  FCAllotments allotments;
  EXPECT_EQ(allotments.LoadAll(), 4);
  FCAllotment zero;
  zero.SetWidth(72);
  ASSERT_TRUE(zero.SaveAs(0));
  ASSERT_EQ(allotments.LoadAll(), 5);
  EXPECT_EQ(allotments.GetItemAt(0)->GetDuration(), 0);
  EXPECT_EQ(allotments.GetItemAt(0)->GetWidth(), 72);
  EXPECT_EQ(allotments.GetItemAt(3)->GetDuration(), 12288);
  EXPECT_EQ(allotments.GetItemAt(4)->GetDuration(), 65533);
  EXPECT_EQ(allotments.GetItemAt(4)->GetWidth(), 40);
}

// An allotment preset replaces every allotment of the document, and Apply Spacing puts every one
// back with all its words.
TEST_F(KelvorePresets, PresetsReplaceAndRestoreEveryAllotment) {
  const std::string before = WithOwnAllotments(kKelvoreBefore);
  ASSERT_TRUE(DocumentLoads(before));
  Choose(0);
  window.Apply(true);
  FCAllotments allotments;
  ASSERT_EQ(allotments.LoadAll(), 21);
  EXPECT_EQ(allotments.GetItemAt(20)->GetDuration(), 4096);
  EXPECT_EQ(GetRecordWord(static_cast<uint8_t*>(allotments.GetItemAt(14)->GetDataPtr()), 2), 0);

  ASSERT_TRUE(DocumentLoads(before));
  window.Apply(false);
  EXPECT_EQ(testhost::EndedEditBlocks(), 2);
  EXPECT_TRUE(DocumentIs(WithOwnAllotments(KelvoreDocument(239, 384))));
}

// A scaling preset clears the word after the reference duration; an allotment preset leaves it.
TEST_F(KelvorePresets, ScalingClearsTheWordAfterTheReferenceDuration) {
  std::string before = kKelvoreBefore;
  const std::string from = "maxwidth=1440\n";
  before.replace(before.find(from), from.size(), "maxwidth=1440 +16=5\n");
  for (const auto& [row, word] : {std::pair{5, 0}, std::pair{0, 5}}) {
    ASSERT_TRUE(DocumentLoads(before));
    Choose(row);
    window.Apply(true);
    FCMusicSpacingPrefs prefs;
    ASSERT_TRUE(prefs.LoadPrefs(1));
    EXPECT_EQ(GetRecordWord(static_cast<uint8_t*>(prefs.GetDataPtr()), 16), word) << "row " << row;
  }
}

// Runs without an edit block, which nothing undoes, over the rows and buttons given.
struct KelvoreUnblockedRun {
  const char* name;
  int32_t row;
  bool asDefault;
  bool fixedBarlines;
};

const KelvoreUnblockedRun kKelvoreUnblockedRuns[] = {
    {"table applied", 0, false, false},
    {"scaling applied, fixed barlines", 5, false, true},
    {"table as default", 3, true, false},
    {"scaling as default", 7, true, false},
};

// Without an edit block a refused write, wherever it comes, makes the run put the document's
// spacing back itself (a second time after the respace): the document ends as it was, and the
// user is told so, or as a run the host took every write of leaves it.
TEST_F(KelvorePresets, WithoutAnEditBlockARefusedWriteIsPutRight) {
  const std::string before = WithOwnAllotments(kKelvoreBefore);
  for (const KelvoreUnblockedRun& run : kKelvoreUnblockedRuns) {
    SCOPED_TRACE(run.name);
    auto runOnce = [&](int refused, FCString* message) {
      testhost::Reset();
      EXPECT_TRUE(DocumentLoads(before));
      testhost::SetRefuseEditBlocks(true);
      RefuseWrite(refused);
      FCKelvoreBlockHandler handler(window.GetTaskInfos()->GetItemAt(run.row), &ui, run.fixedBarlines,
                                    run.asDefault);
      const FCString name("Kelvore");
      const bool done = RunInEditBlock(&handler, &name);
      handler.GetRefusalMessage(message);
      return done;
    };
    FCString message;
    ASSERT_TRUE(runOnce(0, &message));
    const std::string plain = testhost::WriteDocument();
    const int writes = WritesMade();
    ASSERT_GT(writes, 0);
    for (int refused = 1; refused <= writes; ++refused) {
      SCOPED_TRACE("refused write " + std::to_string(refused) + " of " + std::to_string(writes));
      if (runOnce(refused, &message)) {
        EXPECT_TRUE(DocumentIs(plain));
      } else {
        EXPECT_TRUE(DocumentIs(before));
        EXPECT_EQ(std::string(message.GetCStr()),
                  "The note spacing could not be applied: the document did not accept a change. The host had "
                  "opened no edit block to undo the run.\nThe document is as it was.");
      }
    }
  }
}

// When the host goes on refusing, the user is told exactly what stays changed.
TEST_F(KelvorePresets, WithoutAnEditBlockTheUserIsToldWhatStaysChanged) {
  const struct {
    int32_t row;
    bool asDefault;
    bool fixedBarlines;
    testhost::RecordCall call;
    uint32_t tag;
    const char* left;
  } cases[] = {
      // The table's allotments are saved; the document's longest cannot make room for them,
      // nor can they make room for the document's own again.
      {0, false, false, testhost::RecordCall::kDelete, testhost::Tag("otDA"), "the allotments"},
      {0, true, false, testhost::RecordCall::kDelete, testhost::Tag("otDA"), "the allotments"},
      {1, false, true, testhost::RecordCall::kSave, testhost::Tag("SOMS"),
       "the selected music, respaced by the preset; the widths of measures 2, 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    ASSERT_TRUE(DocumentLoads(WithOwnAllotments(kKelvoreBefore)));
    testhost::SetRefuseEditBlocks(true);
    testhost::RefuseRecordCall(c.call, c.tag);
    FCKelvoreBlockHandler handler(window.GetTaskInfos()->GetItemAt(c.row), &ui, c.fixedBarlines, c.asDefault);
    const FCString name("Kelvore");
    EXPECT_FALSE(RunInEditBlock(&handler, &name));
    FCString message;
    handler.GetRefusalMessage(&message);
    EXPECT_EQ(std::string(message.GetCStr()),
              std::string("The note spacing could not be applied: the document did not accept a change. The host "
                          "had opened no edit block to undo the run.\nWhat stays changed: ") +
                  c.left + ".");
    testhost::Reset();
    FXBindingResetForTests(&testhost::Lookup);
  }
}

}  // namespace
