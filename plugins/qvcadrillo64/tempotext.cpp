#include "tempotext.h"

#include <cstring>
#include <memory>
#include <string>

#include "fcstring.h"
#include "fctextexpressiondef.h"

namespace {

struct TempoCode {
  const char* code;
  int32_t value;
};

// Searched row by row: dotted codes first, so "qd" is never read as "q".
constexpr TempoCode kTempoCodes[] = {
    {"hd", 3072}, {"qd", 1536}, {"ed", 768}, {"xd", 384}, {"w", 4096},
    {"h", 2048},  {"q", 1024},  {"e", 512},  {"x", 256},
};
constexpr const char* kSeparators[] = {" ", "="};
constexpr const char* kBrackets[] = {"(", "["};

constexpr int32_t kLowestTempo = 26;
constexpr int32_t kHighestTempo = 699;

// The playback word of a text expression definition: a low byte of 1 is a tempo playback,
// which holds its unit and value only with kTempoSet.
constexpr uint16_t kPlaybackKindMask = 0x00FF;
constexpr uint16_t kTempoPlayback = 1;
constexpr uint16_t kTempoSet = 0x1000;
constexpr uint16_t kCategoryBits = 0x3FFF;

// The text read as 8-bit (the low byte of each unit) equals the code, or starts with it.
bool LowBytesMatch(const FCString* text, const std::string& code, bool whole) {
  if (whole ? text->GetLength() != code.size() : text->GetLength() < code.size()) return false;
  for (size_t i = 0; i < code.size(); ++i) {
    if ((text->GetCharacterAt(static_cast<int64_t>(i)) & 0xFF) != static_cast<unsigned char>(code[i])) return false;
  }
  return true;
}

// Where the code stands as a mark in the text; -1 when it does not.
int32_t FindMarkOfCode(const FCString* text, const char* code) {
  if (LowBytesMatch(text, code, true)) return 0;
  for (const char* separator : kSeparators) {
    const std::string marked = std::string(code) + separator;
    if (LowBytesMatch(text, marked, false)) return 0;
    for (const char* bracket : kBrackets) {
      const int32_t found = text->FindCStr((bracket + marked).c_str());
      if (found >= 0) return found + 1;
    }
  }
  return -1;
}

bool IsTempoDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// Replaces count units at the position by the decimal text of value; the units are removed
// only when they lie inside the text, the digits inserted in any case.
void ReplaceNumber(FCString* text, int32_t position, int32_t count, int32_t value) {
  if (position >= 0 && static_cast<uint64_t>(position) < text->GetLength() && count >= 1 &&
      static_cast<uint64_t>(count) <= text->GetLength()) {
    text->DeleteCharacters(static_cast<uint64_t>(position), static_cast<uint64_t>(count));
  }
  FCString digits;
  digits.SetInteger(value);
  text->InsertCStr(digits.GetCStr(), static_cast<uint64_t>(position < 0 ? 0 : position));
}

int32_t DecimalLength(int32_t value) {
  FCString digits;
  digits.SetInteger(value);
  return static_cast<int32_t>(digits.GetLength());
}

const TempoCode* FindCodeOfValue(int32_t value) {
  for (const TempoCode& row : kTempoCodes) {
    if (row.value == value) return &row;
  }
  return nullptr;
}

// The unit and value a playback word holds: 0 and 0 unless the tempo is set.
int32_t TempoUnit(FCTextExpressionDef* definition) {
  return (definition->GetFlags() & kTempoSet) ? definition->GetTempoUnit() : 0;
}
int32_t TempoValue(FCTextExpressionDef* definition) {
  return (definition->GetFlags() & kTempoSet) ? definition->GetValue() : 0;
}
bool IsTempoKind(FCTextExpressionDef* definition) {
  return (definition->GetFlags() & kPlaybackKindMask) == kTempoPlayback;
}

}  // namespace

bool HasTempoPlayback(FCTextExpressionDef* definition) {
  return definition && IsTempoKind(definition) && TempoUnit(definition) != 0 && TempoValue(definition) != 0;
}

