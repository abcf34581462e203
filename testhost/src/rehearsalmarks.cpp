// Automatic rehearsal marks: FX_AutoRehearsalInsert and FX_AutoRehearsalInsert_UTF16 answer
// the text a text expression definition with a rehearsal style (the word at bytes 2-3) shows
// at a measure. Marks count through the document: the measures from 1 on that hold an
// expression of a definition of the same style are lettered A, B, ... Z, AA, BB, ... (or
// numbered 1, 2, 3, ... for style 2), and a measure shows the next letter after those before it.
#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "documentrecords.h"
#include "hoststate.h"
#include "scorelayout.h"

using testhost::Answer;
using testhost::LogCall;

namespace testhost {

namespace {

using namespace documents;
using score::kMeasureTag;

constexpr uint16_t kNumbered = 2;

// The rehearsal style of a text expression definition; 0 for none.
uint16_t RehearsalStyle(int64_t definition) {
  const std::optional<RecordBytes> bytes = GetRecord(kTextDefTag, {definition});
  return bytes && bytes->size() >= kTextDefRehearsal + 2 ? WordAt(*bytes, kTextDefRehearsal) : 0;
}

std::u16string MarkText(uint16_t style, int64_t place) {
  std::u16string text;
  if (style == kNumbered) {
    for (const char c : std::to_string(place)) text += static_cast<char16_t>(c);
    return text;
  }
  // A to Z, then the letters doubled, tripled, ...
  const auto letter = static_cast<char16_t>(u'A' + (place - 1) % 26);
  return std::u16string(static_cast<size_t>((place - 1) / 26 + 1), letter);
}

std::optional<std::u16string> RehearsalText(int16_t definition, int16_t measure) {
  const uint16_t style = RehearsalStyle(definition);
  if (style == 0 || measure < 1 || !GetRecord(kMeasureTag, {measure})) return std::nullopt;
  std::set<int64_t> marked;
  for (const RecordKey& key : RecordKeys(kExpressionTag)) {
    const std::optional<RecordBytes> expression = GetRecord(kExpressionTag, key);
    if (key[0] >= measure || !expression || expression->size() < kExpressionSize ||
        (WordAt(*expression, kExpressionFlags) & kExpressionShape)) {
      continue;
    }
    if (RehearsalStyle(WordAt(*expression, kExpressionDef)) == style) marked.insert(key[0]);
  }
  return MarkText(style, static_cast<int64_t>(marked.size()) + 1);
}

// At most `units` units of the text; its zero only when there is room.
template <typename Unit>
int16_t WriteMark(int16_t definition, int16_t measure, Unit* text, int16_t units) {
  const std::optional<std::u16string> mark = RehearsalText(definition, measure);
  if (!mark || !text || units < 1) return 0;
  const size_t n = std::min(mark->size(), static_cast<size_t>(units));
  for (size_t i = 0; i < n; ++i) text[i] = static_cast<Unit>((*mark)[i]);
  if (n < static_cast<size_t>(units)) text[n] = 0;
  return 1;
}

}  // namespace

}  // namespace testhost

TH_EXPORT int16_t FX_AutoRehearsalInsert(int16_t definition, int16_t measure, int16_t zero, char* text,
                                         int16_t units, uint32_t version) {
  LogCall("FX_AutoRehearsalInsert", version, definition, measure, zero, text, units);
  return Answer<int16_t>("FX_AutoRehearsalInsert", testhost::WriteMark(definition, measure, text, units));
}

TH_EXPORT int16_t FX_AutoRehearsalInsert_UTF16(int16_t definition, int16_t measure, int16_t zero, char16_t* text,
                                               int16_t units, uint32_t version) {
  LogCall("FX_AutoRehearsalInsert_UTF16", version, definition, measure, zero, text, units);
  return Answer<int16_t>("FX_AutoRehearsalInsert_UTF16", testhost::WriteMark(definition, measure, text, units));
}
