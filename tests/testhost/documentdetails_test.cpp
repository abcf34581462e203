// A document with an expression, articulations, a slur across a barline, a hairpin, a chord
// symbol and a composite time signature, read back through the framework's own classes.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "documents.h"
#include "fccell.h"
#include "fcchord.h"
#include "fcentrydetailmods.h"
#include "fcexpression.h"
#include "fcarticulation.h"
#include "fcbytes.h"
#include "fcarticulationdef.h"
#include "fcfontinfo.h"
#include "fcmeasure.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fcprefs.h"
#include "fcsmartshape.h"
#include "fcsmartshapemark.h"
#include "fcstring.h"
#include "fctextexpressiondef.h"
#include "fctimesignature.h"
#include "hostfixture.h"
#include "testhost/records.h"

namespace {

// In measure 1, entry 2 is the chord, and the slur runs from it to s1m2.1. The hairpin spans
// measures 1 to 3, so measure 2 holds its centre.
constexpr char kDetailsScore[] = R"(measure 1 time 4/4 key C
measure 2
measure 3 time 3+2/8

textexpression 1 "mf"
articulation 1 '>'
articulation 2 '.'

staff 1
  m1: h C4  h [G3 B3 D4]
  m2: q E4 art='>' art='.'+2=7+6=-12  q F4  h G4
  m3: q. A4  e B4  e C5

expression m1 staff 1 at 512 "mf"
slur s1m1.2 s1m2.1
cresc s1m1@0 s1m3@1024
chord s1m1@2048 G
)";

class DocumentDetails : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Every test here starts from this document, and some load another one over it.
    ASSERT_TRUE(DocumentLoads(kDetailsScore));
  }

  // The entry number of an entry of layer 1, by its index in the cell.
  static uint32_t EntryNumber(int16_t measure, int32_t index) {
    FCNoteEntryCell cell(measure, 1);
    // Returns 0 when the cell does not load or `index` is past its last entry.
    if (!cell.Load() || index >= cell.GetCount()) return 0;
    return cell.GetItemAt(index)->GetEntryNumber();
  }
};

TEST_F(DocumentDetails, TheExpressionNamesItsTextAndPlace) {
  FCExpressions expressions;
  // Expressions are loaded for measure 1, and the one found sits at 512 EDUs, as its line says.
  ASSERT_EQ(expressions.LoadAllForItem(1), 1);
  FCExpression* mf = expressions.GetItemAt(0);
  EXPECT_EQ(mf->GetStaff(), 1);
  EXPECT_EQ(mf->GetMeasurePos(), 512);
  EXPECT_FALSE(mf->IsShape());
  std::unique_ptr<FCTextExpressionDef> definition(mf->CreateTextExpressionDef());
  ASSERT_TRUE(definition);
  std::unique_ptr<FCString> text(definition->CreateTextString());
  EXPECT_EQ(std::u16string(text->GetBuffer()), u"mf");
  FCMeasure measure;
  ASSERT_TRUE(measure.LoadItem(1));
  // The expression, the chord symbol, and the starts of the slur and hairpin each set their own
  // flag on measure 1.
  EXPECT_TRUE(measure.GetHasExpressions());
  EXPECT_TRUE(measure.GetHasChords());
  EXPECT_TRUE(measure.GetHasSmartShapes());
}

TEST_F(DocumentDetails, ArticulationsAreOnTheirEntryInOrder) {
  FCNoteEntryCell cell(2, 1);
  ASSERT_TRUE(cell.Load());
  // The first entry of measure 2 carries '>' and then '.', in the order they are written. The '.'
  // line's +2=7 and +6=-12 come back as offsets 0 and 1 of the second articulation.
  FCArticulations articulations(cell.GetItemAt(0));
  ASSERT_EQ(articulations.LoadAll(), 2);
  EXPECT_EQ(articulations.GetItemAt(0)->GetDefinitionNumber(), 1);
  EXPECT_EQ(articulations.GetItemAt(1)->GetDefinitionNumber(), 2);
  EXPECT_EQ(articulations.GetItemAt(0)->GetOffset(0), 0);
  EXPECT_EQ(articulations.GetItemAt(1)->GetOffset(0), 7);
  EXPECT_EQ(articulations.GetItemAt(1)->GetOffset(1), -12);
  // The second entry has no art= and loads none.
  FCArticulations none(cell.GetItemAt(1));
  EXPECT_EQ(none.LoadAll(), 0);
}

