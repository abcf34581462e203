// The articulation engine under the "Beamed Groups" articulations task: which definitions count
// as which type, merging into combined symbols, keeping or replacing what the notes carry, and
// finding the document's definitions again instead of making new ones.
#include <gtest/gtest.h>

#include <string>

#include "articulationengine.h"
#include "documents.h"
#include "fcarticulation.h"
#include "fcarticulationdef.h"
#include "fcbeamedgroupsblockhandler.h"
#include "fcnoteentrylayer.h"
#include "hostfixture.h"
#include "morvanesettings.h"

namespace {

constexpr int16_t kStaccato = 0;
constexpr int16_t kTenuto = 1;
constexpr int16_t kAccent = 2;
constexpr int16_t kGrave = 3;

// The standard symbols and a fermata, which is none of them.
constexpr char kDefinitions[] =
    "articulation 1 '.'\n"
    "articulation 2 '-'\n"
    "articulation 3 '>'\n"
    "articulation 4 '^' alt 'v' +10=0x4000\n"
    "articulation 5 U+00F9\n"
    "articulation 6 'U'\n";

// One 4/4 staff of one measure: the cell given, all selected.
std::string Score(const std::string& cell, const std::string& definitions = kDefinitions) {
  return "measure 1 time 4/4 key C\nselect slots 1-1 m1-m1\n\n" + definitions + "\nstaff 1\n  m1: " + cell + "\n";
}

class ArticulationEngine : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
  }

  // The task over the selection with these options; "First __" with 1 articulates the first note.
  bool Run(int32_t type, int32_t placement, int32_t digit, bool keep, bool merge) {
    SetSettingInt(MorvaneSetting::BeamedGroupsArticType, type);
    SetSettingInt(MorvaneSetting::BeamedGroupsArticPlacement, placement);
    SetSettingInt(MorvaneSetting::BeamedGroupsArticStyleDigit, digit);
    SetSettingBool(MorvaneSetting::BeamedGroupsArticKeep, keep);
    SetSettingBool(MorvaneSetting::BeamedGroupsArticMerge, merge);
    FCBeamedGroupsBlockHandler handler(kArticulationsTask, nullptr, nullptr);
    return handler.Execute();
  }

  // Each entry's articulations as "above/below" characters of their definitions, entries
  // separated by "|" and articulations by ",".
  static std::string Symbols() {
    FCNoteEntryCell cell(1, 1);
    cell.Load();
    std::string text;
    for (int32_t i = 0; i < cell.GetCount(); ++i) {
      if (i) text += "|";
      FCArticulations articulations(cell.GetItemAt(i));
      articulations.LoadAll();
      for (int32_t a = 0; a < articulations.GetCount(); ++a) {
        FCArticulationDef def;
        def.LoadItem(articulations.GetItemAt(a)->GetDefinitionNumber());
        if (a) text += ",";
        text += std::to_string(def.GetCharAbove()) + "/" + std::to_string(def.GetCharBelow());
      }
    }
    return text;
  }

  static int32_t DefinitionCount() {
    FCArticulationDefs defs;
    return defs.LoadAll();
  }
};

TEST(ArticulationTypes, EachTypeCountsItsSymbolAndTheCombinedOnesWithIt) {
  // The types a main character counts as, one bit each.
  const struct {
    uint32_t character;
    unsigned types;
    bool usable;
  } cases[] = {
      {46, 0b0001, true},  {45, 0b0010, true},  {62, 0b0100, true},  {94, 0b1000, true},
      {248, 0b0011, true}, {249, 0b0101, true}, {172, 0b1001, true}, {138, 0b0110, true},
      {118, 0, false},     {60, 0, false},      {'U', 0, false},
  };
  for (const auto& c : cases) {
    FCArticulationDef def;
    def.SetMainSymbolChar(c.character);
    for (int16_t type = 0; type < 4; ++type) {
      EXPECT_EQ(IsArticulationOfType(&def, type), ((c.types >> type) & 1) != 0) << c.character << " type " << type;
    }
    EXPECT_FALSE(IsArticulationOfType(&def, 4)) << c.character;
    EXPECT_EQ(IsUsableArticulationChar(&def), c.usable) << c.character;
    def.SetOptions(FCArticulationDef::kMainIsShape);
    EXPECT_FALSE(IsArticulationOfType(&def, kStaccato)) << "a shape has no type";
  }
}

TEST_F(ArticulationEngine, MergingChangesAnArticulationIntoTheCombinedSymbol) {
  const struct {
    const char* existing;
    int16_t type;
    bool merge;
    const char* after;
  } cases[] = {
      {"'.'", kTenuto, true, "248/60"},
      {"'-'", kStaccato, true, "248/60"},
      {"'.'", kAccent, true, "249/223"},
      {"'>'", kStaccato, true, "249/223"},
      {"'.'", kGrave, true, "172/232"},
      {"4", kStaccato, true, "172/232"},
      {"'-'", kAccent, true, "138/137"},
      {"'>'", kTenuto, true, "138/137"},
      {"'-'", kGrave, true, "45/45,94/118"},
      {"'.'", kAccent, false, "46/46,62/62"},
      {"'U'", kAccent, true, "85/85,62/62"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(Score(std::string("e C4 art=") + c.existing + "  e D4  h r"))) << c.existing;
    EXPECT_TRUE(Run(c.type, 1, 1, true, c.merge)) << c.existing << " " << c.type;
    EXPECT_EQ(Symbols(), std::string(c.after) + "||") << c.existing << " " << c.type;
  }
}

