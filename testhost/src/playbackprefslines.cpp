// The human playback preferences line: `humanplayback style=<word>`, the document's record
// 0x4F036870 1 (36 bytes; the playback style at 12, 1 while human playback is off), its other
// words as +offset=value.
#include "measurelines.h"

namespace testhost::documents {

namespace {

using namespace measurelines;

constexpr uint32_t kHumanPlaybackTag = 0x4F036870;
constexpr size_t kHumanPlaybackSize = 36;
constexpr size_t kPlaybackStyle = 12;
const RecordKey kHumanPlaybackKey = {1};

// The record a line stands for: 36 zero bytes with only the style word set. The reader starts from
// it, and the writer hands it to Extras as the baseline, so only words that differ from it are
// written out as +offset=value.
RecordBytes HumanPlaybackRecord(uint16_t style) {
  RecordBytes bytes(kHumanPlaybackSize, 0);
  PutWord(bytes, kPlaybackStyle, style);
  return bytes;
}

}  // namespace

// The words after the style word are read as extras. Any failure sets error and leaves records
// untouched. Success replaces any record an earlier line stored under the same whole-document id.
bool ReadHumanPlaybackLine(const std::vector<std::string>& words, const RecordSet&, RecordSet* records,
                           std::string* error) {
  int64_t style = 0;
  if (words.size() < 2 || words[1].rfind("style=", 0) != 0) {
    *error = "expected: humanplayback style=<word>";
    return false;
  }
  // The 0..UINT16_MAX range keeps the cast below lossless.
  if (!ReadNumber(words[1].substr(6), 0, UINT16_MAX, "a playback style", &style, error)) return false;
  RecordBytes bytes = HumanPlaybackRecord(static_cast<uint16_t>(style));
  if (!ReadExtras(words, 2, &bytes, error)) return false;
  (*records)[{kWholeDocument, kHumanPlaybackTag, kHumanPlaybackKey}] = bytes;
  return true;
}

void WriteHumanPlaybackLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  const std::optional<RecordBytes> bytes = GetRecord(kHumanPlaybackTag, kHumanPlaybackKey);
  // A missing record, or one not exactly 36 bytes, writes no line and is not marked as written.
  if (!bytes || bytes->size() != kHumanPlaybackSize) return;
  const uint16_t style = WordAt(*bytes, kPlaybackStyle);
  lines->push_back("humanplayback style=" + std::to_string(style) + Extras(*bytes, HumanPlaybackRecord(style)));
  written->insert({kWholeDocument, kHumanPlaybackTag, kHumanPlaybackKey});
}

}  // namespace testhost::documents