TEST_F(DocumentDetails, TheSlurRunsBetweenItsEntriesWithItsMarks) {
  FCSmartShape slur;
  ASSERT_TRUE(slur.LoadItem(1));
  // The slur is shape 1, and this test takes its type 15 and its entry attachment as what a slur
  // loads as.
  EXPECT_EQ(slur.GetShapeType(), 15);
  EXPECT_TRUE(slur.IsEntryAttached());
  EXPECT_EQ(slur.GetStartSegment()->GetMeasure(), 1);
  EXPECT_EQ(slur.GetStartSegment()->GetStaff(), 1);
  // The start is entry index 1 of measure 1, the chord, and the end is index 0 of measure 2.
  EXPECT_EQ(slur.GetStartSegment()->GetEntryNumber(), EntryNumber(1, 1));
  EXPECT_EQ(slur.GetEndSegment()->GetMeasure(), 2);
  EXPECT_EQ(slur.GetEndSegment()->GetEntryNumber(), EntryNumber(2, 0));
  slur.LoadCenterShapes();
  EXPECT_EQ(slur.GetCenterShapes()->GetCount(), 0) << "no measure between its ends";

  for (int16_t measure : {1, 2}) {
    FCNoteEntryCell cell(measure, 1);
    ASSERT_TRUE(cell.Load());
    // Each end entry carries exactly one entry mark, and it names shape 1: index 1 in measure 1,
    // index 0 in measure 2.
    FCSmartShapeEntryMarks marks(cell.GetItemAt(measure == 1 ? 1 : 0));
    ASSERT_EQ(marks.LoadAll(), 1) << measure;
    EXPECT_EQ(marks.GetItemAt(0)->GetShapeNumber(), 1) << measure;
  }
}

TEST_F(DocumentDetails, TheHairpinSpansThreeMeasuresWithACentreShape) {
  FCSmartShape hairpin;
  ASSERT_TRUE(hairpin.LoadItem(2));
  // The hairpin is shape 2, attached to measure positions rather than entries, from measure 1 at 0
  // to measure 3 at 1024.
  EXPECT_EQ(hairpin.GetShapeType(), 3);
  EXPECT_FALSE(hairpin.IsEntryAttached());
  EXPECT_EQ(hairpin.GetStartSegment()->GetMeasurePos(), 0);
  EXPECT_EQ(hairpin.GetEndSegment()->GetMeasure(), 3);
  EXPECT_EQ(hairpin.GetEndSegment()->GetMeasurePos(), 1024);
  hairpin.LoadCenterShapes();
  EXPECT_EQ(hairpin.GetCenterShapes()->GetCount(), 1);

  const struct {
    uint16_t measure;
    int32_t marks;
    uint16_t hairpinCentre;
  } cases[] = {{1, 2, 0}, {2, 2, 1}, {3, 1, 0}};
  for (const auto& c : cases) {
    FCSmartShapeMeasureMarks marks;
    ASSERT_EQ(marks.LoadAllForItem(c.measure), c.marks) << c.measure;
    FCSmartShapeMeasureMark* mark = marks.GetItemAt(c.marks - 1);
    EXPECT_EQ(mark->GetShapeNumber(), 2) << c.measure;
    EXPECT_EQ(mark->GetCentreNumber(), c.hairpinCentre) << c.measure;
  }
}

TEST_F(DocumentDetails, TheChordSymbolSitsAtItsPosition) {
  FCChords chords;
  FCCell cell(1, 1);
  // `FCCell(1, 1)` is the cell the chord line puts at 2048 EDUs, half of the 4/4 measure.
  ASSERT_EQ(chords.LoadAllInCell(&cell), 1);
  EXPECT_EQ(chords.GetItemAt(0)->GetMeasurePos(), 2048);
  EXPECT_EQ(chords.GetItemAt(0)->GetFlags(), 0);
}

