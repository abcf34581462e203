// Transform to Contents: the beat unit the beaming suggests, and the handler's option checks.
#include <gtest/gtest.h>

#include <vector>

#include "cadrillosettings.h"
#include "contentstasks.h"
#include "fcbeambeatinfo.h"
#include "fccontentsblockhandler.h"
#include "fcctrlcheckbox.h"
#include "fcui.h"
#include "hostfixture.h"
#ifndef _WIN32
#include "qvplatform.h"
#endif

namespace {

using ContentsAnalysis = HostTest;

// One beam-group entry for NewList; its flags go to FCBeamBeatInfoElement unchanged, so only the
// flags and the start position tell entries apart.
struct Element {
  uint16_t flags;
  int32_t start;
};

// Builds each list with new. The tests pass every list to an FCBeamBeatInfos through Add and never
// free it themselves.
FCBeamBeatInfo* NewList(const std::vector<Element>& elements) {
  auto* list = new FCBeamBeatInfo;
  for (const Element& e : elements) list->Add(new FCBeamBeatInfoElement(e.flags, e.start));
  return list;
}

// The same spacing can give different units. Starts 2048 apart give 2048 only while half notes are
// allowed, otherwise 1024. A spacing of 64 gives 64, but 32 gives 0.
TEST_F(ContentsAnalysis, GroupStartsGiveTheLongestUnitThatFitsThem) {
  const struct {
    std::vector<int32_t> starts;
    bool halfNotes;
    int32_t unit;
  } cases[] = {
      {{0, 1536, 3072}, false, 1536},        {{0, 1024, 2048, 3072}, false, 1024},
      {{0, 2048, 4096}, true, 2048},         {{0, 2048, 4096}, false, 1024},
      {{0, 3072, 6144}, true, 3072},         {{0, 768, 1536, 2304}, false, 768},
      {{0, 64, 128}, false, 64},             {{0, 96, 192}, false, 96},
      {{0, 32, 64}, false, 0},
  };
  for (const auto& c : cases) {
    // This is a global option, so every case sets it before FindBeatUnit reads it.
    gCadrilloOptions.contentsCreateAllowHalfNotes = c.halfNotes;
    FCBeamBeatInfo list;
    // Every element has the same flags, so only the spacing of the starts differs between cases.
    for (const int32_t start : c.starts) list.Add(new FCBeamBeatInfoElement(0x100, start));
    // On failure this prints the second start, which is the spacing of the case.
    EXPECT_EQ(FindBeatUnit(&list), c.unit) << c.starts[1] << (c.halfNotes ? " with half notes" : "");
  }
  // Resets the global option the loop changed, so later tests start from the settings defaults.
  InitSettings();
}

// Starts off the 32nd-note grid, where another layer's beam goes on, or of a rest (unless
// rests count) are no beat starts; the end of the measure is one.
TEST_F(ContentsAnalysis, OnlyClearGroupStartsCount) {
  FCBeamBeatInfos lists;
  lists.Add(NewList({{0x100, 0}, {0x100, 1536}, {0x101, 2048}, {0x100, 2560}, {0x100, 100}}));
  lists.Add(NewList({{0x100, 0}, {0, 2560}}));
  FCBeamBeatInfo merged;
  MergeBeamGroupStarts(&lists, &merged);
  std::vector<int32_t> starts;
  for (int32_t i = 0; i < merged.GetCount(); ++i) starts.push_back(merged.GetItemAt(i)->GetStart());
  EXPECT_EQ(starts, (std::vector<int32_t>{0, 1536}));
  // Only 0 and 1536 survive, and the measure end is 3072, so both gaps are 1536.
  EXPECT_EQ(AnalyzeBeatUnit(&lists, 3072), 1536);

  gCadrilloOptions.contentsCreateAnalyzeRests = true;
  // Counting the rest adds 2048: the gaps 1536, 512 and 1024 leave 512 as the unit.
  EXPECT_EQ(AnalyzeBeatUnit(&lists, 3072), 512) << "the rest at 2048 counts";
  InitSettings();

  FCBeamBeatInfos one;
  one.Add(NewList({{0x100, 0}, {0, 512}}));
  // With only one start before the measure end, the result is 0.
  EXPECT_EQ(AnalyzeBeatUnit(&one, 3072), 0) << "one group says nothing";
}

// Worked pairs: 2560 gives 512, 2304 gives 768 and 3072 gives 1024. 100 and 0 both give 0.
TEST_F(ContentsAnalysis, ContentsBeatUnitsOfDurations) {
  const int32_t durations[] = {3072, 1536, 2560, 2304, 100, 0};
  const int32_t units[] = {1024, 1536, 512, 768, 0, 0};
  for (size_t i = 0; i < std::size(durations); ++i) EXPECT_EQ(GetContentsBeatUnit(durations[i]), units[i]) << durations[i];
}

#ifndef _WIN32
TEST_F(ContentsAnalysis, HandlerChecksFollowTheirOptions) {
  FCCtrlCheckbox check106(106), check107(107), check108(108);
  FCMeterTaskControls controls;
  controls.check106 = &check106;
  controls.check107 = &check107;
  controls.check108 = &check108;
  FCUI ui(nullptr);

  FCContentsBlockHandler create(1201, &ui, controls);
  check107.SetCheck(0);
  create.UpdateControlStates();
  EXPECT_FALSE(check108.IsEnabled()) << "Analyze Rests without Analyze Beaming";
  check107.SetCheck(1);
  create.UpdateControlStates();
  EXPECT_TRUE(check108.IsEnabled());

  // Clears earlier boxes so that the count of one below belongs to the refusal of resize alone.
  qvplatform::ClearMessageBoxes();
  FCContentsBlockHandler resize(1205, &ui, controls);
  check106.SetCheck(0);
  check107.SetCheck(0);
  // With 106 and 107 both unchecked, task 1201 still validates, but 1205 refuses and shows a box.
  EXPECT_TRUE(create.Validate());
  EXPECT_FALSE(resize.Validate());
  ASSERT_EQ(qvplatform::MessageBoxes().size(), 1u);
  EXPECT_EQ(qvplatform::MessageBoxes()[0].caption, u"No user options");
  check107.SetCheck(1);
  EXPECT_TRUE(resize.Validate());
  qvplatform::ClearMessageBoxes();
}
#endif

}  // namespace
