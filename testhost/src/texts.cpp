// The test host's font table and raw-text helpers.
#include "testhost/texts.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "hoststate.h"
#include "texts_internal.h"

using testhost::Answer;
using testhost::LogCall;

namespace testhost {

namespace {

std::map<int16_t, std::u16string>& Fonts() {
  static std::map<int16_t, std::u16string> fonts;
  return fonts;
}

const std::u16string* FindFont(int16_t id) {
  auto it = Fonts().find(id);
  return it == Fonts().end() ? nullptr : &it->second;
}

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t unit : text) out += static_cast<char>(unit & 0xFF);
  return out;
}

}  // namespace

void ResetTexts() { Fonts().clear(); }

void SetFont(int16_t id, const std::u16string& name) { Fonts()[id] = name; }

const std::map<int16_t, std::u16string>& FontTable() { return Fonts(); }

void SetFontTable(const std::map<int16_t, std::u16string>& fonts) { Fonts() = fonts; }

RecordBytes RawTextBytes(const std::u16string& text, bool utf16) {
  RecordBytes bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit));
    if (utf16) bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  bytes.insert(bytes.end(), utf16 ? 2 : 1, 0);
  return bytes;
}

bool PutRawText(uint32_t tag, uint16_t number, const std::u16string& text, bool utf16) {
  return PutRecord(tag, {number}, RawTextBytes(text, utf16));
}

std::optional<std::u16string> GetRawText(uint32_t tag, uint16_t number, bool utf16) {
  const std::optional<RecordBytes> bytes = GetRecord(tag, {number});
  if (!bytes) return std::nullopt;
  std::u16string text;
  const size_t step = utf16 ? 2 : 1;
  for (size_t i = 0; i + step <= bytes->size(); i += step) {
    const char16_t unit = utf16 ? static_cast<char16_t>((*bytes)[i] | (*bytes)[i + 1] << 8) : (*bytes)[i];
    if (!unit) break;
    text += unit;
  }
  return text;
}

}  // namespace testhost

// The 8-bit name fills at most the 256 bytes of the framework's buffer, zero included.
TH_EXPORT int16_t FX_FontNumToName(int16_t font, char* name, uint32_t version) {
  LogCall("FX_FontNumToName", version, font, name);
  const std::u16string* found = testhost::FindFont(font);
  if (found && name) {
    const std::string narrow = testhost::Narrow(*found).substr(0, 255);
    std::memcpy(name, narrow.c_str(), narrow.size() + 1);
  }
  return Answer<int16_t>("FX_FontNumToName", found && name ? 1 : 0);
}

// At most `units` units; the zero only when there is room for it.
TH_EXPORT int16_t FX_FontNumToName_UTF16(int16_t font, char16_t* name, int32_t units, uint32_t version) {
  LogCall("FX_FontNumToName_UTF16", version, font, name, units);
  const std::u16string* found = testhost::FindFont(font);
  const bool answered = found && name && units > 0;
  if (answered) {
    const size_t n = std::min(found->size(), static_cast<size_t>(units));
    std::copy_n(found->begin(), n, name);
    if (n < static_cast<size_t>(units)) name[n] = 0;
  }
  return Answer<int16_t>("FX_FontNumToName_UTF16", answered ? 1 : 0);
}

// The id of the font whose 8-bit name is exactly the given one; -1 when there is none.
TH_EXPORT int16_t FX_FontNameToNum(char* name, uint32_t version) {
  LogCall("FX_FontNameToNum", version, name);
  int16_t id = -1;
  if (name) {
    const std::string wanted(name, strnlen(name, 256));
    for (const auto& [font, fontName] : testhost::Fonts()) {
      if (testhost::Narrow(fontName) == wanted) {
        id = font;
        break;
      }
    }
  }
  return Answer<int16_t>("FX_FontNameToNum", id);
}

// The id of the font whose name is exactly the given UTF-16 text; -1 when there is none.
TH_EXPORT int16_t FX_FontNameToNum_UTF16(char16_t* name, uint32_t version) {
  LogCall("FX_FontNameToNum_UTF16", version, name);
  int16_t id = -1;
  if (name) {
    const std::u16string wanted(name, std::char_traits<char16_t>::length(name));
    for (const auto& [font, fontName] : testhost::Fonts()) {
      if (fontName == wanted) {
        id = font;
        break;
      }
    }
  }
  return Answer<int16_t>("FX_FontNameToNum_UTF16", id);
}
