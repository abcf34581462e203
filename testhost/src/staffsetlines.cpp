// Staff set lines: `staffset <n> [part <p>] staves <id>[@<position>] ...`, the host's staff set n
// (1 to 8) of a part (the score when left out): its staff list, 'SOIu' records of the item
// n - 37 (65500 to 65507 as the key's unsigned word), incidents in list order, each 24 bytes with
// the staff id at 0 and the vertical position (32-bit, EVPUs) at 8. A list with any other word
// stays `record` lines. The staff words are those of the part lines' staff lists too.
#include <map>

#include "measurelines.h"
#include "scorelayout.h"

namespace testhost::documents {

namespace {

using namespace measurelines;

constexpr int64_t kStaffSetCountLines = 8;
// The key word of set n's staff list.
constexpr int64_t kStaffSetFirstItem = 0x10000 - 36;
constexpr size_t kListStaffPosition = 8;

RecordBytes ListStaffRecord(int16_t staff, int32_t position) {
  RecordBytes bytes(score::kSystemStaffSize, 0);
  PutWord(bytes, 0, static_cast<uint16_t>(staff));
  PutLong(bytes, kListStaffPosition, static_cast<uint32_t>(position));
  return bytes;
}

}  // namespace

namespace measurelines {

bool ReadListStaff(const std::string& text, RecordBytes* record, std::string* error) {
  const size_t at = text.find('@');
  int64_t staff = 0, position = 0;
  if (!ReadNumber(text.substr(0, at), INT16_MIN, INT16_MAX, "a staff id", &staff, error)) return false;
  if (at != std::string::npos &&
      !ReadNumber(text.substr(at + 1), INT32_MIN, INT32_MAX, "a staff position", &position, error)) {
    return false;
  }
  *record = ListStaffRecord(static_cast<int16_t>(staff), static_cast<int32_t>(position));
  return true;
}

bool ListStaffWord(const RecordBytes& record, std::string* word) {
  if (record.size() != score::kSystemStaffSize) return false;
  const auto staff = static_cast<int16_t>(WordAt(record, 0));
  const auto position = static_cast<int32_t>(GetRecordLong(record.data(), kListStaffPosition));
  if (record != ListStaffRecord(staff, position)) return false;
  *word = std::to_string(staff) + (position ? "@" + std::to_string(position) : "");
  return true;
}

}  // namespace measurelines

bool ReadStaffSetLine(const std::vector<std::string>& words, const RecordSet&, RecordSet* records, std::string* error) {
  int64_t set = 0, part = 0;
  size_t i = 2;
  if (words.size() < 2 || !ReadNumber(words[1], 1, kStaffSetCountLines, "a staff set number (1 to 8)", &set, error)) {
    if (error->empty()) *error = "expected: staffset <n> [part <id>] staves <id>[@<position>]...";
    return false;
  }
  if (i + 1 < words.size() && words[i] == "part") {
    if (!ReadNumber(words[i + 1], 0, 0x7FFF, "a part id", &part, error)) return false;
    i += 2;
  }
  if (i >= words.size() || words[i] != "staves") {
    *error = "expected: staffset <n> [part <id>] staves <id>[@<position>]...";
    return false;
  }
  const int64_t item = kStaffSetFirstItem + set - 1;
  int64_t incident = 0;
  for (++i; i < words.size(); ++i, ++incident) {
    RecordBytes staff;
    if (!ReadListStaff(words[i], &staff, error)) return false;
    (*records)[{static_cast<int16_t>(part), score::kSystemStaffTag, {item, incident}}] = staff;
  }
  return true;
}

void WriteStaffSetLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  // Each part's sets, the score's first, as (part, item) -> the staff words in incident order.
  std::map<std::pair<int16_t, int64_t>, std::vector<std::pair<RecordKey, std::string>>> sets;
  std::set<std::pair<int16_t, int64_t>> irregular;
  for (const auto& [id, bytes] : SnapshotRecords()) {
    const auto& [document, part, tag, key] = id;
    if (document != CurrentDocument() || tag != score::kSystemStaffTag || part == kWholeDocument ||
        key[0] < kStaffSetFirstItem || key[0] >= kStaffSetFirstItem + kStaffSetCountLines) {
      continue;
    }
    auto& staves = sets[{part, key[0]}];
    std::string word;
    if (key[1] != static_cast<int64_t>(staves.size()) || !ListStaffWord(bytes, &word)) irregular.insert({part, key[0]});
    staves.emplace_back(key, word);
  }
  for (const auto& [where, staves] : sets) {
    if (irregular.count(where)) continue;
    const auto& [part, item] = where;
    std::string line = "staffset " + std::to_string(item - kStaffSetFirstItem + 1) +
                       (part ? " part " + std::to_string(part) : "") + " staves";
    for (const auto& [key, word] : staves) {
      line += " " + word;
      written->insert({part, score::kSystemStaffTag, key});
    }
    lines->push_back(line);
  }
}

}  // namespace testhost::documents
