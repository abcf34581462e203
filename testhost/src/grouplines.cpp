// Lines of staff groups, multi-staff instruments and the text blocks that name them:
//   group <number> s<first>-s<last> [bracket=<kind>] [name=<block>] [from=m<measure>]
//     the staff group 'SDNG' (0, number, 0), 36 bytes: first and last staff (words 0 and 1),
//     the name's text block (word 2), the bracket kind (word 5) and the measure the group
//     starts at (word 16, measure 1 when left out);
//   instrument <number> s<a> s<b> [s<c>] group=<number>
//     the multi-staff instrument 'otMG' (number, 0), 12 bytes: its staves (words 0 to 2) and
//     the group that shows it (word 3);
//   textblock <number> "text" [raw=<number>]
//     the text block 'SOTX' of type 'bl' with the host's defaults, naming the raw text 'txbl'
//     of the same number (or raw=) that holds the text in the form of the host version.
// Every other word is written as +offset=value; anything else stays record lines.
#include <algorithm>
#include <optional>

#include "measurelines.h"
#include "testhost/testhost.h"

namespace testhost::documents {

namespace {

using namespace measurelines;

constexpr uint32_t kGroupTag = Tag("SDNG");
constexpr size_t kGroupSize = 36;
// These are byte offsets of the words in the header, where word n sits at byte 2n; for example,
// the start measure (word 16) is at byte 32.
constexpr size_t kGroupLineFirst = 0;
constexpr size_t kGroupLineLast = 2;
constexpr size_t kGroupName = 4;
constexpr size_t kGroupBracket = 10;
constexpr size_t kGroupStart = 32;

constexpr uint32_t kInstrumentTag = Tag("otMG");
constexpr size_t kInstrumentSize = 12;
// The instrument's staff words sit at bytes 0, 2 and 4, and the group (word 3) is at byte 6.
constexpr size_t kInstrumentStaves = 3;
constexpr size_t kInstrumentGroup = 6;

constexpr uint16_t kBlockType = 0x626C;  // 'bl'
constexpr uint32_t kBlockTextTag = Tag("txbl");
// This is the byte offset of the type word that marks a text block as 'bl'.
constexpr size_t kBlockTypeWord = 24;

// The fields are wide so that ReadNumber can check ranges before they are narrowed to words; start
// is 1 so that a line without from= means measure 1.
struct Group {
  int64_t first = 0, last = 0, name = 0, bracket = 0, start = 1;
};

// Every word but the five named ones is zero; WriteGroupLines passes this record to Extras as the
// base, so only words that differ from it come out as +offset=value.
RecordBytes GroupRecord(const Group& g) {
  RecordBytes bytes(kGroupSize, 0);
  PutWord(bytes, kGroupLineFirst, static_cast<uint16_t>(g.first));
  PutWord(bytes, kGroupLineLast, static_cast<uint16_t>(g.last));
  PutWord(bytes, kGroupName, static_cast<uint16_t>(g.name));
  PutWord(bytes, kGroupBracket, static_cast<uint16_t>(g.bracket));
  PutWord(bytes, kGroupStart, static_cast<uint16_t>(g.start));
  return bytes;
}

// The type word is put after the defaults, so a default at the same offset cannot change 'bl'.
RecordBytes BlockRecord(int64_t raw) {
  RecordBytes bytes(kTextBlockSize, 0);
  PutWord(bytes, 0, static_cast<uint16_t>(raw));
  for (const auto& d : kTextBlockDefaults) PutWord(bytes, d.offset, d.value);
  PutWord(bytes, kBlockTypeWord, kBlockType);
  return bytes;
}

// A block's characters in the form of the host version in force: UTF-16 units and a zero unit
// from 0x11000000, bytes (the low byte of each unit) and a zero byte below.
bool Utf16Texts() { return HostVersion() >= 0x11000000; }

// Before the UTF-16 form, only the low byte of each unit is kept; for example, 0x4E2D becomes
// 0x2D, and WriteTextBlockLines then finds that the round trip no longer matches.
RecordBytes BlockText(const std::u16string& text) {
  if (Utf16Texts()) return RawTextRecord(text);
  RecordBytes bytes;
  for (const char16_t unit : text) bytes.push_back(static_cast<uint8_t>(unit));
  bytes.push_back(0);
  return bytes;
}

// In the byte form, nothing after the first zero is read, and a record without a zero byte has no
// text.
std::optional<std::u16string> BlockTextOf(const RecordBytes& bytes) {
  if (Utf16Texts()) return UnitsOf(bytes, 0);
  const auto zero = std::find(bytes.begin(), bytes.end(), 0);
  if (zero == bytes.end()) return std::nullopt;
  return std::u16string(bytes.begin(), zero);
}

// "name=value": the value of the attribute, when the word is one.
bool GroupAttribute(const std::string& word, const char* name, std::string* value) {
  // rfind with position 0 matches only at the start, so "name=12" gives "12", while "rename=1" is
  // not the attribute.
  const std::string prefix = std::string(name) + "=";
  if (word.rfind(prefix, 0) != 0) return false;
  *value = word.substr(prefix.size());
  return true;
}

bool ReadStaff(const std::string& text, int64_t* staff, std::string* error) {
  // A lone "s" is refused; the rest must be a staff number from 1 to 0x7FFF.
  if (text.size() < 2 || text[0] != 's') {
    *error = "expected s<staff>, found '" + text + "'";
    return false;
  }
  return ReadNumber(text.substr(1), 1, 0x7FFF, "a staff", staff, error);
}

}  // namespace

bool ReadGroupLine(const std::vector<std::string>& words, const RecordSet&, RecordSet* records, std::string* error) {
  int64_t number = 0;
  Group g;
  // For "s2-s5", dash is 2; the first staff is read from "s2", and the last from "s5" (substr from
  // dash + 1 keeps its 's').
  const size_t dash = words.size() > 2 ? words[2].find("-s") : std::string::npos;
  if (words.size() < 3 || dash == std::string::npos) {
    *error = "expected: group <number> s<first>-s<last>";
    return false;
  }
  if (!ReadNumber(words[1], 1, 0xFFFF, "a group number", &number, error) ||
      !ReadStaff(words[2].substr(0, dash), &g.first, error) || !ReadStaff(words[2].substr(dash + 1), &g.last, error)) {
    return false;
  }
  size_t i = 3;
  // Attributes run up to the first +offset word, which ReadExtras then takes; an attribute given
  // twice keeps its last value.
  for (std::string value; i < words.size() && words[i][0] != '+'; ++i) {
    if (GroupAttribute(words[i], "bracket", &value)) {
      if (!ReadNumber(value, 0, 0xFFFF, "a bracket kind", &g.bracket, error)) return false;
    } else if (GroupAttribute(words[i], "name", &value)) {
      if (!ReadNumber(value, 1, 0xFFFF, "a text block", &g.name, error)) return false;
    } else if (GroupAttribute(words[i], "from", &value)) {
      if (!ReadMeasure(value, &g.start, error)) return false;
    } else {
      *error = "unexpected '" + words[i] + "'";
      return false;
    }
  }
  RecordBytes bytes = GroupRecord(g);
  if (!ReadExtras(words, i, &bytes, error)) return false;
  (*records)[{kWholeDocument, kGroupTag, {0, number, 0}}] = bytes;
  return true;
}

void WriteGroupLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  for (const RecordKey& key : RecordKeys(kGroupTag)) {
    const RecordBytes bytes = *GetRecord(kGroupTag, key);
    Group g;
    // The staves are read as signed, so a word above 0x7FFF becomes negative and the check below
    // skips the record.
    g.first = static_cast<int16_t>(WordAt(bytes, kGroupLineFirst));
    g.last = static_cast<int16_t>(WordAt(bytes, kGroupLineLast));
    g.name = WordAt(bytes, kGroupName);
    g.bracket = WordAt(bytes, kGroupBracket);
    const auto start = static_cast<int16_t>(WordAt(bytes, kGroupStart));
    // A start below 1 leaves g.start at 1, so from= is omitted, and the stored word, which differs
    // from the base, comes out through Extras.
    if (start >= 1) g.start = start;
    // A record that does not fit the line form is not marked written, so it stays a record line.
    if (key[0] != 0 || key[1] < 1 || key[2] != 0 || bytes.size() != kGroupSize || g.first < 1 || g.last < 1) continue;
    std::string line = "group " + std::to_string(key[1]) + " s" + std::to_string(g.first) + "-s" + std::to_string(g.last);
    if (g.bracket) line += " bracket=" + std::to_string(g.bracket);
    if (g.name) line += " name=" + std::to_string(g.name);
    if (g.start != 1) line += " from=m" + std::to_string(g.start);
    lines->push_back(line + Extras(bytes, GroupRecord(g)));
    written->insert({kWholeDocument, kGroupTag, key});
  }
}

