// Custom smart line definitions in both host layouts with their texts, and time signatures
// compared group by group.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "documents.h"
#include "fccustomsmartlinedef.h"
#include "fcmeasure.h"
#include "fcbytes.h"
#include "fcstring.h"
#include "fctimesignature.h"
#include "hostfixture.h"
#include "testhost/records.h"
#include "testhost/texts.h"

namespace {

using testhost::Tag;

struct LineLayout {
  // host is the version given to the library and the test host, tag the record tag expected, and
  // firstText the byte offset of the first text number in the record.
  uint32_t host;
  uint32_t tag;
  size_t firstText;
};

class CustomLines : public HostTest, public ::testing::WithParamInterface<LineLayout> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The global version and the test host's version are set together, so both read and write the
    // same layout.
    gHostVersion = GetParam().host;
    testhost::SetHostVersion(GetParam().host);
  }
};

INSTANTIATE_TEST_SUITE_P(Layouts, CustomLines,
                         ::testing::Values(LineLayout{0x11000000, Tag("SOls"), 30}, LineLayout{0x10000000, 0x4F066C73, 28}));

constexpr char kLines[] = R"lines(customline 1 start="rit." end="a tempo"
customline 2 continued=7:"(rit.)" +0=5
)lines";

// Gives "(null)" when the line has no text for that index.
std::string TextOf(FCCustomSmartLineDef& line, int which) {
  std::unique_ptr<FCString> text(line.CreateTextString(which));
  return text ? text->GetCStr() : "(null)";
}

TEST_P(CustomLines, ReadsItsTextsAndSavesItsRecordBack) {
  ASSERT_TRUE(DocumentLoads(kLines));
  FCCustomSmartLineDef line;
  ASSERT_TRUE(line.LoadItem(1));
  EXPECT_EQ(line.GetEDataTag(), GetParam().tag);
  // Indices 0 and 2 name texts 1 and 2; 1, 4, 5 and -1 name none and give no string.
  for (const auto& [which, number, text] : {std::tuple{0, 1, "rit."}, std::tuple{1, 0, "(null)"}, std::tuple{2, 2, "a tempo"},
                                            std::tuple{4, 0, "(null)"}, std::tuple{5, 0, "(null)"}, std::tuple{-1, 0, "(null)"}}) {
    EXPECT_EQ(line.GetTextNumber(which), number) << which;
    EXPECT_EQ(TextOf(line, which), text) << which;
  }
  const auto* record = static_cast<const uint8_t*>(line.GetDataPtr());
  // Text number 2 lies 4 bytes past this layout's first text field.
  EXPECT_EQ(GetRecordWord(record, GetParam().firstText + 4), 2) << "text 2 in this layout's place";

  // A copy saved under another number, without its text: the record comes back in this
  // layout.
  FCCustomSmartLineDef second;
  ASSERT_TRUE(second.LoadItem(2));
  EXPECT_EQ(TextOf(second, 1), "(rit.)");
  FCCustomSmartLineDef copy;
  copy.CopyDataFrom(&second);
  copy.SetTextNumber(1, 0);
  ASSERT_TRUE(copy.SaveAs(3));
  EXPECT_TRUE(DocumentIs(std::string(kLines) + "customline 3 +0=5\n"));
}

// A text another line names stays with that line.
TEST_P(CustomLines, DeepDeleteTakesTheTextsWithIt) {
  ASSERT_TRUE(DocumentLoads(kLines));
  FCCustomSmartLineDef line;
  ASSERT_TRUE(line.LoadItem(1));
  EXPECT_TRUE(line.DeepDelete());
  EXPECT_TRUE(DocumentIs("customline 2 continued=7:\"(rit.)\" +0=5\n"));
  ASSERT_TRUE(line.LoadItem(2));
  ASSERT_TRUE(line.SaveAs(3));
  EXPECT_TRUE(line.DeepDelete());
  EXPECT_EQ(testhost::GetRawText(Tag("txss"), 7, GetParam().host >= 0x11000000), u"(rit.)") << "line 2 names it";
  ASSERT_TRUE(line.LoadItem(2));
  EXPECT_TRUE(line.DeepDelete());
  EXPECT_TRUE(DocumentIs(""));
}

