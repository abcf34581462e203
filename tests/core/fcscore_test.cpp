// Measures, staves, staff systems and parts in each host layout, against the test host's
// records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fckeysignature.h"
#include "fcmeasure.h"
#include "fcpart.h"
#include "fcstaff.h"
#include "fcstaffsystem.h"
#include "fctimesignature.h"
#include "hostfixture.h"
#include "scorebuilder.h"
#include "testhost/records.h"
#include "testhost/score.h"
#include "testrecords.h"

namespace {

using testrecords::StoredRecord;

using testhost::RecordBytes;
using testhost::RecordCall;
using testhost::RecordKey;
using testhost::Tag;
using testrecords::BytesOf;

// Each measure layout: the host version, the record size and version word, and the offsets
// of beats, beat duration, flags A, flags B, display beats, display duration and flags C.
struct MeasureLayout {
  // Checks the measure, staff, staff system and part objects against records that the test host
  // stores as raw bytes, under each host version whose layout differs. The parameterised suites
  // set gHostVersion before each test, so a load uses that layout's record size, version word and
  // word offsets. The tests compare the bytes written back with the bytes expected. Records are
  // put with PutRecord and read back with GetRecord. Host calls are inspected through CallsOf and
  // ClearCalls, and RefuseRecordCall makes a chosen load, save, create or delete fail.
  uint32_t host;
  uint32_t size;
  // This is the version word passed to the host's load and save calls, and it differs from the
  // host version. For example, host 0x11000000 reads with 0x0A000000.
  uint32_t version;
  size_t beats, duration, flagsA, flagsB, displayBeats, displayDuration, flagsC;
};

class Measures : public HostTest, public ::testing::WithParamInterface<MeasureLayout> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Every load and save in the test then uses the layout of this host version.
    gHostVersion = GetParam().host;
  }
  // A measure record of this layout with every byte numbered, so that untouched bytes show.
  RecordBytes Numbered() const {
    RecordBytes bytes(GetParam().size);
    // Byte i holds 0x40 + i, so a 26-byte record runs from 0x40 to 0x59. Any byte a save changes
    // by mistake then differs from its number.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0x40 + i);
    return bytes;
  }
};

INSTANTIATE_TEST_SUITE_P(Layouts, Measures,
                         ::testing::Values(MeasureLayout{0x11000000, 26, 0x0A000000, 4, 6, 8, 10, 12, 14, 16},
                                           MeasureLayout{0x12000000, 30, 0x12000000, 8, 10, 12, 14, 16, 18, 20}));

TEST_P(Measures, LoadsTheRunningLayoutAndBuildsItsSignatures) {
  const MeasureLayout& l = GetParam();
  RecordBytes bytes = Numbered();
  SetRecordWord(bytes.data(), 2, 0x1FE);              // two flats, minor
  SetRecordWord(bytes.data(), l.beats, 3);
  SetRecordWord(bytes.data(), l.duration, 512);
  SetRecordWord(bytes.data(), l.flagsA, 0x2040);      // composite duration, smart shapes
  testhost::PutRecord(Tag("SOMS"), {4}, bytes);

  FCMeasure measure;
  // Before any load the signatures are null, not default objects.
  EXPECT_EQ(measure.GetKeySignature(), nullptr) << "nothing loaded";
  EXPECT_EQ(measure.GetTimeSignature(), nullptr);
  ASSERT_TRUE(measure.LoadItem(4));
  const testhost::Call load = testhost::CallsOf("FX_LoadEData").back();
  // The load asks the host for the layout's version word, not for the host version.
  EXPECT_EQ(load.version, l.version);
  EXPECT_EQ(measure.GetLoadedSize(), l.size);
  EXPECT_EQ(measure.GetKeySignature()->GetKeyCode(), 0x1FE);
  FCTimeSignature* time = measure.GetTimeSignature();
  EXPECT_EQ(time->GetBeats(), 3);
  EXPECT_EQ(time->GetBeatDuration(), 512);
  EXPECT_FALSE(time->GetCompositeTop());
  EXPECT_TRUE(time->GetCompositeBottom());
  EXPECT_EQ(measure.GetTimeSignature(), time) << "built once";

  scorebuilder::PutMeasure(5, 6, 1024);
  ASSERT_TRUE(measure.LoadItem(5));
  // Loading another record replaces the time signature built from the first one.
  EXPECT_EQ(measure.GetTimeSignature()->GetBeats(), 6) << "rebuilt from the new record";
}

