/*
 * Holds text as UTF-16 code units in a growable buffer, with conversions to and from 8-bit text,
 * UTF-8 (through the Win32 converters), integers and floats. Most setters reset the length and go
 * through AppendUnits or AppendWidened, which make room with EnsureCapacity before writing and
 * call Terminate after. SetUnits copies the source first when it lies inside the string's own
 * buffer. GetCStr and GetUTF8 rebuild a cached buffer on every call, so the pointer each returns
 * holds only until that method is called again. Searches, splits and command stripping work on raw
 * units, where a command runs from '^' to ')' and "^^" stands for one literal caret.
 */
#include "fcstring.h"

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fccollection.h"
#include "hostbinding.h"
#include "startup.h"

#if QV_WITH_XML
#include <tinyxml2.h>
#endif

namespace {

// The separators of SplitToStrings.
constexpr char kWordSeparators[] = " :;-+,";

// Each byte becomes one unit of the same value from 0 to 255; null gives an empty vector.
std::vector<char16_t> Widen(const char* text) {
  std::vector<char16_t> units;
  if (text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) units.push_back(*p);
  }
  return units;
}

}  // namespace

FCString::FCString() {
  // Gives the string a buffer at once (10 units from capacity 0), so Terminate has somewhere to
  // write.
  EnsureCapacity(0);
  Terminate();
}

FCString::FCString(const char* text) : FCString() { SetCStr(text); }

FCString::~FCString() {
  delete[] mBuffer;
  delete[] mCStr;
  delete[] mUTF8;
}

void FCString::EnsureCapacity(uint64_t n) {
  // Returns only when capacity exceeds n+1. Otherwise the new size is the multiple of step just
  // above n: with capacity 0 and n=25, step 10 gives 30. The step depends on the current capacity,
  // growing by 10 up to 1000, by 100 up to 10000, then by 1000.
  if (mCapacity > n + 1) return;
  const uint64_t step = mCapacity <= 1000 ? 10 : mCapacity <= 10000 ? 100 : 1000;
  const uint64_t capacity = step * ((n + step) / step);
  auto* buffer = new char16_t[capacity];
  // Only mLength units are copied; the caller writes the terminator again.
  if (mBuffer && mLength) std::memcpy(buffer, mBuffer, mLength * sizeof(char16_t));
  delete[] mBuffer;
  mBuffer = buffer;
  mCapacity = capacity;
}

void FCString::Terminate() { mBuffer[mLength] = 0; }

char16_t FCString::GetCharacterAt(int64_t index) const {
  if (index < 0 || static_cast<uint64_t>(index) >= mLength) return 0;
  return mBuffer[index];
}

void FCString::SetUnits(const char16_t* units, uint64_t count) {
  // Units of this string's own buffer are copied first: making room may free them.
  if (units >= mBuffer && units < mBuffer + mCapacity) {
    const std::vector<char16_t> copy(units, units + count);
    mLength = 0;
    AppendUnits(copy.data(), count);
    return;
  }
  mLength = 0;
  AppendUnits(units, count);
}

void FCString::AppendUnits(const char16_t* units, uint64_t count) {
  EnsureCapacity(mLength + count);
  if (count) std::memmove(mBuffer + mLength, units, count * sizeof(char16_t));
  mLength += count;
  Terminate();
}

void FCString::AppendWidened(const char* text, size_t count) {
  EnsureCapacity(mLength + count);
  for (size_t i = 0; i < count; ++i) mBuffer[mLength + i] = static_cast<unsigned char>(text[i]);
  mLength += count;
  Terminate();
}

void FCString::SetCStr(const char* text) {
  // A null text frees the buffer and leaves no buffer at all, with length and capacity 0; an empty
  // text keeps the buffer.
  if (!text) {
    delete[] mBuffer;
    mBuffer = nullptr;
    mLength = 0;
    mCapacity = 0;
    return;
  }
  mLength = 0;
  AppendWidened(text, std::strlen(text));
}

