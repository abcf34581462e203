// The records that the lines of a document stand for: the layouts the test host's documents
// read and write, and the records each readable line makes. The reader stores what they make;
// the writer writes a line only when what it would make is exactly what the document holds.
#ifndef QV_TESTHOST_DOCUMENTRECORDS_H
#define QV_TESTHOST_DOCUMENTRECORDS_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "fcbytes.h"
#include "recordstore.h"
#include "testhost/records.h"

namespace testhost::documents {

// The measure's flag words, the bits that say its time signature is composite (the beats and
// beat duration words then name 'otTU' and 'otTL' items), and the bits that say what the
// measure holds.
constexpr size_t kMeasureFlagsA = 12;
constexpr size_t kMeasureFlagsB = 14;
constexpr size_t kMeasureFlagsC = 20;
constexpr uint16_t kCompositeTop = 0x0080;
constexpr uint16_t kCompositeBottom = 0x0040;
constexpr uint16_t kHasSmartShapes = 0x2000;  // flags A
constexpr uint16_t kHasExpressions = 0x4000;  // flags B
constexpr uint16_t kHasChords = 0x0008;       // flags C

constexpr uint32_t kCompositeTopTag = Tag("otTU");
constexpr uint32_t kCompositeBottomTag = Tag("otTL");
constexpr size_t kCompositeSize = 12;
constexpr int kTopPairs = 2;       // (32-bit count, group start) pairs in a top record
constexpr int kBottomEntries = 3;  // (duration, group start) entries in a bottom record

// Text expressions: the definition, its text block, the block's characters, its enclosure.
constexpr uint32_t kTextDefTag = Tag("SODT");
constexpr size_t kTextDefFixed = 34;
constexpr size_t kTextDefMinimum = 38;
constexpr size_t kTextDefBlock = 0;
constexpr size_t kTextDefRehearsal = 2;
constexpr size_t kTextDefFlags = 10;
constexpr size_t kTextDefCategory = 26;
constexpr uint16_t kTextDefEnclosed = 0x0800;
constexpr uint16_t kCategoryAssigned = 0xC000;
constexpr uint16_t kCategoryID = 0x3FFF;
constexpr uint32_t kTextBlockTag = Tag("SOTX");
constexpr size_t kTextBlockSize = 26;
constexpr uint32_t kExpressionTextTag = Tag("txxp");
constexpr uint32_t kEnclosureTag = Tag("otDe");
constexpr size_t kEnclosureSize = 12;
// A new expression text block: raw text at 0, then the host's defaults.
constexpr struct {
  size_t offset;
  uint16_t value;
} kTextBlockDefaults[] = {{8, 100}, {14, 0x1A08}, {24, 0x7870}};

// Rehearsal styles named in text expression lines.
constexpr struct {
  const char* name;
  uint16_t style;
} kRehearsalStyles[] = {{"letters", 1}, {"numbers", 2}};

// Expression categories of hosts from 0x11000000: the id at 0, then the UTF-16 name up to
// the text font; the custom flag is a word of the line, fonts, values and other flags are
// written as its +offset=value words.
constexpr uint32_t kCategoryTag = Tag("SOMC");
constexpr size_t kCategorySize = 296;
constexpr size_t kCategoryName = 2;
constexpr size_t kCategoryNameEnd = 260;
constexpr size_t kCategoryFlags = 294;
constexpr uint16_t kCategoryCustom = 0x0080;

// Shape expressions: the definition's record, and the same bytes again as 12-byte pieces.
constexpr uint32_t kShapeDefTag = 0x4F03444F;
constexpr uint32_t kShapeDataTag = 0x4F01444F;
constexpr size_t kShapePiece = 12;
constexpr size_t kShapeDefSize = 36;
constexpr size_t kShapeDefFlags = 10;
constexpr uint16_t kShapeDefFlagsNew = 0x0800;

// Expressions placed in measures.
constexpr uint32_t kExpressionTag = Tag("SODY");
constexpr size_t kExpressionSize = 24;
constexpr size_t kExpressionDef = 0;
constexpr size_t kExpressionPosLow = 2;
constexpr size_t kExpressionStaff = 8;
constexpr size_t kExpressionFlags = 10;
constexpr size_t kExpressionPosHigh = 16;
constexpr uint16_t kExpressionShape = 0x2000;
struct WordFlagName {
  const char* name;
  uint16_t bits;
};
constexpr WordFlagName kExpressionFlagNames[] = {{"scoreonly", 0x0800}, {"partsonly", 0x1000}, {"perpart", 0x4000}};

// Articulations: definitions in the layout of hosts from 0x11000000, and those on entries.
constexpr uint32_t kArticulationDefTag = 0x4F044958;
constexpr size_t kArticulationDefSize = 60;
constexpr size_t kMainSymbol = 0;   // 32-bit character
constexpr size_t kAltSymbol = 12;   // 32-bit character
constexpr size_t kSymbolOptions = 24;  // byte
constexpr uint8_t kMainIsShape = 0x02;
constexpr uint8_t kAltIsShape = 0x04;
constexpr size_t kMainShape = 34;
constexpr size_t kAltShape = 36;
constexpr uint32_t kArticulationTag = Tag("edIM");
constexpr size_t kArticulationSize = 12;
// The placement words that new articulations carry beside their definition, written on the
// entry line.
constexpr size_t kArticulationWords[] = {2, 6};

// Smart shapes and their marks.
constexpr uint32_t kSmartShapeTag = 0x4F085378;
constexpr size_t kSmartShapeSize = 92;
constexpr size_t kShapeFlags = 2;
constexpr uint32_t kShapeFlagsNew = 0x00000200;
constexpr uint32_t kShapeOnEntries = 0x40000000;
constexpr size_t kSegments[] = {6, 36};  // start and end: staff, measure, 32-bit entry or position
constexpr uint32_t kMeasureMarkTag = Tag("otMx");
constexpr size_t kMeasureMarkSize = 12;
constexpr uint32_t kEntryMarkTag = Tag("edEx");
constexpr size_t kEntryMarkSize = 10;
constexpr uint32_t kCentreShapeTag = 0x44034378;
constexpr size_t kCentreShapeSize = 22;
struct ShapeTypeName {
  const char* name;
  int16_t type;
};
constexpr ShapeTypeName kShapeTypes[] = {{"dim", 2}, {"cresc", 3}, {"slur", 15}, {"dashedslur", 16}};

// Chord symbols: the host's analysis at a position, with the flags word a plug-in may set.
constexpr uint32_t kChordTag = Tag("SDCh");
constexpr size_t kChordSize = 30;
constexpr size_t kChordFlags = 2;
constexpr const char* kPitchClasses[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
constexpr const char* kChordSuffixes[] = {"", "", "m", "7", "maj7", "m7"};  // by ChordKind

// Measure numbers placed by hand in one cell, owned by the region whose number they carry.
constexpr uint32_t kSeparateNumberTag = 0x44034D49;
constexpr size_t kSeparateNumberSize = 30;

// Records kept by measure: keyed by (measure, incident), and by (staff, measure, incident)
// (the staff settings 'SOSC' by staff, measure and position).
constexpr uint32_t kMeasureItemTags[] = {Tag("SOMS"), kExpressionTag, Tag("otAC"), Tag("otBC"), kMeasureMarkTag};
constexpr uint32_t kCellTags[] = {Tag("SDFL"), 0x4402464C, Tag("SDGF"), Tag("dtmt"), Tag("dtME"), kChordTag,
                                  Tag("SOSC"), kSeparateNumberTag};

// Measure number regions in the layout of each host version, known by their size: where the
// start measure and the end (one past the last measure) lie.
constexpr uint32_t kNumberRegionTag = Tag("SOMN");
struct NumberRegionLayout {
  uint32_t fromVersion;
  size_t size, start, end;
};
constexpr NumberRegionLayout kNumberRegionLayouts[] = {{0x11000000, 350, 140, 142}, {0x0F000000, 196, 132, 134}, {0, 88, 6, 8}};

// Staff style assignments: start measure and position, end measure and position.
constexpr uint32_t kStaffStyleTag = 0x4F025379;
constexpr size_t kStyleStart = 12, kStyleStartPos = 14, kStyleEnd = 18, kStyleEndPos = 20, kStyleSize = 24;

// A record the text makes or carries: where it lives and its bytes.
struct RecordId {
  int16_t part;
  uint32_t tag;
  RecordKey key;
  bool operator<(const RecordId& other) const {
    return std::tie(part, tag, key) < std::tie(other.part, other.tag, other.key);
  }
};

// Where a record line's record lives: the part's, for a tag kept per part or a part's copy of a
// linked record, else the document's.
inline int16_t PartOf(uint32_t tag, int16_t part) {
  return KeptPerPart(tag) || (LinkedPartBits(tag) && part > 0) ? part : kWholeDocument;
}

inline void PutLong(RecordBytes& bytes, size_t offset, uint32_t value) { SetRecordLong(bytes.data(), offset, value); }
inline void PutWord(RecordBytes& bytes, size_t offset, uint16_t value) { SetRecordWord(bytes.data(), offset, value); }

// A text between double quotes, UTF-16 inside: '"' and '\' escaped, control characters as \uXXXX.
std::string QuoteText(const std::u16string& text);

// The quoted text back in UTF-16; false for a token that is not one.
bool UnquoteText(const std::string& token, std::u16string* text);

// UTF-16 units from a record, up to the first zero unit; nothing when there is none.
std::optional<std::u16string> UnitsOf(const RecordBytes& bytes, size_t from);

void PutUnits(RecordBytes& bytes, size_t from, const std::u16string& text);
// A category record with its id and name, all else zero.
RecordBytes CategoryRecord(int64_t item, const std::u16string& name, bool custom);

// The raw text of an expression: its units and a zero unit.
RecordBytes RawTextRecord(const std::u16string& text);

using RecordSet = std::map<RecordId, RecordBytes>;

// A group of a composite time signature: beat counts over one beat duration.
struct TimeGroup {
  std::vector<int32_t> counts;
  int16_t unit = 0;
};

// True when the groups' units differ: the time signature then has 'otTL' records of its own.
bool HasCompositeBottom(const std::vector<TimeGroup>& groups);

// The 'otTU' records of the groups under item, and the 'otTL' records when the groups' units
// differ; true in *bottom when they do.
RecordSet CompositeRecords(const std::vector<TimeGroup>& groups, int64_t item, bool* bottom);

// A text expression definition as a line gives it.
struct TextDefinition {
  int line = 0;
  int64_t item = 0;
  std::u16string text;
  std::u16string description;
  uint16_t category = 0;
  // The automatic rehearsal style: 1 letters, 2 numbers (rehearsalmarks.cpp); 0 none.
  uint16_t rehearsal = 0;
  std::optional<RecordBytes> enclosure;
  int64_t block = 0;  // 0: the definition's own number
  int64_t raw = 0;    // 0: the block's number
  std::vector<std::pair<size_t, uint16_t>> extras;
};

inline int64_t BlockOf(const TextDefinition& d) { return d.block ? d.block : d.item; }
inline int64_t RawOf(const TextDefinition& d) { return d.raw ? d.raw : BlockOf(d); }

RecordBytes TextDefinitionRecord(const TextDefinition& d);

// The text block, its characters and the enclosure of a definition.
RecordSet TextDefinitionParts(const TextDefinition& d);

// A shape expression definition's record, and its 12-byte pieces.
RecordSet ShapePieces(int64_t item, const RecordBytes& definition);

RecordBytes ShapeDefinitionRecord(size_t size, uint16_t category);

// An articulation definition's symbol: a character, or a shape number.
struct Symbol {
  bool shape = false;
  uint32_t value = 0;
  bool operator==(const Symbol& other) const { return shape == other.shape && value == other.value; }
};

RecordBytes ArticulationDefinitionRecord(const Symbol& main, const std::optional<Symbol>& alt);

Symbol MainSymbol(const RecordBytes& bytes);

std::optional<Symbol> AltSymbol(const RecordBytes& bytes);

RecordBytes ExpressionRecord(int16_t staff, int32_t position, uint16_t definition, uint16_t flags);

int32_t ExpressionPosition(const RecordBytes& bytes);

// One end of a smart shape: an entry, or a staff, measure and position.
struct ShapeEnd {
  int16_t staff = 0;
  int16_t measure = 0;
  uint32_t entryOrPosition = 0;
};

RecordBytes SmartShapeRecord(int16_t type, uint32_t flags, const ShapeEnd (&ends)[2]);

// Records keyed by a 32-bit entry number, whose lines name the entry by its place.
inline bool IsEntryKeyed(const KeyLayout* layout) { return layout && layout->fields[0].width == 4; }

// The lowest incident the owner does not use yet among the records given.
int64_t FreeIncident(const RecordSet& records, int16_t part, uint32_t tag, RecordKey owner);

// The marks the host keeps for the smart shapes, in shape order: a measure mark in every
// measure a shape touches (naming its centre shape strictly between its first and last
// measure), and an entry mark on each entry it is attached to.
void AddShapeMarks(int64_t number, const RecordBytes& shape, RecordSet* records);

}  // namespace testhost::documents

#endif