TEST_P(Measures, MeasureZeroIsNeverAsked) {
  FCMeasure measure;
  testhost::ClearCalls();
  // Measure 0 fails before any host call, so the call log stays empty.
  EXPECT_FALSE(measure.LoadItem(0));
  EXPECT_TRUE(testhost::Calls().empty());
}

TEST_P(Measures, SaveWritesTheSignaturesIntoTheirWordsOnly) {
  const MeasureLayout& l = GetParam();
  testhost::PutRecord(Tag("SOMS"), {2}, Numbered());
  FCMeasure measure;
  ASSERT_TRUE(measure.LoadItem(2));
  measure.GetKeySignature()->SetKeyCode(0x0003);
  FCTimeSignature* time = measure.GetTimeSignature();
  time->SetBeats(5);
  time->SetBeatDuration(1536);
  time->SetCompositeTop(true);
  time->SetCompositeBottom(false);
  ASSERT_TRUE(measure.Save());

  RecordBytes expected = Numbered();
  // Only the key word at offset 2 and the beats, duration and flags A words are expected to
  // change. Every other byte keeps its number.
  SetRecordWord(expected.data(), 2, 3);
  SetRecordWord(expected.data(), l.beats, 5);
  SetRecordWord(expected.data(), l.duration, 1536);
  const uint16_t flags = GetRecordWord(expected.data(), l.flagsA);
  // Composite top sets 0x80 and composite bottom clears 0x40. Every other bit of flags A keeps its
  // numbered value.
  SetRecordWord(expected.data(), l.flagsA, static_cast<uint16_t>((flags | 0x80) & ~0x40));
  EXPECT_EQ(testhost::GetRecord(Tag("SOMS"), {2}), expected);
  EXPECT_EQ(testhost::CallsOf("FX_SaveEData").back().version, l.version);
}

TEST_P(Measures, TheDisplayedSignatureComesFromTheRecordWhileItIsUsed) {
  const MeasureLayout& l = GetParam();
  RecordBytes bytes = Numbered();
  SetRecordWord(bytes.data(), l.displayBeats, 7);
  SetRecordWord(bytes.data(), l.displayDuration, 1536);
  SetRecordWord(bytes.data(), l.flagsC, 0x0100);  // composite top, but not used
  testhost::PutRecord(Tag("SOMS"), {2}, bytes);
  FCMeasure measure;
  EXPECT_EQ(measure.GetDisplayTimeSignature(), nullptr) << "nothing loaded";
  ASSERT_TRUE(measure.LoadItem(2));
  // Flags C of 0x0100 alone leaves the display signature null, because it is built only while
  // 0x0004 is set.
  EXPECT_EQ(measure.GetDisplayTimeSignature(), nullptr) << "flag 0x0004 clear";

  // 0x0004 turns the display signature on. 0x0200 reads back as composite bottom and 0x0002 as
  // fifth field 1. The 0x0100 bit that was set before no longer appears.
  SetRecordWord(bytes.data(), l.flagsC, 0x0004 | 0x0200 | 0x0002);
  testhost::PutRecord(Tag("SOMS"), {2}, bytes);
  ASSERT_TRUE(measure.LoadItem(2));
  FCTimeSignature* display = measure.GetDisplayTimeSignature();
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->GetBeats(), 7);
  EXPECT_EQ(display->GetBeatDuration(), 1536);
  EXPECT_FALSE(display->GetCompositeTop());
  EXPECT_TRUE(display->GetCompositeBottom());
  EXPECT_EQ(display->GetFifthField(), 1);
  EXPECT_EQ(measure.GetDisplayTimeSignature(), display) << "built once";
}

