// Lines of measure numbers placed by hand: `measurenumber s<staff>m<measure> region=N [x=H]
// [y=V] [flags=0x..]`, one 0x44034D49 record of the cell each (30 bytes: the region number at
// 0, the horizontal and vertical offsets at 2 and 4, larger is higher, the flags at 8), in
// incident order; its other words as +offset=value.
#include <cstdio>

#include "measurelines.h"

namespace testhost::documents {

namespace {

using namespace measurelines;

// Byte offsets of the named words; any other word is written and read as +offset=value.
constexpr size_t kRegion = 0, kHorizontal = 2, kVertical = 4, kFlags = 8;

// One name=value word. A negative low marks a signed word, which FormatField prints as signed.
struct Field {
  const char* name;
  size_t offset;
  int64_t low, high;
};
constexpr Field kFields[] = {{"region", kRegion, 0, UINT16_MAX},
                             {"x", kHorizontal, INT16_MIN, INT16_MAX},
                             {"y", kVertical, INT16_MIN, INT16_MAX},
                             {"flags", kFlags, 0, UINT16_MAX}};

// Like ReadPoint without a position: "s3m12" gives staff 3, measure 12. The size test turns away
// anything shorter than "s1m1".
bool ReadNumberCell(const std::string& text, int64_t* staff, int64_t* measure, std::string* error) {
  const size_t m = text.find('m');
  if (text.size() < 4 || text[0] != 's' || m == std::string::npos) {
    *error = "expected s<staff>m<measure>, found '" + text + "'";
    return false;
  }
  return ReadNumber(text.substr(1, m - 1), 1, 0x7FFF, "a staff", staff, error) &&
         ReadMeasure(text.substr(m), measure, error);
}

// Flags always print in hexadecimal, and "0xFFFF" plus its terminating zero fits in 8 chars. x and
// y print signed, so 0xFFF4 prints as -12, and the region prints unsigned. ReadNumber reads all of
// these back.
std::string FormatField(const Field& field, uint16_t word) {
  if (field.offset == kFlags) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%X", word);
    return text;
  }
  return std::to_string(field.low < 0 ? static_cast<int16_t>(word) : word);
}

}  // namespace

// The record starts zeroed, so an omitted field is 0. A name must match whole, so "xx=1" is
// unexpected, and a repeated name keeps its last value. "measurenumber s1m4 region=2 y=-12" sets
// word 0 to 2 and word 4 to 0xFFF4.
bool ReadMeasureNumberLine(const std::vector<std::string>& words, const RecordSet& made, RecordSet* records,
                           std::string* error) {
  int64_t staff = 0, measure = 0;
  if (words.size() < 2) {
    *error = "expected: measurenumber s<staff>m<measure> region=<number>";
    return false;
  }
  if (!ReadNumberCell(words[1], &staff, &measure, error)) return false;
  RecordBytes bytes(kSeparateNumberSize, 0);
  std::vector<std::string> extras;
  for (size_t i = 2; i < words.size(); ++i) {
    if (words[i][0] == '+') {
      extras.push_back(words[i]);
      continue;
    }
    const size_t equals = words[i].find('=');
    const Field* found = nullptr;
    for (const Field& field : kFields) {
      if (equals != std::string::npos && words[i].compare(0, equals, field.name) == 0 &&
          equals == std::char_traits<char>::length(field.name)) {
        found = &field;
      }
    }
    int64_t value = 0;
    if (!found) {
      *error = "unexpected '" + words[i] + "'";
      return false;
    }
    if (!ReadNumber(words[i].substr(equals + 1), found->low, found->high, found->name, &value, error)) return false;
    PutWord(bytes, found->offset, static_cast<uint16_t>(value));
  }
  // Extras are applied after the named fields, so +2=5 overrides x=.
  if (!ReadExtras(extras, 0, &bytes, error)) return false;
  // Several lines of one cell take incidents 0, 1, 2 in line order, which is the order DenseOwners
  // demands when writing.
  const int64_t incident = FreeIncident(made, kWholeDocument, kSeparateNumberTag, {staff, measure});
  (*records)[{kWholeDocument, kSeparateNumberTag, {staff, measure, incident}}] = bytes;
  return true;
}

// A field is named only when nonzero, except the region, which is always named. base gathers the
// named words, so Extras lists just the other nonzero words. A record with region 1, flags 0x8000
// and 3 at byte 10 writes "measurenumber s1m4 region=1 flags=0x8000 +10=3", which reads back to
// the same bytes.
void WriteMeasureNumberLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  for (const std::vector<RecordKey>& keys : DenseOwners(kSeparateNumberTag, kSeparateNumberSize)) {
    for (const RecordKey& key : keys) {
      const RecordBytes bytes = *GetRecord(kSeparateNumberTag, key);
      RecordBytes base(kSeparateNumberSize, 0);
      std::string line = "measurenumber s" + std::to_string(key[0]) + "m" + std::to_string(key[1]);
      for (const Field& field : kFields) {
        const uint16_t word = WordAt(bytes, field.offset);
        // The region is always named: it says whose number this is.
        if (!word && field.offset != kRegion) continue;
        line += std::string(" ") + field.name + "=" + FormatField(field, word);
        PutWord(base, field.offset, word);
      }
      lines->push_back(line + Extras(bytes, base));
      written->insert({kWholeDocument, kSeparateNumberTag, key});
    }
  }
}

}  // namespace testhost::documents
