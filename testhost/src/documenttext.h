// The reader and writer of the document text, shared by the files of its line families: each
// family's reading and writing sit together in a file of their own (documentmeasures.cpp,
// documententries.cpp, ...); document.cpp reads and writes whole documents.
#ifndef QV_TESTHOST_DOCUMENTTEXT_H
#define QV_TESTHOST_DOCUMENTTEXT_H

#include <string>
#include <tuple>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>
#include "chordanalysis.h"
#include "documentrecords.h"
#include "entrystore.h"
#include "fcentryframe.h"
#include "measurelines.h"
#include "pitch.h"
#include "recordstore.h"
#include "scorelayout.h"
#include "shapedefs.h"
#include "testhost/chords.h"
#include "testhost/entries.h"
#include "testhost/score.h"
#include "testhost/testhost.h"
#include "texts_internal.h"

namespace testhost::documenttext {

using namespace tgf;
using namespace score;
using namespace documents;

struct DurationName {
  char letter;
  int32_t edus;
};

constexpr DurationName kDurations[] = {{'w', 4096}, {'h', 2048}, {'q', 1024}, {'e', 512}, {'s', 256}, {'t', 128}};

constexpr int kMaxDots = 2;

// Entry flags by name; a name stands for all its bits, and earlier rows are matched first.
struct FlagName {
  const char* name;
  uint32_t bits;
};

constexpr FlagName kFlagNames[] = {
    {"rewritten", kRewritten},        {"placeholder", kPlaceholderNote},   {"grace", kGrace},
    {"notedetails", kNoteDetails},    {"articulations", kArticulations},   {"tuplet", kTupletStart},
    {"performance", kPerformanceDetails}, {"dotdetails", kDotTieDetails}, {"beam", kBeamStart},
    {"beambreak", kSecondaryBeamBreak}, {"stemup", kFrozenStem | kFrozenStemUp}, {"stemdown", kFrozenStem},
    {"stemdetails", kStemDetails},
};

// Keys by the signed count of sharps (flats negative), -7 to 7.
constexpr const char* kMajorKeys[] = {"Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C",
                                      "G",  "D",  "A",  "E",  "B",  "F#", "C#"};

constexpr const char* kMinorKeys[] = {"Abm", "Ebm", "Bbm", "Fm",  "Cm",  "Gm",  "Dm", "Am",
                                      "Em",  "Bm",  "F#m", "C#m", "G#m", "D#m", "A#m"};

constexpr int kKeyRange = 7;

// Time signature units: the beat duration of each denominator.
constexpr int32_t kDenominators[] = {1, 2, 4, 8, 16, 32, 64};

constexpr int32_t kWhole = 4096;

constexpr char kLetters[] = "CDEFGAB";

// The host's layer settings after a reset: four layers, all shown.
constexpr int16_t kDefaultLayers = 4;

constexpr size_t kImpliedFlagWords[] = {kMeasureFlagsA, kMeasureFlagsB, kMeasureFlagsC};

struct ParsedNote {
  bool named = false;
  int letter = 0;
  int accidental = 0;
  int octave = 0;
  int displacement = 0;
  int raiseLower = 0;
  bool tie = false;
  uint32_t accidentalMark = 0;  // the note flags of "!" or "?"
  std::optional<int16_t> id;
  std::optional<uint32_t> flags;
};

// An articulation on an entry line: its definition as the line names it, and its placement
// words.
struct ParsedArticulation {
  std::string definition;
  std::vector<std::pair<size_t, uint16_t>> words;
};

struct ParsedEntry {
  int line = 0;
  std::vector<std::array<int16_t, 4>> tuplets;
  int16_t duration = 0;
  bool rest = false;
  bool plainRest = false;
  std::vector<ParsedNote> notes;
  uint32_t number = 0;  // 0: one more than the entry before
  uint32_t flags = 0;
  uint16_t flags2 = 0;
  int16_t word6 = 0;
  int16_t clef = 0;
  std::string label;
  std::vector<ParsedArticulation> articulations;
};

// An entry named by a label, "(name)", or by its place in its cell: s1m2.3 (the third entry of
// staff 1, measure 2, layer 1), s1m2L2.1.
struct EntryRef {
  std::string label;
  CellKey cell;
  size_t index = 0;
};

struct ParsedArticulationDef {
  int line = 0;
  int64_t item = 0;
  Symbol main;
  std::optional<Symbol> alt;
  std::vector<std::pair<size_t, uint16_t>> extras;
};

struct ParsedCategory {
  int line = 0;
  int64_t item = 0;
  std::u16string name;
  bool custom = false;
  std::vector<std::pair<size_t, uint16_t>> extras;
};

struct ParsedShapeDef {
  int line = 0;
  int64_t item = 0;
  size_t size = kShapeDefSize;
  uint16_t category = 0;
  std::vector<std::pair<size_t, uint16_t>> extras;
};

struct ParsedShape {
  int line;
  int64_t item;
  std::vector<ShapeInstruction> instructions;
};

// Metrics of a cell (s1m2) or of an entry (s1m2.3, a label).
struct ParsedMetrics {
  int line;
  bool ofEntry;
  EntryRef entry;
  int16_t staff;
  int16_t measure;
  MetricValues values;
};

struct ParsedExpression {
  int line = 0;
  int16_t measure = 0;
  int16_t staff = 0;
  int32_t position = 0;
  std::optional<std::u16string> text;  // a text definition by its text
  int64_t definition = 0;               // else by number
  uint16_t flags = 0;
  std::vector<std::pair<size_t, uint16_t>> extras;
};

struct ParsedShapeEnd {
  std::optional<EntryRef> entry;
  ShapeEnd point;
};

struct ParsedSmartShape {
  int line = 0;
  int16_t type = 0;
  ParsedShapeEnd ends[2];
  int64_t number = 0;  // 0: one more than the shape before
  std::optional<uint32_t> flags;
  std::vector<std::pair<size_t, uint16_t>> extras;
};

struct ParsedChord {
  int line = 0;
  int16_t staff = 0;
  int16_t measure = 0;
  int32_t position = 0;
  std::string name;
  uint16_t flags = 0;
  std::vector<std::pair<size_t, uint16_t>> extras;
};

// Playback data of one note of an entry.
struct ParsedPerformance {
  int line = 0;
  EntryRef entry;
  RecordBytes bytes;
};

struct ParsedCell {
  CellKey cell;
  std::vector<ParsedEntry> entries;
  bool locked = false;  // its frames come with the lock word set
  int line = 0;
};

// A record line: its tag, key fields (an entry-keyed tag's entry by reference), part and bytes.
struct ParsedRecord {
  int line = 0;
  uint32_t tag = 0;
  RecordKey key;
  std::optional<EntryRef> entry;
  std::optional<int16_t> part;
  RecordBytes bytes;
};

struct ParsedMeasure {
  int line = 0;
  int16_t measure = 0;
  RecordBytes bytes;
  std::vector<TimeGroup> composite;  // a composite time signature of its own
};

// A part's own copy of a measure: the words in which it differs from the measure's record.
struct ParsedPartMeasure {
  int line = 0;
  int16_t measure = 0;
  int16_t part = 0;
  std::vector<std::pair<size_t, uint16_t>> extras;
};

std::string Hex(uint32_t value);

std::string FormatTag(uint32_t tag);

// Words in which a record differs from the one its line makes, as +offset=value. Past the
// base's end its words read 0: an empty base gives every word that is not 0.
std::string DiffExtras(const RecordBytes& bytes, const RecordBytes& base);

// The record as the current document holds it, where its tag lives for the part in view.
std::optional<RecordBytes> Held(const RecordId& id);

// True when the document holds exactly these records.
bool Holds(const RecordSet& records);

// A whole token as a number: decimal, or hexadecimal after 0x, with an optional sign.
bool ParseInt(const std::string& text, int64_t* value);

struct Writer {
  std::ostringstream out;
  std::set<RecordId> written;  // records the text carries already
  uint32_t nextNumber = 1;
  const CellEntryMap cellEntries = DocumentEntries();
  std::map<uint32_t, std::string> places;       // entry number -> its place in its cell
  std::map<uint32_t, std::pair<int16_t, int16_t>> entryCells;  // entry number -> its staff and measure
  std::map<int64_t, std::string> articulations;  // definition -> how an entry names it
  std::map<int64_t, std::string> texts;          // text definition -> how an expression names it