// A composite display writes its record number with the flag that says it is one, so the
// displayed signature reads back whole.
TEST_P(Measures, TheDisplayedSignatureWritesItsWordsWithItsCompositeFlags) {
  const MeasureLayout& l = GetParam();
  RecordBytes bytes = Numbered();
  // After the save, flags C reads 0x0004 | 0x0200 | 0x0002. Composite top false drops 0x0100,
  // composite bottom adds 0x0200, and fifth field 1 adds 0x0002.
  SetRecordWord(bytes.data(), l.flagsC, 0x0004 | 0x0100);
  testhost::PutRecord(Tag("SOMS"), {2}, bytes);
  FCMeasure measure;
  ASSERT_TRUE(measure.LoadItem(2));
  FCTimeSignature* display = measure.GetDisplayTimeSignature();
  ASSERT_NE(display, nullptr);
  display->SetBeats(9);
  display->SetBeatDuration(11);
  display->SetCompositeTop(false);
  display->SetCompositeBottom(true);
  display->SetFifthField(1);
  ASSERT_TRUE(measure.Save());

  RecordBytes expected = bytes;
  SetRecordWord(expected.data(), l.displayBeats, 9);
  SetRecordWord(expected.data(), l.displayDuration, 11);
  SetRecordWord(expected.data(), l.flagsC, 0x0004 | 0x0200 | 0x0002);
  EXPECT_EQ(testhost::GetRecord(Tag("SOMS"), {2}), expected);

  // Clearing the display signature makes the next load build it again from the saved record.
  measure.SetDisplayTimeSignature(nullptr);
  ASSERT_TRUE(measure.LoadItem(2));
  EXPECT_TRUE(measure.GetDisplayTimeSignature()->GetCompositeBottom()) << "read back";
  EXPECT_EQ(measure.GetDisplayTimeSignature()->GetBeatDuration(), 11) << "read back";
}

// Signatures built from one record never outlive it: a browser walk, LoadNext and a copy each
// bring the next record's own.
class MeasureSignatures : public HostTest {};

// Records the beats of each measure the browser passes, and never stops the walk.
struct BeatsOfEachMeasure : FCIteratorHandler {
  std::vector<int16_t> beats;
  bool Iterate(__FCBase* item) override {
    beats.push_back(static_cast<FCMeasure*>(item)->GetTimeSignature()->GetBeats());
    return true;
  }
};

TEST_F(MeasureSignatures, FollowTheRecordThroughEveryLoadAndCopy) {
  scorebuilder::PutMeasure(1, 4, 1024);
  scorebuilder::PutMeasure(2, 3, 1024, 0, 1);
  scorebuilder::PutMeasure(3, 6, 512, 0, 2);
  BeatsOfEachMeasure handler;
  FCBrowserMeasures browser;
  // Each measure arrives with signatures built from its own record, so the beats follow the
  // records: 4, 3, 6.
  EXPECT_EQ(browser.ForEach(&handler), 3);
  EXPECT_EQ(handler.beats, (std::vector<int16_t>{4, 3, 6}));

  FCMeasure measure;
  ASSERT_TRUE(measure.LoadItem(1));
  ASSERT_NE(measure.GetTimeSignature(), nullptr);
  ASSERT_NE(measure.GetKeySignature(), nullptr);
  // LoadNext moves to measure 2 and rebuilds the signatures from it. The save therefore leaves
  // measure 2's record matching its own values, 3 beats and key 1.
  ASSERT_TRUE(measure.LoadNext());
  ASSERT_TRUE(measure.Save());
  EXPECT_EQ(testhost::GetRecord(Tag("SOMS"), {2}), scorebuilder::MeasureRecord(3, 1024, 0, 1))
      << "measure 1's signatures written into measure 2";
  EXPECT_EQ(measure.GetKeySignature()->GetKeyCode(), 1);

  FCMeasure copy;
  ASSERT_TRUE(copy.LoadItem(3));
  ASSERT_EQ(copy.GetTimeSignature()->GetBeats(), 6);
  // CopyDataFrom replaces the copy's signatures with the source's values, 3 beats of 1024, not
  // measure 3's 6 beats of 512.
  copy.CopyDataFrom(&measure);
  EXPECT_EQ(copy.GetTimeSignature()->GetBeats(), 3);
  EXPECT_EQ(copy.GetTimeSignature()->GetBeatDuration(), 1024);

  // Past the last measure nothing changes, and an edited signature is kept.
  ASSERT_TRUE(measure.LoadItem(3));
  measure.GetTimeSignature()->SetBeats(2);
  // LoadNext past measure 3 fails and keeps the loaded signature, including the edit to 2 beats.
  EXPECT_FALSE(measure.LoadNext());
  EXPECT_EQ(measure.GetTimeSignature()->GetBeats(), 2);
}

