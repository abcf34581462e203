// The records that the lines of a document stand for (documentrecords.h).
#include "documentrecords.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "hoststate.h"

namespace testhost::documents {

std::string QuoteText(const std::u16string& text) {
  // The escapes are made in UTF-16 too, so that the whole text goes to UTF-8 at once; no zero
  // unit is left in it, as each is escaped.
  std::u16string escaped;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A high surrogate directly followed by a low one is copied as a pair, so characters beyond
    // the 16-bit range pass through.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      escaped += c;
      escaped += text[++i];
    } else if (c < 0x20 || (c >= 0xD800 && c < 0xE000)) {
      char escape[8];
      const int n = std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      escaped.append(escape, escape + n);
    } else {
      if (c == u'"' || c == u'\\') escaped += u'\\';
      escaped += c;
    }
  }
  return "\"" + Utf8(escaped.c_str()) + "\"";
}

bool UnquoteText(const std::string& token, std::u16string* text) {
  // Fails without touching text unless the token begins and ends with a quote.
  if (token.size() < 2 || token.front() != '"' || token.back() != '"') return false;
  text->clear();
  const std::string body = token.substr(1, token.size() - 2);
  for (size_t i = 0; i < body.size();) {
    const auto byte = static_cast<unsigned char>(body[i]);
    uint32_t c;
    if (byte == '\\') {
      if (i + 1 >= body.size()) return false;
      if (body[i + 1] == 'u') {
        if (i + 6 > body.size()) return false;
        for (size_t k = i + 2; k < i + 6; ++k) {
          if (!std::isxdigit(static_cast<unsigned char>(body[k]))) return false;
        }
        c = static_cast<uint32_t>(std::strtoul(body.substr(i + 2, 4).c_str(), nullptr, 16));
        i += 6;
      } else {
        if (body[i + 1] != '"' && body[i + 1] != '\\') return false;
        c = static_cast<unsigned char>(body[i + 1]);
        i += 2;
      }
    } else {
      // The lead byte gives the UTF-8 length: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3, 11110xxx
      // 4; any other lead byte fails.
      const int length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
      if (!length || i + length > body.size()) return false;
      // 0x7F >> length keeps the payload bits: 0x1F for 2 bytes, 0x0F for 3, 0x07 for 4.
      c = length == 1 ? byte : byte & (0x7F >> length);
      for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(body[i + k]);
        if ((next & 0xC0) != 0x80) return false;
        // Each continuation byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
        c = c << 6 | (next & 0x3F);
      }
      i += length;
    }
    // Code points above 0xFFFF become a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D and
    // 0xDE00.
    if (c >= 0x10000) {
      text->push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      text->push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      text->push_back(static_cast<char16_t>(c));
    }
  }
  return true;
}

// Reads units from "from" up to the first zero unit; a record that ends with no zero unit gives
// nullopt.
std::optional<std::u16string> UnitsOf(const RecordBytes& bytes, size_t from) {
  std::u16string text;
  for (size_t at = from; at + 2 <= bytes.size(); at += 2) {
    const uint16_t unit = GetRecordWord(bytes.data(), at);
    if (!unit) return text;
    text.push_back(static_cast<char16_t>(unit));
  }
  return std::nullopt;
}

// No terminator is written. Callers rely on their zero-filled buffers for it.
void PutUnits(RecordBytes& bytes, size_t from, const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) PutWord(bytes, from + 2 * i, static_cast<uint16_t>(text[i]));
}

RecordBytes CategoryRecord(int64_t item, const std::u16string& name, bool custom) {
  RecordBytes bytes(kCategorySize, 0);
  PutWord(bytes, 0, static_cast<uint16_t>(item));
  PutUnits(bytes, kCategoryName, name);
  if (custom) PutWord(bytes, kCategoryFlags, kCategoryCustom);
  return bytes;
}

RecordBytes RawTextRecord(const std::u16string& text) {
  // One unit more than the text, so the last word stays 0: three units make 8 bytes.
  RecordBytes bytes(2 * text.size() + 2, 0);
  PutUnits(bytes, 0, text);
  return bytes;
}

bool HasCompositeBottom(const std::vector<TimeGroup>& groups) {
  return std::any_of(groups.begin(), groups.end(), [&](const TimeGroup& g) { return g.unit != groups[0].unit; });
}

