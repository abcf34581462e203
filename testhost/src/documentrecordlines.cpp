// Record lines: any record by its tag, key and bytes, where no other line says what it holds.
#include "documenttext.h"

namespace testhost::documenttext {

namespace {

// A record word: decimal, but hex from 0x8000 on, so that a flag word never reads as a negative
// number.
std::string FormatRecordWord(uint16_t word) {
  // For example, 32767 is written in decimal and 32768 goes through Hex.
  return word >= 0x8000 ? Hex(word) : std::to_string(word);
}

}  // namespace

// Writes every snapshot record of the current document that no other line has marked written, so
// it has to run after the writers that fill written.
void Writer::Records() {
  bool first = true;
  for (const auto& [id, bytes] : SnapshotRecords()) {
    const auto& [document, part, tag, key] = id;
    if (document != CurrentDocument() || written.count({part, tag, key})) continue;
    // A part's copy of a linked record is written where its own bits differ.
    if (part != kWholeDocument && LinkedPartBits(tag) && GetDocumentRecord(document, tag, key) == bytes) continue;
    // Only the first record line is preceded by a blank line.
    out << (first ? "\n" : "") << "record " << FormatTag(tag) << " ";
    first = false;
    const KeyLayout* layout = FindKeyLayout(tag);
    for (size_t i = 0; i < key.size(); ++i) {
      // For an entry-keyed layout, the first key field is written through EntryKey so that
      // Reader::Record can read it back as an entry reference.
      out << (i ? "," : "") << (i == 0 && IsEntryKeyed(layout) ? EntryKey(key[i]) : std::to_string(key[i]));
    }
    if (part != kWholeDocument) out << " part " << part;
    // Even-sized records are written as 16-bit words after "=", odd-sized ones as hex bytes after
    // "bytes"; Reader::Record accepts both forms.
    if (bytes.size() % 2 == 0) {
      out << " =";
      for (size_t i = 0; i < bytes.size(); i += 2) out << " " << FormatRecordWord(GetRecordWord(bytes.data(), i));
    } else {
      out << " bytes";
      // Room for " XX" and the terminating zero.
      char hex[4];
      for (uint8_t b : bytes) {
        std::snprintf(hex, sizeof hex, " %02X", b);
        out << hex;
      }
    }
    out << "\n";
  }
}

// +offset=value: another word of the record a line makes.
bool Reader::Extra(const std::string& token, std::vector<std::pair<size_t, uint16_t>>* extras) {
  const size_t equals = token.find('=');
  if (token[0] != '+' || equals == std::string::npos) return Fail("unexpected '" + token + "'");
  int32_t offset;
  uint16_t value;
  if (!Number(token.substr(1, equals - 1), "an offset", &offset) ||
      !Word(token.substr(equals + 1), "a word", &value)) {
    return false;
  }
  // Words sit on 2-byte boundaries, so odd and negative offsets are rejected here. Whether the
  // word fits in the record is checked later by ApplyExtras.
  if (offset < 0 || offset % 2) return Fail("no word at offset " + std::to_string(offset));
  extras->emplace_back(static_cast<size_t>(offset), value);
  return true;
}

bool Reader::Extra(const std::string& token, RecordBytes& bytes) {
  std::vector<std::pair<size_t, uint16_t>> extras;
  return Extra(token, &extras) && ApplyExtras(extras, bytes);
}

bool Reader::ApplyExtras(const std::vector<std::pair<size_t, uint16_t>>& extras, RecordBytes& bytes) {
  for (const auto& [offset, value] : extras) {
    // Each word needs offset + 2 <= size. Extras before a failing one have already been written
    // into bytes.
    if (offset + 2 > bytes.size()) return Fail("no word at offset " + std::to_string(offset));
    SetRecordWord(bytes.data(), offset, value);
  }
  return true;
}

// Tokens are taken by value because the part words are erased below.
bool Reader::Record(std::vector<std::string> tokens) {
  ParsedRecord record;
  record.line = line;
  // "part <id>" after the key is cut out so the rest parses as without it: "record T 1,2 part 3 =
  // 5" becomes "record T 1,2 = 5".
  if (tokens.size() > 4 && tokens[3] == "part") {
    int16_t id;
    if (!Number(tokens[4], "a part id", &id)) return false;
    record.part = id;
    tokens.erase(tokens.begin() + 3, tokens.begin() + 5);
  }
  if (tokens.size() < 4) return Fail("expected: record <tag> <key> = <words>");
  // A four-character tag not starting with "0x" is read as its characters; anything else must be a
  // number.
  if (tokens[1].size() == 4 && tokens[1].rfind("0x", 0) != 0) {
    record.tag = Tag({tokens[1][0], tokens[1][1], tokens[1][2], tokens[1][3], '\0'});
  } else if (!Number(tokens[1], "a record tag", &record.tag)) {
    return false;
  }
  const KeyLayout* layout = FindKeyLayout(record.tag);
  const std::string name = "record " + FormatTag(record.tag);
  if (!layout) return Fail("the host keeps no " + name);
  // Only tags kept per part, or with linked part bits, may name a part.
  if (record.part && !KeptPerPart(record.tag) && !LinkedPartBits(record.tag)) {
    return Fail(name + " is the document's, kept once for all parts: no part " + std::to_string(*record.part));
  }
  std::vector<std::string> fields;
  std::istringstream keyText(tokens[2]);
  for (std::string field; std::getline(keyText, field, ',');) fields.push_back(field);
  if (static_cast<int>(fields.size()) != layout->count) {
    return Fail(name + " has " + std::to_string(layout->count) + " key fields, not " + std::to_string(fields.size()));
  }
  for (size_t i = 0; i < fields.size(); ++i) {
    // A first field not starting with a digit is an entry reference. Key 0 holds its place until
    // StoreRecordLines resolves it.
    if (i == 0 && IsEntryKeyed(layout) && !std::isdigit(static_cast<unsigned char>(fields[0][0]))) {
      EntryRef ref;
      if (!ReadEntryRef(fields[0], &ref)) return false;
      record.entry = ref;
      record.key.push_back(0);
      continue;
    }
    int64_t value;
    if (!Number(fields[i], "a key field", &value)) return false;
    const KeyField& field = layout->fields[i];
    // The allowed range comes from the field's width in bytes: signed width 2 allows -32768 to
    // 32767, and unsigned width 1 allows 0 to 255.
    const int bits = 8 * field.width;
    const int64_t low = field.isSigned ? -(int64_t{1} << (bits - 1)) : 0;
    const int64_t high = field.isSigned ? (int64_t{1} << (bits - 1)) - 1 : (int64_t{1} << bits) - 1;
    if (value < low || value > high) {
      return Fail("key field " + std::to_string(i + 1) + " of " + name + " out of range: " + fields[i] + " (" +
                  std::to_string(low) + " to " + std::to_string(high) + ")");
    }
    record.key.push_back(value);
  }
  const bool words = tokens[3] == "=";
  if (!words && tokens[3] != "bytes") return Fail("expected '=' or 'bytes', found '" + tokens[3] + "'");
  for (size_t i = 4; i < tokens.size(); ++i) {
    uint16_t value;
    if (words) {
      if (!Word(tokens[i], "a word", &value)) return false;
      // Each word is stored low byte first.
      record.bytes.push_back(static_cast<uint8_t>(value));
      record.bytes.push_back(static_cast<uint8_t>(value >> 8));
    } else {
      uint8_t byte;
      // Bytes are hex without a prefix, so "7F" is read as "0x7F".
      if (!Number("0x" + tokens[i], "a byte", &byte)) return false;
      record.bytes.push_back(byte);
    }
  }
  records.push_back(record);
  return true;
}

// flags=0x.. and +offset=value, the words a line may end with.
bool Reader::FlagsOrExtra(const std::string& token, uint32_t* flags, std::vector<std::pair<size_t, uint16_t>>* extras) {
  std::string value;
  if (Attribute(token, "flags", &value)) return Number(value, "flags", flags);
  return Extra(token, extras);
}

bool Reader::StoreRecordLines() {
  for (ParsedRecord& record : records) {
    // Part 0 needs no part record, while any other part must already have been made.
    if (record.part && *record.part != 0 && !made.count({kWholeDocument, kPartTag, {*record.part}})) {
      return FailAt(record.line, "part " + std::to_string(*record.part) + " does not exist");
    }
    if (record.entry) {
      // Resolve returns 0 on failure, having reported the error.
      record.key[0] = Resolve(record.line, *record.entry);
      if (!record.key[0]) return false;
    } else if (IsEntryKeyed(FindKeyLayout(record.tag)) && !FindEntry(static_cast<uint32_t>(record.key[0]))) {
      return FailAt(record.line, "record " + FormatTag(record.tag) + " is a detail of entry " +
                                     std::to_string(record.key[0]) + ", which does not exist");
    }
    // Records are made one at a time, so those made before a failing record are already stored.
    if (!Make(record.line, {PartOf(record.tag, record.part.value_or(0)), record.tag, record.key}, record.bytes)) {
      return false;
    }
  }
  return true;
}

}  // namespace testhost::documenttext
