// The allotment lines: `allotment <duration> width=<evpus>`, one allotment record ('otDA', item
// = a note duration in EDUs from 0, incident 0) with the width the host spaces notes of that
// duration by; its other words are +offset=value. A record of another size or incident stays a
// record line.
#include "measurelines.h"
#include "spacingprefs.h"

namespace testhost::documents {

namespace {

using namespace measurelines;

constexpr size_t kAllotmentSize = 12;
constexpr int64_t kLastAllotmentItem = 0xFFFD;  // 0xFFFE and 0xFFFF are the host's own items

RecordBytes AllotmentRecord(int64_t width) {
  RecordBytes bytes(kAllotmentSize, 0);
  PutWord(bytes, 0, static_cast<uint16_t>(width));
  return bytes;
}

}  // namespace

bool ReadAllotmentLine(const std::vector<std::string>& words, const RecordSet&, RecordSet* records,
                       std::string* error) {
  int64_t duration = 0, width = 0;
  if (words.size() < 3 || words[2].rfind("width=", 0) != 0 ||
      !ReadNumber(words[1], 0, kLastAllotmentItem, "a duration in EDUs", &duration, error) ||
      !ReadNumber(words[2].substr(6), INT16_MIN, INT16_MAX, "a width", &width, error)) {
    if (error->empty()) *error = "expected: allotment <duration> width=<evpus>";
    return false;
  }
  RecordBytes bytes = AllotmentRecord(width);
  if (!ReadExtras(words, 3, &bytes, error)) return false;
  (*records)[{kWholeDocument, kAllotmentTag, {duration, 0}}] = bytes;
  return true;
}

void WriteAllotmentLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  for (const RecordKey& key : RecordKeys(kAllotmentTag)) {
    const std::optional<RecordBytes> bytes = GetRecord(kAllotmentTag, key);
    if (!bytes || bytes->size() != kAllotmentSize || key[1] != 0 || key[0] < 0 || key[0] > kLastAllotmentItem) continue;
    const auto width = static_cast<int16_t>(WordAt(*bytes, 0));
    lines->push_back("allotment " + std::to_string(key[0]) + " width=" + std::to_string(width) +
                     Extras(*bytes, AllotmentRecord(width)));
    written->insert({kWholeDocument, kAllotmentTag, key});
  }
}

}  // namespace testhost::documents
