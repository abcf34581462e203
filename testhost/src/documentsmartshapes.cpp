// Smart shape lines, with the marks and centre shapes they make.
#include "documenttext.h"

namespace testhost::documenttext {

// An end of a smart shape: the entry's place, or staff, measure and position.
bool Writer::ShapeEndText(const RecordBytes& shape, size_t segment, bool onEntries, std::string* text, ShapeEnd* end) {
  // The segment holds the staff word, the measure word two bytes on and a 32-bit entry or position
  // four bytes on. They fill *end before any test, so the caller can rebuild the record from the
  // same values.
  end->staff = static_cast<int16_t>(WordAt(shape, segment));
  end->measure = static_cast<int16_t>(WordAt(shape, segment + 2));
  end->entryOrPosition = LongAt(shape, segment + 4);
  if (!onEntries) {
    // A point end needs its measure's record; false here makes every smart shape stay a record
    // line. The position prints signed, so 0xFFFFFE00 reads back as -512.
    if (!GetRecord(kMeasureTag, {static_cast<uint16_t>(end->measure)})) return false;
    *text = "s" + std::to_string(end->staff) + "m" + std::to_string(end->measure) + "@" +
            std::to_string(static_cast<int32_t>(end->entryOrPosition));
    return true;
  }
  // An entry end needs a place in places. Its staff and measure then come from the entry's cell,
  // not the record's words, so any mismatch shows up later as +offset extras.
  auto it = places.find(end->entryOrPosition);
  if (it == places.end()) return false;
  *text = it->second;
  std::tie(end->staff, end->measure) = entryCells[end->entryOrPosition];
  return true;
}

// Smart shapes as lines when every mark and centre shape of the document is exactly what
// the shapes make; otherwise all of them stay records.
void Writer::SmartShapes() {
  // Any shape of the wrong size, or with an end that has no text, returns before anything is
  // marked or written.
  std::vector<std::pair<int64_t, std::string>> lines;
  RecordSet made;
  // Shapes numbered 1, 2, 5 give no "#" on the first two and "#5" on the third, since next is then
  // 3; the reader counts the same way.
  int64_t next = 1;
  for (const RecordKey& item : RecordKeys(kSmartShapeTag)) {
    const RecordBytes bytes = *GetRecord(kSmartShapeTag, item);
    if (bytes.size() != kSmartShapeSize) return;
    const auto type = static_cast<int16_t>(WordAt(bytes, 0));
    const uint32_t flags = LongAt(bytes, kShapeFlags);
    const bool onEntries = (flags & kShapeOnEntries) != 0;
    ShapeEnd ends[2];
    std::string from, to;
    if (!ShapeEndText(bytes, kSegments[0], onEntries, &from, &ends[0]) ||
        !ShapeEndText(bytes, kSegments[1], onEntries, &to, &ends[1])) {
      return;
    }
    std::string line;
    // The last row that matches wins; an unknown type is written as "smartshape <type>".
    for (const ShapeTypeName& name : kShapeTypes) {
      if (name.type == type) line = name.name;
    }
    if (line.empty()) line = "smartshape " + std::to_string(type);
    line += " " + from + " " + to;
    if (item[0] != next) line += " #" + std::to_string(item[0]);
    next = item[0] + 1;
    // Flags are left out only when they equal the reader's default: 0x40000200 for entry ends,
    // 0x200 for point ends.
    if (flags != (kShapeFlagsNew | (onEntries ? kShapeOnEntries : 0))) line += " flags=" + Hex(flags);
    lines.emplace_back(item[0], line + DiffExtras(bytes, SmartShapeRecord(type, flags, ends)));
    // The marks of all shapes gather in made under their shape's number.
    AddShapeMarks(item[0], bytes, &made);
  }
  const size_t held =
      RecordKeys(kMeasureMarkTag).size() + RecordKeys(kEntryMarkTag).size() + RecordKeys(kCentreShapeTag).size();
  // The keys in made are distinct, so an equal count plus every made record held byte for byte
  // means the document has no marks but these.
  if (held != made.size() || !Holds(made)) return;
  Mark(made);
  // Marking the shapes as written keeps them from being written again as record lines.
  for (const RecordKey& item : RecordKeys(kSmartShapeTag)) written.insert({kWholeDocument, kSmartShapeTag, item});
  Section(lines);
}

// s<staff>m<measure>@<position>.
bool Reader::ReadPoint(const std::string& token, ShapeEnd* point) {
  // ReadCell returns the index just past the cell, 0 on failure. For "s1m2@512" that is the '@'.
  const size_t at = ReadCell(token, &point->staff, &point->measure);
  int32_t position;
  if (!at || at >= token.size() || token[at] != '@') {
    return Fail("expected a point (s1m2@512), found '" + token + "'");
  }
  if (!Number(token.substr(at + 1), "a position", &position)) return false;
  // The position is read as int32 and kept as its bits, matching the writer's signed print.
  point->entryOrPosition = static_cast<uint32_t>(position);
  return true;
}

const WordFlagName* Reader::FindFlag(const std::string& token) {
  for (const WordFlagName& name : kExpressionFlagNames) {
    if (token == name.name) return &name;
  }
  return nullptr;
}

bool Reader::ShapeEndAt(const std::string& token, ParsedShapeEnd* end) {
  // A token containing '@' is a point; any other token is an entry reference.
  if (token.find('@') != std::string::npos) return ReadPoint(token, &end->point);
  end->entry.emplace();
  return ReadEntryRef(token, &*end->entry);
}

bool Reader::SmartShape(const std::vector<std::string>& tokens, int16_t type, size_t i) {
  ParsedSmartShape shape;
  shape.line = line;
  shape.type = type;
  if (i + 2 > tokens.size()) return Fail("a smart shape runs from one end to another");
  for (ParsedShapeEnd& end : shape.ends) {
    if (!ShapeEndAt(tokens[i++], &end)) return false;
  }
  // Entry ends and point ends cannot be mixed within one shape.
  if (shape.ends[0].entry.has_value() != shape.ends[1].entry.has_value()) {
    return Fail("a smart shape's ends are both entries or both points");
  }
  for (; i < tokens.size(); ++i) {
    uint32_t flags = 0;
    if (tokens[i].size() > 1 && tokens[i][0] == '#') {
      uint16_t number;
      // Numbers are 16-bit and nonzero, because 0 in the number field means "one more than the
      // shape before".
      if (!Number(tokens[i].substr(1), "a smart shape number", &number)) return false;
      if (number == 0) return Fail("smart shape number 0");
      shape.number = number;
    } else if (tokens[i].rfind("flags=", 0) == 0) {
      if (!FlagsOrExtra(tokens[i], &flags, &shape.extras)) return false;
      shape.flags = flags;
    } else if (!Extra(tokens[i], &shape.extras)) {
      return false;
    }
  }
  smartShapes.push_back(shape);
  return true;
}

bool Reader::StoreSmartShapes() {
  int64_t next = 1;
  for (const ParsedSmartShape& shape : smartShapes) {
    const int64_t number = shape.number ? shape.number : next;
    next = number + 1;
    ShapeEnd ends[2];
    for (int k = 0; k < 2; ++k) {
      ends[k] = shape.ends[k].point;
      // An entry end resolves to its entry number, with 0 meaning failure; the staff and measure
      // come from its cell.
      if (!shape.ends[k].entry) continue;
      CellKey cell;
      ends[k].entryOrPosition = Resolve(shape.line, *shape.ends[k].entry, &cell);
      if (!ends[k].entryOrPosition) return false;
      ends[k].staff = std::get<0>(cell);
      ends[k].measure = std::get<1>(cell);
    }
    const bool onEntries = shape.ends[0].entry.has_value();
    const uint32_t flags = shape.flags ? *shape.flags : kShapeFlagsNew | (onEntries ? kShapeOnEntries : 0);
    // Explicit flags must carry 0x40000000 exactly when the ends are entries.
    if (((flags & kShapeOnEntries) != 0) != onEntries) {
      return FailAt(shape.line, onEntries ? "a smart shape between entries has flag 0x40000000"
                                          : "flag 0x40000000 makes a smart shape end at entries");
    }
    for (const ShapeEnd& end : ends) {
      // Measure records must already be in made, so measure lines are stored before this runs.
      if (!made.count({kWholeDocument, kMeasureTag, {end.measure}})) {
        return FailAt(shape.line, "measure " + std::to_string(end.measure) + " does not exist");
      }
    }
    RecordBytes bytes = SmartShapeRecord(shape.type, flags, ends);
    if (!ApplyExtras(shape.extras, bytes)) return FailAt(shape.line, TakeError());
    if (!Make(shape.line, {kWholeDocument, kSmartShapeTag, {number}}, bytes)) return false;
    RecordSet marks;
    AddShapeMarks(number, bytes, &marks);
    for (const auto& [id, mark] : marks) {
      RecordId at = id;
      // Each measure or entry mark takes the lowest incident still free under its measure or
      // entry, so marks of several shapes don't collide. Centre shapes keep their key.
      if (id.tag != kCentreShapeTag) at.key.back() = FreeIncident(made, kWholeDocument, id.tag, {id.key[0]});
      if (!Make(shape.line, at, mark)) return false;
    }
  }
  return true;
}

// Every mark and centre shape names a smart shape of the document.
bool Reader::CheckMarks() {
  for (const auto& [id, bytes] : made) {
    if (id.tag != kMeasureMarkTag && id.tag != kEntryMarkTag && id.tag != kCentreShapeTag) continue;
    // A centre shape names its shape by its first key field, and a mark by its first word. This
    // catches record lines that carry marks of absent shapes.
    const int64_t shape = id.tag == kCentreShapeTag ? id.key[0] : WordAt(bytes, 0);
    if (!made.count({kWholeDocument, kSmartShapeTag, {shape}})) {
      return FailAt(madeBy[id], "a mark of smart shape " + std::to_string(shape) + ", which the document does not have");
    }
  }
  return true;
}

}  // namespace testhost::documenttext
