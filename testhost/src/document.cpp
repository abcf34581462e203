// The plain-text form of a document: reading it into the host's records and entries, and
// writing them back. docs/testhost.md describes the format. This file reads and writes whole
// documents line by line; each family of lines has a file of its own (documenttext.h).
#include "testhost/document.h"

#include "documenttext.h"

namespace testhost::documenttext {

namespace {

// Empties the current document of records, entries, part names and selection and returns to part
// 0. LoadDocument calls it before reading and again after a failure, so a failed load never leaves
// half a document behind.
void ClearDocument() {
  ClearDocumentRecords();
  ClearDocumentEntries();
  SetCurrentPart(0);
  SetSelection(std::nullopt);
  ClearPartNames();
}

// The document number CanonicalDocument loads into, so that the document current at the call is
// left untouched.
constexpr int16_t kScratchDocument = 0x7FFF;

// The words of a line; a text in double quotes is one word with its spaces (\" inside it does
// not end it).
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> tokens;
  std::string token;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // A backslash inside quotes keeps itself and the next character, so an escaped quote never
    // toggles the quoted state.
    if (quoted && c == '\\' && i + 1 < line.size()) {
      token += c;
      token += line[++i];
      continue;
    }
    // The quote characters stay in the token. For example, `text "a b" c` gives three words: text,
    // "a b" and c.
    if (c == '"') quoted = !quoted;
    if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  // Flushes the last word; an unclosed quote makes the rest of the line one word.
  if (!token.empty()) tokens.push_back(token);
  return tokens;
}

}  // namespace

// Adds each record's id to written, the set that MeasureLines passes to every family's write.
void Writer::Mark(const RecordSet& records) {
  for (const auto& [id, bytes] : records) written.insert(id);
}

// Writes a blank line before a non-empty group and ignores the item keys. It then clears the
// vector so the caller can fill it again.
void Writer::Section(std::vector<std::pair<int64_t, std::string>>& lines) {
  if (!lines.empty()) out << "\n";
  for (const auto& [item, line] : lines) out << line << "\n";
  lines.clear();
}

// The incidents of an owner's records when they run 0, 1, 2, ... without a gap, so that the
// lines put them back in the same places.
bool Writer::Dense(const std::vector<RecordKey>& keys) {
  // Keys ending 0,1,2 pass; keys ending 0,2 fail at k=1. An empty list counts as dense.
  for (size_t k = 0; k < keys.size(); ++k) {
    if (keys[k].back() != static_cast<int64_t>(k)) return false;
  }
  return true;
}

// Only the first message is kept, so the line-number prefix in LoadDocument names the first
// problem. It always returns false, so callers can write return Fail(...).
bool Reader::Fail(const std::string& message) {
  if (error.empty()) error = message;
  return false;
}

// A 16-bit word given signed or unsigned.
bool Reader::Word(const std::string& token, const std::string& what, uint16_t* out) {
  int32_t value;
  if (!Number(token, what, &value)) return false;
  // Accepts -32768 through 65535, so -1 and 65535 both store as the word 0xFFFF.
  if (value < INT16_MIN || value > UINT16_MAX) return Fail(what + " out of range: " + token);
  *out = static_cast<uint16_t>(value);
  return true;
}

bool Reader::Line(std::string text, int number) {
  // Remembered so that later failures and deferred family lines can name this line.
  line = number;
  // Drops the carriage return of CRLF text before splitting.
  if (!text.empty() && text.back() == '\r') text.pop_back();
  const std::vector<std::string> tokens = Split(text);
  // Split never yields an empty word, so tokens[0][0] exists.
  if (tokens.empty() || tokens[0][0] == '#') return true;
  const std::string& word = tokens[0];
  if (word == "measure") return Measure(tokens);
  if (word == "staff") return Staff(tokens);
  if (word == "part") return Part(tokens);
  if (word == "record") return Record(tokens);
  if (word == "view") return View(tokens);
  if (word == "layers") return Layers(tokens);
  if (word == "font") return Font(tokens);
  if (word == "select") return Select(tokens);
  if (word == "articulation") return ArticulationDef(tokens);
  if (word == "textexpression") return TextDef(tokens);
  if (word == "shapeexpression") return ShapeDef(tokens);
  if (word == "shape") return Shape(tokens);
  if (word == "metrics") return Metrics(tokens);
  if (word == "category") return CategoryDef(tokens);
  if (word == "expression") return Expression(tokens);
  if (word == "chord") return Chord(tokens);
  if (word == "performance") return Performance(tokens);
  // The first match wins, so the families are tried before the smart shape type names.
  for (const MeasureLineFamily& family : MeasureLineFamilies()) {
    if (word == family.word) return FamilyLine(family, tokens);
  }
  for (const ShapeTypeName& name : kShapeTypes) {
    if (word == name.name) return SmartShape(tokens, name.type, 1);
  }
  if (word == "smartshape") {
    int16_t type;
    if (tokens.size() < 2 || !Number(tokens[1], "a smart shape type", &type)) {
      // Keeps the message from Number when it set one; otherwise this message describes the
      // missing type.
      return error.empty() ? Fail("a smart shape without its type") : false;
    }
    return SmartShape(tokens, type, 2);
  }
  // Any other word of the form m<digit>... is a cell line.
  if (word.size() > 1 && word[0] == 'm' && std::isdigit(static_cast<unsigned char>(word[1]))) {
    return Cell(tokens, number);
  }
  return Fail("unknown line '" + word + "'");
}

