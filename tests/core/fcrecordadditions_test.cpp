// Enclosures inside another record, suppressed articulation symbols, the deep delete of a
// smart shape and its custom line, the tempo of a text expression, the tuplets of an entry, the entry-metrics recalculation flag and the stored
// edit-block name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documents.h"
#include "fcarticulationdef.h"
#include "fcbytes.h"
#include "fcenclosure.h"
#include "fcentrymetrics.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fcsmartshape.h"
#include "fcstring.h"
#include "fctextexpressiondef.h"
#include "fctuplet.h"
#include "fcundoblock.h"
#include "hostfixture.h"
#include "scorebuilder.h"
#include "testhost/records.h"

namespace {

using testhost::RecordBytes;
using testhost::RecordKey;
using testhost::Tag;

// Tag of the stored enclosure records; the enclosures below load item 5 from it.
constexpr uint32_t kEnclosureTag = 0x6F744465;  // 'otDe'

using Enclosures = HostTest;

TEST_F(Enclosures, AnEnclosureInsideAnotherRecordReadsAndWritesThatRecord) {
  // An owner's record with its enclosure at bytes 8 to 19, guarded on both sides.
  uint8_t owner[28];
  // Guard bytes from 0xA0 upward let the check after the scope show that nothing outside bytes 8
  // to 19 was touched.
  for (size_t i = 0; i < sizeof owner; ++i) owner[i] = static_cast<uint8_t>(0xA0 + i);
  // The stored record is 12 bytes, matching the owner's bytes 8 to 19, with 0x1236 at byte 10.
  RecordBytes stored(FCEnclosure::kSize);
  for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<uint8_t>(i + 1);
  SetRecordWord(stored.data(), 10, 0x1236);
  testhost::PutRecord(kEnclosureTag, {5}, stored);

  {
    // Built on a pointer, the enclosure uses the owner's bytes as its record, so the owner array
    // must outlive it; the inner scope ends the enclosure first.
    FCEnclosure inside(owner + 8);
    EXPECT_TRUE(inside.PointsIntoOtherRecord());
    EXPECT_EQ(inside.GetDataPtr(), owner + 8);
    ASSERT_TRUE(inside.LoadItem(5));
    EXPECT_EQ(RecordBytes(owner + 8, owner + 20), stored) << "loaded into the owner's record";
    EXPECT_EQ(inside.GetShape(), 6);
    inside.SetShape(0x1F);
    // The shape is the low four bits of the word at byte 10. 0x1236 reads 6, and setting 0x1F
    // keeps 0x123 and writes 0xF.
    EXPECT_EQ(GetRecordWord(owner, 18), 0x123F) << "the low four bits only";

    // A copy of its own, and back: each writes its own record.
    std::unique_ptr<__FCBaseData> copy(inside.Clone());
    // The clone has its own storage, so setting its shape to 2 leaves the inside enclosure at 0xF.
    // CopyDataFrom then writes 0x1232 into the owner's bytes, still at the same address.
    auto* own = static_cast<FCEnclosure*>(copy.get());
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->PointsIntoOtherRecord());
    own->SetShape(2);
    EXPECT_EQ(inside.GetShape(), 0xF);
    inside.CopyDataFrom(own);
    EXPECT_EQ(GetRecordWord(owner, 18), 0x1232);
    EXPECT_EQ(inside.GetDataPtr(), owner + 8);
  }
  // The enclosure is gone; the owner's record is still whole and untouched outside its bytes.
  for (size_t i : {0u, 7u, 20u, 27u}) EXPECT_EQ(owner[i], 0xA0 + i) << i;

  FCEnclosure plain;
  EXPECT_FALSE(plain.PointsIntoOtherRecord());
  // A plain enclosure loads the same item into its own record and reads shape 6.
  ASSERT_TRUE(plain.LoadItem(5));
  EXPECT_EQ(plain.GetShape(), 6);
}

using SuppressedSymbols = HostTest;

