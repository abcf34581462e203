// Staff style lines:
//   staffstyle s<staff> m<first>@<position>-m<last>@<position>
//     one assignment of the staff each (0x4F025379, 24 bytes: start measure 12, start position
//     14, end measure 18, end position 20, its other words as +offset=value), in incident
//     order. An end position "end" is the end of the measure; an end "open" is no end (measure
//     -1, position the end of the measure).
//   staffstyledef <number> [name=<block>] [instrumentchange]
//     the staff style definition 'SOSY' <number> in the layout of the host version in force
//     (296 bytes from 0x12000000, 292 from 0x11000000, else 144), the text block of its full
//     name at 30, with the 12-byte 'otSY' record of the same number (all zero) that says the
//     style exists; instrumentchange sets the override bits of a style the host's instrument
//     change makes (0x1C4 of the word at 74, 0x3 of the word at 76, 0x20 of the byte at 78; 84,
//     86 and 88 in the 144-byte layout).
#include "measurelines.h"
#include "testhost/testhost.h"

namespace testhost::documents {

namespace {

using namespace measurelines;

struct Span {
  int64_t first, firstPosition, last, lastPosition;
};

RecordBytes StaffStyleRecord(const Span& span) {
  RecordBytes bytes(kStyleSize, 0);
  PutWord(bytes, kStyleStart, static_cast<uint16_t>(span.first));
  PutLong(bytes, kStyleStartPos, static_cast<uint32_t>(span.firstPosition));
  PutWord(bytes, kStyleEnd, static_cast<uint16_t>(span.last));
  PutLong(bytes, kStyleEndPos, static_cast<uint32_t>(span.lastPosition));
  return bytes;
}

constexpr const char* kOpenEnd = "open";
constexpr int64_t kNoEndMeasure = -1;
constexpr int64_t kEndOfMeasurePosition = 0x7FFFFFFF;

constexpr uint32_t kStyleDefTag = Tag("SOSY");
constexpr uint32_t kStyleDefinedTag = Tag("otSY");
constexpr size_t kStyleDefinedSize = 12;
constexpr size_t kStyleDefName = 30;

struct StyleDefLayout {
  size_t size, firstWord, secondWord, byte;
};
constexpr StyleDefLayout kStyleDefLayouts[] = {{144, 84, 86, 88}, {292, 74, 76, 78}, {296, 74, 76, 78}};
constexpr uint16_t kChangeFirstBits = 0x01C4, kChangeSecondBits = 0x0003;
constexpr uint8_t kChangeByteBit = 0x20;

const StyleDefLayout& StyleDefLayoutInForce() {
  return kStyleDefLayouts[HostVersion() < 0x11000000 ? 0 : HostVersion() < 0x12000000 ? 1 : 2];
}

RecordBytes StyleDefRecord(int64_t name, bool instrumentChange) {
  const StyleDefLayout& layout = StyleDefLayoutInForce();
  RecordBytes bytes(layout.size, 0);
  PutWord(bytes, kStyleDefName, static_cast<uint16_t>(name));
  if (instrumentChange) {
    PutWord(bytes, layout.firstWord, kChangeFirstBits);
    PutWord(bytes, layout.secondWord, kChangeSecondBits);
    bytes[layout.byte] = kChangeByteBit;
  }
  return bytes;
}

bool IsInstrumentChangeRecord(const RecordBytes& bytes) {
  const StyleDefLayout& layout = StyleDefLayoutInForce();
  return (WordAt(bytes, layout.firstWord) & kChangeFirstBits) == kChangeFirstBits &&
         (WordAt(bytes, layout.secondWord) & kChangeSecondBits) == kChangeSecondBits &&
         (bytes[layout.byte] & kChangeByteBit) != 0;
}

// m<measure>@<position>
bool ReadEnd(const std::string& text, int64_t* measure, int64_t* position, std::string* error) {
  int64_t staff = 0;
  return ReadPoint("s1" + text, &staff, measure, position, error);
}

}  // namespace

bool ReadStaffStyleLine(const std::vector<std::string>& words, const RecordSet& made, RecordSet* records,
                        std::string* error) {
  int64_t staff = 0;
  Span span{};
  const size_t dash = words.size() > 2 ? words[2].find('-', 1) : std::string::npos;
  if (words.size() < 3 || words[1].size() < 2 || words[1][0] != 's' || dash == std::string::npos) {
    *error = "expected: staffstyle s<staff> m<first>@<position>-m<last>@<position>";
    return false;
  }
  if (!ReadNumber(words[1].substr(1), 1, 0x7FFF, "a staff", &staff, error) ||
      !ReadEnd(words[2].substr(0, dash), &span.first, &span.firstPosition, error)) {
    return false;
  }
  if (words[2].substr(dash + 1) == kOpenEnd) {
    span.last = kNoEndMeasure;
    span.lastPosition = kEndOfMeasurePosition;
  } else if (!ReadEnd(words[2].substr(dash + 1), &span.last, &span.lastPosition, error)) {
    return false;
  }
  RecordBytes bytes = StaffStyleRecord(span);
  if (!ReadExtras(words, 3, &bytes, error)) return false;
  const int64_t incident = FreeIncident(made, kWholeDocument, kStaffStyleTag, {staff});
  (*records)[{kWholeDocument, kStaffStyleTag, {staff, incident}}] = bytes;
  return true;
}

void WriteStaffStyleLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  for (const std::vector<RecordKey>& keys : DenseOwners(kStaffStyleTag, kStyleSize)) {
    std::vector<std::string> owned;
    for (const RecordKey& key : keys) {
      const RecordBytes bytes = *GetRecord(kStaffStyleTag, key);
      const Span span{static_cast<int16_t>(WordAt(bytes, kStyleStart)), static_cast<int32_t>(LongAt(bytes, kStyleStartPos)),
                      static_cast<int16_t>(WordAt(bytes, kStyleEnd)), static_cast<int32_t>(LongAt(bytes, kStyleEndPos))};
      // A line names measures from 1: the staff's assignments stay records.
      if (span.first < 1 || (span.last < 1 && span.last != kNoEndMeasure)) break;
      const bool open = span.last == kNoEndMeasure;
      const std::string end = open ? kOpenEnd
                                   : "m" + std::to_string(span.last) + "@" +
                                         FormatPosition(static_cast<int32_t>(span.lastPosition));
      const Span base{span.first, span.firstPosition, span.last, open ? kEndOfMeasurePosition : span.lastPosition};
      owned.push_back("staffstyle s" + std::to_string(key[0]) + " m" + std::to_string(span.first) + "@" +
                      FormatPosition(static_cast<int32_t>(span.firstPosition)) + "-" + end +
                      Extras(bytes, StaffStyleRecord(base)));
    }
    if (owned.size() != keys.size()) continue;
    lines->insert(lines->end(), owned.begin(), owned.end());
    for (const RecordKey& key : keys) written->insert({kWholeDocument, kStaffStyleTag, key});
  }
}

