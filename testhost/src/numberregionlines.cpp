// Measure number region lines: `numberregion <item> m<first>-m<last>`, the 'SOMN' record of the
// item in the layout of the host version in force (350 bytes from 0x11000000, 196 from
// 0x0F000000, else 88), its start measure and its end (one past the last measure) at their
// offsets, every other word as +offset=value. A record of another size stays a record line.
#include "measurelines.h"

#include "testhost/testhost.h"

namespace testhost::documents {

namespace {

using namespace measurelines;

const NumberRegionLayout& Layout() {
  for (const NumberRegionLayout& layout : kNumberRegionLayouts) {
    if (HostVersion() >= layout.fromVersion) return layout;
  }
  return kNumberRegionLayouts[2];
}

RecordBytes NumberRegionRecord(int64_t first, int64_t last) {
  const NumberRegionLayout& layout = Layout();
  RecordBytes bytes(layout.size, 0);
  PutWord(bytes, layout.start, static_cast<uint16_t>(first));
  PutWord(bytes, layout.end, static_cast<uint16_t>(last + 1));
  return bytes;
}

}  // namespace

bool ReadNumberRegionLine(const std::vector<std::string>& words, const RecordSet&, RecordSet* records,
                          std::string* error) {
  int64_t item = 0, first = 0, last = 0;
  const size_t dash = words.size() > 2 ? words[2].find("-m") : std::string::npos;
  if (words.size() < 3 || dash == std::string::npos) {
    *error = "expected: numberregion <item> m<first>-m<last>";
    return false;
  }
  if (!ReadNumber(words[1], 1, 0x7FFF, "a region number", &item, error) ||
      !ReadMeasure(words[2].substr(0, dash), &first, error) || !ReadMeasure(words[2].substr(dash + 1), &last, error)) {
    return false;
  }
  RecordBytes bytes = NumberRegionRecord(first, last);
  if (!ReadExtras(words, 3, &bytes, error)) return false;
  (*records)[{kWholeDocument, kNumberRegionTag, {item}}] = bytes;
  return true;
}

void WriteNumberRegionLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  const NumberRegionLayout& layout = Layout();
  for (const RecordKey& key : RecordKeys(kNumberRegionTag)) {
    const RecordBytes bytes = *GetRecord(kNumberRegionTag, key);
    const auto first = static_cast<int16_t>(WordAt(bytes, layout.start));
    const int32_t last = static_cast<int16_t>(WordAt(bytes, layout.end)) - 1;
    if (key[0] < 1 || bytes.size() != layout.size || first < 1 || last < 1) continue;
    lines->push_back("numberregion " + std::to_string(key[0]) + " m" + std::to_string(first) + "-m" +
                     std::to_string(last) + Extras(bytes, NumberRegionRecord(first, last)));
    written->insert({kWholeDocument, kNumberRegionTag, key});
  }
}

}  // namespace testhost::documents
