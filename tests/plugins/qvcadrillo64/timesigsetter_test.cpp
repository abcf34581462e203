// Time-signature patterns: good ones as the texts they expand to and the measures they write,
// refused ones with the message the user sees, and the region the texts reach.
#include "fctimesigsetter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "documents.h"
#include "fcbytes.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "fctimesignature.h"
#include "hostfixture.h"
#include "regions.h"
#include "testhost/records.h"

namespace {

using TimeSigSetter = HostTest;

// The texts are joined with single spaces. An empty list gives "", which is what the " ,, " case
// expects.
std::string Texts(const FCTimeSigSetter& setter) {
  std::string out;
  const FCStrings* texts = setter.GetTimeSignatures();
  for (int32_t i = 0; i < texts->GetCount(); ++i) out += (i ? " " : "") + std::string(texts->GetItemAt(i)->GetCStr());
  return out;
}

// Applies the pattern to measures first to last of staff 1.
bool ApplyPattern(const char* text, int16_t first, int16_t last, int32_t denominator = 4, bool compositeBeaming = false) {
  FCString pattern(text);
  FCMusicRegion region;
  SetRegionMeasures(&region, 1, 1, first, last);
  return FCTimeSigSetter(&pattern, denominator, compositeBeaming).ApplyToRegion(&region);
}

// Six measures of 4/4 with a beat of a quarter note.
const std::string kSixMeasures = "measure 1 time 4/4\nmeasure 2\nmeasure 3\nmeasure 4\nmeasure 5\nmeasure 6\n";

// Spaces and commas both separate texts, and "*n" repeats the text or group before it. Groups
// nest, as in "((2/4)*2 3/8)*2", which gives six texts. A count of zero drops its group. A "time"
// line appears only where a measure's signature differs from the one before. So after the four
// texts of "3/8 2/4*3", measure 5 still holds 4/4 but now shows "time 4/4".
TEST_F(TimeSigSetter, GoodPatternsExpandAndWriteOneTextPerMeasure) {
  const struct {
    const char* pattern;
    int32_t denominator;
    bool compositeBeaming;
    const char* texts;
    const char* measures;  // measures 1 to 6 afterwards
  } cases[] = {
      {"3/8 2/4*3", 4, false, "3/8 2/4 2/4 2/4",
       "measure 1 time 1:1536\nmeasure 2 time 2/4\nmeasure 3\nmeasure 4\nmeasure 5 time 4/4\nmeasure 6\n"},
      {"c C", 4, false, "4/4 2/2", "measure 1 time 4/4\nmeasure 2 time 2/2\nmeasure 3 time 4/4\nmeasure 4\nmeasure 5\nmeasure 6\n"},
      {"(3/4 2/4)*2 c", 4, false, "3/4 2/4 3/4 2/4 4/4",
       "measure 1 time 3/4\nmeasure 2 time 2/4\nmeasure 3 time 3/4\nmeasure 4 time 2/4\nmeasure 5 time 4/4\nmeasure 6\n"},
      {"((2/4)*2 3/8)*2", 4, false, "2/4 2/4 3/8 2/4 2/4 3/8",
       "measure 1 time 2/4\nmeasure 2\nmeasure 3 time 1:1536\nmeasure 4 time 2/4\nmeasure 5\nmeasure 6 time 1:1536\n"},
      {"(3/4)*0 2/4", 4, false, "2/4", "measure 1 time 2/4\nmeasure 2 time 4/4\nmeasure 3\nmeasure 4\nmeasure 5\nmeasure 6\n"},
      {"3/4,2/4", 4, false, "3/4 2/4",
       "measure 1 time 3/4\nmeasure 2 time 2/4\nmeasure 3 time 4/4\nmeasure 4\nmeasure 5\nmeasure 6\n"},
      {" ,, ", 4, false, "", kSixMeasures.c_str()},
      {"5 6/4 12/16", 4, false, "5 6/4 12/16",
       "measure 1 time 5/4\nmeasure 2 time 6/4\nmeasure 3 time 4:768\nmeasure 4 time 4/4\nmeasure 5\nmeasure 6\n"},
      {"6 3/", 8, false, "6 3/", "measure 1 time 2:1536\nmeasure 2 time 3/4\nmeasure 3 time 4/4\nmeasure 4\nmeasure 5\nmeasure 6\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    testhost::Reset();
    ASSERT_TRUE(DocumentLoads(kSixMeasures));
    FCString pattern(c.pattern);
    FCTimeSigSetter setter(&pattern, c.denominator, c.compositeBeaming);
    // Parse alone writes nothing. The document therefore still holds six measures of 4/4 when
    // ApplyPattern parses the same text again and writes it.
    ASSERT_TRUE(setter.Parse());
    EXPECT_EQ(Texts(setter), c.texts);
    EXPECT_TRUE(ApplyPattern(c.pattern, 1, 6, c.denominator, c.compositeBeaming));
    EXPECT_TRUE(DocumentIs(c.measures));
  }
}

// A signature as "top over bottom": composite groups joined by ",", their beat counts by "+";
// then what the measure shows instead, when it shows a display signature.
std::string Describe(int16_t number) {
  FCMeasure measure;
  if (!measure.LoadItem(static_cast<uint16_t>(number))) return "no measure";
  FCTimeSignature* time = measure.GetTimeSignature();
  std::string top = std::to_string(time->GetBeats());
  std::string bottom = std::to_string(time->GetBeatDuration());
  if (time->GetCompositeTop()) {
    FCCompositeTimeSigTop* groups = time->CreateCompositeTop();
    top.clear();
    for (int32_t i = 0; i < groups->GetPackedCount(); ++i) {
      top += std::string(i == 0 ? "" : groups->IsPackedGroupStart(i) ? "," : "+") + std::to_string(groups->GetPackedValue(i));
    }
    delete groups;
  }
  if (time->GetCompositeBottom()) {
    FCCompositeTimeSigBottom* groups = time->CreateCompositeBottom();
    bottom.clear();
    for (int32_t i = 0; i < groups->GetPackedCount(); ++i) bottom += (i ? "," : "") + std::to_string(groups->GetPackedValue(i));
    delete groups;
  }
  std::string out = top + " over " + bottom;
  const testhost::RecordBytes record = *testhost::GetRecord(testhost::Tag("SOMS"), {number});
  // The word at offset 20 of the measure's record is tested for bit 0x4. Only then are the words
  // at 16 and 18 added as the shown signature.
  if (GetRecordWord(record.data(), 20) & 0x4) {
    out += " shown " + std::to_string(GetRecordWord(record.data(), 16)) + " over " + std::to_string(GetRecordWord(record.data(), 18));
  }
  return out;
}

TEST_F(TimeSigSetter, CompositeTextsBuildGroupsAndShowTheirSimpleEquivalent) {
  for (const bool compositeBeaming : {false, true}) {
    SCOPED_TRACE(compositeBeaming);
    testhost::Reset();
    // Measures 1 and 5 are loaded with their display words already set. Without composite beaming,
    // every shown part below is empty, so the run clears those words on both measures. With
    // composite beaming, measure 5 still ends with none, because its new signature, 3/4, is not
    // composite.
    ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 +20=0x4 +16=4 +18=1024\nmeasure 2\nmeasure 3\nmeasure 4\nmeasure 5 time 4/4 +20=0x4 +16=4 +18=1024\n"));
    EXPECT_TRUE(ApplyPattern("3+2/8 3+3/8 2/4+3/8 2+3 3/4", 1, 5, 4, compositeBeaming));
    // 3+3/8 is compound: its beats are dotted quarters.
    const char* const plain[] = {"3+2 over 512", "1+1 over 1536", "2,1 over 1024,1536", "2+3 over 1024", "3 over 1024"};
    // With composite beaming on, each composite measure shows a top equal to the sum of its beat
    // counts: 3+2 gives 5, 3+3 gives 6 and 2+3 gives 5.
    const char* const shown[] = {" shown 5 over 512", " shown 6 over 512", " shown 7 over 512", " shown 5 over 1024", ""};
    for (int16_t m = 1; m <= 5; ++m) {
      EXPECT_EQ(Describe(m), plain[m - 1] + std::string(compositeBeaming ? shown[m - 1] : "")) << m;
    }
  }
}

// Every refused pattern fails Parse with its message and fails ApplyPattern. The record snapshot
// shows that not a single record was written before the refusal.
TEST_F(TimeSigSetter, RefusedPatternsNameTheirFaultAndLeaveTheMeasures) {
  const struct {
    const char* pattern;
    const char* message;
  } cases[] = {
      {"", "The time signature pattern string is empty."},
      {" \t\r\n ", "The time signature pattern string is empty."},
      {"3/4;2/4", "Unknown character found in pattern."},
      {"3/4\t2/4", "Unknown character found in pattern."},
      {"(3/4", "Unbalanced parentheses: Missing end."},
      {"3/4)", "Unbalanced parentheses: Missing start."},
      {"*2 3/4", "A time signature pattern can't start with '*'."},
      {"3/4*", "Pattern ends with '*'."},
      {"3/4**2", "No number appears after '*' in pattern."},
      {"3/4*c", "No number appears after '*' in pattern."},
      {"(*2)", "Illegal syntax before '*' in pattern."},
      {"3/4/2", "Multiple '/' signs in a non-composite signature aren't allowed."},
      {"65/4", "Illegal number appearing before '/' in time signature."},
      {"/8", "Illegal number appearing before '/' in time signature."},
      {"3/6", "Illegal number in time signature denominator."},
      {"3 + 2/8", "Composite time signature starts with a '+' sign."},
      {"3+", "Composite time signature ends with a '+' sign."},
      {"3/8+", "Composite time signature ends with a '+' sign."},
      {"/3+2", "Composite time signature starts with a '/' sign."},
      {"3+2/", "Composite time signature ends with a '/' sign."},
      {"3+/8", "'/' can't appear directly after a '+' in a composite time signature."},
      {"3/+8", "'+' can't appear directly after a '/' in a composite time signature."},
      {"3++2/8", "Multiple '+' appearing in succession in a composite time signature."},
      {"3+2//8", "Multiple '/' appearing in succession in a composite time signature."},
      {"3+2/6", "Illegal number in composite time signature denominator."},
      {"65+2/8", "Illegal beat number in composite time signature."},
      // Beyond the checks of the grammar: what could not be written as it reads.
      {"0", "Illegal number of beats in time signature."},
      {"32768", "Illegal number of beats in time signature."},
      {"3/4 99999999999", "Illegal number of beats in time signature."},
      {"3/4*2*3", "A repeat count can't be followed by '*' in pattern."},
      {"1+1+1+1+1+1+1+1+1+1+1/8", "More than ten numbers in one group of a composite time signature."},
      {"3+2/8/4", "'/' can't follow a denominator in a composite time signature."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    testhost::Reset();
    ASSERT_TRUE(DocumentLoads(kSixMeasures));
    const auto before = testhost::SnapshotRecords();
    FCString pattern(c.pattern);
    // Composite beaming is on for every case, so the composite checks run for each pattern.
    FCTimeSigSetter setter(&pattern, 4, true);
    EXPECT_FALSE(setter.Parse());
    FCString message;
    message.SetString(setter.GetErrorMessage());
    EXPECT_STREQ(message.GetCStr(), c.message);
    EXPECT_FALSE(ApplyPattern(c.pattern, 1, 6, 4, true));
    EXPECT_EQ(testhost::SnapshotRecords(), before);
  }
  // Eleven numbers in one group are refused above, and ten pass, so ten is the largest group
  // allowed.
  FCString ten("1+1+1+1+1+1+1+1+1+1/8+2/4");
  EXPECT_TRUE(FCTimeSigSetter(&ten, 4, false).Parse()) << "ten numbers in a group are allowed";
}

TEST_F(TimeSigSetter, TextsReachTheRegionsMeasuresOnly) {
  ASSERT_TRUE(DocumentLoads(kSixMeasures));
  // Five texts over measures 2 to 4 write only three, so measure 5 keeps its 4/4 and now shows it.
  EXPECT_TRUE(ApplyPattern("2/4*5", 2, 4));
  EXPECT_TRUE(DocumentIs("measure 1 time 4/4\nmeasure 2 time 2/4\nmeasure 3\nmeasure 4\nmeasure 5 time 4/4\nmeasure 6\n"));

  // A pattern shorter than the region changes only as many measures as it has texts. Here only
  // measure 2 changes, and measures 3 to 6 keep what they had.
  EXPECT_TRUE(ApplyPattern("3/4", 2, 6));
  EXPECT_TRUE(DocumentIs("measure 1 time 4/4\nmeasure 2 time 3/4\nmeasure 3 time 2/4\nmeasure 4\nmeasure 5 time 4/4\nmeasure 6\n"));

  // Measures 7 and 8 do not exist: their texts are skipped, nothing else happens.
  EXPECT_TRUE(ApplyPattern("c*8", 5, 8));
  // A region of measures 0 to 0 also answers true and changes nothing.
  EXPECT_TRUE(ApplyPattern("c*8", 0, 0));
  EXPECT_TRUE(DocumentIs("measure 1 time 4/4\nmeasure 2 time 3/4\nmeasure 3 time 2/4\nmeasure 4\nmeasure 5 time 4/4\nmeasure 6\n"));
}

// Two nested repeats of two thousand million each would make far more texts than could be held.
// Parse stops at kMaxTexts, and applying the pattern cuts the list to the three measures of the
// region, all well inside the five-second bound.
TEST_F(TimeSigSetter, HugeRepeatsCostNoMoreThanTheMeasuresTheyReach) {
  ASSERT_TRUE(DocumentLoads(kSixMeasures));
  FCString pattern("((3/4 2/4)*2000000000)*2000000000 c");
  const auto start = std::chrono::steady_clock::now();
  FCTimeSigSetter setter(&pattern, 4, false);
  ASSERT_TRUE(setter.Parse());
  EXPECT_EQ(setter.GetTimeSignatures()->GetCount(), FCTimeSigSetter::kMaxTexts) << "more than any document's measures";
  FCMusicRegion region;
  SetRegionMeasures(&region, 1, 1, 1, 3);
  EXPECT_TRUE(setter.ApplyToRegion(&region));
  EXPECT_EQ(setter.GetTimeSignatures()->GetCount(), 3);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(DocumentIs("measure 1 time 3/4\nmeasure 2 time 2/4\nmeasure 3 time 3/4\nmeasure 4 time 4/4\nmeasure 5\nmeasure 6\n"));
}

// A host that stores no new composite record: the run fails there, and the measure keeps the
// signature it had, never composite with a number that names nothing new.
TEST_F(TimeSigSetter, CompositeRecordsTheHostRefusesFailTheRunAndLeaveTheMeasure) {
  // The host refuses to create records under one tag, then under the other. In both runs the
  // pattern asks for composite signatures on both measures, ApplyPattern answers false, and both
  // measures still read exactly as loaded.
  for (const uint32_t tag : {testhost::Tag("otTU"), testhost::Tag("otTL")}) {
    SCOPED_TRACE(tag);
    testhost::Reset();
    ASSERT_TRUE(DocumentLoads("measure 1 time 3/4\nmeasure 2 time 3+2/8\n"));
    testhost::RefuseRecordCall(testhost::RecordCall::kCreate, tag);
    EXPECT_FALSE(ApplyPattern("2/4+3/8 2/4+3/8", 1, 2, 4, true));
    EXPECT_TRUE(DocumentIs("measure 1 time 3/4\nmeasure 2 time 3+2/8\n"));
  }
}

}  // namespace