// Each record id may come from one line only; a duplicate reports both lines. The bytes wait in
// made until PutMade.
bool Reader::Make(int at, const RecordId& id, const RecordBytes& bytes) {
  if (made.count(id)) {
    std::string key;
    for (size_t i = 0; i < id.key.size(); ++i) key += (i ? "," : "") + std::to_string(id.key[i]);
    return FailAt(at, "record " + FormatTag(id.tag) + " " + key + " is also made by line " +
                          std::to_string(madeBy[id]));
  }
  made[id] = bytes;
  madeBy[id] = at;
  return true;
}

bool Reader::MakeAll(int at, const RecordSet& records) {
  for (const auto& [id, bytes] : records) {
    // Stops at the first duplicate; the records made before it stay in made.
    if (!Make(at, id, bytes)) return false;
  }
  return true;
}

std::string Reader::TakeError() {
  std::string message;
  // The swap leaves error empty, so the reader can take a new first message.
  message.swap(error);
  return message;
}

void Reader::PutMade() {
  for (const auto& [id, bytes] : made) {
    // Whole-document records go in under part 0, and the others under their own part. The current
    // part is then set back to 0.
    SetCurrentPart(id.part == kWholeDocument ? 0 : id.part);
    PutRecord(id.tag, id.key, bytes);
  }
  SetCurrentPart(0);
}

// The lines of the measure-kept records (tempo changes, beat charts, measure texts, staff
// styles, number regions): each family reads and writes itself.
void Writer::MeasureLines() {
  for (const MeasureLineFamily& family : MeasureLineFamilies()) {
    std::vector<std::string> lines;
    family.write(&lines, &written);
    // Unlike Section, this gives each family its own blank line.
    if (!lines.empty()) out << "\n";
    for (const std::string& line : lines) out << line << "\n";
  }
}

bool Reader::FamilyLine(const MeasureLineFamily& family, const std::vector<std::string>& tokens) {
  RecordSet records;
  std::string problem;
  // Each family sees the records of earlier family lines, so it can reject overlaps. The records
  // themselves are made only in StoreFamilyLines.
  if (!family.read(tokens, familyMade, &records, &problem)) return Fail(problem);
  familyMade.insert(records.begin(), records.end());
  familyLines.emplace_back(line, std::move(records));
  return true;
}

bool Reader::StoreFamilyLines() {
  for (const auto& [at, records] : familyLines) {
    for (const auto& [id, bytes] : records) {
      // By now Store has made every part record, so a part named only by a family line fails here.
      if (id.part > 0 && !made.count({kWholeDocument, kPartTag, {id.part}})) {
        return FailAt(at, "part " + std::to_string(id.part) + " does not exist");
      }
    }
    if (!MakeAll(at, records)) return false;
  }
  return true;
}

