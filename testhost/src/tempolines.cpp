// Tempo change lines: `tempo m<measure> at <position> <value> [fixed]`, one 'otAC' record of
// the measure each (12 bytes: position, value, unit word 1000, fixed word), in incident order.
#include "measurelines.h"

namespace testhost::documents {

namespace {

using namespace measurelines;

constexpr uint32_t kTempoTag = Tag("otAC");
constexpr size_t kTempoSize = 12;
constexpr size_t kTempoUnit = 8;
constexpr size_t kTempoFixed = 10;
constexpr uint16_t kNewUnit = 1000;

RecordBytes TempoRecord(int32_t position, int32_t value, bool fixed) {
  RecordBytes bytes(kTempoSize, 0);
  PutLong(bytes, 0, static_cast<uint32_t>(position));
  PutLong(bytes, 4, static_cast<uint32_t>(value));
  PutWord(bytes, kTempoUnit, kNewUnit);
  PutWord(bytes, kTempoFixed, fixed ? 1 : 0);
  return bytes;
}

}  // namespace

bool ReadTempoLine(const std::vector<std::string>& words, const RecordSet& made, RecordSet* records,
                   std::string* error) {
  int64_t measure = 0, position = 0, value = 0;
  // Needs the five words tempo, m<measure>, at, position and value before any number is read; a
  // sixth word is either fixed or the first extra.
  if (words.size() < 5 || words[2] != "at") {
    *error = "expected: tempo m<measure> at <position> <value> [fixed]";
    return false;
  }
  if (!ReadMeasure(words[1], &measure, error) ||
      !ReadNumber(words[3], INT32_MIN, INT32_MAX, "a position", &position, error) ||
      !ReadNumber(words[4], INT32_MIN, INT32_MAX, "a tempo value", &value, error)) {
    return false;
  }
  // Only the exact word fixed counts; otherwise the extras start at the sixth word, as in tempo m3
  // at 0 120 +10=2.
  const bool fixed = words.size() > 5 && words[5] == "fixed";
  RecordBytes bytes = TempoRecord(static_cast<int32_t>(position), static_cast<int32_t>(value), fixed);
  if (!ReadExtras(words, fixed ? 6 : 5, &bytes, error)) return false;
  // FreeIncident looks in made, so a second tempo line for the same measure gets its own incident
  // instead of replacing the first.
  const int64_t incident = FreeIncident(made, kWholeDocument, kTempoTag, {measure});
  (*records)[{kWholeDocument, kTempoTag, {measure, incident}}] = bytes;
  return true;
}

void WriteTempoLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  // Each key of every group that DenseOwners gives for 12-byte tempo records becomes one line and
  // is marked written.
  for (const std::vector<RecordKey>& keys : DenseOwners(kTempoTag, kTempoSize)) {
    for (const RecordKey& key : keys) {
      const RecordBytes bytes = *GetRecord(kTempoTag, key);
      const auto position = static_cast<int32_t>(LongAt(bytes, 0));
      const auto value = static_cast<int32_t>(LongAt(bytes, 4));
      // Only a fixed word of 1 prints as fixed. Any other stored word, or a unit other than 1000,
      // differs from the rebuilt TempoRecord and is carried in the line's Extras.
      const bool fixed = WordAt(bytes, kTempoFixed) == 1;
      lines->push_back("tempo m" + std::to_string(key[0]) + " at " + std::to_string(position) + " " +
                       std::to_string(value) + (fixed ? " fixed" : "") + Extras(bytes, TempoRecord(position, value, fixed)));
      written->insert({kWholeDocument, kTempoTag, key});
    }
  }
}

}  // namespace testhost::documents