bool ReadStaffStyleDefLine(const std::vector<std::string>& words, const RecordSet&, RecordSet* records,
                           std::string* error) {
  int64_t number = 0, name = 0;
  bool instrumentChange = false;
  if (words.size() < 2 || !ReadNumber(words[1], 1, 0x7FFF, "a style number", &number, error)) {
    if (error->empty()) *error = "expected: staffstyledef <number> [name=<block>] [instrumentchange]";
    return false;
  }
  size_t i = 2;
  for (; i < words.size() && words[i][0] != '+'; ++i) {
    if (words[i] == "instrumentchange") {
      instrumentChange = true;
    } else if (words[i].rfind("name=", 0) == 0) {
      if (!ReadNumber(words[i].substr(5), 1, 0xFFFF, "a text block", &name, error)) return false;
    } else {
      *error = "unexpected '" + words[i] + "'";
      return false;
    }
  }
  RecordBytes bytes = StyleDefRecord(name, instrumentChange);
  if (!ReadExtras(words, i, &bytes, error)) return false;
  (*records)[{kWholeDocument, kStyleDefTag, {number}}] = bytes;
  (*records)[{kWholeDocument, kStyleDefinedTag, {number, 0}}] = RecordBytes(kStyleDefinedSize, 0);
  return true;
}

void WriteStaffStyleDefLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  for (const RecordKey& key : RecordKeys(kStyleDefTag)) {
    const RecordBytes bytes = *GetRecord(kStyleDefTag, key);
    const std::optional<RecordBytes> defined = GetRecord(kStyleDefinedTag, {key[0], 0});
    if (key[0] < 1 || key[0] > 0x7FFF || bytes.size() != StyleDefLayoutInForce().size || !defined ||
        *defined != RecordBytes(kStyleDefinedSize, 0)) {
      continue;
    }
    const int64_t name = WordAt(bytes, kStyleDefName);
    const bool instrumentChange = IsInstrumentChangeRecord(bytes);
    std::string line = "staffstyledef " + std::to_string(key[0]);
    if (name) line += " name=" + std::to_string(name);
    if (instrumentChange) line += " instrumentchange";
    lines->push_back(line + Extras(bytes, StyleDefRecord(name, instrumentChange)));
    written->insert({kWholeDocument, kStyleDefTag, key});
    written->insert({kWholeDocument, kStyleDefinedTag, {key[0], 0}});
  }
}

}  // namespace testhost::documents
