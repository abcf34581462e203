// The further words of the measure, staff, staff system and part records, the measures of a
// region and the staves of a region.
#include <gtest/gtest.h>

#include <vector>

#include "fcbytes.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "fcpart.h"
#include "fcstaff.h"
#include "fcstaffsystem.h"
#include "hostfixture.h"
#include "scorebuilder.h"
#include "testhost/records.h"

namespace {

using testhost::RecordBytes;
using testhost::Tag;

// Each measure layout with the offsets of width, flags A, B and C, the word after flags C,
// the two space words and the newer layout's word 6 (0: none).
struct MeasureWords {
  // Reads and writes the further words of the measure, staff, staff system and part records, and
  // loads the measures and system staves that a region covers. Measure words are checked under
  // both measure layouts: each byte is numbered and the saved record is compared byte for byte.
  // Staff words are checked under three host versions. Region loads are checked against the
  // measures and slot ranges that exist, including empty, reversed and null regions.
  uint32_t host;
  uint32_t size;
  // word6 is 0 for the older layout, which has no such word, and the getter then returns 0.
  size_t width, flagsA, flagsB, flagsC, word18, spaceBefore, spaceAfter, word6;
};

const MeasureWords kMeasureLayouts[] = {{0x11000000, 26, 0, 8, 10, 16, 18, 22, 24, 0},
                                        {0x12000000, 30, 0, 12, 14, 20, 22, 26, 28, 6}};

using MeasureRecordWords = HostTest;

TEST_F(MeasureRecordWords, ReadAndWrittenAtTheRunningLayoutsOffsets) {
  for (const MeasureWords& l : kMeasureLayouts) {
    gHostVersion = l.host;
    // Every byte numbered, so that a word written in the wrong place shows.
    RecordBytes original(l.size);
    for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<uint8_t>(0x40 + i);
    testhost::PutRecord(Tag("SOMS"), {3}, original);
    FCMeasure measure;
    ASSERT_TRUE(measure.LoadItem(3));
    EXPECT_EQ(measure.GetWidth(), GetRecordWord(original.data(), l.width));
    EXPECT_EQ(measure.GetFlagsA(), GetRecordWord(original.data(), l.flagsA));
    EXPECT_EQ(measure.GetFlagsB(), GetRecordWord(original.data(), l.flagsB));
    EXPECT_EQ(measure.GetFlagsC(), GetRecordWord(original.data(), l.flagsC));
    EXPECT_EQ(measure.GetOffset18Word(), GetRecordWord(original.data(), l.word18));
    // The space words are signed, so their numbered bytes are read as int16_t.
    EXPECT_EQ(measure.GetSpaceBefore(), static_cast<int16_t>(GetRecordWord(original.data(), l.spaceBefore)));
    EXPECT_EQ(measure.GetSpaceAfter(), static_cast<int16_t>(GetRecordWord(original.data(), l.spaceAfter)));
    EXPECT_EQ(measure.GetOffset6Word(), l.word6 ? GetRecordWord(original.data(), l.word6) : 0)
        << "older hosts keep the beat duration there";

    measure.SetWidth(630);
    measure.SetFlagsA(0x0010);
    measure.SetFlagsB(0x1400);
    measure.SetFlagsC(0x0004);
    measure.SetOffset18Word(0xBEEF);
    measure.SetSpaceBefore(-24);
    measure.SetSpaceAfter(-36);
    ASSERT_TRUE(measure.Save());
    RecordBytes expected = original;
    SetRecordWord(expected.data(), l.width, 630);
    SetRecordWord(expected.data(), l.flagsA, 0x0010);
    SetRecordWord(expected.data(), l.flagsB, 0x1400);
    SetRecordWord(expected.data(), l.flagsC, 0x0004);
    SetRecordWord(expected.data(), l.word18, 0xBEEF);
    // −24 is stored as 0xFFE8 and −36 as 0xFFDC.
    SetRecordWord(expected.data(), l.spaceBefore, static_cast<uint16_t>(-24));
    SetRecordWord(expected.data(), l.spaceAfter, static_cast<uint16_t>(-36));
    EXPECT_EQ(testhost::GetRecord(Tag("SOMS"), {3}), expected) << std::hex << l.host;
  }
}

TEST_F(MeasureRecordWords, BarlineStylesAndMeasureTextsKeepTheOtherBits) {
  // Style written, nibble in the record, style read back.
  struct Case {
    int32_t style;
    uint16_t nibble;
    int32_t readBack;
  };
  // Styles 1 to 6 store their own nibble and style 7 stores 14. Style 0 stores 0, and 8, −1 and 14
  // also store 0, which reads back as 0.
  const Case cases[] = {{1, 1, 1}, {5, 5, 5}, {6, 6, 6}, {7, 14, 7}, {0, 0, 0}, {8, 0, 0}, {-1, 0, 0}, {14, 0, 0}};
  for (const MeasureWords& l : kMeasureLayouts) {
    gHostVersion = l.host;
    RecordBytes bytes(l.size, 0);
    SetRecordWord(bytes.data(), l.flagsB, 0x5A0F);
    testhost::PutRecord(Tag("SOMS"), {1}, bytes);
    FCMeasure measure;
    ASSERT_TRUE(measure.LoadItem(1));
    for (const Case& c : cases) {
      measure.SetBarlineStyle(c.style);
      // The nibble lands in bits 4 to 7 over 0x5A0F, where those bits are clear. Style 7 gives
      // 0x5A0F | 0xE0 = 0x5AEF, and each set replaces the previous nibble.
      EXPECT_EQ(measure.GetFlagsB(), 0x5A0F | c.nibble << 4) << c.style;
      EXPECT_EQ(measure.GetBarlineStyle(), c.readBack) << c.style;
    }
    EXPECT_FALSE(measure.GetHasMeasureTexts());
    measure.SetHasMeasureTexts(true);
    // Measure texts are bit 0x0100 of flags B, so setting it turns 0x5A0F into 0x5B0F.
    EXPECT_EQ(measure.GetFlagsB(), 0x5B0F);
    EXPECT_TRUE(measure.GetHasMeasureTexts());
    measure.SetHasMeasureTexts(false);
    EXPECT_EQ(measure.GetFlagsB(), 0x5A0F);
  }
}

class MeasuresOfARegion : public HostTest {
 protected:
  int32_t LoadRegion(int16_t first, int16_t last) {
    FCMusicRegion region;
    region.SetStartMeasure(first);
    region.SetEndMeasure(last);
    // Only the region's start and end measures are set before the load.
    return measures.LoadRegion(&region);
  }
  std::vector<uint16_t> Numbers() const {
    std::vector<uint16_t> out;
    for (int32_t i = 0; i < measures.GetCount(); ++i) out.push_back(measures.GetItemAt(i)->GetItemNo());
    return out;
  }
  FCMeasures measures;
};

TEST_F(MeasuresOfARegion, LoadRegionTakesTheMeasuresFromStartToEnd) {
  scorebuilder::PutMeasures(5);
  ASSERT_EQ(measures.LoadAll(), 5);
  // LoadRegion clears the earlier five measures and loads 2 to 4, each with its signatures built.
  EXPECT_EQ(LoadRegion(2, 4), 3);
  EXPECT_EQ(Numbers(), (std::vector<uint16_t>{2, 3, 4})) << "the earlier contents cleared";
  EXPECT_TRUE(measures.GetItemAt(0)->GetTimeSignature()) << "loaded";

  EXPECT_EQ(LoadRegion(5, 5), 1);
  EXPECT_EQ(LoadRegion(4, 8), 2) << "measures that do not exist are left out";
  EXPECT_EQ(Numbers(), (std::vector<uint16_t>{4, 5}));

  // Measure 0, a null region and a start after the end all give no measures.
  EXPECT_EQ(LoadRegion(0, 0), 0) << "an empty region";
  EXPECT_EQ(measures.LoadRegion(nullptr), 0);
  EXPECT_EQ(LoadRegion(4, 2), 0);
}

// Each staff layout's size: the words keep their offsets in all three.
class StaffRecordWords : public HostTest, public ::testing::WithParamInterface<uint32_t> {};

INSTANTIATE_TEST_SUITE_P(Layouts, StaffRecordWords, ::testing::Values(0x10000000u, 0x11000000u, 0x19000000u));

TEST_P(StaffRecordWords, NamePlaybackAndPercussionWords) {
  gHostVersion = GetParam();
  // The record size follows the host version: 114 below 0x11000000, 132 below 0x12000000, and 136
  // otherwise.
  const size_t size = GetParam() < 0x11000000 ? 114 : GetParam() < 0x12000000 ? 132 : 136;
  // Filled with 0xFF, so a word read at the wrong offset shows as 0xFFFF.
  RecordBytes bytes(size, 0xFF);
  SetRecordWord(bytes.data(), 30, 17);
  SetRecordWord(bytes.data(), 84, 4);
  SetRecordWord(bytes.data(), 90, 0x5053);  // 'PS'
  SetRecordWord(bytes.data(), 92, 9);
  testhost::PutRecord(Tag("SOIS"), {2}, bytes);
  FCStaff staff;
  ASSERT_TRUE(staff.LoadItem(2));
  EXPECT_EQ(staff.GetFullNameID(), 17);
  EXPECT_EQ(staff.GetPlaybackRecordID(), 4);
  EXPECT_EQ(staff.GetPercussionTagLetters(), 0x5053);
  EXPECT_EQ(staff.GetPercussionRecordID(), 9);
}

using SystemWords = HostTest;

TEST_F(SystemWords, TheSystemsFlagsAndScaleAndAStaffsPosition) {
  RecordBytes system(28, 0);
  SetRecordWord(system.data(), 10, 0x4001);
  // The scale is a 32-bit long at offset 14, so 0x00012345 is kept whole.
  SetRecordLong(system.data(), 14, 0x00012345);
  testhost::PutRecord(Tag("SOSS"), {1}, system);
  SetRecordWord(system.data(), 10, 0x0001);
  testhost::PutRecord(Tag("SOSS"), {2}, system);
  FCStaffSystem own;
  ASSERT_TRUE(own.LoadItem(1));
  EXPECT_EQ(own.GetFlags(), 0x4001);
  // Bit 0x4000 of the flags marks a system with its own staff list. System 2's flags of 0x0001
  // lack it.
  EXPECT_TRUE(own.HasOwnStaffList());
  EXPECT_EQ(own.GetScaleValue(), 0x12345);
  FCStaffSystem shared;
  ASSERT_TRUE(shared.LoadItem(2));
  EXPECT_FALSE(shared.HasOwnStaffList());

  RecordBytes staffBytes(24, 0);
  SetRecordWord(staffBytes.data(), 0, 3);
  // The vertical position is a signed long at offset 8.
  SetRecordLong(staffBytes.data(), 8, static_cast<uint32_t>(-288));
  testhost::PutRecord(Tag("SOIu"), {1, 0}, staffBytes);
  FCSystemStaff staff;
  ASSERT_TRUE(staff.LoadItemInci(1, 0));
  EXPECT_EQ(staff.GetVerticalPos(), -288);
  // −70000 is below the 16-bit range, but the long holds it whole. SaveNewInci writes it as
  // incident 1 of system 1 and keeps staff 3.
  staff.SetVerticalPos(-70000);
  ASSERT_TRUE(staff.SaveNewInci(1));
  FCSystemStaff copy;
  ASSERT_TRUE(copy.LoadItemInci(1, 1));
  EXPECT_EQ(copy.GetVerticalPos(), -70000);
  EXPECT_EQ(copy.GetStaff(), 3);
}

TEST_F(SystemWords, LoadInRegionKeepsTheStavesBetweenTheRegionsSlots) {
  // The staff list puts staves 4, 7, 2 and 9 in slots 1 to 4.
  scorebuilder::PutStaffList({4, 7, 2, 9});
  struct Case {
    int16_t startSlot, endSlot;
    std::vector<uint16_t> staves;
  };
  const Case cases[] = {
      {2, 3, {7, 2}}, {1, 4, {4, 7, 2, 9}}, {4, 4, {9}}, {3, 2, {}}, {0, 0, {}}, {5, 8, {}},
  };
  FCSystemStaves staves;
  for (const Case& c : cases) {
    FCMusicRegion region;
    region.SetStartMeasure(1);
    region.SetEndMeasure(1);
    region.SetStartSlot(c.startSlot);
    region.SetEndSlot(c.endSlot);
    EXPECT_EQ(staves.LoadInRegion(&region), static_cast<int32_t>(c.staves.size())) << c.startSlot;
    std::vector<uint16_t> got;
    for (int32_t i = 0; i < staves.GetCount(); ++i) got.push_back(staves.GetItemAt(i)->GetStaff());
    EXPECT_EQ(got, c.staves) << c.startSlot << "-" << c.endSlot;
  }
  // Without FX_InstToSlot no staff has a slot.
  testhost::SetFunctionPresent("FX_InstToSlot", false);
  FXBindingResetForTests(&testhost::Lookup);
  FCMusicRegion all;
  all.SetStartMeasure(1);
  all.SetEndMeasure(1);
  all.SetStartSlot(1);
  all.SetEndSlot(9);
  EXPECT_EQ(staves.LoadInRegion(&all), 0) << "without slots no staff is inside";
  EXPECT_EQ(staves.LoadInRegion(nullptr), 0);
}

using PartWords = HostTest;

TEST_F(PartWords, TheDefaultPartIsTheOneInViewWithItsOrderAndAnEmptyName) {
  scorebuilder::PutPart(0);
  RecordBytes bytes(12, 0);
  SetRecordWord(bytes.data(), 2, 3);
  testhost::PutRecord(Tag("otpD"), {4}, bytes);
  // A part made without an ID takes the part in view, 4, and the current document.
  FX_SetCurrentPartID(4);
  FCPart part;
  EXPECT_EQ(part.GetID(), 4);
  EXPECT_EQ(part.GetPartDocumentID(), FX_GetCurrentEnigmaDocument());
  EXPECT_FALSE(part.IsSwitchedTo());
  // Before loading, the part is not switched to and its name is empty.
  EXPECT_TRUE(part.GetName()->IsEmpty());
  ASSERT_TRUE(part.LoadItem(4));
  // The order comes from the word at offset 2 of the part's record, which holds 3.
  EXPECT_EQ(part.GetOrder(), 3);
  FCPart score(0);
  ASSERT_TRUE(score.LoadItem(0));
  EXPECT_EQ(score.GetOrder(), 0);
}

}  // namespace
