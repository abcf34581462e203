// Clef change lines: `clefchange <list> clef=<clef>`, one change of a clef list ('otCE', key the
// list's number and the next incident free, 12 bytes): the clef index at 0, 75 at 6 as the
// host makes a change, the other words as +offset=value. A cell's frame hold with flag 0x0400
// names the list in its clef word.
#include "measurelines.h"

namespace testhost::documents {

namespace {

using namespace measurelines;

constexpr uint32_t kClefChangeTag = Tag("otCE");
constexpr size_t kClefChangeSize = 12;

RecordBytes ClefChangeRecord(int16_t clef) {
  RecordBytes bytes(kClefChangeSize, 0);
  PutWord(bytes, 0, static_cast<uint16_t>(clef));
  PutWord(bytes, 6, 75);
  return bytes;
}

}  // namespace

bool ReadClefChangeLine(const std::vector<std::string>& words, const RecordSet& made, RecordSet* records,
                        std::string* error) {
  int64_t list = 0, clef = 0;
  if (words.size() < 3 || words[2].rfind("clef=", 0) != 0) {
    *error = "expected: clefchange <list> clef=<clef>";
    return false;
  }
  if (!ReadNumber(words[1], 1, 0x7FFF, "a clef list number", &list, error) ||
      !ReadNumber(words[2].substr(5), INT16_MIN, INT16_MAX, "a clef", &clef, error)) {
    return false;
  }
  RecordBytes bytes = ClefChangeRecord(static_cast<int16_t>(clef));
  if (!ReadExtras(words, 3, &bytes, error)) return false;
  const int64_t incident = FreeIncident(made, kWholeDocument, kClefChangeTag, {list});
  (*records)[{kWholeDocument, kClefChangeTag, {list, incident}}] = bytes;
  return true;
}

void WriteClefChangeLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  for (const std::vector<RecordKey>& keys : DenseOwners(kClefChangeTag, kClefChangeSize)) {
    for (const RecordKey& key : keys) {
      const RecordBytes bytes = *GetRecord(kClefChangeTag, key);
      const auto clef = static_cast<int16_t>(WordAt(bytes, 0));
      lines->push_back("clefchange " + std::to_string(key[0]) + " clef=" + std::to_string(clef) +
                       Extras(bytes, ClefChangeRecord(clef)));
      written->insert({kWholeDocument, kClefChangeTag, key});
    }
  }
}

}  // namespace testhost::documents