bool Reader::Store() {
  for (const ParsedMeasure& m : measures) {
    if (!Make(m.line, {kWholeDocument, kMeasureTag, {m.measure}}, m.bytes)) return false;
    bool bottom = false;
    if (!m.composite.empty() && !MakeAll(m.line, CompositeRecords(m.composite, m.measure, &bottom))) return false;
  }
  for (const auto& [id, bytes, at] : staves) {
    if (!Make(at, {kWholeDocument, kStaffTag, {id}}, bytes)) return false;
  }
  for (const auto& [id, list, bytes, at] : parts) {
    if (!Make(at, {kWholeDocument, kPartTag, {id}}, bytes)) return false;
    for (size_t k = 0; k < list.size(); ++k) {
      // A part's staff list becomes system staff records keyed {0, k}, with k counting from 0.
      if (!Make(at, {PartOf(kSystemStaffTag, id), kSystemStaffTag, {0, static_cast<int64_t>(k)}}, list[k])) {
        return false;
      }
    }
  }
  for (const ParsedPartMeasure& copy : partMeasures) {
    const auto base = made.find({kWholeDocument, kMeasureTag, {copy.measure}});
    if (base == made.end()) return FailAt(copy.line, "measure " + std::to_string(copy.measure) + " does not exist");
    if (!made.count({kWholeDocument, kPartTag, {copy.part}})) {
      return FailAt(copy.line, "part " + std::to_string(copy.part) + " does not exist");
    }
    // A part's copy of a measure starts from the whole-document measure's bytes, and its extras
    // are then applied to them.
    RecordBytes bytes = base->second;
    if (!ApplyExtras(copy.extras, bytes) || !Make(copy.line, {copy.part, kMeasureTag, {copy.measure}}, bytes)) {
      return false;
    }
  }
  // View 0 is the score and needs no part record.
  if (view && *view != 0 && !made.count({kWholeDocument, kPartTag, {*view}})) {
    return FailAt(viewLine, "part " + std::to_string(*view) + " does not exist");
  }
  // Keys in force come from the measures and staves (and a staff's own cell records) while
  // entries are built, so those go in first.
  PutMade();
  for (const ParsedRecord& record : records) {
    // These tags are put straight away, alongside the made records, before any entries are built.
    if (record.tag == kStaffSpecTag || record.tag == Tag("SDFL") || record.tag == 0x4402464C) {
      PutRecord(record.tag, record.key, record.bytes);
    }
  }
  // The checks run in this order and stop at the first failure; CheckMarks runs last, after every
  // store has finished.
  if (!StoreEntries() || !StoreFamilyLines() || !StoreRecordLines() || !StoreDefinitions() || !StoreShapes() || !StoreExpressions() ||
      !StoreArticulations() || !StorePerformances() || !StoreSmartShapes() || !CheckMarks()) {
    return false;
  }
  MarkEntries();
  // Puts again everything made so far, including the records from the stores above.
  PutMade();
  for (const auto& [cell, list] : entries) {
    PutCellEntries(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell), list);
  }
  for (const ParsedCell& cell : cells) {
    if (cell.locked) SetCellLocked(std::get<0>(cell.cell), std::get<1>(cell.cell), std::get<2>(cell.cell), true);
  }
  if (!StoreChords() || !StoreMetrics()) return false;
  MarkMeasures();
  for (const auto& [id, name] : partNames) SetPartName(id, name);
  if (view) SetCurrentPart(*view);
  SetSelection(selection);
  if (layers) {
    SetMaxLayers(*layers);
    // Each layer below the maximum is shown unless it was listed as hidden.
    for (int16_t layer = 0; layer < *layers; ++layer) SetShowLayer(layer, !hiddenLayers.count(layer));
  }
  if (!fonts.empty()) {
    std::map<int16_t, std::u16string> table;
    // Only the first member of each font pair goes into the table.
    for (const auto& [id, font] : fonts) table[id] = font.first;
    SetFontTable(table);
  }
  return true;
}

}  // namespace testhost::documenttext

namespace testhost {

using namespace documenttext;


bool LoadDocument(const std::string& text, std::string* error) {
  ClearDocument();
  Reader reader;
  std::istringstream in(text);
  int number = 0;
  bool ok = true;
  // Stops at the first failing line; the rest of the text is not read.
  for (std::string line; ok && std::getline(in, line);) {
    ok = reader.Line(line, ++number);
    if (!ok) reader.error = "line " + std::to_string(number) + ": " + reader.error;
  }
  if (ok) ok = reader.Store();
  if (!ok) {
    // Clears whatever was put before the failure.
    ClearDocument();
    if (error) *error = reader.error;
  }
  return ok;
}

std::string WriteDocument() {
  // The fixed order of these calls is the order of sections in every written document.
  Writer writer;
  writer.Places();
  writer.Measures();
  writer.View();
  writer.Parts();
  writer.Definitions();
  writer.Staves();
  writer.Expressions();
  writer.SmartShapes();
  writer.Chords();
  writer.MeasureLines();
  writer.Metrics();
  writer.Performances();
  writer.Records();
  return writer.out.str();
}

std::string CanonicalDocument(const std::string& text) {
  // The layer settings and the font table are the host's, not the scratch document's: they
  // come back as they were.
  const std::map<int16_t, std::u16string> fonts = FontTable();
  const int16_t layers = MaxLayers();
  std::vector<bool> shown;
  for (int16_t layer = 0; layer < layers; ++layer) shown.push_back(ShowLayer(layer) != 0);
  const int16_t current = CurrentDocument();
  SetCurrentDocument(kScratchDocument);
  std::string error;
  // A failed load gives "error: " followed by the reader's first message instead of a document.
  const std::string canonical = LoadDocument(text, &error) ? WriteDocument() : "error: " + error;
  // Clears the scratch document before switching back, so that nothing of it carries into the next
  // call.
  ClearDocument();
  SetCurrentDocument(current);
  SetMaxLayers(layers);
  for (size_t layer = 0; layer < shown.size(); ++layer) SetShowLayer(static_cast<int>(layer), shown[layer]);
  SetFontTable(fonts);
  return canonical;
}

}  // namespace testhost