// All counts are flattened, each flagged when it is the first of its group, and packed kTopPairs
// to a record at 6 bytes each: a 4-byte count, then a flag word. The record index is the key's
// second field. Bottom records, 4 bytes per group (the unit, then 1), are made only when units
// differ.
RecordSet CompositeRecords(const std::vector<TimeGroup>& groups, int64_t item, bool* bottom) {
  RecordSet records;
  std::vector<std::pair<int32_t, bool>> top;
  for (const TimeGroup& group : groups) {
    for (size_t k = 0; k < group.counts.size(); ++k) top.emplace_back(group.counts[k], k == 0);
  }
  for (size_t e = 0; e < top.size(); e += kTopPairs) {
    RecordBytes bytes(kCompositeSize, 0);
    for (size_t k = 0; k < kTopPairs && e + k < top.size(); ++k) {
      PutLong(bytes, 6 * k, static_cast<uint32_t>(top[e + k].first));
      PutWord(bytes, 6 * k + 4, top[e + k].second ? 1 : 0);
    }
    records[{kWholeDocument, kCompositeTopTag, {item, static_cast<int64_t>(e / kTopPairs)}}] = bytes;
  }
  *bottom = HasCompositeBottom(groups);
  if (!*bottom) return records;
  for (size_t e = 0; e < groups.size(); e += kBottomEntries) {
    RecordBytes bytes(kCompositeSize, 0);
    for (size_t k = 0; k < kBottomEntries && e + k < groups.size(); ++k) {
      PutWord(bytes, 4 * k, static_cast<uint16_t>(groups[e + k].unit));
      PutWord(bytes, 4 * k + 2, 1);
    }
    records[{kWholeDocument, kCompositeBottomTag, {item, static_cast<int64_t>(e / kBottomEntries)}}] = bytes;
  }
  return records;
}

RecordBytes TextDefinitionRecord(const TextDefinition& d) {
  // The description starts at kTextDefFixed and is followed by a zero unit; the record is never
  // smaller than kTextDefMinimum.
  RecordBytes bytes(std::max(kTextDefMinimum, kTextDefFixed + 2 * d.description.size() + 2), 0);
  PutWord(bytes, kTextDefBlock, static_cast<uint16_t>(BlockOf(d)));
  PutWord(bytes, kTextDefRehearsal, d.rehearsal);
  if (d.enclosure) PutWord(bytes, kTextDefFlags, kTextDefEnclosed);
  if (d.category) PutWord(bytes, kTextDefCategory, static_cast<uint16_t>(kCategoryAssigned | d.category));
  PutUnits(bytes, kTextDefFixed, d.description);
  return bytes;
}

// The block record carries RawOf in word 0 plus the default fields, the text record is keyed by
// RawOf, and an enclosure record is added only when there is one.
RecordSet TextDefinitionParts(const TextDefinition& d) {
  RecordSet records;
  RecordBytes block(kTextBlockSize, 0);
  PutWord(block, 0, static_cast<uint16_t>(RawOf(d)));
  for (const auto& field : kTextBlockDefaults) PutWord(block, field.offset, field.value);
  records[{kWholeDocument, kTextBlockTag, {BlockOf(d)}}] = block;
  records[{kWholeDocument, kExpressionTextTag, {RawOf(d)}}] = RawTextRecord(d.text);
  if (d.enclosure) records[{kWholeDocument, kEnclosureTag, {d.item}}] = *d.enclosure;
  return records;
}

RecordSet ShapePieces(int64_t item, const RecordBytes& definition) {
  RecordSet records;
  // Definitions are cut into kShapePiece-sized pieces keyed by their index; the last piece is
  // padded with zeros.
  for (size_t at = 0; at < definition.size(); at += kShapePiece) {
    RecordBytes piece(kShapePiece, 0);
    std::copy(definition.begin() + at, definition.begin() + std::min(at + kShapePiece, definition.size()),
              piece.begin());
    records[{kWholeDocument, kShapeDataTag, {item, static_cast<int64_t>(at / kShapePiece)}}] = piece;
  }
  return records;
}

RecordBytes ShapeDefinitionRecord(size_t size, uint16_t category) {
  RecordBytes bytes(size, 0);
  // The flags and category words are set only if the record is large enough to hold them.
  if (size >= kShapeDefFlags + 2) PutWord(bytes, kShapeDefFlags, kShapeDefFlagsNew);
  if (category && size >= kTextDefCategory + 2) {
    PutWord(bytes, kTextDefCategory, static_cast<uint16_t>(kCategoryAssigned | category));
  }
  return bytes;
}

RecordBytes ArticulationDefinitionRecord(const Symbol& main, const std::optional<Symbol>& alt) {
  RecordBytes bytes(kArticulationDefSize, 0);
  // The option bits say whether each symbol is a shape (a word) or a symbol value (a long);
  // MainSymbol and AltSymbol read them the same way.
  if (main.shape) {
    bytes[kSymbolOptions] |= kMainIsShape;
    PutWord(bytes, kMainShape, static_cast<uint16_t>(main.value));
  } else {
    PutLong(bytes, kMainSymbol, main.value);
  }
  if (alt && alt->shape) {
    bytes[kSymbolOptions] |= kAltIsShape;
    PutWord(bytes, kAltShape, static_cast<uint16_t>(alt->value));
  } else if (alt) {
    PutLong(bytes, kAltSymbol, alt->value);
  }
  return bytes;
}