TEST_P(Measures, BarlineStyles) {
  const MeasureLayout& l = GetParam();
  // Nibble 14 maps to style 7. Nibbles 7 to 13 and nibble 15 map to 0, so style 7 is not stored as
  // nibble 7.
  const int32_t styles[16] = {0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 7, 0};
  for (uint16_t nibble = 0; nibble < 16; ++nibble) {
    RecordBytes bytes(l.size, 0);
    // The nibble sits in bits 4 to 7 of flags B. 0x4000 and 0x000F fill the bits around it, so the
    // read must mask them. For nibble 14 the word is 0x4000 | 0xE0 | 0xF = 0x40EF.
    SetRecordWord(bytes.data(), l.flagsB, static_cast<uint16_t>(0x4000 | nibble << 4 | 0x000F));
    testhost::PutRecord(Tag("SOMS"), {1}, bytes);
    FCMeasure measure;
    ASSERT_TRUE(measure.LoadItem(1));
    EXPECT_EQ(measure.GetBarlineStyle(), styles[nibble]) << nibble;
  }
}

TEST_P(Measures, CollectionsAndBrowsersVisitEveryMeasure) {
  scorebuilder::PutMeasures(3);
  scorebuilder::PutMeasure(7, 2, 1024);
  FCMeasures measures;
  // Measures 1 to 3 and measure 7 load, four in all. The gap from 4 to 6 is skipped, not taken as
  // an end.
  ASSERT_EQ(measures.LoadAll(), 4);
  EXPECT_EQ(measures.GetItemAt(3)->GetItemNo(), 7);
  EXPECT_EQ(measures.GetItemAt(3)->GetTimeSignature()->GetBeats(), 2);

  // A plain FCIteratorHandler accepts every item, so ForEach counts all four measures.
  FCIteratorHandler everything;
  FCBrowserMeasures browser;
  EXPECT_EQ(browser.ForEach(&everything), 4);
}

// Each staff layout: host version, size, version word.
struct StaffLayout {
  uint32_t host;
  uint32_t size;
  // Three host versions use three staff sizes. The last one reads with version word 0x12000000
  // even though its host version is 0x19000000.
  uint32_t version;
};

class Staves : public HostTest, public ::testing::WithParamInterface<StaffLayout> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    gHostVersion = GetParam().host;
  }
};

INSTANTIATE_TEST_SUITE_P(Layouts, Staves,
                         ::testing::Values(StaffLayout{0x10000000, 114, 0x0F000000},
                                           StaffLayout{0x11000000, 132, 0x11000000},
                                           StaffLayout{0x19000000, 136, 0x12000000}));

TEST_P(Staves, WordPointersReachTheLoadedRecord) {
  const StaffLayout& l = GetParam();
  RecordBytes bytes(l.size, 0);
  // The staff flags are at offset 22, the notation flags at 10, the transposition at 20 and the
  // default clef in the low byte of 12. These offsets are the same in all three sizes.
  SetRecordWord(bytes.data(), 22, 0xC001);
  SetRecordWord(bytes.data(), 10, 0x2000);
  SetRecordWord(bytes.data(), 20, 0x0042);
  SetRecordWord(bytes.data(), 12, 0x0105);
  testhost::PutRecord(Tag("SOIS"), {3}, bytes);

  FCStaff staff;
  ASSERT_TRUE(staff.LoadItem(3));
  EXPECT_EQ(staff.GetLoadedSize(), l.size);
  EXPECT_EQ(testhost::CallsOf("FX_LoadEData").back().version, l.version);
  EXPECT_EQ(*staff.GetStaffFlagsPtr(), 0xC001);
  EXPECT_EQ(*staff.GetNotationFlagsPtr(), 0x2000);
  EXPECT_EQ(*staff.GetTranspositionPtr(), 0x0042);
  EXPECT_EQ(*staff.GetDefaultClefPtr() & 0xFF, 5);

  *staff.GetStaffFlagsPtr() &= ~0x8000;
  ASSERT_TRUE(staff.Save());
  SetRecordWord(bytes.data(), 22, 0x4001);
  EXPECT_EQ(testhost::GetRecord(Tag("SOIS"), {3}), bytes);
}

TEST_P(Staves, TheFirstStaffIsTheHostsFirstAfterKeyZero) {
  const StaffLayout& l = GetParam();
  // The keys are put out of order. LoadFirst finds the lowest, 3, and LoadAll lists them in key
  // order: 3, 5, 9.
  for (int16_t id : {5, 3, 9}) testhost::PutRecord(Tag("SOIS"), {id}, RecordBytes(l.size, 0));
  FCStaff staff;
  ASSERT_TRUE(staff.LoadFirst());
  EXPECT_EQ(staff.GetItemNo(), 3);
  FCStaves staves;
  ASSERT_EQ(staves.LoadAll(), 3);
  EXPECT_EQ(staves.GetItemAt(2)->GetItemNo(), 9);
}