void SetTempoPlayback(FCTextExpressionDef* definition, int32_t unit, int32_t value) {
  const uint16_t playback = definition->GetFlags();
  definition->SetFlags(static_cast<uint16_t>((playback & ~kPlaybackKindMask) | kTempoSet | kTempoPlayback));
  definition->SetValue(static_cast<int16_t>(value));
  definition->SetTempoUnit(static_cast<int16_t>(unit));
}

bool FindTempoMark(FCString* part, TempoTextMatch* match) {
  if (!part || !match) return false;
  for (const TempoCode& row : kTempoCodes) {
    const int32_t position = FindMarkOfCode(part, row.code);
    if (position < 0) continue;
    match->markFound = true;
    match->markPart = part;
    match->markPosition = position;
    match->codeLength = static_cast<int32_t>(std::strlen(row.code));
    match->codeValue = row.value;
    return true;
  }
  return false;
}

void FindTempoNumbers(FCString* part, TempoTextMatch* match) {
  if (!part || !match) return;
  bool partHasFirst = false;
  const auto length = static_cast<int64_t>(part->GetLength());
  int64_t index = 0;
  while (index < length) {
    const char16_t unit = part->GetCharacterAt(index);
    if (unit < u'1' || unit > u'9') {
      ++index;
      continue;
    }
    int64_t end = index;
    int64_t value = 0;
    while (end < length && IsTempoDigit(part->GetCharacterAt(end))) {
      // Past the highest tempo the value no longer matters; it must not overflow.
      if (value <= kHighestTempo) value = value * 10 + (part->GetCharacterAt(end) - u'0');
      ++end;
    }
    if (value >= kLowestTempo && value <= kHighestTempo) {
      const auto position = static_cast<int32_t>(index);
      const auto digits = static_cast<int32_t>(end - index);
      if (!partHasFirst) {
        partHasFirst = true;
        match->firstNumberFound = true;
        match->secondNumberFound = false;
        match->numberPart = part;
        match->firstPosition = position;
        match->firstLength = digits;
        match->firstValue = static_cast<int32_t>(value);
      } else if (value > match->firstValue) {
        match->secondNumberFound = true;
        match->secondPosition = position;
        match->secondLength = digits;
        match->secondValue = static_cast<int32_t>(value);
      }
    }
    // The unit after a run is never a digit: it is passed over too.
    index = end + 1;
  }
}

void RewriteTempoMatch(TempoTextMatch* match, const TempoRewrite& rewrite) {
  if (!match || !match->markFound) return;
  if (rewrite.changeCode) {
    if (const TempoCode* row = FindCodeOfValue(rewrite.codeValue)) {
      FCString* text = match->markPart;
      if (match->markPosition >= 0 && static_cast<uint64_t>(match->markPosition) < text->GetLength()) {
        text->DeleteCharacters(static_cast<uint64_t>(match->markPosition), static_cast<uint64_t>(match->codeLength));
      }
      text->InsertCStr(row->code, static_cast<uint64_t>(match->markPosition));
      return;
    }
  }
  if (!match->firstNumberFound) return;
  FCString* text = match->numberPart;
  ReplaceNumber(text, match->firstPosition, match->firstLength, rewrite.firstValue);
  if (match->secondNumberFound) {
    const int32_t shift = DecimalLength(rewrite.firstValue) - match->firstLength;
    ReplaceNumber(text, match->secondPosition + shift, match->secondLength, rewrite.secondValue);
  }
}

int32_t FindTextExpressionDef(const FCString* text, int32_t unit, int32_t value, int32_t category) {
  FCTextExpressionDefs definitions;
  definitions.LoadAll();
  for (int32_t i = 0; i < definitions.GetCount(); ++i) {
    FCTextExpressionDef* definition = definitions.GetItemAt(i);
    if (!IsTempoKind(definition) || TempoUnit(definition) != unit || TempoValue(definition) != value) continue;
    if ((definition->GetCategoryWord() & kCategoryBits) != category) continue;
    std::unique_ptr<FCString> own(definition->CreateTextString());
    if (own && own->IsEqual(text)) return definition->GetItemNo();
  }
  return 0;
}