TEST_F(ArticulationEngine, ANoteThatCarriesTheTypeGetsNothing) {
  const struct {
    const char* existing;
    int16_t type;
  } cases[] = {{"'.'", kStaccato}, {"5", kAccent}, {"5", kStaccato}, {"4", kGrave}};
  for (const auto& c : cases) {
    const std::string score = Score(std::string("e C4 art=") + c.existing + "  e D4 art=" + c.existing + "  h r");
    ASSERT_TRUE(DocumentLoads(score)) << c.existing;
    EXPECT_FALSE(Run(c.type, 0, 1, true, true)) << c.existing << " " << c.type;
    EXPECT_TRUE(DocumentIs(score)) << c.existing << " " << c.type;
  }
}

TEST_F(ArticulationEngine, KeepOffReplacesEveryStandardArticulationOfTheGroup) {
  // The fermata stays; the staccato, accent and combined symbols go, on every note of the
  // group, the first note of "First 1" included, and the tenuto comes on the first.
  ASSERT_TRUE(DocumentLoads(Score("e C4 art='.' art='U'  e D4 art=5 art='>'  e E4 art=4  e F4  h r")));
  EXPECT_TRUE(Run(kTenuto, 1, 1, false, true));
  EXPECT_EQ(Symbols(), "85/85,45/45||||");
}

TEST_F(ArticulationEngine, PlacementsCountTheGroupsNotes) {
  const struct {
    int32_t placement;
    int32_t digit;
    const char* after;
  } cases[] = {
      {0, 2, "46/46|46/46|46/46|46/46|"}, {1, 2, "46/46|46/46|||"}, {2, 2, "||46/46|46/46|"},
      {2, 5, "46/46|46/46|46/46|46/46|"}, {3, 1, "46/46|||46/46|"}, {3, 3, "46/46|46/46|46/46|46/46|"},
      {4, 2, "|46/46|46/46||"},           {5, 2, "||46/46|46/46|"}, {5, 9, "||46/46|46/46|"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DocumentLoads(Score("e C4  e D4  e E4  e F4  h r", "")));
    EXPECT_TRUE(Run(kStaccato, c.placement, c.digit, true, false)) << c.placement << " " << c.digit;
    EXPECT_EQ(Symbols(), c.after) << c.placement << " " << c.digit;
  }
}

TEST_F(ArticulationEngine, TheDocumentsDefinitionIsFoundAgainAndANewOneMadeOnlyOnce) {
  ASSERT_TRUE(DocumentLoads(Score("e C4  e D4  h r", "")));
  EXPECT_TRUE(Run(kAccent, 0, 1, true, false));
  EXPECT_EQ(DefinitionCount(), 1) << "one definition for both notes";
  EXPECT_TRUE(Run(kAccent, 0, 1, false, false));
  EXPECT_EQ(DefinitionCount(), 1) << "the second run finds the first run's definition";
  EXPECT_EQ(Symbols(), "62/62|62/62|");

  // A staccato the document shows otherwise (no placement, other options) is no match.
  ASSERT_TRUE(DocumentLoads(Score("e C4  e D4  h r", "articulation 1 '.'\n")));
  EXPECT_TRUE(Run(kStaccato, 0, 1, true, false));
  EXPECT_EQ(DefinitionCount(), 2);
  FCArticulationDef made;
  ASSERT_TRUE(made.LoadItem(2));
  EXPECT_EQ(made.GetFlags(), 0x021C);

  // The definition as the engine makes it, under another number after another symbol: found.
  FCArticulationDef copy;
  copy.CopyDataFrom(&made);
  ASSERT_TRUE(DocumentLoads(Score("e C4  e D4  h r", "articulation 1 'U'\n")));
  ASSERT_TRUE(copy.SaveNew());
  EXPECT_TRUE(Run(kStaccato, 0, 1, false, false));
  EXPECT_EQ(DefinitionCount(), 2);
  FCNoteEntryCell cell(1, 1);
  cell.Load();
  FCArticulations articulations(cell.GetItemAt(1));
  ASSERT_EQ(articulations.LoadAll(), 1);
  EXPECT_EQ(articulations.GetItemAt(0)->GetDefinitionNumber(), 2);
}

TEST_F(ArticulationEngine, DefinitionsWithAShapeOrAnotherSymbolAreNotTheEnginesToUse) {
  ASSERT_TRUE(DocumentLoads(Score("e C4  e D4  h r", "articulation 1 shape3\narticulation 2 'U'\n"
                                                    "articulation 3 '>' alt shape4 +10=0x4000\n")));
  ArticulationContext context;
  PrepareArticulationContext(&context);
  EXPECT_EQ(context.definitions.GetCount(), 0);
}

}  // namespace
