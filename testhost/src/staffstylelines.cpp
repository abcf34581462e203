// Staff style lines: `staffstyle s<staff> m<first>@<position>-m<last>@<position>`, one
// assignment of the staff each (0x4F025379, 24 bytes: start measure 12, start position 14, end
// measure 18, end position 20, its other words as +offset=value), in incident order. An end
// position "end" is the end of the measure.
#include "measurelines.h"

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
  const size_t dash = words.size() > 2 ? words[2].find("-m") : std::string::npos;
  if (words.size() < 3 || words[1].size() < 2 || words[1][0] != 's' || dash == std::string::npos) {
    *error = "expected: staffstyle s<staff> m<first>@<position>-m<last>@<position>";
    return false;
  }
  if (!ReadNumber(words[1].substr(1), 1, 0x7FFF, "a staff", &staff, error) ||
      !ReadEnd(words[2].substr(0, dash), &span.first, &span.firstPosition, error) ||
      !ReadEnd(words[2].substr(dash + 1), &span.last, &span.lastPosition, error)) {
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
      if (span.first < 1 || span.last < 1) break;
      owned.push_back("staffstyle s" + std::to_string(key[0]) + " m" + std::to_string(span.first) + "@" +
                       FormatPosition(static_cast<int32_t>(span.firstPosition)) + "-m" + std::to_string(span.last) + "@" +
                       FormatPosition(static_cast<int32_t>(span.lastPosition)) + Extras(bytes, StaffStyleRecord(span)));
    }
    if (owned.size() != keys.size()) continue;
    lines->insert(lines->end(), owned.begin(), owned.end());
    for (const RecordKey& key : keys) written->insert({kWholeDocument, kStaffStyleTag, key});
  }
}

}  // namespace testhost::documents
