// The lines of what each part lays out for itself (docs/testhost.md, "Pages and staff
// systems"): `system <n> [part <p>] [m<first>-m<last>] [staves <id>...]`, `page <n> [part <p>]
// system <s>`, `freeze m<first>-m<last> [part <p>]` (a system lock) and `mmrest m<first>-m<last>
// [part <p>] width=<w>` (a multimeasure rest), each with +offset=value for its other words.
// Part 0, the score, is not named.
#include <map>

#include "measurelines.h"
#include "pagelayout.h"
#include "scorelayout.h"

namespace testhost::documents {

namespace {

using namespace measurelines;
using namespace layout;

// "part <p>" at words[*i], when it is there; the part then is p (0 otherwise).
bool ReadPart(const std::vector<std::string>& words, size_t* i, int16_t* part, std::string* error) {
  *part = 0;
  // Both "part" and a following word are needed; otherwise part stays 0 and *i is unchanged for
  // the caller's next word.
  if (*i + 1 >= words.size() || words[*i] != "part") return true;
  int64_t value = 0;
  if (!ReadNumber(words[*i + 1], 0, 0x7FFF, "a part id", &value, error)) return false;
  *part = static_cast<int16_t>(value);
  *i += 2;
  return true;
}

// Part 0 gives an empty text, matching ReadPart's default when "part" is omitted.
std::string PartText(int16_t part) { return part ? " part " + std::to_string(part) : ""; }

// m<first>-m<last>.
bool ReadSpan(const std::string& word, int64_t* first, int64_t* last, std::string* error) {
  // For "m3-m7", dash is 2, and the measures are read from "m3" and "m7".
  const size_t dash = word.find("-m");
  if (dash == std::string::npos) {
    *error = "expected m<first>-m<last>, found '" + word + "'";
    return false;
  }
  if (!ReadMeasure(word.substr(0, dash), first, error) || !ReadMeasure(word.substr(dash + 1), last, error)) return false;
  if (*last < *first) {
    *error = "the last measure comes before the first: " + word;
    return false;
  }
  return true;
}

std::string SpanText(int64_t first, int64_t last) { return "m" + std::to_string(first) + "-m" + std::to_string(last); }

// The records of the tag in every part of the current document, by part and key.
std::map<std::pair<int16_t, RecordKey>, RecordBytes> PartRecords(uint32_t tag) {
  std::map<std::pair<int16_t, RecordKey>, RecordBytes> records;
  for (const auto& [id, bytes] : SnapshotRecords()) {
    const auto& [document, part, recordTag, key] = id;
    // Only records that belong to a part are kept. The map is ordered by part and then key, which
    // lets WriteSystemLines walk one system's staff list in order.
    if (document == CurrentDocument() && recordTag == tag && part != kWholeDocument) records[{part, key}] = bytes;
  }
  return records;
}

// The end is exclusive; for example, the line span m3-m7 is stored as 3 and 8.
RecordBytes SystemRecord(int64_t first, int64_t end) {
  RecordBytes bytes(kSystemSize, 0);
  PutWord(bytes, kSystemFirst, static_cast<uint16_t>(first));
  PutWord(bytes, kSystemEnd, static_cast<uint16_t>(end));
  return bytes;
}

RecordBytes SystemStaffRecord(int16_t staff) {
  RecordBytes bytes(score::kSystemStaffSize, 0);
  PutWord(bytes, 0, static_cast<uint16_t>(staff));
  return bytes;
}

RecordBytes PageRecord(int16_t firstSystem) {
  RecordBytes bytes(kPageSize, 0);
  PutWord(bytes, kPageFirstSystem, static_cast<uint16_t>(firstSystem));
  return bytes;
}

RecordBytes FreezeRecord(int64_t end) {
  RecordBytes bytes(kFreezeSize, 0);
  PutWord(bytes, 0, static_cast<uint16_t>(end));
  PutWord(bytes, 2, 1);
  return bytes;
}

RecordBytes RestRecord(int16_t width, int64_t end) {
  RecordBytes bytes(kRestSize, 0);
  PutWord(bytes, 0, static_cast<uint16_t>(width));
  PutWord(bytes, 2, static_cast<uint16_t>(end));
  return bytes;
}

}  // namespace

bool ReadSystemLine(const std::vector<std::string>& words, const RecordSet&, RecordSet* records, std::string* error) {
  // last starts at -1, so a line without a span stores first 0 and end 0, which WriteSystemLines
  // reads as not laid out.
  int64_t number = 0, first = 0, last = -1;
  int16_t part = 0;
  size_t i = 2;
  if (words.size() < 2 || !ReadNumber(words[1], 1, 0x7FFF, "a system number", &number, error) ||
      !ReadPart(words, &i, &part, error)) {
    if (error->empty()) *error = "expected: system <number> [part <id>] [m<first>-m<last>] [staves <id>...]";
    return false;
  }
  // A word starting with 'm' is taken as the span only in this position.
  if (i < words.size() && words[i][0] == 'm' && !ReadSpan(words[i++], &first, &last, error)) return false;
  std::vector<int16_t> staves;
  if (i < words.size() && words[i] == "staves") {
    int64_t staff = 0;
    for (++i; i < words.size() && words[i][0] != '+'; ++i) {
      if (!ReadNumber(words[i], 1, 0x7FFF, "a staff id", &staff, error)) return false;
      staves.push_back(static_cast<int16_t>(staff));
    }
  }
  RecordBytes bytes = SystemRecord(first, last + 1);
  if (!ReadExtras(words, i, &bytes, error)) return false;
  (*records)[{part, kSystemTag, {number}}] = bytes;
  // The staff list is keyed (system, k), with k counted from 0 in line order.
  for (size_t k = 0; k < staves.size(); ++k) {
    (*records)[{part, score::kSystemStaffTag, {number, static_cast<int64_t>(k)}}] = SystemStaffRecord(staves[k]);
  }
  return true;
}

void WriteSystemLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  const auto staffLists = PartRecords(score::kSystemStaffTag);
  for (const auto& [where, bytes] : PartRecords(kSystemTag)) {
    const auto& [part, key] = where;
    if (key[0] < 1 || key[0] > 0x7FFF || bytes.size() != kSystemSize) continue;
    const auto first = static_cast<int16_t>(WordAt(bytes, kSystemFirst));
    const auto end = static_cast<int16_t>(WordAt(bytes, kSystemEnd));
    // Without a valid span, the line omits it, and the base is SystemRecord(0, 0), so any stored
    // words come out through Extras.
    const bool laidOut = first >= 1 && end > first;
    std::string line = "system " + std::to_string(key[0]) + PartText(part);
    if (laidOut) line += " " + SpanText(first, end - 1);
    // The staff list, when it holds nothing but staff ids in incident order.
    std::vector<RecordKey> staves;
    bool plain = true;
    // The walk starts at this part and system, and it stops at the first entry of another part or
    // system.
    for (auto it = staffLists.lower_bound({part, {key[0]}}); it != staffLists.end() && it->first.first == part &&
                                                             it->first.second[0] == key[0];
         ++it) {
      const int16_t staff = static_cast<int16_t>(WordAt(it->second, 0));
      // The list is plain only if incidents run 0, 1, 2, ... with no gap, and each record matches
      // exactly what SystemStaffRecord would build. Otherwise none of the list is marked written,
      // and it stays as record lines.
      plain = plain && it->first.second[1] == static_cast<int64_t>(staves.size()) && staff >= 1 &&
              it->second == SystemStaffRecord(staff);
      staves.push_back(it->first.second);
    }
    if (plain && !staves.empty()) {
      line += " staves";
      for (const RecordKey& staff : staves) {
        line += " " + std::to_string(WordAt(staffLists.at({part, staff}), 0));
        written->insert({part, score::kSystemStaffTag, staff});
      }
    }
    lines->push_back(line + Extras(bytes, laidOut ? SystemRecord(first, end) : SystemRecord(0, 0)));
    written->insert({part, kSystemTag, key});
  }
}