Symbol MainSymbol(const RecordBytes& bytes) {
  if (bytes[kSymbolOptions] & kMainIsShape) return {true, WordAt(bytes, kMainShape)};
  return {false, LongAt(bytes, kMainSymbol)};
}

std::optional<Symbol> AltSymbol(const RecordBytes& bytes) {
  if (bytes[kSymbolOptions] & kAltIsShape) return Symbol{true, WordAt(bytes, kAltShape)};
  // A non-shape alternate with value 0 reads back as no alternate at all.
  if (LongAt(bytes, kAltSymbol)) return Symbol{false, LongAt(bytes, kAltSymbol)};
  return std::nullopt;
}

RecordBytes ExpressionRecord(int16_t staff, int32_t position, uint16_t definition, uint16_t flags) {
  RecordBytes bytes(kExpressionSize, 0);
  PutWord(bytes, kExpressionDef, definition);
  // The 32-bit position is split into two words, which ExpressionPosition joins again: -1 is
  // stored as 0xFFFF, 0xFFFF and reads back as -1.
  PutWord(bytes, kExpressionPosLow, static_cast<uint16_t>(position));
  PutWord(bytes, kExpressionPosHigh, static_cast<uint16_t>(static_cast<uint32_t>(position) >> 16));
  PutWord(bytes, kExpressionStaff, static_cast<uint16_t>(staff));
  PutWord(bytes, kExpressionFlags, flags);
  return bytes;
}

int32_t ExpressionPosition(const RecordBytes& bytes) {
  return static_cast<int32_t>(WordAt(bytes, kExpressionPosLow) |
                              static_cast<uint32_t>(WordAt(bytes, kExpressionPosHigh)) << 16);
}

RecordBytes SmartShapeRecord(int16_t type, uint32_t flags, const ShapeEnd (&ends)[2]) {
  RecordBytes bytes(kSmartShapeSize, 0);
  PutWord(bytes, 0, static_cast<uint16_t>(type));
  PutLong(bytes, kShapeFlags, flags);
  // Each end, at its kSegments offset, holds staff, measure, then a 4-byte entry or position.
  for (int k = 0; k < 2; ++k) {
    PutWord(bytes, kSegments[k], static_cast<uint16_t>(ends[k].staff));
    PutWord(bytes, kSegments[k] + 2, static_cast<uint16_t>(ends[k].measure));
    PutLong(bytes, kSegments[k] + 4, ends[k].entryOrPosition);
  }
  return bytes;
}

int64_t FreeIncident(const RecordSet& records, int16_t part, uint32_t tag, RecordKey owner) {
  // owner is a copy; a 0 is appended and counted up until no record has that key, so the first
  // unused incident number is returned.
  owner.push_back(0);
  for (;; ++owner.back()) {
    if (!records.count({part, tag, owner})) return owner.back();
  }
}

void AddShapeMarks(int64_t number, const RecordBytes& shape, RecordSet* records) {
  // Measures are read as signed 16-bit values, and the loop below starts no lower than 1.
  const int32_t first = static_cast<int16_t>(WordAt(shape, kSegments[0] + 2));
  const int32_t last = static_cast<int16_t>(WordAt(shape, kSegments[1] + 2));
  int64_t centre = 0;
  for (int32_t measure = std::max(first, 1); measure <= last; ++measure) {
    RecordBytes mark(kMeasureMarkSize, 0);
    PutWord(mark, 0, static_cast<uint16_t>(number));
    // Measures strictly between the first and the last get a centre record numbered from 1. With
    // first 2 and last 5, measures 3 and 4 get centres 1 and 2.
    if (measure != first && measure != last) {
      (*records)[{kWholeDocument, kCentreShapeTag, {number, ++centre, 0}}] = RecordBytes(kCentreShapeSize, 0);
      PutWord(mark, 2, static_cast<uint16_t>(centre));
    }
    (*records)[{kWholeDocument, kMeasureMarkTag,
                {measure, FreeIncident(*records, kWholeDocument, kMeasureMarkTag, {measure})}}] = mark;
  }
  // Entry marks are added only when the shape's flags include kShapeOnEntries, one for each end,
  // keyed by the entry stored at that end.
  if (!(LongAt(shape, kShapeFlags) & kShapeOnEntries)) return;
  for (size_t segment : kSegments) {
    const int64_t entry = LongAt(shape, segment + 4);
    RecordBytes mark(kEntryMarkSize, 0);
    PutWord(mark, 0, static_cast<uint16_t>(number));
    (*records)[{kWholeDocument, kEntryMarkTag, {entry, FreeIncident(*records, kWholeDocument, kEntryMarkTag, {entry})}}] =
        mark;
  }
}

}  // namespace testhost::documents
