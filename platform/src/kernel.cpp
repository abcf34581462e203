// Module lookup, text conversion and locale of the windowless platform layer.
#include <windows.h>

#include <cstring>
#include <map>
#include <string>

#include "qvplatform.h"

namespace {

// The address of handle is the HMODULE. Map nodes do not move, so it stays valid until the module
// is unregistered.
struct Module {
  HINSTANCE__ handle{};
  qvplatform::Resolver resolver = nullptr;
};

// Keys are upper-cased names, so lookups ignore ASCII case.
std::map<std::string, Module>& Modules() {
  static std::map<std::string, Module> modules;
  return modules;
}

// Only ASCII letters change.
std::string Upper(const char* s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Answers GetProcAddress when the module is null.
qvplatform::Resolver gProgramExports = nullptr;
// What GetLocaleInfoA returns for LOCALE_SDECIMAL.
std::string gDecimal = ".";
// Per thread, like the Windows last error.
thread_local DWORD gLastError = 0;

// Decodes one UTF-8 sequence at s (n bytes left); invalid input gives U+FFFD for one byte.
char32_t DecodeUtf8(const unsigned char* s, int n, int* used) {
  const unsigned char b = s[0];
  int len = 0;
  char32_t cp = 0, min = 0;
  if (b < 0x80) { *used = 1; return b; }
  if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1F; min = 0x80; }
  else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0F; min = 0x800; }
  else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07; min = 0x10000; }
  else { *used = 1; return 0xFFFD; }
  // A sequence cut short, or a bad continuation byte, replaces only its lead byte, and decoding
  // resumes at the next byte.
  if (len > n) { *used = 1; return 0xFFFD; }
  for (int i = 1; i < len; ++i) {
    if ((s[i] & 0xC0) != 0x80) { *used = 1; return 0xFFFD; }
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  *used = len;
  // Overlong forms, surrogates and values above U+10FFFF consume their whole sequence and still
  // give U+FFFD.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

}  // namespace

namespace qvplatform {

// A null resolver unregisters the name. Registering the name again keeps the same handle address.
void RegisterModule(const char* name, Resolver resolver) {
  if (resolver) {
    Modules()[Upper(name)].resolver = resolver;
  } else {
    Modules().erase(Upper(name));
  }
}

void SetProgramExports(Resolver resolver) { gProgramExports = resolver; }

void SetDecimalSeparator(const char* separator) { gDecimal = separator ? separator : ""; }

}  // namespace qvplatform

extern "C" {

HMODULE GetModuleHandleA(LPCSTR name) {
  if (!name) return nullptr;
  auto it = Modules().find(Upper(name));
  return it == Modules().end() ? nullptr : &it->second.handle;
}

// Finds the module by its handle address; any unknown handle gives null.
FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (!name) return nullptr;
  if (!module) return gProgramExports ? reinterpret_cast<FARPROC>(gProgramExports(name)) : nullptr;
  for (auto& entry : Modules()) {
    if (&entry.second.handle == module) {
      return reinterpret_cast<FARPROC>(entry.second.resolver(name));
    }
  }
  return nullptr;
}

// No library can be loaded, so only modules given to RegisterModule are found.
HMODULE LoadLibraryA(LPCSTR) { return nullptr; }
BOOL FreeLibrary(HMODULE) { return FALSE; }

// With dstUnits 0, only the needed count is returned. A srcBytes of -1 includes the terminator.
// Code pages other than UTF-8 map each byte to the unit of the same value.
int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR src, int srcBytes, LPWSTR dst, int dstUnits) {
  if (!src || srcBytes == 0 || dstUnits < 0) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(src);
  const int n = srcBytes < 0 ? static_cast<int>(std::strlen(src)) + 1 : srcBytes;
  int out = 0;
  auto put = [&](char16_t u) {
    if (dstUnits > 0 && out < dstUnits) dst[out] = u;
    ++out;
  };
  for (int i = 0; i < n;) {
    int used = 1;
    char32_t cp = codePage == CP_UTF8 ? DecodeUtf8(s + i, n - i, &used) : s[i];
    i += used;
    // Example: U+1F600 becomes 0xF600 here and is written as D83D DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      put(static_cast<char16_t>(0xD800 + (cp >> 10)));
      put(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      put(static_cast<char16_t>(cp));
    }
  }
  if (dstUnits > 0 && out > dstUnits) return 0;  // ERROR_INSUFFICIENT_BUFFER
  return out;
}

// A srcUnits of -1 includes the terminator. With dstBytes 0, only the needed count is returned.
int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int srcUnits, LPSTR dst, int dstBytes,
                        LPCSTR, BOOL* usedDefault) {
  if (!src || srcUnits == 0 || dstBytes < 0) return 0;
  int n = srcUnits;
  if (n < 0) {
    n = 0;
    while (src[n]) ++n;
    ++n;
  }
  if (usedDefault) *usedDefault = FALSE;
  int out = 0;
  auto put = [&](unsigned char b) {
    if (dstBytes > 0 && out < dstBytes) dst[out] = static_cast<char>(b);
    ++out;
  };
  for (int i = 0; i < n; ++i) {
    char32_t cp = src[i];
    if (codePage != CP_UTF8) {
      // Outside UTF-8, units above 0xFF become '?'.
      put(cp < 0x100 ? static_cast<unsigned char>(cp) : '?');
      continue;
    }
    // A high surrogate followed by a low one joins into one code point: D83D DE00 gives 0x1F600
    // and four bytes.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (src[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      put(static_cast<unsigned char>(cp));
    } else if (cp < 0x800) {
      put(static_cast<unsigned char>(0xC0 | (cp >> 6)));
      put(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      put(static_cast<unsigned char>(0xE0 | (cp >> 12)));
      put(static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
      put(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    } else {
      put(static_cast<unsigned char>(0xF0 | (cp >> 18)));
      put(static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F)));
      put(static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
      put(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    }
  }
  if (dstBytes > 0 && out > dstBytes) return 0;
  return out;
}

int GetLocaleInfoA(LCID, LCTYPE type, LPSTR data, int size) {
  if (type != LOCALE_SDECIMAL) return 0;
  const int need = static_cast<int>(gDecimal.size()) + 1;
  // With size 0, the needed size is returned, terminator included; for "." it is 2.
  if (size == 0) return need;
  if (!data || size < need) return 0;
  std::memcpy(data, gDecimal.c_str(), static_cast<size_t>(need));
  return need;
}

DWORD GetLastError() { return gLastError; }
void SetLastError(DWORD error) { gLastError = error; }

}  // extern "C"