TEST_P(Staves, AttachedRecordsAreSavedFirstAndANewOneIsNumberedInTheStaff) {
  const StaffLayout& l = GetParam();
  testhost::PutRecord(Tag("SOIS"), {2}, RecordBytes(l.size, 0));
  testhost::PutRecord(Tag("SOSS"), {1}, RecordBytes(6, 1));
  testhost::PutRecord(Tag("SOSS"), {4}, RecordBytes(6, 4));
  FCStaff staff;
  ASSERT_TRUE(staff.LoadItem(2));
  auto* existing = new testrecords::Record<__FCNoInciOther>(Tag("SOSS"));
  ASSERT_TRUE(existing->LoadItem(1));
  testrecords::DataOf(existing)[0] = 9;
  auto* fresh = new testrecords::Record<__FCNoInciOther>(Tag("SOSS"));
  fresh->Fill({7, 7, 7, 7, 7, 7});
  staff.AttachRecord(0, existing);
  staff.AttachRecord(1, fresh);
  // Save writes the attached records before the staff. The edited record 1 gets 9. The fresh
  // record is created and numbered 5, and that number lands in the staff's word at offset 96 for
  // attachment index 1.
  ASSERT_TRUE(staff.Save());
  EXPECT_EQ(StoredRecord(Tag("SOSS"), {1})[0], 9);
  EXPECT_EQ(fresh->GetItemNo(), 5);
  EXPECT_EQ(GetRecordWord(StoredRecord(Tag("SOIS"), {2}).data(), 96), 5);

  // A record the host refuses to create stops the staff's own save.
  auto* refused = new testrecords::Record<__FCNoInciOther>(Tag("SOSS"));
  refused->Fill({1, 1, 1, 1, 1, 1});
  staff.AttachRecord(1, refused);
  testhost::RefuseRecordCall(RecordCall::kCreate, Tag("SOSS"));
  testhost::ClearCalls();
  // A refused create fails the save before the staff's own record is written, so no save call
  // names SOIS.
  EXPECT_FALSE(staff.Save());
  for (const testhost::Call& call : testhost::CallsOf("FX_SaveEData")) EXPECT_NE(call.args[0], Tag("SOIS"));

  // So does a save of an attached record the host refuses.
  testhost::RefuseRecordCall(RecordCall::kSave, Tag("SOSS"));
  testhost::ClearCalls();
  EXPECT_FALSE(staff.Save());
  for (const testhost::Call& call : testhost::CallsOf("FX_SaveEData")) EXPECT_NE(call.args[0], Tag("SOIS"));
}

TEST_P(Staves, TheCurrentSpecIsTheStaffInForceAtItsPoint) {
  const StaffLayout& l = GetParam();
  testhost::PutRecord(Tag("SOIS"), {4}, scorebuilder::StaffRecord(0x0001, l.size));
  // From measure 3, position 512 on, a staff style sets the percussion flag.
  RecordBytes styled(l.size, 0);
  SetRecordWord(styled.data(), 10, 0x2000);
  testhost::PutRecord(Tag("SOSC"), {4, 3, 512}, styled);

  FCCurrentStaffSpec spec;
  // LoadAt takes staff, measure and position. At measure 3, position 0, the style starting at
  // 3@512 has not begun, so the staff's own flags show.
  ASSERT_TRUE(spec.LoadAt(4, 3, 0));
  EXPECT_EQ(*spec.GetStaffFlagsPtr(), 0x0001) << "before the style";
  EXPECT_EQ(spec.GetItemNo(), 4);
  EXPECT_EQ(testhost::CallsOf("FX_LoadEData").back().version, l.version);
  ASSERT_TRUE(spec.LoadAt(4, 3, 512));
  EXPECT_EQ(*spec.GetNotationFlagsPtr(), 0x2000);
  // With no later record, the style is still in force at measure 9, and the percussion flag stays
  // set.
  ASSERT_TRUE(spec.LoadAt(4, 9, 0));
  EXPECT_EQ(*spec.GetNotationFlagsPtr(), 0x2000);
  EXPECT_TRUE(spec.Reload());
  // The key holds the point last loaded, so the position long at key offset 4 is 0, from the
  // LoadAt at 9@0.
  EXPECT_EQ(GetRecordLong(spec.GetKey(), 4), 0u) << "reloads at its own point";
  EXPECT_FALSE(spec.LoadAt(6, 1, 0)) << "no such staff";

  testhost::ClearCalls();
  // A current spec loads only by point. LoadItem, SaveAs and SaveNew fail without calling the
  // host.
  EXPECT_FALSE(spec.LoadItem(4));
  EXPECT_FALSE(spec.SaveAs(4));
  EXPECT_FALSE(spec.SaveNew());
  EXPECT_TRUE(testhost::Calls().empty());
  EXPECT_STREQ(spec.ClassName(), "FCCurrentStaffSpec");
  EXPECT_EQ(spec.ClassID(), 91);
}