TEST_F(SuppressedSymbols, TheOptionBitOfEachSymbolsKindSwitchesItOff) {
  // Option bit 0x02 switches off a character symbol, 0x04 a shape; flags 0x2000 make the
  // main symbol a shape, 0x4000 the flipped one.
  struct Case {
    uint8_t options;
    uint16_t flags;
    bool suppressed;
  };
  // For example, option 0x02 with flags 0x6000 is not suppressed, because both symbols are shapes.
  // Option 0xF9 with flags 0x9FFF sets every other bit and is not suppressed either.
  const Case cases[] = {
      {0x00, 0x0000, false}, {0x02, 0x0000, true},  {0x04, 0x0000, false}, {0x04, 0x2000, true},
      {0x04, 0x4000, true},  {0x02, 0x6000, false}, {0x04, 0x6000, true},  {0x02, 0x2000, true},
      {0x06, 0x6000, true},  {0xF9, 0x9FFF, false}, {0x00, 0x6000, false}, {0x01, 0x0000, false},
  };
  // Both host versions expect the same results.
  for (const uint32_t host : {0x10000000u, 0x19000000u}) {
    gHostVersion = host;
    for (const Case& c : cases) {
      FCArticulationDef def;
      def.SetOptions(c.options);
      def.SetFlags(c.flags);
      EXPECT_EQ(def.HasSuppressedSymbol(), c.suppressed)
          << std::hex << "options 0x" << int(c.options) << " flags 0x" << c.flags << " host 0x" << host;
    }
  }
}

class ShapeDeepDelete : public HostTest {};

TEST_F(ShapeDeepDelete, ASmartShapeGoesWithItsMarksAndCentreShapes) {
  // A shape spanning measures 1 to 4, saved with its marks, adds two records under 0x44034378, one
  // for each of measures 2 and 3.
  scorebuilder::PutMeasures(4);
  FCSmartShape shape;
  shape.GetStartSegment()->SetMeasure(1);
  shape.GetEndSegment()->SetMeasure(4);
  ASSERT_TRUE(shape.SaveNewWithMarks(nullptr, nullptr));
  ASSERT_EQ(testhost::RecordKeys(0x44034378).size(), 2u) << "centre shapes of measures 2 and 3";

  FCSmartShape loaded;
  ASSERT_TRUE(loaded.LoadItem(shape.GetItemNo()));
  // DeepDelete is called through the base pointer. Afterwards every record left carries the tag
  // SOMS in its key.
  __FCBaseData* record = &loaded;
  ASSERT_TRUE(record->DeepDelete());
  for (const auto& [id, bytes] : testhost::SnapshotRecords()) EXPECT_EQ(std::get<2>(id), Tag("SOMS"));

  FCSmartShape empty;
  // With nothing loaded, DeepDelete fails.
  EXPECT_FALSE(empty.DeepDelete()) << "nothing loaded";
}

using RecordWords = HostTest;

TEST_F(RecordWords, TheTempoOfATextExpressionAndTheCustomLineOfAShape) {
  // A 38-byte definition with 96 at byte 4 and 1536 at byte 6 reads as value 96 and tempo unit
  // 1536. The save must change only the word at byte 6, so the expected record is the original
  // with 1024 there.
  RecordBytes definition(38, 0);
  SetRecordWord(definition.data(), 4, 96);
  SetRecordWord(definition.data(), 6, 1536);
  SetRecordWord(definition.data(), 10, 0x1001);
  testhost::PutRecord(Tag("SODT"), {7}, definition);
  FCTextExpressionDef tempo;
  ASSERT_TRUE(tempo.LoadItem(7));
  EXPECT_EQ(tempo.GetValue(), 96);
  EXPECT_EQ(tempo.GetTempoUnit(), 1536);
  tempo.SetTempoUnit(1024);
  ASSERT_TRUE(tempo.Save());
  SetRecordWord(definition.data(), 6, 1024);
  EXPECT_EQ(testhost::GetRecord(Tag("SODT"), {7}), definition) << "the unit's word only";

  RecordBytes line(FCSmartShape::kSize, 0);
  // The shape type is the word at byte 0 and the custom line ID the word at byte 80.
  SetRecordWord(line.data(), 0, FCSmartShape::kCustomLine);
  SetRecordWord(line.data(), 80, 12);
  testhost::PutRecord(0x4F085378, {3}, line);
  FCSmartShape shape;
  ASSERT_TRUE(shape.LoadItem(3));
  EXPECT_EQ(shape.GetShapeType(), FCSmartShape::kCustomLine);
  EXPECT_EQ(shape.GetCustomLineID(), 12);
}

class EntryRecords : public HostTest {
 protected:
  // Builds a one-measure document from the given cell text and loads its layer. EXPECT is used
  // here because gtest's ASSERT macros need a function returning void.
  std::unique_ptr<FCNoteEntryLayer> LoadLayer(const std::string& cells) {
    EXPECT_TRUE(DocumentLoads("measure 1 time 4/4 key C\nstaff 1\n  m1: " + cells + "\n"));
    auto layer = std::make_unique<FCNoteEntryLayer>(0, 1, 1, 1);
    EXPECT_TRUE(layer->Load());
    return layer;
  }
};