  // Whole documents (document.cpp).
  void Mark(const RecordSet& records);
  void Section(std::vector<std::pair<int64_t, std::string>>& lines);
  static bool Dense(const std::vector<RecordKey>& keys);
  void MeasureLines();

  // Cell lines (documententries.cpp).
  void Places();
  std::string EntryKey(int64_t number);
  std::string Entry(const EntryBytes& e, const KeyInfo& key);
  std::string Articulations(uint32_t number);

  // Measure lines (documentmeasures.cpp).
  std::string CompositeTime(int64_t measure, const RecordBytes& bytes, RecordSet* records);
  void Measures();

  // Staff, part, view, selection, layer and font lines (documentparts.cpp).
  void View();
  void Parts();
  void Staves();

  // Definition lines (documentdefinitions.cpp).
  void Definitions();

  // Expression lines (documentexpressions.cpp).
  void Expressions();

  // Smart shape lines (documentsmartshapes.cpp).
  bool ShapeEndText(const RecordBytes& shape, size_t segment, bool onEntries, std::string* text, ShapeEnd* end);
  void SmartShapes();

  // Metrics lines (documentmetrics.cpp).
  void Metrics();

  // Chord lines (documentchords.cpp).
  void Chords();

  // Performance lines (performancelines.cpp).
  void Performances();