bool ReadInstrumentLine(const std::vector<std::string>& words, const RecordSet&, RecordSet* records,
                        std::string* error) {
  int64_t number = 0, group = 0;
  RecordBytes bytes(kInstrumentSize, 0);
  // ReadNumber writes its own message; the usage text is set only when no message was written, as
  // when there are too few words.
  if (words.size() < 4 || !ReadNumber(words[1], 1, 0x7FFF, "an instrument number", &number, error)) {
    if (error->empty()) *error = "expected: instrument <number> s<a> s<b> [s<c>] group=<number>";
    return false;
  }
  size_t i = 2;
  // Every word starting with 's' is taken as a staff, and staff k goes to byte 2k; a fourth one is
  // an error.
  for (; i < words.size() && words[i][0] == 's'; ++i) {
    int64_t staff = 0;
    if (i - 2 == kInstrumentStaves) {
      *error = "an instrument has at most three staves";
      return false;
    }
    if (!ReadStaff(words[i], &staff, error)) return false;
    PutWord(bytes, 2 * (i - 2), static_cast<uint16_t>(staff));
  }
  std::string value;
  // i < 4 means fewer than two staves were read, and group= must come right after the staves.
  if (i < 4 || i >= words.size() || !GroupAttribute(words[i], "group", &value)) {
    *error = "expected: instrument <number> s<a> s<b> [s<c>] group=<number>";
    return false;
  }
  if (!ReadNumber(value, 0, 0xFFFF, "a group number", &group, error)) return false;
  PutWord(bytes, kInstrumentGroup, static_cast<uint16_t>(group));
  if (!ReadExtras(words, i + 1, &bytes, error)) return false;
  (*records)[{kWholeDocument, kInstrumentTag, {number, 0}}] = bytes;
  return true;
}

void WriteInstrumentLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  for (const RecordKey& key : RecordKeys(kInstrumentTag)) {
    const RecordBytes bytes = *GetRecord(kInstrumentTag, key);
    if (key[0] < 1 || key[0] > 0x7FFF || key[1] != 0 || bytes.size() != kInstrumentSize) continue;
    // Its staves: two or three from 1 on, none after a missing one.
    RecordBytes base(kInstrumentSize, 0);
    std::string staves;
    size_t count = 0;
    // Counting stops at the first staff word below 1. A nonzero word after it is not copied into
    // base, so it differs from base and is written by Extras.
    for (; count < kInstrumentStaves && static_cast<int16_t>(WordAt(bytes, 2 * count)) >= 1; ++count) {
      staves += " s" + std::to_string(WordAt(bytes, 2 * count));
      PutWord(base, 2 * count, WordAt(bytes, 2 * count));
    }
    // Records with fewer than two staves stay as record lines.
    if (count < 2) continue;
    PutWord(base, kInstrumentGroup, WordAt(bytes, kInstrumentGroup));
    lines->push_back("instrument " + std::to_string(key[0]) + staves + " group=" +
                     std::to_string(WordAt(bytes, kInstrumentGroup)) + Extras(bytes, base));
    written->insert({kWholeDocument, kInstrumentTag, key});
  }
}

bool ReadTextBlockLine(const std::vector<std::string>& words, const RecordSet&, RecordSet* records,
                       std::string* error) {
  int64_t number = 0;
  std::u16string text;
  if (words.size() < 3 || !ReadNumber(words[1], 1, 0xFFFF, "a text block number", &number, error) ||
      !UnquoteText(words[2], &text)) {
    if (error->empty()) *error = "expected: textblock <number> \"text\"";
    return false;
  }
  int64_t raw = number;
  size_t i = 3;
  std::string value;
  // raw= is read only as the word right after the text.
  if (i < words.size() && GroupAttribute(words[i], "raw", &value)) {
    if (!ReadNumber(value, 1, 0xFFFF, "a raw text number", &raw, error)) return false;
    ++i;
  }
  RecordBytes bytes = BlockRecord(raw);
  if (!ReadExtras(words, i, &bytes, error)) return false;
  (*records)[{kWholeDocument, kTextBlockTag, {number}}] = bytes;
  (*records)[{kWholeDocument, kBlockTextTag, {raw}}] = BlockText(text);
  return true;
}

void WriteTextBlockLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  for (const RecordKey& key : RecordKeys(kTextBlockTag)) {
    const RecordBytes bytes = *GetRecord(kTextBlockTag, key);
    // Blocks of other sizes or types also use the 'SOTX' tag; they, and blocks already written,
    // are left alone.
    if (written->count({kWholeDocument, kTextBlockTag, key}) || bytes.size() != kTextBlockSize ||
        WordAt(bytes, kBlockTypeWord) != kBlockType) {
      continue;
    }
    const int64_t raw = WordAt(bytes, 0);
    const RecordId rawId{kWholeDocument, kBlockTextTag, {raw}};
    const std::optional<RecordBytes> rawBytes = GetRecord(kBlockTextTag, {raw});
    const std::optional<std::u16string> text = rawBytes ? BlockTextOf(*rawBytes) : std::nullopt;
    // Bytes the text cannot rebuild are left as records; for example, on an older host "ab\0x"
    // reads as "ab", but "ab" writes back as "ab\0". A raw text already written with another block
    // is also left as records.
    if (raw < 1 || written->count(rawId) || !text || BlockText(*text) != *rawBytes) continue;
    std::string line = "textblock " + std::to_string(key[0]) + " " + QuoteText(*text);
    // raw= appears only when it differs from the block number, which is what ReadTextBlockLine
    // assumes when it is omitted.
    if (raw != key[0]) line += " raw=" + std::to_string(raw);
    lines->push_back(line + Extras(bytes, BlockRecord(raw)));
    written->insert({kWholeDocument, kTextBlockTag, key});
    written->insert(rawId);
  }
}

}  // namespace testhost::documents
