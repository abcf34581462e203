#include "fcfontinfo.h"

#include <cstring>
#include <string>

#include "fcstring.h"
#include "hostbinding.h"
#include "startup.h"

namespace {
// Effect bits that make two fonts differ: bold, italic, underline and bits 5-7.
constexpr uint16_t kComparedEffects = 0x00E7;
}  // namespace

FCFontInfo::FCFontInfo() {
  SetDefaultName();
  mSize = 12;
}

void FCFontInfo::SetName(const char* name) {
  std::memset(mName, 0, sizeof mName);
  if (name) std::strncpy(mName, name, sizeof mName - 1);
}

void FCFontInfo::SetDefaultName() { SetName(FCDefaultFontName().GetCStr()); }

void FCFontInfo::SetNameByFontID(int16_t font) {
  const int32_t found = gHostVersion >= 0x19000000 ? FX_FontNumToName_UTF16(font, mNameUTF16)
                                                   : FX_FontNumToName(font, mName);
  // The host may leave a full 8-bit name without its zero.
  mName[sizeof mName - 1] = 0;
  if (!found) {
    // A name kept from an earlier font would be taken for this one's.
    std::memset(mNameUTF16, 0, sizeof mNameUTF16);
    SetDefaultName();
  }
}

int16_t FCFontInfo::FindHostFontID() const {
  if (gHostVersion < 0x19000000) {
    char name[kNameBytes];
    std::memcpy(name, mName, sizeof name);
    return static_cast<int16_t>(FX_FontNameToNum(name));
  }
  FCString name;
  GetHostName(&name);
  std::u16string units(name.GetBuffer() ? name.GetBuffer() : u"", name.GetLength());
  return static_cast<int16_t>(FX_FontNameToNum_UTF16(units.data()));
}

void FCFontInfo::GetNameString(FCString* out) const {
  if (!out || gHostVersion < 0x19000000) return;
  out->SetCStr("");
  for (int i = 0; i < kNameUnits && mNameUTF16[i]; ++i) out->AppendCharacter(mNameUTF16[i]);
  // A name that filled the buffer may have lost the low half of its last character.
  out->Truncate(kNameUnits);
}

void FCFontInfo::SetNameString(const FCString* name) {
  std::memset(mNameUTF16, 0, sizeof mNameUTF16);
  std::memset(mName, 0, sizeof mName);
  if (!name) return;
  FCString cut;
  cut.SetString(name);
  const uint64_t length = cut.Truncate(kNameUnits);
  for (uint64_t i = 0; i < length; ++i) {
    const char16_t unit = cut.GetCharacterAt(static_cast<int64_t>(i));
    mNameUTF16[i] = unit;
    if (i < kNameBytes - 1) mName[i] = static_cast<char>(unit & 0xFF);
  }
}

void FCFontInfo::GetHostName(FCString* out) const {
  if (!out) return;
  if (gHostVersion >= 0x19000000 && mNameUTF16[0]) {
    GetNameString(out);
  } else {
    out->SetCStr(mName);
  }
}

bool FCFontInfo::BuildFontCommandText(FCString* out, const FCString* command) const {
  if (!out) return false;
  FCString name;
  GetNameString(&name);
  if (command) {
    out->SetString(command);
  } else {
    out->SetCStr("^font");
  }
  out->AppendCStr("(");
  out->AppendString(&name);
  out->AppendCStr(")^size(");
  out->AppendInteger(mSize);
  out->AppendCStr(")^nfx(");
  out->AppendInteger(mEffects);
  out->AppendCStr(")");
  return true;
}

// From host 0x19000000 the 8-bit name is never filled, so the names compared are the ones the
// running host gives.
bool FCFontInfo::IsIdentical(const FCFontInfo* other) const {
  if (!other || (mEffects & kComparedEffects) != (other->mEffects & kComparedEffects) || mSize != other->mSize) {
    return false;
  }
  FCString name;
  FCString otherName;
  GetHostName(&name);
  other->GetHostName(&otherName);
  return name.IsEqual(&otherName);
}