// While a hold lives, each stretch of a staff between the points where its styles start and
// end is read once, whatever point of it is asked for; without one, every point is asked.
TEST_P(Staves, ASpecHoldReadsEachStretchBetweenStyleBoundsOnce) {
  const StaffLayout& l = GetParam();
  testhost::PutRecord(Tag("SOIS"), {4}, scorebuilder::StaffRecord(0x0001, l.size));
  // A style over measure 3 from position 512 to 1023: its settings there, the staff's own after.
  RecordBytes styled(l.size, 0);
  SetRecordWord(styled.data(), 10, 0x2000);
  testhost::PutRecord(Tag("SOSC"), {4, 3, 512}, styled);
  testhost::PutRecord(Tag("SOSC"), {4, 3, 1024}, scorebuilder::StaffRecord(0x0001, l.size));
  // The assignment gives the style's stretch in its words: start measure 3 at position 512
  // (offsets 12 and 14) and end measure 3 at position 1023 (offsets 18 and 20).
  RecordBytes assignment(24, 0);
  SetRecordWord(assignment.data(), 12, 3);
  SetRecordLong(assignment.data(), 14, 512);
  SetRecordWord(assignment.data(), 18, 3);
  SetRecordLong(assignment.data(), 20, 1023);
  testhost::PutRecord(0x4F025379, {4, 0}, assignment);
  // Counts only the host loads of SOSC records.
  const auto specLoads = [] {
    size_t loads = 0;
    for (const testhost::Call& call : testhost::CallsOf("FX_LoadEData")) loads += call.args[0] == Tag("SOSC");
    return loads;
  };
  const struct {
    uint16_t measure;
    int32_t position;
    bool styled;
  } kPoints[] = {{1, 0, false}, {3, 511, false}, {3, 512, true}, {3, 1023, true}, {3, 1024, false}, {9, 0, false}, {2, 0, false}};
  {
    FCStaffSpecHold hold;
    testhost::ClearCalls();
    for (const auto& point : kPoints) {
      FCCurrentStaffSpec spec;
      ASSERT_TRUE(spec.LoadAt(4, point.measure, point.position));
      EXPECT_EQ(spec.IsPercussion(), point.styled) << point.measure << "@" << point.position;
      // Inside the style the whole styled record is used, so the staff flags read 0 there, not the
      // staff's 0x0001.
      EXPECT_EQ(*spec.GetStaffFlagsPtr(), point.styled ? 0 : 0x0001) << point.measure << "@" << point.position;
    }
    FCCurrentStaffSpec none;
    EXPECT_FALSE(none.LoadAt(6, 1, 0));
    EXPECT_FALSE(none.LoadAt(6, 2, 0));
    EXPECT_EQ(specLoads(), 4u) << "three stretches of staff 4, staff 6 once";
  }
  testhost::ClearCalls();
  FCCurrentStaffSpec spec;
  // With the hold gone, the same point asked for twice is read twice.
  ASSERT_TRUE(spec.LoadAt(4, 3, 600));
  ASSERT_TRUE(spec.LoadAt(4, 3, 600));
  EXPECT_EQ(specLoads(), 2u);
}

