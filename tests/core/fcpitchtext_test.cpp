// Notes as pitch texts, whether their accidentals are shown, the entry information of note
// pitches, and saving a cell's frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documents.h"
#include "fccell.h"
#include "fckeysignature.h"
#include "fcmeasure.h"
#include "fcnote.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fcstring.h"
#include "hostfixture.h"
#include "testhost/entries.h"

namespace {

using PitchText = HostTest;

// Wraps CalcPitchText so each result compares as a std::string. The key defaults to null, and the
// tests expect the same text with and without the cell's key.
std::string Text(FCNote* note, const FCKeySignature* key = nullptr) {
  FCString text;
  note->CalcPitchText(&text, key);
  return text.GetCStr();
}

// Staff 1 plain, staff 2 transposing (a major second down), one measure per key.
TEST_F(PitchText, NotesReadAsTheirNamesInEveryKey) {
  // Twelve keys, one per measure in order, so measure m+1 uses keys[m]. The list mixes sharp, flat
  // and minor keys with C.
  const char* keys[] = {"C", "G", "D", "B", "C#", "F", "Bb", "Eb", "Cb", "Am", "C#m", "Ebm"};
  // As the document names them, and as the text gives them.
  const std::pair<const char*, const char*> notes[] = {
      {"C4", "C4"},     {"F#4", "F#4"},   {"Bb3", "Bb3"}, {"G##5", "Gx5"}, {"Ebb2", "Ebb2"},
      {"B#3", "B#3"},   {"Cb4", "Cb4"},   {"C0", "C0"},   {"B-1", "B-1"},  {"D-1", "D-1"},
      {"Fb-2", "Fb-2"}, {"A##10", "Ax10"}};
  // Each measure is 12/4, so the twelve quarter notes of the table fill it exactly and every cell
  // holds twelve entries.
  std::string text;
  for (size_t m = 0; m < std::size(keys); ++m) {
    text += "measure " + std::to_string(m + 1) + " time 12/4 key " + keys[m] + "\n";
  }
  // Both staves get the same notes in every measure. Any difference in text between them could
  // therefore come only from the setting written after staff 2's number.
  for (int staff = 1; staff <= 2; ++staff) {
    text += staff == 1 ? "staff 1\n" : "staff 2 +20=0x7FC0\n";
    for (size_t m = 0; m < std::size(keys); ++m) {
      text += "  m" + std::to_string(m + 1) + ":";
      for (const auto& note : notes) text += std::string(" q ") + note.first;
      text += "\n";
    }
  }
  ASSERT_TRUE(DocumentLoads(text));
  for (int16_t staff = 1; staff <= 2; ++staff) {
    for (size_t m = 0; m < std::size(keys); ++m) {
      FCNoteEntryCell cell(static_cast<int16_t>(m + 1), staff);
      ASSERT_TRUE(cell.Load());
      // One entry per table row; a shortfall would pair notes[i] with the wrong entry.
      ASSERT_EQ(cell.GetCount(), static_cast<int32_t>(std::size(notes)));
      // Gives this measure's key on this staff, for the form of the call that takes a key.
      FCCell keyCell(static_cast<int32_t>(m + 1), staff);
      for (int32_t i = 0; i < cell.GetCount(); ++i) {
        FCNote* note = cell.GetItemAt(i)->GetItemAt(0);
        // The text keeps the document's letter, accidental and octave on both staves, except that
        // a double sharp is written "x". G##5 reads Gx5 and A##10 reads Ax10, while negative
        // octaves such as B-1 and Fb-2 stay as given.
        EXPECT_EQ(Text(note), notes[i].second) << "key " << keys[m] << ", staff " << staff;
        EXPECT_EQ(Text(note, keyCell.GetKeySignature()), notes[i].second) << "key " << keys[m];
        // The letter is the first character of the expected text, e.g. 'G' for Gx5 and 'F' for
        // Fb-2.
        EXPECT_EQ(note->CalcLetter(), notes[i].second[0]) << "key " << keys[m];
      }
    }
  }
}

TEST_F(PitchText, AlterationsCountTheKeySignature) {
  ASSERT_TRUE(DocumentLoads(R"(measure 1 time 4/4 key D
measure 2 key Eb
measure 3 key 0x4000
staff 1
  m1: q F##4  q F4  q Fb4  q r
  m2: q Ab4  q A4  q E#4  q [C#5 D5]
  m3: q C#4  q D4
)"));
  // Expected alteration per measure and entry index, following the spelling in the document rather
  // than the key. With key D, F##4 gives 2, F4 gives 0 and Fb4 gives -1. With key Eb, Ab4 gives -1
  // and E#4 gives 1.
  const struct {
    int16_t measure;
    int32_t entry;
    int16_t alteration;
  } rows[] = {{1, 0, 2}, {1, 1, 0}, {1, 2, -1}, {1, 3, 0}, {2, 0, -1}, {2, 1, 0}, {2, 2, 1}, {3, 0, 0}, {3, 1, 0}};
  for (const auto& row : rows) {
    FCNoteEntryCell cell(row.measure, 1);
    ASSERT_TRUE(cell.Load());
    FCNoteEntry* entry = cell.GetItemAt(row.entry);
    FCNote* note = entry->GetItemAt(0);
    // Entry 3 of measure 1 is a rest with no note item. A note is built by hand over the entry's
    // record at tgf::kNotes, and its letter and alteration must both be 0.
    if (!note) {
      FCNote restNote(0, entry->GetEntryRecord() + tgf::kNotes, entry);
      EXPECT_EQ(restNote.CalcLetter(), 0) << "a rest";
      EXPECT_EQ(restNote.CalcAlteration(), 0) << "a rest";
      continue;
    }
    EXPECT_EQ(note->CalcAlteration(), row.alteration) << "m" << row.measure << "." << row.entry;
    // Measure 3's key is given as a raw code rather than a letter name. Its notes give alteration
    // 0, and their text must carry no sharp, flat or "x".
    if (row.measure == 3) {
      const std::string text = Text(note);
      // The search starts at index 1 so the letter itself is skipped; otherwise a note on B would
      // match the flat sign 'b'.
      EXPECT_EQ(text.find_first_of("#bx", 1), std::string::npos) << "a key of another kind: " << text;
    }
  }
}

// The general preferences record given in the document lowers every octave number here by one, so
// A3 reads A2 and C4 reads C3.
TEST_F(PitchText, TheOctaveFollowsTheOctaveWordOfTheGeneralPreferences) {
  ASSERT_TRUE(DocumentLoads(R"(measure 1 time 4/4 key A
staff 1
  m1: q A3  q C4
record pfgp 1 = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0xFFF4
)"));
  FCNoteEntryCell cell(1, 1);
  ASSERT_TRUE(cell.Load());
  EXPECT_EQ(Text(cell.GetItemAt(0)->GetItemAt(0)), "A2") << "12 half steps down";
  EXPECT_EQ(Text(cell.GetItemAt(1)->GetItemAt(0)), "C3");
  FCKeySignature key;
  key.SetKeyCode(3);
  // CalcOctave takes a key and a step offset. With key code 3 and offset 7 the first note gives 3;
  // with no key and offset 0 it gives 0.
  EXPECT_EQ(cell.GetItemAt(0)->GetItemAt(0)->CalcOctave(&key, 7), 3) << "a step offset";
  EXPECT_EQ(cell.GetItemAt(0)->GetItemAt(0)->CalcOctave(nullptr, 0), 0) << "no key";

  // A walk with the key at hand and a hold on the octave word asks the host nothing per note.
  const auto loads = [](uint32_t tag) {
    // Counts the FX_LoadEData calls whose first argument is the given tag.
    int count = 0;
    for (const testhost::Call& call : testhost::CallsOf("FX_LoadEData")) count += call.args[0] == tag;
    return count;
  };
  // The cell's key is fetched before the call log is cleared, so loading it is not counted below.
  FCCell keyCell(1, 1);
  const FCKeySignature* cellKey = keyCell.GetKeySignature();
  testhost::ClearCalls();
  {
    // Within this scope the general preferences are read once. Two passes over both notes make
    // four texts, yet the checks after the scope expect a single FX_LoadEData call in all, and
    // that one is for pfgp.
    FCOctaveBaseHold hold;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(Text(cell.GetItemAt(0)->GetItemAt(0), cellKey), "A2");
      EXPECT_EQ(Text(cell.GetItemAt(1)->GetItemAt(0), cellKey), "C3");
    }
  }
  EXPECT_EQ(loads(testhost::Tag("pfgp")), 1);
  EXPECT_EQ(testhost::CallsOf("FX_LoadEData").size(), 1u) << "no key or staff is loaded again";
  // The hold has ended, so one more text reads pfgp again and the count becomes 2.
  Text(cell.GetItemAt(0)->GetItemAt(0), cellKey);
  EXPECT_EQ(loads(testhost::Tag("pfgp")), 2) << "without a hold the word is read again";
}

// Note flag 0x01000000 ("!") below host 0x12000000; from it what the host's metrics draw.
TEST_F(PitchText, ShownAccidentalsOnBothSidesOfTheHostsThatDrawThem) {
  ASSERT_TRUE(DocumentLoads(R"(measure 1 time 4/4 key C
staff 1
  m1: q [C#4! E4 G4?]  q F#4  q F#4!  q r
metrics s1m1.2 356=1
metrics s1m1.3 356=0
)"));
  // Five flags per host: the chord's three notes, then the single notes of entries 1 and 2. On
  // 0x11000000 they follow the "!" marks, and G4 with "?" counts as shown too. On 0x12000000
  // entries 1 and 2 take their metrics lines instead (356=1 and 356=0), while the chord is
  // unchanged.
  const struct {
    uint32_t host;
    std::vector<bool> shown;  // the notes of the first three entries, in order
  } rows[] = {
      {0x11000000, {true, false, true, false, true}},
      {0x12000000, {true, false, true, true, false}},
  };
  for (const auto& row : rows) {
    // gHostVersion is global and is set before the load, so each row's cell reads its notes under
    // that host.
    gHostVersion = row.host;
    FCNoteEntryCell cell(1, 1);
    ASSERT_TRUE(cell.Load());
    std::vector<bool> shown;
    std::vector<bool> copied;
    for (int32_t e = 0; e < 3; ++e) {
      FCNoteEntry* entry = cell.GetItemAt(e);
      // Loading pitches from an entry makes one item per note. Each item carries the host's
      // shown-accidental answer in kAccidentalShown and the note's displacement unchanged.
      FCNotePitches pitches;
      pitches.LoadFromEntry(entry);
      ASSERT_EQ(pitches.GetCount(), entry->GetCount());
      for (int32_t n = 0; n < entry->GetCount(); ++n) {
        shown.push_back(entry->GetItemAt(n)->IsAccidentalShown());
        copied.push_back((pitches.GetItemAt(n)->GetNoteFlags() & tgf::kAccidentalShown) != 0);
        EXPECT_EQ(pitches.GetItemAt(n)->GetDisplacement(), entry->GetItemAt(n)->GetDisplacement());
      }
    }
    EXPECT_EQ(shown, row.shown) << std::hex << row.host;
    EXPECT_EQ(copied, row.shown) << "the copies say what the host shows, " << std::hex << row.host;
  }
  // Across both hosts no FX_GetEntryMetrics2009a call is made.
  EXPECT_TRUE(testhost::CallsOf("FX_GetEntryMetrics2009a").empty());
  FCNoteEntryCell cell(1, 1);
  ASSERT_TRUE(cell.Load());
  // The rest at entry 3 yields no pitches.
  FCNotePitches rest;
  rest.LoadFromEntry(cell.GetItemAt(3));
  EXPECT_EQ(rest.GetCount(), 0);
}

TEST_F(PitchText, EntryInformationOfNotePitches) {
  ASSERT_TRUE(DocumentLoads(R"(measure 1 time 4/4 key C
measure 2
staff 1
  m1: q C4  s D4 grace  s E4 grace  s F4 grace  h G4  q r
  m2: s A4 grace  w B4
  m2 L3: w C5
)"));
  FCNoteEntryCell first(1, 1);
  ASSERT_TRUE(first.Load());
  // A quarter is worth 1024 here: C4 starts at 0 and lasts 1024. The three grace sixteenths all
  // sit at 1024 with duration 256, grace indexes 0 to 2 and an actual duration of 0. G4 also
  // starts at 1024, because graces take no time, and lasts 2048.
  const struct {
    int32_t index, graceIndex, position, duration;
  } rows[] = {{0, -1, 0, 1024}, {1, 0, 1024, 256}, {2, 1, 1024, 256}, {3, 2, 1024, 256}, {4, -1, 1024, 2048}};
  for (const auto& row : rows) {
    FCNotePitches info;
    info.SetEntryInfo(first.GetItemAt(row.index));
    EXPECT_EQ(info.GetMeasure(), 1);
    EXPECT_EQ(info.GetStaff(), 1);
    EXPECT_EQ(info.GetLayer(), 1);
    EXPECT_EQ(info.IsGrace(), row.graceIndex >= 0) << row.index;
    EXPECT_EQ(info.GetGraceIndex(), row.graceIndex) << row.index;
    EXPECT_EQ(info.GetEntryIndex(), row.index);
    EXPECT_EQ(info.GetPosition(), row.position) << row.index;
    EXPECT_EQ(info.GetDuration(), row.duration) << row.index;
    EXPECT_EQ(info.GetActualDuration(), row.graceIndex >= 0 ? 0 : row.duration) << row.index;
    // Entry numbers here count from 1 in document order.
    EXPECT_EQ(info.GetEntryNumber(), row.index + 1);
  }
  FCNoteEntryCell second(2, 1);
  // With all layers loaded, the layer-3 whole note is item 2, after layer 1's two entries.
  second.SetLayerMode(FCNoteEntryCell::kAllLayers);
  ASSERT_TRUE(second.Load());
  FCNotePitches grace;
  grace.SetEntryInfo(second.GetItemAt(0));
  // A grace at the very start of its measure still gets index 0.
  EXPECT_EQ(grace.GetGraceIndex(), 0) << "the first of its measure";
  FCNotePitches third;
  third.SetEntryInfo(second.GetItemAt(2));
  EXPECT_EQ(third.GetLayer(), 3);
  // The entry index counts within the entry's own layer, so the only layer-3 entry is 0 even
  // though it is item 2 of the cell.
  EXPECT_EQ(third.GetEntryIndex(), 0);
  // A default-made object gives 0, not -1, for both indexes.
  const FCNotePitches made;
  EXPECT_EQ(made.GetGraceIndex(), 0);
  EXPECT_EQ(made.GetEntryIndex(), 0);
}

// Layer 2 is locked. SetRaiseLower(1) is applied to a note on each layer, then the call log is
// cleared so only the save's host calls are seen.
TEST_F(PitchText, ACellSavesItsUnlockedFrames) {
  ASSERT_TRUE(DocumentLoads(R"(measure 1 time 4/4 key C
staff 1
  m1: w C4
  m1 L2 locked: w E4
)"));
  FCNoteEntryCell cell(1, 1);
  cell.SetLayerMode(FCNoteEntryCell::kAllLayers);
  ASSERT_TRUE(cell.Load());
  cell.GetItemAt(0)->GetItemAt(0)->SetRaiseLower(1);
  cell.GetItemAt(1)->GetItemAt(0)->SetRaiseLower(1);
  testhost::ClearCalls();
  EXPECT_TRUE(cell.Save());
  const auto saves = testhost::CallsOf("FX_SaveTGF");
  // Three frames are saved, and none of them is the locked layer's frame at index 1.
  EXPECT_EQ(saves.size(), 3u) << "layers 1, 3 and 4";
  for (const testhost::Call& save : saves) {
    EXPECT_NE(save.args[0], reinterpret_cast<intptr_t>(cell.GetFrame(1))) << "the locked layer is not saved";
  }
  // Only layer 1 changed: C4 became C#4, and the locked layer's E4 stayed.
  EXPECT_TRUE(DocumentIs(R"(measure 1 time 4/4 key C
staff 1
  m1: w C#4
  m1 L2 locked: w E4
)"));
  // When the host refuses frame saves, Save reports failure.
  testhost::SetRefuseFrameSaves(true);
  EXPECT_FALSE(cell.Save());
  FCNoteEntryCell none(1, 1);
  // A cell loaded with no layers has no frame, and its save still succeeds.
  none.SetLayerMode(FCNoteEntryCell::kNoLayers);
  ASSERT_TRUE(none.Load());
  EXPECT_TRUE(none.Save()) << "no frame to save";
}

// GetKeySignature is null before a load. After LoadItem the measure keeps its key (Bb, two flats),
// and later calls return that same object with any change made to it, here key code 1 giving one
// sharp.
TEST_F(PitchText, AMeasureKeepsTheKeySignatureItMade) {
  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key Bb\n"));
  FCMeasure measure;
  EXPECT_EQ(measure.GetKeySignature(), nullptr) << "nothing loaded";
  ASSERT_TRUE(measure.LoadItem(1));
  FCKeySignature* key = measure.GetKeySignature();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->CalcFlats(), 2);
  key->SetKeyCode(1);
  EXPECT_EQ(measure.GetKeySignature(), key);
  EXPECT_EQ(measure.GetKeySignature()->CalcSharps(), 1) << "the same object, as it was left";
}

}  // namespace
