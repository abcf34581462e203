// The category sorter over documents: custom categories in name order around the built-in ones,
// definitions following their category's content, and a refused save that changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents.h"
#include "fcui.h"
#include "fcyarrindsorter.h"
#include "hostfixture.h"
#include "testhost/records.h"
#include "yarrindcommand.h"
#ifndef _WIN32
#include "qvplatform.h"
#endif

namespace {

class YarrindSorter : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
#ifndef _WIN32
    qvplatform::ClearMessageBoxes();
#endif
  }
#ifndef _WIN32
  void TearDown() override {
    qvplatform::SetMessageBoxHandler(nullptr);
    HostTest::TearDown();
  }
#endif

  bool Sort() {
    FCUI ui(nullptr);
    FCYarrindSorter sorter(&ui);
    return sorter.Run();
  }
};

// The definitions of both kinds follow a chain of moves (2 -> 3 -> 5 -> 2) exactly once;
// built-in categories and their definitions stay.
constexpr const char* kMixed = R"(category 1 "Dynamics"
category 2 "Zeta" custom +278=7
category 3 "alpha" custom
category 4 "Tempo Marks"
category 5 "Beta" custom

textexpression 1 "p" category=2
textexpression 2 "Allegro" category=5
textexpression 3 "rit." category=4
textexpression 4 "mf" category=1
textexpression 5 "dolce" category=3

shapeexpression 1 category=3
shapeexpression 2 size=48 category=2
)";

TEST_F(YarrindSorter, CustomCategoriesTakeNameOrderAndTheirDefinitionsFollow) {
  ASSERT_TRUE(DocumentLoads(kMixed));
  EXPECT_TRUE(Sort());
  EXPECT_TRUE(DocumentIs(R"(category 1 "Dynamics"
category 2 "Beta" custom
category 3 "Zeta" custom +278=7
category 4 "Tempo Marks"
category 5 "alpha" custom

textexpression 1 "p" category=3
textexpression 2 "Allegro" category=2
textexpression 3 "rit." category=4
textexpression 4 "mf" category=1
textexpression 5 "dolce" category=5

shapeexpression 1 category=5
shapeexpression 2 size=48 category=3
)"));
}

// Names compare byte by byte, case-sensitive: upper case before lower case, digits by
// character, not by value. Equal names are not ordered among themselves: the exchange sort
// leaves B, B, A as A and the two Bs reversed.
TEST_F(YarrindSorter, NamesSortByTheirBytes) {
  // Each category line after its number, in number order.
  struct Case {
    std::vector<const char*> before;
    std::vector<const char*> after;
  };
  const Case cases[] = {
      {{R"("B" custom)", R"("a" custom)", R"("A" custom)"}, {R"("A" custom)", R"("B" custom)", R"("a" custom)"}},
      {{R"("Part 2" custom)", R"("Part 10" custom)", R"("Part 1" custom)", R"("1st" custom)"},
       {R"("1st" custom)", R"("Part 1" custom)", R"("Part 10" custom)", R"("Part 2" custom)"}},
      {{R"("B" custom +278=1)", R"("B" custom +278=2)", R"("A" custom)"},
       {R"("A" custom)", R"("B" custom +278=2)", R"("B" custom +278=1)"}},
      {{R"("abc" custom)", R"("ab" custom)", R"("" custom)"}, {R"("" custom)", R"("ab" custom)", R"("abc" custom)"}},
      {{R"("Zeta")", R"("Alpha")"}, {R"("Zeta")", R"("Alpha")"}},
  };
  for (const Case& c : cases) {
    std::string before;
    std::string after;
    for (size_t i = 0; i < c.before.size(); ++i) {
      before += "category " + std::to_string(i + 1) + " " + c.before[i] + "\n";
      after += "category " + std::to_string(i + 1) + " " + c.after[i] + "\n";
    }
    ASSERT_TRUE(DocumentLoads(before));
    EXPECT_TRUE(Sort());
    EXPECT_TRUE(DocumentIs(after)) << before;
  }
}

TEST_F(YarrindSorter, OnlyBuiltInCategoriesStayAsTheyAre) {
  const char* document = R"(category 1 "Dynamics"
category 2 "Expressive Text"

textexpression 1 "mf" category=2
)";
  ASSERT_TRUE(DocumentLoads(document));
  EXPECT_TRUE(Sort());
  EXPECT_TRUE(DocumentIs(document));
}