class Systems : public HostTest {
 protected:
  // The staves of system 2: staff 3 at 80 percent, staff 5 at full size.
  void SetUp() override {
    HostTest::SetUp();
    RecordBytes three(24, 0), five(24, 0);
    SetRecordWord(three.data(), 0, 3);
    SetRecordWord(five.data(), 0, 5);
    testhost::PutRecord(Tag("SOIu"), {2, 0}, three);
    testhost::PutRecord(Tag("SOIu"), {2, 1}, five);
    // The size record for system 2, staff 3, holds 80 in its first word.
    testhost::PutRecord(Tag("dtLP"), {2, 3, 0}, {80, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  }
};

TEST_F(Systems, StaffSystemsNameTheirMeasures) {
  RecordBytes bytes(28, 0);
  SetRecordWord(bytes.data(), 8, 5);
  SetRecordWord(bytes.data(), 12, 9);
  testhost::PutRecord(Tag("SOSS"), {1}, bytes);
  FCStaffSystems systems;
  ASSERT_EQ(systems.LoadAll(), 1);
  // The first measure comes from the word at offset 8, and the next system's measure from the word
  // at offset 12.
  EXPECT_EQ(systems.GetItemAt(0)->GetFirstMeasure(), 5);
  EXPECT_EQ(systems.GetItemAt(0)->GetNextSysMeasure(), 9);
}

TEST_F(Systems, SystemStavesCarryTheirPercent) {
  FCSystemStaves staves;
  // LoadAll names no system and loads nothing, while LoadAllForItem loads the staves of the system
  // it names.
  EXPECT_EQ(staves.LoadAll(), 0) << "only one system at a time";
  ASSERT_EQ(staves.LoadAllForItem(2), 2);
  EXPECT_EQ(staves.GetItemAt(0)->GetStaff(), 3);
  EXPECT_EQ(staves.GetItemAt(0)->GetStaffPercent(), 80) << "copied with the record";
  EXPECT_EQ(staves.GetItemAt(1)->GetStaffPercent(), 100) << "no size record";

  // System 0 (the staff list) is always at full size, whatever a size record says.
  testhost::PutRecord(Tag("SOIu"), {0, 0}, StoredRecord(Tag("SOIu"), {2, 0}));
  // System 0 copies system 2's staff 3 entry and gets a 50 percent size record, yet it still reads
  // 100.
  testhost::PutRecord(Tag("dtLP"), {0, 3, 0}, {50, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  FCSystemStaff listed;
  ASSERT_TRUE(listed.LoadItemInci(0, 0));
  EXPECT_EQ(listed.GetStaffPercent(), 100);
  listed.SetStaffPercent(60);
  FCSystemStaff copy;
  copy.CopyDataFrom(&listed);
  // The copy takes system 0's fixed 100, not the 60 just set, and deleting the percent is refused.
  EXPECT_EQ(copy.GetStaffPercent(), 100);
  EXPECT_FALSE(listed.DeleteStaffPercent());
}

TEST_F(Systems, SavingThePercentWritesOrRemovesItsRecord) {
  FCSystemStaff staff;
  ASSERT_TRUE(staff.LoadItemInci(2, 0));
  staff.SetStaffPercent(-20);
  ASSERT_TRUE(staff.Save());
  // −20 is stored as the 16-bit word 0xFFEC, with its low byte first: EC FF.
  EXPECT_EQ(testhost::GetRecord(Tag("dtLP"), {2, 3, 0}), (RecordBytes{0xEC, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(staff.Reload());
  EXPECT_EQ(staff.GetStaffPercent(), -20);

  // Saving 100 removes the size record instead of storing 100.
  staff.SetStaffPercent(100);
  ASSERT_TRUE(staff.Save());
  EXPECT_FALSE(testhost::GetRecord(Tag("dtLP"), {2, 3, 0}));
  EXPECT_TRUE(staff.Save()) << "no size record to delete, still saved";

  const RecordBytes eighty{80, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  testhost::PutRecord(Tag("dtLP"), {2, 3, 0}, eighty);
  testhost::RefuseRecordCall(RecordCall::kDelete, Tag("dtLP"));
  // A refused delete fails the save and leaves the 80 record in place.
  EXPECT_FALSE(staff.Save()) << "the size record could not go";
  EXPECT_EQ(testhost::GetRecord(Tag("dtLP"), {2, 3, 0}), eighty);

  testhost::RefuseRecordCall(RecordCall::kSave, Tag("SOIu"));
  staff.SetStaffPercent(70);
  // With the staff record's save refused, the save fails before the size record is touched, so 80
  // stays.
  EXPECT_FALSE(staff.Save());
  EXPECT_EQ(testhost::GetRecord(Tag("dtLP"), {2, 3, 0}), eighty) << "the record failed first";
}

TEST_F(Systems, SaveAllForItemMakesNewIncidentsWithTheirPercents) {
  FCSystemStaves staves;
  ASSERT_EQ(staves.LoadAllForItem(2), 2);
  staves.GetItemAt(1)->SetStaffPercent(75);
  // SaveAllForItem writes both staves as new incidents of system 4, each with its own percent: 80
  // from the loaded record and 75 set here.
  ASSERT_TRUE(staves.SaveAllForItem(4));
  FCSystemStaves copied;
  ASSERT_EQ(copied.LoadAllForItem(4), 2);
  EXPECT_EQ(copied.GetItemAt(0)->GetStaffPercent(), 80);
  EXPECT_EQ(copied.GetItemAt(1)->GetStaffPercent(), 75);
  EXPECT_EQ(copied.GetItemAt(1)->GetIncident(), 1);
}

using Parts = HostTest;

TEST_F(Parts, AScoreWithoutLinkedPartsHasOnePart) {
  scorebuilder::PutPart(0);
  FCParts parts;
  EXPECT_EQ(parts.LoadAll(), 1);
  EXPECT_EQ(parts.GetItemAt(0)->GetID(), 0);

  // With FX_GetNextPartID removed and the binding reset, LoadAll returns only the score, even
  // though a record for part 3 exists.
  testhost::SetFunctionPresent("FX_GetNextPartID", false);
  testhost::PutRecord(Tag("otpD"), {3}, RecordBytes(12, 0));
  FXBindingResetForTests(&testhost::Lookup);
  EXPECT_EQ(parts.LoadAll(), 1) << "a host without the walk gives the score alone";
}

TEST_F(Parts, TheWalkStopsAtThePartThatDoesNotLoad) {
  for (int16_t id : {0, 2, 5}) scorebuilder::PutPart(id);
  FCParts parts;
  ASSERT_EQ(parts.LoadAll(), 3);
  EXPECT_EQ(parts.GetItemAt(2)->GetID(), 5);
  EXPECT_STREQ(parts.ClassName(), "FCParts");

  // Once part records refuse to load, the walk stops at the first one, so LoadAll returns 0.
  testhost::RefuseRecordCall(RecordCall::kLoad, Tag("otpD"));
  EXPECT_EQ(parts.LoadAll(), 0);
}

TEST_F(Parts, EachPartKeepsItsOwnSystems) {
  for (int16_t id : {0, 2}) scorebuilder::PutPart(id);
  testhost::PutRecord(Tag("SOSS"), {1}, RecordBytes(28, 0));
  FCPart part(2);
  // The system record put before the switch belongs to part 0. While part 2 is in view, only
  // records put in part 2 are loaded: 0, then 2. After SwitchBack, part 0's one system is loaded
  // again.
  ASSERT_TRUE(part.SwitchTo());
  EXPECT_EQ(FX_GetCurrentPartID(), 2);
  FCStaffSystems systems;
  EXPECT_EQ(systems.LoadAll(), 0) << "the part has no systems yet";
  testhost::PutRecord(Tag("SOSS"), {1}, RecordBytes(28, 2));
  testhost::PutRecord(Tag("SOSS"), {2}, RecordBytes(28, 2));
  EXPECT_EQ(systems.LoadAll(), 2);
  // A second SwitchTo while switched fails, and so does SwitchBack when the part is not switched.
  EXPECT_FALSE(part.SwitchTo()) << "already switched into";
  ASSERT_TRUE(part.SwitchBack());
  EXPECT_EQ(FX_GetCurrentPartID(), 0);
  EXPECT_EQ(systems.LoadAll(), 1);
  EXPECT_FALSE(part.SwitchBack());
}

TEST_F(Parts, APartBelongsToTheDocumentItWasMadeIn) {
  scorebuilder::PutPart(0);
  scorebuilder::PutPart(2);
  FCPart first(2);
  testhost::SetCurrentDocument(3);
  scorebuilder::PutPart(2);
  FCPart second(2);
  // Parts with the same ID made in different documents are not the same.
  EXPECT_FALSE(first.IsSameClass(&second));
  EXPECT_TRUE(second.IsSameClass(&second));
  // SwitchTo fails for a part of another document without asking the host to change the part.
  EXPECT_FALSE(first.SwitchTo()) << "not the current document";
  EXPECT_TRUE(testhost::CallsOf("FX_SetCurrentPartID").empty());

  FX_SetCurrentPartID(2);
  // ID −1 takes the part in view in the current document: part 2 in document 3.
  FCPart inView(-1);
  EXPECT_EQ(inView.GetID(), 2);
  EXPECT_EQ(inView.GetPartDocumentID(), 3);
  testhost::SetCurrentDocument(1);
  EXPECT_EQ(FX_GetCurrentPartID(), 0) << "each document has its own part in view";
}

}  // namespace
