// The table of the measure-kept line families and the helpers they share.
#include "measurelines.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace testhost::documents {

// These readers and writers are declared so the table can take their addresses, and each signature
// must match MeasureLineFamily's read or write pointer exactly. They sit in the named namespace
// rather than an anonymous one, so definitions such as ReadMeasureTextLine's link to them.
bool ReadTempoLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteTempoLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadBeatChartLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteBeatChartLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadMeasureTextLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteMeasureTextLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadStaffStyleLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteStaffStyleLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadStaffStyleDefLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteStaffStyleDefLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadNumberRegionLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteNumberRegionLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadGroupLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteGroupLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadInstrumentLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteInstrumentLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadTextBlockLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteTextBlockLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadSystemLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteSystemLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadPageLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WritePageLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadFreezeLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteFreezeLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadRestLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteRestLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadCustomLineLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteCustomLineLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadClefChangeLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteClefChangeLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadSpacingLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteSpacingLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadRestPrefsLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteRestPrefsLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadAllotmentLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteAllotmentLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadStaffSetLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteStaffSetLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadHumanPlaybackLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteHumanPlaybackLines(std::vector<std::string>*, std::set<RecordId>*);
bool ReadMeasureNumberLine(const std::vector<std::string>&, const RecordSet&, RecordSet*, std::string*);
void WriteMeasureNumberLines(std::vector<std::string>*, std::set<RecordId>*);

// A function-local static, built once on the first call and shared by reference. Each word is the
// first word of its family's lines.
const std::vector<MeasureLineFamily>& MeasureLineFamilies() {
  static const std::vector<MeasureLineFamily> families = {
      {"numberregion", &ReadNumberRegionLine, &WriteNumberRegionLines},
      {"measurenumber", &ReadMeasureNumberLine, &WriteMeasureNumberLines},
      {"tempo", &ReadTempoLine, &WriteTempoLines},
      {"beatchart", &ReadBeatChartLine, &WriteBeatChartLines},
      {"measuretext", &ReadMeasureTextLine, &WriteMeasureTextLines},
      {"staffstyledef", &ReadStaffStyleDefLine, &WriteStaffStyleDefLines},
      {"staffstyle", &ReadStaffStyleLine, &WriteStaffStyleLines},
      {"group", &ReadGroupLine, &WriteGroupLines},
      {"instrument", &ReadInstrumentLine, &WriteInstrumentLines},
      {"textblock", &ReadTextBlockLine, &WriteTextBlockLines},
      {"clefchange", &ReadClefChangeLine, &WriteClefChangeLines},
      {"customline", &ReadCustomLineLine, &WriteCustomLineLines},
      {"spacing", &ReadSpacingLine, &WriteSpacingLines},
      {"mmrestprefs", &ReadRestPrefsLine, &WriteRestPrefsLines},
      {"allotment", &ReadAllotmentLine, &WriteAllotmentLines},
      {"humanplayback", &ReadHumanPlaybackLine, &WriteHumanPlaybackLines},
      {"staffset", &ReadStaffSetLine, &WriteStaffSetLines},
      {"system", &ReadSystemLine, &WriteSystemLines},
      {"page", &ReadPageLine, &WritePageLines},
      {"freeze", &ReadFreezeLine, &WriteFreezeLines},
      {"mmrest", &ReadRestLine, &WriteRestLines},
  };
  return families;
}