void FCString::SetUTF8(const char* text) {
  if (!text) return;
  // With length -1 the count includes the terminator, and a result of 0 from bad input gives an
  // empty string.
  const int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (units <= 0) {
    SetCStr("");
    return;
  }
  mLength = 0;
  // The length is reset first, so growing copies nothing; the conversion writes the terminator
  // too. For "abc" the count is 4 and the length becomes 3.
  EnsureCapacity(static_cast<uint64_t>(units) + 1);
  MultiByteToWideChar(CP_UTF8, 0, text, -1, reinterpret_cast<WCHAR*>(mBuffer), units);
  mLength = static_cast<uint64_t>(units) - 1;  // the count includes the terminator
  Terminate();
}

bool FCString::SetUTF16(const char16_t* text, uint32_t version) {
  // Any other version value leaves the string unchanged and returns false.
  if (version != 0x19000000) return false;
  SetUTF16Text(text);
  return true;
}

void FCString::SetString(const FCString* other) {
  if (!other) {
    SetCStr("");
    return;
  }
  if (other == this) return;
  SetUnits(other->mBuffer, other->mLength);
}

void FCString::SetInteger(int32_t value) {
  mLength = 0;
  AppendInteger(value);
}

void FCString::AppendCStr(const char* text) {
  if (text) AppendWidened(text, std::strlen(text));
}

void FCString::AppendString(const FCString* other) {
  if (!other) return;
  if (other == this) {
    // Appending itself copies first, because AppendUnits may reallocate and free the source.
    const std::vector<char16_t> copy(mBuffer, mBuffer + mLength);
    AppendUnits(copy.data(), copy.size());
    return;
  }
  AppendUnits(other->mBuffer, other->mLength);
}

void FCString::AppendCharacter(char16_t unit) { AppendUnits(&unit, 1); }

void FCString::AppendInteger(int32_t value) {
  char text[16];
  // 16 bytes fit any int32: "-2147483648" is 11 characters plus the terminator.
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  AppendCStr(text);
}

// Only the low byte of each unit is kept, so unit 0x0141 comes out as byte 0x41. The previous
// result is freed.
const char* FCString::GetCStr() {
  delete[] mCStr;
  mCStr = new char[mLength + 1];
  for (uint64_t i = 0; i < mLength; ++i) mCStr[i] = static_cast<char>(mBuffer[i] & 0xFF);
  mCStr[mLength] = 0;
  return mCStr;
}

const char* FCString::GetUTF8() {
  delete[] mUTF8;
  mUTF8 = nullptr;
  const auto* units = reinterpret_cast<const WCHAR*>(mBuffer);
  const int n = static_cast<int>(mLength);
  // An empty string skips the conversion. Passing n units rather than -1 means the converter
  // writes no terminator, so one is added below.
  const int bytes = n ? WideCharToMultiByte(CP_UTF8, 0, units, n, nullptr, 0, nullptr, nullptr) : 0;
  mUTF8 = new char[static_cast<size_t>(bytes) + 1];
  if (bytes) WideCharToMultiByte(CP_UTF8, 0, units, n, mUTF8, bytes, nullptr, nullptr);
  mUTF8[bytes] = 0;
  return mUTF8;
}

float FCString::GetFloat() const {
  // Works on a copy so this string keeps its commas; a comma is read as the decimal point, so
  // "3,5" gives 3.5.
  FCString copy;
  copy.SetString(this);
  copy.ReplaceCStr(",", ".");
  return static_cast<float>(std::atof(copy.GetCStr()));
}

void FCString::SetFloat(float value) {
  char text[64];
  // "%f" writes six decimals, so 1.5f becomes "1.500000".
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  SetCStr(text);
}

int32_t FCString::FormatC(const char* format, ...) {
  char text[kFormatLimit + 1];
  va_list arguments;
  va_start(arguments, format);
  // Output longer than kFormatLimit characters is cut; a negative result leaves an empty string.
  // The length after widening is returned.
  const int written = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (written < 0) text[0] = '\0';
  SetCStr(text);
  return static_cast<int32_t>(GetLength());
}