TEST_F(DocumentDetails, TheCompositeTimeSignatureBeatsAsWritten) {
  FCMeasure measure;
  ASSERT_TRUE(measure.LoadItem(3));
  FCTimeSignature* time = measure.GetTimeSignature();
  ASSERT_TRUE(time);
  // In 3+2/8 an eighth is 512 EDUs, so the groups are 3 × 512 = 1536 and 2 × 512 = 1024. The
  // second beat starts at 1536 (index 1), and 1024 lies inside the first group.
  EXPECT_TRUE(time->IsBeatStart(1536));
  EXPECT_EQ(time->GetBeatIndex(1536), 1);
  EXPECT_FALSE(time->IsBeatStart(1024));
  // Reading must leave the loaded document unchanged, so it still prints as the text it was loaded
  // from.
  EXPECT_TRUE(DocumentIs(kDetailsScore)) << "reading changed nothing";
}

// The articulation font comes from font preference 27 and the host's font table, both lines
// of the document.
TEST_F(DocumentDetails, TheFontLinesNameTheArticulationFont) {
  ASSERT_TRUE(DocumentLoads(R"(measure 1 time 4/4 key C
font 5 "Symbols"
articulation 1 '.' +4=5 +8=24
record pfdf 27 = 5 24 2
)"));
  // The pfdf 27 line "5 24 2" comes back as font 5 (named "Symbols" by the font line), size 24 and
  // effects 2.
  FCFontPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefs(27));
  FCFontInfo font;
  ASSERT_TRUE(prefs.GetFontInfo(&font));
  FCString name;
  font.GetHostName(&name);
  EXPECT_STREQ(name.GetCStr(), "Symbols");
  EXPECT_EQ(font.GetSize(), 24);
  EXPECT_EQ(font.GetEffects(), 2);

  FCArticulationDef definition;
  ASSERT_TRUE(definition.LoadItem(1));
  // The caller owns the returned font info, hence the `unique_ptr`. Its name and size come from
  // the definition's +4=5 and +8=24.
  std::unique_ptr<FCFontInfo> symbol(definition.CreateMainSymbolFontInfo());
  EXPECT_STREQ(symbol->GetName(), "Symbols");
  EXPECT_EQ(symbol->GetSize(), 24);
}

