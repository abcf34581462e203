// FCFontInfo: a text font as name, size and effects, named from host font ids and written as
// the host's font commands.
#ifndef QV_FCFONTINFO_H
#define QV_FCFONTINFO_H

#include <cstdint>

#include "fcbase.h"

class FCString;

class FCFontInfo : public __FCBase {
 public:
  static constexpr int kNameBytes = 256;
  static constexpr int kNameUnits = 512;

  // The default font name, size 12, no effects.
  FCFontInfo();

  // The host's name for the font id; the default font name when the host has none.
  void SetNameByFontID(int16_t font);
  // The UTF-16 name (hosts from 0x19000000); below them out is left as it is.
  void GetNameString(FCString* out) const;
  // Both names: the UTF-16 name and the 8-bit name narrowed from it, each cut to fit.
  void SetNameString(const FCString* name);
  // The name as the running host gives it: from 0x19000000 the UTF-16 name when there is
  // one, else the 8-bit name.
  void GetHostName(FCString* out) const;
  // The host's font id for the name: the 8-bit name below host 0x19000000, from it the name
  // GetHostName gives; -1 when the host lacks the lookup.
  int16_t FindHostFontID() const;
  // "^font(name)^size(n)^nfx(n)", or the given command in place of "^font".
  bool BuildFontCommandText(FCString* out, const FCString* command) const;
  // "^font(name)^size(n)^nfx(n)" with the UTF-16 name (empty below host 0x19000000).
  bool BuildFontCommand(FCString* out) const { return BuildFontCommandText(out, nullptr); }
  // Equal effect bits 0-2 and 5-7, sizes and names as the running host gives them.
  bool IsIdentical(const FCFontInfo* other) const;

  const char* GetName() const { return mName; }
  // The 8-bit name, cut to fit.
  void SetName(const char* name);
  int16_t GetSize() const { return mSize; }
  void SetSize(int16_t size) { mSize = size; }
  uint16_t GetEffects() const { return mEffects; }
  void SetEffects(uint16_t effects) { mEffects = effects; }

 private:
  void SetDefaultName();

  char mName[kNameBytes] = {};
  char16_t mNameUTF16[kNameUnits] = {};
  int16_t mSize = 0;
  uint16_t mEffects = 0;
};

#endif