  // Record lines (documentrecordlines.cpp).
  void Records();
};

struct Reader {
  std::string error;
  int line = 0;
  std::vector<ParsedMeasure> measures;
  std::vector<ParsedPartMeasure> partMeasures;
  std::vector<std::tuple<int16_t, RecordBytes, int>> staves;
  std::vector<std::tuple<int16_t, std::vector<RecordBytes>, RecordBytes, int>> parts;  // id, staff list, record
  std::map<int16_t, std::u16string> partNames;
  std::vector<ParsedRecord> records;
  std::vector<ParsedCell> cells;
  std::optional<int16_t> staff;
  std::optional<int16_t> view;
  int viewLine = 0;
  std::optional<int16_t> layers;
  std::set<int16_t> hiddenLayers;
  std::map<int16_t, std::pair<std::u16string, int>> fonts;  // id -> name, line
  std::optional<Region> selection;
  std::vector<ParsedArticulationDef> articulationDefs;
  std::vector<TextDefinition> textDefs;
  std::vector<ParsedShapeDef> shapeDefs;
  std::vector<ParsedShape> shapes;
  std::vector<ParsedMetrics> metrics;
  std::vector<ParsedCategory> categories;
  std::vector<ParsedExpression> expressions;
  std::vector<ParsedSmartShape> smartShapes;
  std::vector<ParsedChord> chords;
  std::vector<ParsedPerformance> performances;

  template <typename T>
  bool Number(const std::string& token, const std::string& what, T* out) {
    int64_t value;
    if (!ParseInt(token, &value)) return Fail("expected " + what + ", found '" + token + "'");
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
      return Fail(what + " out of range: " + token);
    }
    *out = static_cast<T>(value);
    return true;
  }

  // ---- Storing. Everything is checked and made here first; the document changes only once
  // every line has been found good.

  RecordSet made;
  std::map<RecordId, int> madeBy;  // the line that made each record
  // The records of the measure-kept lines, by line, and all of them for their incidents.
  std::vector<std::pair<int, RecordSet>> familyLines;
  RecordSet familyMade;
  std::map<std::string, std::pair<CellKey, size_t>> labels;
  std::map<CellKey, std::vector<EntryBytes>> entries;
  std::map<uint32_t, std::pair<CellKey, size_t>> numbered;  // entry number -> its cell and index

  bool FailAt(int at, const std::string& message) { return Fail("line " + std::to_string(at) + ": " + message); }

  // Whole documents (document.cpp).
  bool Fail(const std::string& message);
  bool Word(const std::string& token, const std::string& what, uint16_t* out);
  bool Line(std::string text, int number);
  bool Make(int at, const RecordId& id, const RecordBytes& bytes);
  bool MakeAll(int at, const RecordSet& records);
  std::string TakeError();
  void PutMade();
  bool Store();
  bool FamilyLine(const MeasureLineFamily& family, const std::vector<std::string>& tokens);
  bool StoreFamilyLines();