TEST_P(CustomLines, ARefusedDeleteKeepsTheTexts) {
  ASSERT_TRUE(DocumentLoads(kLines));
  FCCustomSmartLineDef line;
  ASSERT_TRUE(line.LoadItem(1));
  testhost::RefuseRecordCall(testhost::RecordCall::kDelete, GetParam().tag);
  // With the line's own delete refused, the document keeps both lines and their texts.
  EXPECT_FALSE(line.DeepDelete());
  EXPECT_TRUE(DocumentIs(kLines));

  // A refused delete of a text fails the delete.
  testhost::Reset();
  // Reset clears the host, so the lookup and the version are set again before loading.
  FXBindingResetForTests(&testhost::Lookup);
  testhost::SetHostVersion(GetParam().host);
  ASSERT_TRUE(DocumentLoads(kLines));
  ASSERT_TRUE(line.LoadItem(1));
  testhost::RefuseRecordCall(testhost::RecordCall::kDelete, Tag("txss"));
  // Refusing the texts' deletes fails the whole delete.
  EXPECT_FALSE(line.DeepDelete());
}

// Each text number a line names is taken as the next one, and written back so.
TEST_P(CustomLines, LinesNumberTheirTexts) {
  const std::string text = "customline 4 start=\"a\" end=5:\"b\" centre=\"c\"\ncustomline 5 continued=\"d\"\n";
  ASSERT_TRUE(DocumentLoads(text));
  // Written back, the document is the same text after a leading newline.
  EXPECT_EQ(testhost::WriteDocument(), "\n" + text);
  EXPECT_EQ(testhost::GetRawText(Tag("txss"), 6, GetParam().host >= 0x11000000), u"c");
  EXPECT_EQ(testhost::GetRawText(Tag("txss"), 7, GetParam().host >= 0x11000000), u"d");
}

// time signature (as a measure line gives it) a, b, whether they are identical
struct SignaturePair {
  const char* a;
  const char* b;
  bool identical;
};

class Signatures : public HostTest, public ::testing::WithParamInterface<SignaturePair> {};

TEST_P(Signatures, AreComparedGroupByGroup) {
  const SignaturePair& p = GetParam();
  // Both signatures come from one document as measures 1 and 2.
  ASSERT_TRUE(DocumentLoads(std::string("measure 1 time ") + p.a + "\nmeasure 2 time " + p.b + "\n"));
  FCMeasure one, two;
  ASSERT_TRUE(one.LoadItem(1));
  ASSERT_TRUE(two.LoadItem(2));
  // Checked in both directions, the answer must match.
  EXPECT_EQ(one.GetTimeSignature()->IsIdentical(two.GetTimeSignature()), p.identical) << p.a << " and " << p.b;
  EXPECT_EQ(two.GetTimeSignature()->IsIdentical(one.GetTimeSignature()), p.identical) << p.b << " and " << p.a;
  EXPECT_FALSE(one.GetTimeSignature()->IsIdentical(nullptr));
}

INSTANTIATE_TEST_SUITE_P(Pairs, Signatures,
                         ::testing::Values(SignaturePair{"4/4", "4/4", true}, SignaturePair{"3/4", "6/8", false},
                                           SignaturePair{"3/4", "3/8", false}, SignaturePair{"2+3/8", "2+3/8", true},
                                           SignaturePair{"2+3/8", "3+2/8", false}, SignaturePair{"2+3/8", "5/8", false},
                                           SignaturePair{"2+3/8", "2+3+1/8", false},
                                           SignaturePair{"2/4+3/8", "2/4+3/8", true},
                                           SignaturePair{"2/4+3/8", "2/8+3/8", false},
                                           SignaturePair{"3/8+2/8", "3+2/8", false}));

TEST_F(Signatures, GroupsCountTheirEntries) {
  ASSERT_TRUE(DocumentLoads("measure 1 time 3+2+2/8+1/4\n"));
  FCMeasure measure;
  ASSERT_TRUE(measure.LoadItem(1));
  std::unique_ptr<FCCompositeTimeSigTop> top(measure.GetTimeSignature()->CreateCompositeTop());
  std::unique_ptr<FCCompositeTimeSigBottom> bottom(measure.GetTimeSignature()->CreateCompositeBottom());
  // "3+2+2/8+1/4" makes two top groups, with 3 entries and 1; group 2 does not exist and counts 0.
  EXPECT_EQ(top->GetGroupElementCount(0), 3);
  EXPECT_EQ(top->GetGroupElementCount(1), 1);
  EXPECT_EQ(top->GetGroupElementCount(2), 0);
  // Each bottom group has one entry, 8 and 4.
  EXPECT_EQ(bottom->GetGroupElementCount(0), 1);
  EXPECT_EQ(bottom->GetGroupElementCount(1), 1);
  FCCompositeTimeSigTop empty;
  EXPECT_EQ(empty.GetGroupElementCount(0), 0);
}

}  // namespace
