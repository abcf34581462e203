/*
 * Holds both host layouts of a custom smart line definition and uses the one picked from the host
 * version at construction. Its texts are referenced by number as raw texts.
 */
#include "fccustomsmartlinedef.h"

#include "fcbytes.h"
#include "fcrawtext.h"
#include "fcstring.h"
#include "hostbinding.h"

namespace {

constexpr uint32_t kCustomLineLayoutVersion = 0x11000000;
// The first text number's byte in the older and in the newer layout.
constexpr size_t kFirstText[] = {28, 30};

}  // namespace

FCCustomSmartLineDef::FCCustomSmartLineDef() : mLayout(gHostVersion >= kCustomLineLayoutVersion ? 1 : 0) {}

uint32_t FCCustomSmartLineDef::GetEDataTag() { return mLayout ? MakeEDataTag('S', 'O', 'l', 's') : 0x4F066C73; }

uint32_t FCCustomSmartLineDef::GetEDataVersion() { return mLayout ? kCustomLineLayoutVersion : 0x0F000000; }

void FCCustomSmartLineDef::CopyDataFrom(__FCBaseData* other) {
  if (IsSameClass(other)) CopyRecordInto(mLayouts[mLayout], kRecordSize, other);
}

uint16_t FCCustomSmartLineDef::GetTextNumber(int which) const {
  if (which < 0 || which >= kTextCount) return 0;
  // Text numbers are consecutive words: in the newer layout, text 2 sits at byte 30 + 4 = 34.
  return GetRecordWord(mLayouts[mLayout], kFirstText[mLayout] + 2 * which);
}

void FCCustomSmartLineDef::SetTextNumber(int which, uint16_t number) {
  if (which >= 0 && which < kTextCount) SetRecordWord(mLayouts[mLayout], kFirstText[mLayout] + 2 * which, number);
}

FCString* FCCustomSmartLineDef::CreateTextString(int which) {
  const uint16_t number = GetTextNumber(which);
  if (number == 0) return nullptr;
  FCRawText raw;
  raw.SetCustomTag(kTextTag);
  raw.SetItemNo(number);
  if (!raw.Load()) return nullptr;
  auto* text = new FCString;
  raw.GetText(text);
  return text;
}

bool FCCustomSmartLineDef::DeepDelete() {
  // Numbers are read before the definition is deleted, and the texts are checked after it, so this
  // line no longer counts as naming them.
  uint16_t texts[kTextCount];
  for (int which = 0; which < kTextCount; ++which) texts[which] = GetTextNumber(which);
  if (!DeleteData()) return false;
  bool deleted = true;
  for (const uint16_t number : texts) {
    if (number == 0 || IsTextNamed(number)) continue;
    FCRawText raw;
    raw.SetCustomTag(kTextTag);
    raw.SetItemNo(number);
    // A text that does not load is skipped rather than counted as a failure, so a number listed
    // twice is deleted once.
    if (raw.Load() && !raw.DeleteData()) deleted = false;
  }
  return deleted;
}

bool FCCustomSmartLineDef::IsTextNamed(uint16_t number) {
  FCCustomSmartLineDef line;
  // A fresh object walks every definition, and the first match returns.
  for (bool found = line.LoadFirst(); found; found = line.LoadNext()) {
    for (int which = 0; which < kTextCount; ++which) {
      if (line.GetTextNumber(which) == number) return true;
    }
  }
  return false;
}