  // Cell lines (documententries.cpp).
  bool Note(const std::string& token, ParsedNote* note);
  bool NoteList(const std::vector<std::string>& tokens, size_t& i, std::string token, std::vector<ParsedNote>* notes);
  bool EntryAttribute(const std::string& token, ParsedEntry* entry);
  bool Articulation(const std::string& value, ParsedArticulation* articulation);
  bool Entries(const std::vector<std::string>& tokens, size_t i, int number, std::vector<ParsedEntry>* entries);
  size_t ReadCell(const std::string& token, int16_t* staffId, int16_t* measure);
  bool ReadEntryRef(const std::string& token, EntryRef* ref);
  bool Cell(const std::vector<std::string>& tokens, int number);
  bool BuildEntry(const ParsedEntry& parsed, uint32_t number, const KeyInfo& key, EntryBytes* bytes);
  uint32_t Resolve(int at, const EntryRef& ref, CellKey* where = nullptr);
  EntryBytes* FindEntry(uint32_t number);
  bool StoreEntries();
  bool StoreArticulations();
  void MarkEntries();

  // Measure lines (documentmeasures.cpp).
  bool Key(const std::string& token, uint16_t* code);
  bool Unit(std::string unit, const std::string& token, int16_t* beatDuration);
  bool CompositeTime(const std::string& token, std::vector<TimeGroup>* groups);
  bool Time(const std::string& token, int16_t* beats, int16_t* beatDuration);
  bool Measure(const std::vector<std::string>& tokens);
  void MarkMeasures();

  // Staff, part, view, selection, layer and font lines (documentparts.cpp).
  bool Staff(const std::vector<std::string>& tokens);
  bool Part(const std::vector<std::string>& tokens);
  bool Layers(const std::vector<std::string>& tokens);
  bool Font(const std::vector<std::string>& tokens);
  bool View(const std::vector<std::string>& tokens);
  bool SelectionEnd(const std::string& text, int32_t plain, int16_t* measure, int32_t* position);
  bool Select(const std::vector<std::string>& tokens);

  // Definition lines (documentdefinitions.cpp).
  bool ReadSymbol(const std::string& token, Symbol* symbol);
  bool Item(const std::vector<std::string>& tokens, int64_t* item);
  bool Shape(const std::vector<std::string>& tokens);
  bool ArticulationDef(const std::vector<std::string>& tokens);
  static bool Attribute(const std::string& token, const char* name, std::string* value);
  bool Quoted(const std::string& token, std::u16string* text);
  bool TextDef(const std::vector<std::string>& tokens);
  bool Category(const std::string& value, uint16_t* category);
  bool CategoryDef(const std::vector<std::string>& tokens);
  bool ShapeDef(const std::vector<std::string>& tokens);
  bool StoreDefinitions();
  bool StoreShapes();

  // Expression lines (documentexpressions.cpp).
  bool Expression(const std::vector<std::string>& tokens);
  bool StoreExpressions();

  // Smart shape lines (documentsmartshapes.cpp).
  bool ReadPoint(const std::string& token, ShapeEnd* point);
  static const WordFlagName* FindFlag(const std::string& token);
  bool ShapeEndAt(const std::string& token, ParsedShapeEnd* end);
  bool SmartShape(const std::vector<std::string>& tokens, int16_t type, size_t i);
  bool StoreSmartShapes();
  bool CheckMarks();

  // Metrics lines (documentmetrics.cpp).
  bool Metrics(const std::vector<std::string>& tokens);
  bool StoreMetrics();

  // Chord lines (documentchords.cpp).
  bool Chord(const std::vector<std::string>& tokens);
  bool StoreChords();

  // Performance lines (performancelines.cpp).
  bool Performance(const std::vector<std::string>& tokens);
  bool StorePerformances();

  // Record lines (documentrecordlines.cpp).
  bool Extra(const std::string& token, std::vector<std::pair<size_t, uint16_t>>* extras);
  bool Extra(const std::string& token, RecordBytes& bytes);
  bool ApplyExtras(const std::vector<std::pair<size_t, uint16_t>>& extras, RecordBytes& bytes);
  bool Record(std::vector<std::string> tokens);
  bool FlagsOrExtra(const std::string& token, uint32_t* flags, std::vector<std::pair<size_t, uint16_t>>* extras);
  bool StoreRecordLines();
};

}  // namespace testhost::documenttext

#endif