// The host keeps articulation definitions in the newer layout and answers a caller of an older
// host in the 48-byte one: a definition reads the same either way, and what the older caller
// saves or creates is the same definition in the document.
TEST_F(DocumentDetails, ADefinitionReadsTheSameThroughEitherLayout) {
  constexpr char kDefinition[] = R"(measure 1 time 4/4 key C
font 5 "Symbols"
articulation 1 '>' alt 'v' +4=5 +6=1 +8=24 +10=0x401C +16=5 +18=-4 +20=16 +22=14 +24=0x9 +26=2 +28=20 +32=-23 +48=125 +56=0x77
)";
  ASSERT_TRUE(DocumentLoads(kDefinition));
  // Every field the framework reads, as text, so that a difference shows which.
  const auto see = [](uint32_t host, uint64_t size) {
    // The global host version is set before loading, so each load takes the layout of that version
    // and reports its size, 60 or 48 bytes.
    gHostVersion = host;
    FCArticulationDef definition;
    EXPECT_TRUE(definition.LoadItem(1)) << std::hex << host;
    EXPECT_EQ(definition.GetLoadedSize(), size) << std::hex << host;
    // D and H are read straight from the loaded bytes, because they are checked here without going
    // through a framework accessor.
    const auto* record = static_cast<const uint8_t*>(definition.GetDataPtr());
    // In the 60-byte layout D and H are at 32 and 48, the +32=-23 and +48=125 of the line. In the
    // 48-byte layout they sit two bytes earlier, at 30 and 46.
    const size_t shift = size == 60 ? 2 : 0;  // values D and H move by a word
    std::unique_ptr<FCFontInfo> font(definition.CreateMainSymbolFontInfo());
    std::ostringstream seen;
    seen << "main " << definition.GetMainSymbolChar() << " font " << definition.GetMainSymbolFontID() << " size "
         << definition.GetMainSymbolSize() << " effects " << definition.GetMainSymbolEffects() << " (" << font->GetName()
         << "); alt " << definition.GetAltSymbolChar() << " font " << definition.GetAltSymbolFontID() << " size "
         << definition.GetAltSymbolSize() << " effects " << definition.GetAltSymbolEffects() << "; flags "
         << definition.GetFlags() << " options " << int{definition.GetOptions()} << "; A B C "
         << definition.GetPlacementValue(0) << " " << definition.GetPlacementValue(1) << " "
         << definition.GetPlacementValue(2) << "; D " << static_cast<int16_t>(GetRecordWord(record, 30 + shift))
         << " H " << static_cast<int16_t>(GetRecordWord(record, 46 + shift));
    return seen.str();
  };
  // 62 and 118 are the character codes of '>' and 'v', and 16412 is the line's 0x401C. A, B and C
  // are +18, +20 and +22, and the alt font, effects and size are +16, +26 and +28.
  const std::string newer = see(0x1A000000, 60);
  EXPECT_EQ(newer,
            "main 62 font 5 size 24 effects 1 (Symbols); alt 118 font 5 size 20 effects 2; flags 16412 options 9; "
            "A B C -4 16 14; D -23 H 125");
  // Any field that differed between the two layouts would show up as a difference in this text.
  EXPECT_EQ(see(0x10000000, 48), newer) << "the 48-byte layout reads the same";

  // A new definition in the older layout is a definition of the newer one.
  FCArticulationDef dot;
  // `gHostVersion` is still 0x10000000 from the last `see` call, so this definition is built in
  // the 48-byte layout.
  FCFontInfo font;
  font.SetName("Symbols");
  font.SetSize(24);
  dot.SetMainSymbolFont(&font);
  dot.SetMainSymbolChar('.');
  dot.SetFlags(0x0200);
  dot.SetPlacementValue(2, 16);
  // Offset 46 is H in the 48-byte layout, and it is saved as +48=140 in the newer one. The font,
  // looked up by the name "Symbols", is saved as +4=5.
  SetRecordWord(static_cast<uint8_t*>(dot.GetDataPtr()), 46, 140);
  ASSERT_TRUE(dot.SaveNew());
  // The new definition takes number 2. Its flags 0x0200 are saved as +10=0x200, and C=16 as
  // +22=16.
  EXPECT_TRUE(DocumentIs(std::string(kDefinition) + "articulation 2 '.' +4=5 +8=24 +10=0x200 +22=16 +48=140\n"));
  gHostVersion = 0x1A000000;
  FCArticulationDefs all;
  ASSERT_EQ(all.LoadAll(), 2);
  EXPECT_EQ(all.GetItemAt(1)->GetMainSymbolChar(), uint32_t{'.'});
  EXPECT_EQ(all.GetItemAt(1)->GetPlacementValue(2), 16);

  // An older caller's save changes what it changed and keeps what its layout cannot hold, also
  // while the host refuses the caller's own loads.
  gHostVersion = 0x10000000;
  FCArticulationDef definition;
  ASSERT_TRUE(definition.LoadItem(1));
  // The refusal comes after `LoadItem`, so only the later save runs while loads of this tag are
  // refused.
  testhost::RefuseRecordCall(testhost::RecordCall::kLoad, 0x4F044958);
  definition.SetPlacementValue(0, 9);
  ASSERT_TRUE(definition.Save());
  std::string saved = std::string(kDefinition) + "articulation 2 '.' +4=5 +8=24 +10=0x200 +22=16 +48=140\n";
  // The expected document differs only in A, at +18. 6 is the length of "+18=-4".
  saved.replace(saved.find("+18=-4"), 6, "+18=9");
  EXPECT_TRUE(DocumentIs(saved));
}