bool ReadPageLine(const std::vector<std::string>& words, const RecordSet&, RecordSet* records, std::string* error) {
  int64_t number = 0, system = 0;
  int16_t part = 0;
  size_t i = 2;
  // Four words are the least a page line can have: page, a number, "system" and the first system.
  if (words.size() < 4 || !ReadNumber(words[1], 1, 0x7FFF, "a page number", &number, error) ||
      !ReadPart(words, &i, &part, error) || i + 1 >= words.size() || words[i] != "system") {
    if (error->empty()) *error = "expected: page <number> [part <id>] system <first system>";
    return false;
  }
  // The first system may be any 16-bit signed value, so any stored word can be written back.
  if (!ReadNumber(words[i + 1], INT16_MIN, INT16_MAX, "a system number", &system, error)) return false;
  RecordBytes bytes = PageRecord(static_cast<int16_t>(system));
  if (!ReadExtras(words, i + 2, &bytes, error)) return false;
  (*records)[{part, kPageTag, {number}}] = bytes;
  return true;
}

void WritePageLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  for (const auto& [where, bytes] : PartRecords(kPageTag)) {
    const auto& [part, key] = where;
    if (key[0] < 1 || key[0] > 0x7FFF || bytes.size() != kPageSize) continue;
    const auto system = static_cast<int16_t>(WordAt(bytes, kPageFirstSystem));
    lines->push_back("page " + std::to_string(key[0]) + PartText(part) + " system " + std::to_string(system) +
                     Extras(bytes, PageRecord(system)));
    written->insert({part, kPageTag, key});
  }
}

