// Beat chart lines: `beatchart m<measure> <length> width=<width> <time>:<from>-<to> ...`, the
// 'otBC' records of the measure: incident 0 the header (the measure's length, the chart's
// width, header word 1), then one beat each (its time, its horizontal start and end). A chart
// with any other word stays records.
#include "measurelines.h"

namespace testhost::documents {

namespace {

using namespace measurelines;

// The record is 12 bytes: the time as a long at 0, the start word at 4, the end word at 6 and the
// header word at 10. Bytes 8 and 9 always stay zero.
constexpr uint32_t kBeatChartTag = Tag("otBC");
constexpr size_t kBeatChartSize = 12;
constexpr size_t kTime = 0, kStart = 4, kEnd = 6, kHeaderWord = 10;

// The header record reuses the beat fields: the measure's length goes in the time field, the
// chart's width in the start field, and the end is 0. Negative values keep their bit pattern
// through the unsigned casts.
RecordBytes ChartRecord(int32_t time, int16_t start, int16_t end, bool header) {
  RecordBytes bytes(kBeatChartSize, 0);
  PutLong(bytes, kTime, static_cast<uint32_t>(time));
  PutWord(bytes, kStart, static_cast<uint16_t>(start));
  PutWord(bytes, kEnd, static_cast<uint16_t>(end));
  PutWord(bytes, kHeaderWord, header ? 1 : 0);
  return bytes;
}

}  // namespace

bool ReadBeatChartLine(const std::vector<std::string>& words, const RecordSet&, RecordSet* records,
                       std::string* error) {
  int64_t measure = 0, length = 0, width = 0;
  if (words.size() < 4 || words[3].rfind("width=", 0) != 0) {
    *error = "expected: beatchart m<measure> <length> width=<width> <time>:<from>-<to> ...";
    return false;
  }
  if (!ReadMeasure(words[1], &measure, error) ||
      !ReadNumber(words[2], INT32_MIN, INT32_MAX, "the measure's length", &length, error) ||
      !ReadNumber(words[3].substr(6), INT16_MIN, INT16_MAX, "the chart's width", &width, error)) {
    return false;
  }
  (*records)[{kWholeDocument, kBeatChartTag, {measure, 0}}] =
      ChartRecord(static_cast<int32_t>(length), static_cast<int16_t>(width), 0, true);
  // Beat word i gets incident i - 3. The first beat (word 4) is incident 1, after the header at
  // incident 0.
  for (size_t i = 4; i < words.size(); ++i) {
    const size_t colon = words[i].find(':');
    // The dash search starts two past the colon so that a leading minus on the start is not taken
    // as the separator. For "120:-5-10" the colon is at 3 and the search from 5 finds the dash at
    // 6, giving start "-5" and end "10".
    const size_t dash = words[i].find('-', colon == std::string::npos ? 0 : colon + 2);
    int64_t time = 0, from = 0, to = 0;
    if (colon == std::string::npos || dash == std::string::npos) {
      *error = "expected a beat <time>:<from>-<to>, found '" + words[i] + "'";
      return false;
    }
    if (!ReadNumber(words[i].substr(0, colon), INT32_MIN, INT32_MAX, "a beat's time", &time, error) ||
        !ReadNumber(words[i].substr(colon + 1, dash - colon - 1), INT16_MIN, INT16_MAX, "a beat's start", &from, error) ||
        !ReadNumber(words[i].substr(dash + 1), INT16_MIN, INT16_MAX, "a beat's end", &to, error)) {
      return false;
    }
    (*records)[{kWholeDocument, kBeatChartTag, {measure, static_cast<int64_t>(i - 3)}}] =
        ChartRecord(static_cast<int32_t>(time), static_cast<int16_t>(from), static_cast<int16_t>(to), false);
  }
  return true;
}

void WriteBeatChartLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  for (const std::vector<RecordKey>& keys : DenseOwners(kBeatChartTag, kBeatChartSize)) {
    std::string line = "beatchart m" + std::to_string(keys[0][0]);
    // A measure is written only if every record is exactly what its line would rebuild. Otherwise
    // the loop stops, and the records are left unmarked so they stay records.
    bool exact = true;
    for (size_t k = 0; k < keys.size() && exact; ++k) {
      const RecordBytes bytes = *GetRecord(kBeatChartTag, keys[k]);
      const auto time = static_cast<int32_t>(LongAt(bytes, kTime));
      const auto start = static_cast<int16_t>(WordAt(bytes, kStart));
      const auto end = static_cast<int16_t>(WordAt(bytes, kEnd));
      // Rebuilding from the decoded fields catches nonzero bytes 8 and 9 or a wrong header word. A
      // header must also have end 0, since the line has no place for it.
      exact = bytes == ChartRecord(time, start, end, k == 0) && (k != 0 || end == 0);
      line += k == 0 ? " " + std::to_string(time) + " width=" + std::to_string(start)
                     : " " + std::to_string(time) + ":" + std::to_string(start) + "-" + std::to_string(end);
    }
    if (!exact) continue;
    lines->push_back(line);
    // Only lines that were pushed mark their records as written.
    for (const RecordKey& key : keys) written->insert({kWholeDocument, kBeatChartTag, key});
  }
}

}  // namespace testhost::documents