// A slur and an articulation that a plug-in makes through the framework come back as the
// lines a test writes.
TEST_F(DocumentDetails, WhatTheFrameworkMakesReadsAsLines) {
  ASSERT_TRUE(DocumentLoads("measure 1 time 4/4 key C\nmeasure 2\nstaff 1\n  m1: h C4  h D4\n  m2: w E4\n"));
  // The layer covers measures 1 and 2 of staff 1, hence its three entries: two halves and a whole.
  FCNoteEntryLayer layer(0, 1, 1, 2);
  ASSERT_TRUE(layer.Load());
  ASSERT_EQ(layer.GetCount(), 3);
  FCSmartShape slur;
  slur.SetShapeType(15);
  slur.SetFlags(0x60008201);
  slur.GetStartSegment()->SetStaff(1);
  slur.GetStartSegment()->SetMeasure(1);
  slur.GetEndSegment()->SetStaff(1);
  slur.GetEndSegment()->SetMeasure(2);
  ASSERT_TRUE(slur.SaveNewWithMarks(layer.GetItemAt(1), layer.GetItemAt(2)));
  FCArticulation accent;
  accent.SetDefinitionNumber(1);
  // Offset 1 is saved at byte 6 of the articulation, as +6=-4.
  accent.SetOffset(1, -4);
  accent.SetNoteEntry(layer.GetItemAt(2));
  ASSERT_TRUE(accent.SaveNew());
  ASSERT_TRUE(layer.Save());
  EXPECT_TRUE(DocumentIs(R"(measure 1 time 4/4 key C
measure 2
staff 1
  m1: h C4  h D4
  m2: w E4 art=1+6=-4
slur s1m1.2 s1m2.1 flags=0x60008201
)"));
}

// Playback data per note and the human playback preferences, as the framework reads them; an
// entry whose records leave a gap keeps record lines.
TEST_F(DocumentDetails, PlaybackDataReadsAsOffsetsOfItsNote) {
  constexpr char kPlayback[] = R"(measure 1 time 4/4 key C
humanplayback style=1 +0=7
staff 1
  m1: h [C4 E4] performance  h D4 performance
performance s1m1.1 note=2 start=-12 end=30 velocity=8
performance s1m1.1 note=1 start=0 end=0 velocity=-20 +6=3
record edac s1m1.2,1 = 1 5 5 0 5
)";
  ASSERT_TRUE(DocumentLoads(kPlayback));
  // The performance lines and the raw edac record load and print back unchanged, the gap the
  // header names included.
  EXPECT_TRUE(DocumentIs(kPlayback));
  FCNoteEntryCell cell(1, 1);
  ASSERT_TRUE(cell.Load());
  FCPerformanceMod upper;
  // Index 1 of the first chord is its second note, E4, read through the note=2 line: start -12,
  // end 30, velocity 8.
  ASSERT_TRUE(upper.LoadForNote(cell.GetItemAt(0)->GetItemAt(1)));
  EXPECT_EQ(upper.GetIncident(), 0);
  EXPECT_EQ(upper.GetStartOffset(), -12);
  EXPECT_EQ(upper.GetEndOffset(), 30);
  EXPECT_EQ(upper.GetVelocityOffset(), 8);
  FCHumanPlaybackPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefs(1));
  EXPECT_FALSE(prefs.IsHumanPlaybackOn());

  std::string error;
  // A performance line without note= is refused, and the error names the note=<id> form it needs.
  EXPECT_FALSE(testhost::LoadDocument("measure 1 time 4/4 key C\nstaff 1\n  m1: w C4\nperformance s1m1.1 start=3\n", &error));
  EXPECT_NE(error.find("note=<id>"), std::string::npos) << error;
  // s1m1.2 names an entry the measure does not have, since the measure holds one whole note.
  EXPECT_FALSE(testhost::LoadDocument("measure 1 time 4/4 key C\nstaff 1\n  m1: w C4\nperformance s1m1.2 note=1\n", &error));
  EXPECT_NE(error.find("no entry 2"), std::string::npos) << error;
}

}  // namespace