bool ReadFreezeLine(const std::vector<std::string>& words, const RecordSet&, RecordSet* records, std::string* error) {
  int64_t first = 0, last = 0;
  int16_t part = 0;
  size_t i = 2;
  if (words.size() < 2 || !ReadSpan(words[1], &first, &last, error) || !ReadPart(words, &i, &part, error)) {
    if (error->empty()) *error = "expected: freeze m<first>-m<last> [part <id>]";
    return false;
  }
  // The lock is keyed by its first measure with incident 0; word 0 holds the exclusive end, and
  // word 2 is set to 1.
  RecordBytes bytes = FreezeRecord(last + 1);
  if (!ReadExtras(words, i, &bytes, error)) return false;
  (*records)[{part, kFreezeTag, {first, 0}}] = bytes;
  return true;
}

void WriteFreezeLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  for (const auto& [where, bytes] : PartRecords(kFreezeTag)) {
    const auto& [part, key] = where;
    const auto end = static_cast<int16_t>(WordAt(bytes, 0));
    // An end at or before the first measure would give a span such as m4-m3, which ReadSpan
    // refuses, so such records stay as record lines.
    if (key[0] < 1 || key[0] > 0x7FFF || key[1] != 0 || bytes.size() != kFreezeSize || end <= key[0]) continue;
    lines->push_back("freeze " + SpanText(key[0], end - 1) + PartText(part) + Extras(bytes, FreezeRecord(end)));
    written->insert({part, kFreezeTag, key});
  }
}

bool ReadRestLine(const std::vector<std::string>& words, const RecordSet&, RecordSet* records, std::string* error) {
  int64_t first = 0, last = 0, width = 0;
  int16_t part = 0;
  size_t i = 2;
  if (words.size() < 2 || !ReadSpan(words[1], &first, &last, error) || !ReadPart(words, &i, &part, error)) {
    if (error->empty()) *error = "expected: mmrest m<first>-m<last> [part <id>] width=<width>";
    return false;
  }
  // width= is optional, and an omitted width stores 0.
  if (i < words.size() && words[i].rfind("width=", 0) == 0 &&
      !ReadNumber(words[i++].substr(6), INT16_MIN, INT16_MAX, "a width", &width, error)) {
    return false;
  }
  RecordBytes bytes = RestRecord(static_cast<int16_t>(width), last + 1);
  if (!ReadExtras(words, i, &bytes, error)) return false;
  (*records)[{part, kRestTag, {first}}] = bytes;
  return true;
}

void WriteRestLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  for (const auto& [where, bytes] : PartRecords(kRestTag)) {
    const auto& [part, key] = where;
    // The rest's exclusive end is in word 2, after the width in word 0.
    const auto end = static_cast<int16_t>(WordAt(bytes, 2));
    if (key[0] < 1 || key[0] > 0x7FFF || bytes.size() != kRestSize || end <= key[0]) continue;
    const auto width = static_cast<int16_t>(WordAt(bytes, 0));
    lines->push_back("mmrest " + SpanText(key[0], end - 1) + PartText(part) + " width=" + std::to_string(width) +
                     Extras(bytes, RestRecord(width, end)));
    written->insert({part, kRestTag, key});
  }
}

}  // namespace testhost::documents