#ifndef _WIN32
constexpr uint32_t kCategoryTag = 0x534F4D43;  // 'SOMC'

// The host refuses the save of the n-th category record (from 1); every other call goes through.
int gRefusedCategorySave = 0;
int gCategorySaves = 0;

int16_t RefusingSaveEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version) {
  using Save = int16_t (*)(uint32_t, void*, void*, uint32_t, uint32_t);
  if (tag == kCategoryTag && ++gCategorySaves == gRefusedCategorySave) return 0;
  return reinterpret_cast<Save>(testhost::Lookup("FX_SaveEData"))(tag, key, data, size, version);
}

void* RefusingLookup(const char* name) {
  if (std::string(name) == "FX_SaveEData") return reinterpret_cast<void*>(&RefusingSaveEData);
  return testhost::Lookup(name);
}

// There is no edit block to undo a half-done sort: when a category cannot be saved, the ones
// saved before it get their content back, no definition is re-pointed, and the user is told.
TEST_F(YarrindSorter, ARefusedCategorySaveLeavesTheDocumentAsItWas) {
  for (int refused : {1, 2, 3}) {
    SCOPED_TRACE("refused save " + std::to_string(refused));
    testhost::Reset();
    qvplatform::ClearMessageBoxes();
    FXBindingResetForTests(&RefusingLookup);
    gRefusedCategorySave = refused;
    gCategorySaves = 0;
    ASSERT_TRUE(DocumentLoads(kMixed));
    const testhost::RecordSnapshot before = testhost::SnapshotRecords();
    EXPECT_FALSE(Sort());
    EXPECT_TRUE(testhost::SnapshotRecords() == before) << "the document changed";
    EXPECT_TRUE(DocumentIs(kMixed));
    ASSERT_EQ(qvplatform::MessageBoxes().size(), 1u);
    const std::u16string failed = refused == 1 ? u"Category 2 " : refused == 2 ? u"Category 3 " : u"Category 5 ";
    EXPECT_EQ(qvplatform::MessageBoxes()[0].text.rfind(failed, 0), 0u);
    EXPECT_EQ(qvplatform::MessageBoxes()[0].caption, u"Yarrind");
  }
}

// A question below host 0x12020000 only; No leaves everything as it was.
TEST_F(YarrindSorter, TheWarningOnOlderHosts) {
  const std::u16string question =
      u"This plug-in will sort the custom categories alphabetically.\n\nHOWEVER, it will NOT sort the Score Lists "
      u"for the categories! So, if you have any Score Lists attached to your custom categories, you need to MANUALLY "
      u"reconnect the Score Lists to the categories after the sorting.\n\nContinue?";
  struct Case {
    uint32_t host;
    int answer;
    int32_t result;
    size_t boxes;
    bool sorted;
  };
  const Case cases[] = {
      {0x12010000, IDNO, 0, 1, false},
      {0x12010000, IDYES, 1, 1, true},
      {0x12020000, IDNO, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    qvplatform::ClearMessageBoxes();
    qvplatform::SetMessageBoxHandler([&](const qvplatform::MessageBoxCall&) { return c.answer; });
    gHostVersion = c.host;
    ASSERT_TRUE(DocumentLoads(R"(category 1 "b" custom
category 2 "a" custom
)"));
    EXPECT_EQ(RunYarrindCommand(nullptr), c.result);
    ASSERT_EQ(qvplatform::MessageBoxes().size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(qvplatform::MessageBoxes()[0].caption, u"Yarrind WARNING");
      EXPECT_EQ(qvplatform::MessageBoxes()[0].text, question);
      EXPECT_EQ(qvplatform::MessageBoxes()[0].style & MB_YESNO, static_cast<UINT>(MB_YESNO));
    }
    EXPECT_TRUE(DocumentIs(c.sorted ? "category 1 \"a\" custom\ncategory 2 \"b\" custom\n"
                                    : "category 1 \"b\" custom\ncategory 2 \"a\" custom\n"));
  }
}
#endif

}  // namespace