namespace measurelines {

// strtoll with base 0 takes decimal, 0x hexadecimal and, on a leading 0, octal, so "010" reads as
// 8; it also skips leading space and takes a sign. errno is cleared first because strtoll only
// sets it on overflow. Empty text, trailing characters, a long long overflow or a value outside
// [low, high] fail with *error and leave *value untouched. "0x10" in [0, 65535] gives 16.
bool ReadNumber(const std::string& text, int64_t low, int64_t high, const char* what, int64_t* value,
                std::string* error) {
  char* end = nullptr;
  errno = 0;
  const long long read = std::strtoll(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0' || errno == ERANGE || read < low || read > high) {
    *error = std::string("expected ") + what + ", found '" + text + "'";
    return false;
  }
  *value = read;
  return true;
}

// Needs "m" and at least one more character. The number after it must lie in 1 to 32767, so it
// fits a signed 16-bit measure word: "m12" gives 12, while "m0" fails.
bool ReadMeasure(const std::string& text, int64_t* measure, std::string* error) {
  if (text.size() < 2 || text[0] != 'm') {
    *error = "expected m<measure>, found '" + text + "'";
    return false;
  }
  return ReadNumber(text.substr(1), 1, 0x7FFF, "a measure number", measure, error);
}

// The staff is the text between the leading 's' and the first 'm'. ReadMeasure gets the text from
// that 'm' up to the first '@', which must come after it. "s2m5@256" gives staff 2, measure 5,
// position 256. "end" gives 0x7FFFFFFF, the value FormatPosition prints back as "end", and an
// empty position fails in ReadNumber.
bool ReadPoint(const std::string& text, int64_t* staff, int64_t* measure, int64_t* position, std::string* error) {
  const size_t m = text.find('m');
  const size_t at = text.find('@');
  if (text.empty() || text[0] != 's' || m == std::string::npos || at == std::string::npos || at < m) {
    *error = "expected s<staff>m<measure>@<position>, found '" + text + "'";
    return false;
  }
  if (!ReadNumber(text.substr(1, m - 1), 1, 0x7FFF, "a staff", staff, error) ||
      !ReadMeasure(text.substr(m, at - m), measure, error)) {
    return false;
  }
  const std::string where = text.substr(at + 1);
  if (where == "end") {
    *position = 0x7FFFFFFF;
    return true;
  }
  return ReadNumber(where, INT32_MIN, INT32_MAX, "a position", position, error);
}

// Offsets run from 0 to size-2 so a whole word fits, and they must be even. Values from -32768 to
// 65535 are taken, so -1 and 65535 both set 0xFFFF. Words are applied in order, so a later word at
// the same offset wins. "+6=0x10" sets the word at byte 6 to 16.
bool ReadExtras(const std::vector<std::string>& words, size_t from, RecordBytes* bytes, std::string* error) {
  for (size_t i = from; i < words.size(); ++i) {
    const std::string& word = words[i];
    const size_t equals = word.find('=');
    int64_t offset = 0, value = 0;
    if (word[0] != '+' || equals == std::string::npos) {
      *error = "unexpected '" + word + "'";
      return false;
    }
    if (!ReadNumber(word.substr(1, equals - 1), 0, static_cast<int64_t>(bytes->size()) - 2, "a word's offset", &offset,
                    error) ||
        !ReadNumber(word.substr(equals + 1), INT16_MIN, UINT16_MAX, "a word", &value, error)) {
      return false;
    }
    if (offset % 2) {
      *error = "no word at offset " + std::to_string(offset);
      return false;
    }
    SetRecordWord(bytes->data(), static_cast<size_t>(offset), static_cast<uint16_t>(value));
  }
  return true;
}

// Each full word that differs from base is listed, in decimal below 0x8000 and in hexadecimal from
// there: 5 at byte 4 gives " +4=5", and 0xFFFF gives " +4=0xFFFF". Each item starts with a space
// so it can be appended to a line. ReadExtras reads both forms back to the same word, so the base
// plus these items makes the bytes again.
std::string Extras(const RecordBytes& bytes, const RecordBytes& base) {
  std::string text;
  for (size_t offset = 0; offset + 1 < bytes.size(); offset += 2) {
    const uint16_t word = WordAt(bytes, offset);
    if (word == WordAt(base, offset)) continue;
    char value[16];
    std::snprintf(value, sizeof value, word >= 0x8000 ? "0x%X" : "%u", word);
    text += " +" + std::to_string(offset) + "=" + value;
  }
  return text;
}

// The inverse of ReadPoint's "end".
std::string FormatPosition(int32_t position) { return position == 0x7FFFFFFF ? "end" : std::to_string(position); }

// Keys are grouped by all fields but the last, and std::map orders the groups. An owner is kept
// only if three things hold: its fields lie in 1 to 32767, as ReadNumber and ReadMeasure accept;
// its keys come with incidents exactly 0, 1, 2 in order; and each record has exactly size bytes. A
// reader assigning incidents in line order then makes the same keys. An owner with incidents 0 and
// 2 is left out whole.
std::vector<std::vector<RecordKey>> DenseOwners(uint32_t tag, size_t size) {
  std::map<RecordKey, std::vector<RecordKey>> owners;
  for (const RecordKey& key : RecordKeys(tag)) owners[RecordKey(key.begin(), key.end() - 1)].push_back(key);
  std::vector<std::vector<RecordKey>> dense;
  for (auto& [owner, keys] : owners) {
    bool fits = true;
    for (const int64_t field : owner) fits = fits && field >= 1 && field <= 0x7FFF;
    for (size_t k = 0; k < keys.size() && fits; ++k) {
      fits = keys[k].back() == static_cast<int64_t>(k) && GetRecord(tag, keys[k])->size() == size;
    }
    if (fits) dense.push_back(std::move(keys));
  }
  return dense;
}

}  // namespace measurelines

}  // namespace testhost::documents
