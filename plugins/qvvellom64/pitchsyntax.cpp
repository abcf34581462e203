/*
 * Validates the pitch names typed into the From and To fields and brings them to one spelling.
 * CheckPitchSyntax rewrites the text in place while it checks, through ReplaceUnit, which rebuilds
 * the whole string; NormalizePitchText then spells a double sharp "x" as "##".
 */
#include "pitchsyntax.h"

#include "fcstring.h"

namespace {

constexpr uint64_t kLongestName = 5;

// A copy of the text with the unit at index replaced.
void ReplaceUnit(FCString* text, uint64_t index, char16_t unit) {
  FCString copy;
  for (uint64_t i = 0; i < text->GetLength(); ++i) copy.AppendCharacter(i == index ? unit : text->GetCharacterAt(i));
  text->SetString(&copy);
}

}  // namespace

bool CheckPitchSyntax(FCString* text) {
  const uint64_t length = text ? text->GetLength() : 0;
  // A null text counts as length 0 and fails here, before any character is read.
  if (length == 0 || length > kLongestName) return false;
  const char16_t first = text->GetCharacterAt(0);
  // The upper-casing stays in the text even when a later character makes the name fail: "ex"
  // becomes "Ex" and passes, while "e#b" becomes "E#b" and gives false.
  if (first >= u'a' && first <= u'g') ReplaceUnit(text, 0, static_cast<char16_t>(first - u'a' + u'A'));
  if (text->GetCharacterAt(0) < u'A' || text->GetCharacterAt(0) > u'G') return false;
  if (length == 1) return true;
  const char16_t second = text->GetCharacterAt(1);
  if (second == u'#') {
    for (uint64_t i = 2; i < length; ++i) {
      if (text->GetCharacterAt(i) != u'#') return false;
    }
    return true;
  }
  if (second == u'b' || second == u'B') {
    for (uint64_t i = 1; i < length; ++i) {
      const char16_t unit = text->GetCharacterAt(i);
      if (unit != u'b' && unit != u'B') return false;
    }
    for (uint64_t i = 1; i < length; ++i) ReplaceUnit(text, i, u'b');
    return true;
  }
  return second == u'x' && length == 2;
}

void NormalizePitchText(FCString* text) {
  if (!text) return;
  FCString normal;
  for (uint64_t i = 0; i < text->GetLength(); ++i) {
    const char16_t unit = text->GetCharacterAt(i);
    if (unit == u'x') {
      normal.AppendCStr("##");
    } else {
      normal.AppendCharacter(unit);
    }
  }
  text->SetString(&normal);
}