TEST_F(EntryRecords, TheTupletsOfAnEntry) {
  auto layer = LoadLayer("q C4  q D4  h E4");
  FCNoteEntry* first = layer->GetItemAt(0);
  FCTuplets none(first);
  EXPECT_STREQ(none.ClassName(), "FCTuplets");
  // An entry with no tuplets loads none.
  EXPECT_EQ(none.LoadAll(), 0);

  for (int16_t number : {3, 5}) {
    FCTuplet tuplet;
    // Two tuplets, 3 and 5, are saved on the first entry and load back in that order.
    tuplet.SetRatio(number, 512, 2, 512);
    tuplet.SetNoteEntry(first);
    ASSERT_TRUE(tuplet.SaveNew());
  }
  FCTuplets tuplets(first);
  ASSERT_EQ(tuplets.LoadAll(), 2);
  EXPECT_EQ(tuplets.GetItemAt(0)->GetNumber(), 3);
  EXPECT_EQ(tuplets.GetItemAt(1)->GetNumber(), 5);

  // Copied onto another entry as new incidents, which flags it.
  FCNoteEntry* second = layer->GetItemAt(1);
  FCTuplets copies(second);
  // Each clone is added to the second entry's list and saved as new. That sets
  // FCTuplet::kEntryFlag in the 32-bit word at byte 8 of that entry's record.
  for (int32_t i = 0; i < tuplets.GetCount(); ++i) copies.Add(tuplets.GetItemAt(i)->Clone());
  copies.SaveAllNew();
  EXPECT_NE(GetRecordLong(second->GetEntryRecord(), 8) & FCTuplet::kEntryFlag, 0u);
  FCTuplets reloaded(second);
  ASSERT_EQ(reloaded.LoadAll(), 2);
  EXPECT_EQ(reloaded.GetItemAt(1)->GetNumber(), 5);
}

TEST_F(EntryRecords, TheMetricsAreRecalculatedWhileTheFlagIsSet) {
  auto layer = LoadLayer("q C4  q D4  h E4");
  // args[5] of the latest FX_GetEntryMetrics2014 call carries the recalculation flag.
  const auto lastFlag = [] { return testhost::CallsOf("FX_GetEntryMetrics2014").back().args[5]; };
  // The set flag is passed as 1 and a successful request clears it, so the next request passes 0.
  EntryMetricsRecalcFlag = true;
  layer->GetItemAt(0)->CalcStemUp();
  EXPECT_EQ(lastFlag(), 1);
  EXPECT_FALSE(EntryMetricsRecalcFlag) << "cleared by the success";
  layer->GetItemAt(1)->CalcStemUp();
  EXPECT_EQ(lastFlag(), 0);

  // A caller that changed entries sets it again; a failed request leaves it set.
  EntryMetricsRecalcFlag = true;
  // With the host forced to return 0, the flag is still passed and stays set.
  testhost::ForceResult("FX_GetEntryMetrics2014", 0);
  layer->GetItemAt(2)->CalcStemUp();
  EXPECT_EQ(lastFlag(), 1);
  EXPECT_TRUE(EntryMetricsRecalcFlag);
}

using EditBlockName = HostTest;

TEST_F(EditBlockName, TheNameOfTheBlockJustOpenedIsKept) {
  FCString name("Copy");
  // The stored name is a copy, so changing the source afterwards still leaves "Copy".
  StoreEditBlockName(&name);
  name.SetCStr("changed later");
  FCString kept;
  kept.SetString(&GetStoredEditBlockName());
  EXPECT_STREQ(kept.GetCStr(), "Copy") << "a copy";
  FCString wide;
  // A character above the single-byte range is kept as one character.
  wide.AppendCharacter(0x0141);
  StoreEditBlockName(&wide);
  EXPECT_EQ(GetStoredEditBlockName().GetLength(), 1u);
  EXPECT_EQ(GetStoredEditBlockName().GetCharacterAt(0), 0x0141);
  // A null name empties the stored name, and none of these calls reaches the host.
  StoreEditBlockName(nullptr);
  EXPECT_TRUE(GetStoredEditBlockName().IsEmpty());
  EXPECT_TRUE(testhost::Calls().empty()) << "the host is not asked";
}

}  // namespace
