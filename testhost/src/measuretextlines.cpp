// Measure text lines: `measuretext s<staff>m<measure>@<position>`, one 'dtmt' record of the
// cell each (10 bytes, the position at 2, its other words as +offset=value), in incident order.
#include "measurelines.h"

namespace testhost::documents {

namespace {

using namespace measurelines;

constexpr uint32_t kMeasureTextTag = Tag("dtmt");
constexpr size_t kMeasureTextSize = 10;
constexpr size_t kMeasureTextPosition = 2;

// Reader and writer both start from this record, so Extras lists exactly the words beyond the
// position.
RecordBytes MeasureTextRecord(int16_t position) {
  RecordBytes bytes(kMeasureTextSize, 0);
  PutWord(bytes, kMeasureTextPosition, static_cast<uint16_t>(position));
  return bytes;
}

}  // namespace

bool ReadMeasureTextLine(const std::vector<std::string>& words, const RecordSet& made, RecordSet* records,
                         std::string* error) {
  int64_t staff = 0, measure = 0, position = 0;
  if (words.size() < 2) {
    *error = "expected: measuretext s<staff>m<measure>@<position>";
    return false;
  }
  if (!ReadPoint(words[1], &staff, &measure, &position, error)) return false;
  // ReadPoint allows any 32-bit position and "end" (0x7FFFFFFF), but the record holds a 16-bit
  // word, so "end" or 40000 is turned away.
  if (position < INT16_MIN || position > INT16_MAX) {
    *error = "a measure text's position is a 16-bit word: " + words[1];
    return false;
  }
  RecordBytes bytes = MeasureTextRecord(static_cast<int16_t>(position));
  if (!ReadExtras(words, 2, &bytes, error)) return false;
  // Lines of one cell take incidents 0, 1, 2 in line order, matching what DenseOwners accepts when
  // writing.
  const int64_t incident = FreeIncident(made, kWholeDocument, kMeasureTextTag, {staff, measure});
  (*records)[{kWholeDocument, kMeasureTextTag, {staff, measure, incident}}] = bytes;
  return true;
}

// The position prints signed and never as "end". With the same base record, each line reads back
// to the same bytes.
void WriteMeasureTextLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  for (const std::vector<RecordKey>& keys : DenseOwners(kMeasureTextTag, kMeasureTextSize)) {
    for (const RecordKey& key : keys) {
      const RecordBytes bytes = *GetRecord(kMeasureTextTag, key);
      const auto position = static_cast<int16_t>(WordAt(bytes, kMeasureTextPosition));
      lines->push_back("measuretext s" + std::to_string(key[0]) + "m" + std::to_string(key[1]) + "@" +
                       std::to_string(position) + Extras(bytes, MeasureTextRecord(position)));
      written->insert({kWholeDocument, kMeasureTextTag, key});
    }
  }
}

}  // namespace testhost::documents