bool FCString::LoadFromStringTable(uint32_t id, HMODULE module) {
  constexpr int kUnits = 1000;
  // A module passed in replaces the stored library module for later calls as well.
  if (module) FCSetLibraryModule(module);
  module = FCLibraryModule();
  WCHAR text[kUnits] = {};
  if (!module || LoadStringW(module, id, text, kUnits) <= 0) {
    SetCStr("Resource String Error");
    return false;
  }
  SetUTF16Text(reinterpret_cast<const char16_t*>(text));
  // Truncate also drops a high surrogate that a cut-off load left as the last unit.
  Truncate(kUnits - 1);
  return true;
}

// A negative start gives -1, and an empty needle is found at start when start is within the
// length. Otherwise the first index at or after start where all count units match is returned:
// "abcabc" searched for "bc" from 2 gives 4.
int32_t FCString::FindUnitsFrom(const char16_t* units, uint64_t count, int32_t start) const {
  if (start < 0) return -1;
  const uint64_t from = static_cast<uint64_t>(start);
  if (count == 0) return from <= mLength ? start : -1;
  if (count > mLength) return -1;
  for (uint64_t i = from; i + count <= mLength; ++i) {
    if (std::memcmp(mBuffer + i, units, count * sizeof(char16_t)) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t FCString::FindCStr(const char* text) const {
  const std::vector<char16_t> units = Widen(text);
  // Unlike FindCStrFrom, a null or empty text counts as not found here.
  if (units.empty()) return -1;
  return FindUnitsFrom(units.data(), units.size(), 0);
}

int32_t FCString::FindCStrFrom(const char* text, int32_t start) const {
  const std::vector<char16_t> units = Widen(text);
  return FindUnitsFrom(units.data(), units.size(), start);
}

int32_t FCString::FindStringFrom(const FCString* other, int32_t start) const {
  if (!other) return -1;
  return FindUnitsFrom(other->mBuffer, other->mLength, start);
}

bool FCString::ContainsCStr(const char* text) const {
  const std::vector<char16_t> units = Widen(text);
  // A null or empty text counts as contained.
  return units.empty() || FindUnitsFrom(units.data(), units.size(), 0) >= 0;
}

bool FCString::ContainsInstrumentChangeMarker() const {
  const FCString marker(kInstrumentChangeMarker);
  return ContainsString(&marker);
}

bool FCString::ContainsString(const FCString* other) const {
  if (!other || other->mLength > mLength) return false;
  return other->mLength == 0 || FindUnitsFrom(other->mBuffer, other->mLength, 0) >= 0;
}

bool FCString::ReplaceCStr(const char* search, const char* replacement) {
  const std::vector<char16_t> searchUnits = Widen(search);
  const std::vector<char16_t> replacementUnits = Widen(replacement);
  // An empty search text would match everywhere without ever advancing.
  if (searchUnits.empty()) return false;
  bool result = false;
  int32_t start = 0;
  // Each match rebuilds the whole text, and the search resumes after the inserted replacement.
  // Replacing "a" with "aa" in "a" gives "aa", and the next search starts at 2 and ends the loop.
  for (;;) {
    const int32_t position = FindUnitsFrom(searchUnits.data(), searchUnits.size(), start);
    if (position < 0) return result;
    std::vector<char16_t> text(mBuffer, mBuffer + position);
    text.insert(text.end(), replacementUnits.begin(), replacementUnits.end());
    text.insert(text.end(), mBuffer + position + searchUnits.size(), mBuffer + mLength);
    SetUnits(text.data(), text.size());
    start = position + static_cast<int32_t>(replacementUnits.size());
    result = true;
  }
}

// Units for which inSet returns true are removed, from the end first and then from the front.
template <typename Keep>
void FCString::Trim(Keep inSet) {
  while (mLength > 0 && inSet(mBuffer[mLength - 1])) --mLength;
  uint64_t first = 0;
  while (first < mLength && inSet(mBuffer[first])) ++first;
  if (first) std::memmove(mBuffer, mBuffer + first, (mLength - first) * sizeof(char16_t));
  mLength -= first;
  // The buffer may be null after SetCStr(nullptr); the check skips the terminator in that case.
  if (mBuffer) Terminate();
}

void FCString::TrimWhitespace() {
  Trim([](char16_t u) { return u == u' ' || u == 13 || u == 10 || u == 9; });
}

void FCString::TrimLineEnds() {
  Trim([](char16_t u) { return u == 13 || u == 10; });
}

// Each command from '^' to the first ')' is collected and left out when it starts with one of the
// listed prefixes, compared by low byte, so "^fontid(...)" matches too. Other commands are copied
// back unchanged, and "^^" is written as one '^'. "^font(x)Hi" becomes "Hi" and returns true.
bool FCString::StripFontCommands() {
  static const char* const kDropped[] = {"^font", "^Font", "^nfx", "^size"};
  std::vector<char16_t> output;
  std::vector<char16_t> command;
  bool inside = false;
  bool result = false;
  for (uint64_t i = 0; i < mLength; ++i) {
    const char16_t unit = mBuffer[i];
    if (!inside) {
      if (unit == u'^' && i + 1 < mLength && mBuffer[i + 1] == u'^') {
        output.push_back(u'^');
        ++i;
      } else if (unit == u'^') {
        command.assign(1, u'^');
        inside = true;
      } else {
        output.push_back(unit);
      }
      continue;
    }
    command.push_back(unit);
    if (unit != u')') continue;
    bool drop = false;
    for (const char* prefix : kDropped) {
      const size_t n = std::strlen(prefix);
      if (command.size() < n) continue;
      size_t k = 0;
      while (k < n && static_cast<char>(command[k] & 0xFF) == prefix[k]) ++k;
      if (k == n) drop = true;
    }
    if (drop) {
      result = true;
    } else {
      output.insert(output.end(), command.begin(), command.end());
    }
    inside = false;
  }
  SetUnits(output.data(), output.size());
  return result;
}

// Compacts in place; the write index never passes the read index, so no unit is overwritten before
// it is read. Every command is removed and "^^" becomes '^': "a^size(12)b" becomes "ab".
bool FCString::StripTextCommands() {
  uint64_t length = 0;
  bool inside = false;
  bool result = false;
  for (uint64_t i = 0; i < mLength; ++i) {
    const char16_t unit = mBuffer[i];
    if (inside) {
      inside = unit != u')';
    } else if (unit == u'^' && i + 1 < mLength && mBuffer[i + 1] == u'^') {
      mBuffer[length++] = u'^';
      ++i;
    } else if (unit == u'^') {
      inside = true;
      result = true;
    } else {
      mBuffer[length++] = unit;
    }
  }
  // SetUnits sees units of the string's own buffer, copies them and terminates.
  SetUnits(mBuffer, length);
  return result;
}

bool FCString::ContainsColon() const {
  const FCString colon(":");
  return ContainsString(&colon);
}

bool FCString::GetSubstring(int32_t start, int32_t count, FCString* out) const {
  // Start is clamped to 0..length and count to what remains: with length 5, start 3 and count 10,
  // 2 units are copied.
  const uint64_t from = start < 0 ? 0 : std::min<uint64_t>(static_cast<uint64_t>(start), mLength);
  const uint64_t n = count < 0 ? 0 : std::min<uint64_t>(static_cast<uint64_t>(count), mLength - from);
  // SetUnits copies units of the string's own buffer first, so out may be this string.
  out->SetUnits(mBuffer ? mBuffer + from : nullptr, n);
  return true;
}

FCStrings* FCString::SplitToStrings() const { return SplitAtAnyOf(kWordSeparators); }

#if QV_WITH_XML
void FCString::SaveToXML(tinyxml2::XMLElement* element) {
  element->SetAttribute("FCString", GetUTF8());
}

bool FCString::LoadFromXML(tinyxml2::XMLElement* element) {
  const char* value = element->Attribute("FCString");
  if (!value) return false;
  SetUTF8(value);
  return true;
}
#endif

bool FCString::SplitPath(FCString* folder, FCString* fileName) const {
  uint64_t slash = mLength;
  // Finds the last backslash; the folder keeps it, so "C:\a\b.txt" gives "C:\a\" and "b.txt".
  // Without a backslash both outputs stay untouched.
  for (uint64_t i = mLength; i > 0; --i) {
    if (mBuffer[i - 1] == u'\\') {
      slash = i - 1;
      break;
    }
  }
  if (slash == mLength) return false;
  // Copies first: either output may be this string.
  const std::vector<char16_t> units(mBuffer, mBuffer + mLength);
  if (folder) folder->SetUnits(units.data(), slash + 1);
  if (fileName) fileName->SetUnits(units.data() + slash + 1, units.size() - slash - 1);
  return true;
}

FCStrings* FCString::SplitLines() const {
  auto* lines = new FCStrings;
  uint64_t start = 0;
  // CR, LF and CRLF each end a line, empty lines between breaks are kept, and a final break adds
  // no empty line: "a\r\n\nb" gives "a", "" and "b".
  for (uint64_t i = 0; i < mLength; ++i) {
    const char16_t unit = mBuffer[i];
    if (unit != u'\r' && unit != u'\n') continue;
    auto* line = new FCString;
    line->SetUnits(mBuffer + start, i - start);
    lines->Add(line);
    if (unit == u'\r' && i + 1 < mLength && mBuffer[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < mLength) {
    auto* line = new FCString;
    line->SetUnits(mBuffer + start, mLength - start);
    lines->Add(line);
  }
  return lines;
}

FCStrings* FCString::SplitAtAnyOf(const char* separators) const {
  auto* pieces = new FCStrings;
  const FCString set(separators);
  uint64_t start = 0;
  // i reaches mLength so the last piece is emitted. Runs of separators give no empty pieces: "a,
  // b" gives "a" and "b".
  for (uint64_t i = 0; i <= mLength; ++i) {
    const bool end = i == mLength;
    if (!end && set.FindUnitsFrom(mBuffer + i, 1, 0) < 0) continue;
    if (i > start) {
      auto* piece = new FCString;
      piece->SetUnits(mBuffer + start, i - start);
      pieces->Add(piece);
    }
    start = i + 1;
  }
  return pieces;
}

bool FCString::IsEqual(const FCString* other) const {
  if (!other) return false;
  if (other->mLength != mLength) return false;
  // A case-sensitive comparison of units; memcmp is skipped for two empty strings.
  return mLength == 0 || std::memcmp(other->mBuffer, mBuffer, mLength * sizeof(char16_t)) == 0;
}

void FCString::PrependOpenParenthesis() { InsertCStr("(", 0); }

void FCString::ToLowerCase() {
  for (uint64_t i = 0; i < mLength; ++i) {
    // Only ASCII A-Z are changed.
    if (mBuffer[i] >= u'A' && mBuffer[i] <= u'Z') mBuffer[i] = static_cast<char16_t>(mBuffer[i] - u'A' + u'a');
  }
}

const char16_t* FCString::SetUTF16Text(const char16_t* text) {
  uint64_t count = 0;
  if (text) {
    while (text[count]) ++count;
  }
  SetUnits(text, count);
  return mBuffer;
}

bool FCString::DeleteLeadingChars(uint64_t count) {
  // A count of 0 or more than the length leaves the string unchanged; a count equal to the length
  // empties it.
  if (count == 0 || count > mLength) return false;
  std::memmove(mBuffer, mBuffer + count, (mLength - count) * sizeof(char16_t));
  mLength -= count;
  Terminate();
  return true;
}

uint64_t FCString::Truncate(uint64_t maxUnits) {
  uint64_t length = std::min(mLength, maxUnits);
  // A high surrogate left last would be half of a pair, so it goes too: Truncate(3) of x, y,
  // 0xD83D, 0xDE00 leaves length 2.
  if (length > 0 && mBuffer[length - 1] >= 0xD800 && mBuffer[length - 1] <= 0xDBFF) --length;
  if (length < mLength) {
    mLength = length;
    Terminate();
  }
  return mLength;
}

bool FCString::DeleteCharacters(uint64_t position, uint64_t count) {
  if (count == 0 || count > mLength) return false;
  // Position is pulled back so the range ends at the length: with length 5, position 4 and count
  // 2, units 3 and 4 are deleted.
  if (position > mLength - count) position = mLength - count;
  std::memmove(mBuffer + position, mBuffer + position + count, (mLength - position - count) * sizeof(char16_t));
  mLength -= count;
  Terminate();
  return true;
}

void FCString::InsertCStr(const char* text, uint64_t position) {
  const size_t count = text ? std::strlen(text) : 0;
  // An insertion past the end first pads with zero units up to position.
  if (position > mLength) {
    EnsureCapacity(position);
    std::fill(mBuffer + mLength, mBuffer + position, u'\0');
    mLength = position;
  }
  EnsureCapacity(mLength + count);
  std::memmove(mBuffer + position + count, mBuffer + position, (mLength - position) * sizeof(char16_t));
  for (size_t i = 0; i < count; ++i) mBuffer[position + i] = static_cast<unsigned char>(text[i]);
  mLength += count;
  Terminate();
}

bool FCString::StartsWithCommand() const {
  // "^^" is an escaped caret, not a command; a lone '^' is one.
  return mLength > 0 && mBuffer[0] == u'^' && (mLength == 1 || mBuffer[1] != u'^');
}

// Splits into runs of plain text, each command from '^' through the ')' that closes its first '(',
// and each "^^" as a piece of its own. For "a^font(x(y))b" the depth goes 1, 2, then back to 1 and
// closes, giving "a", "^font(x(y))" and "b".
FCStrings* FCString::SplitAtCommands(bool) const {
  auto* pieces = new FCStrings;
  FCString* current = nullptr;
  bool inCommand = false;
  int32_t depth = 0;
  for (uint64_t i = 0; i < mLength; ++i) {
    const char16_t unit = mBuffer[i];
    if (inCommand) {
      current->AppendCharacter(unit);
      if (unit == u'(') ++depth;
      if (unit == u')' && depth-- == 1) {
        inCommand = false;
        current = nullptr;
      }
      continue;
    }
    if (unit == u'^' && i + 1 < mLength && mBuffer[i + 1] == u'^') {
      pieces->Add(new FCString("^^"));
      current = nullptr;
      ++i;
      continue;
    }
    // A '^' always starts a new piece, as does text after a command or "^^", since current is null
    // there.
    if (unit == u'^' || !current) {
      current = new FCString;
      pieces->Add(current);
    }
    current->AppendCharacter(unit);
    if (unit == u'^') {
      inCommand = true;
      depth = 0;
    }
  }
  return pieces;
}

bool FCString::SetToHostPath14() {
  constexpr int32_t kNoteTypeFileKind = 14;
  constexpr size_t kPathUnits = 260;
  // One unit more than the host may fill, so the text always ends.
  char16_t path[kPathUnits + 1] = {};
  // Hosts older than 0x19000000 are still asked, but the result is not used and false is returned.
  const uint32_t version = gHostVersion >= 0x19000000   ? 0x19000000
                           : gHostVersion >= 0x11000000 ? 0x11000000
                                                        : 0x0E000000;
  if (FX_GetFinalePath(kNoteTypeFileKind, path, version) == 0 || gHostVersion < 0x19000000) return false;
  // A path without its zero inside the host's field may be cut off and name another file.
  if (path[kPathUnits - 1] != 0) return false;
  SetUTF16Text(path);
  return true;
}
