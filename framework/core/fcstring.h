// FCString: the framework's text, kept as UTF-16 units, with cached 8-bit and UTF-8 forms.
#ifndef QV_FCSTRING_H
#define QV_FCSTRING_H

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "fcbase.h"

class FCStrings;

// Measurement units of lengths shown to the user; lengths are kept in EVPUs (288 to the inch).
enum : int16_t {
  kUnitDefault = 0,  // the document's default unit
  kUnitEVPUs = 1,
  kUnitInches = 2,
  kUnitCentimeters = 3,
  kUnitPoints = 4,
  kUnitPicas = 5,
  kUnitSpaces = 6,
  kUnitMillimeters = 100,
};

class FCString : public __FCBase {
 public:
  FCString();
  explicit FCString(const char* text);
  ~FCString() override;

  const char* ClassName() const override { return "FCString"; }
#if QV_WITH_XML
  void SaveToXML(tinyxml2::XMLElement* element) override;
  bool LoadFromXML(tinyxml2::XMLElement* element) override;
#endif

  // Room for n units plus the terminating zero; the first length units are kept.
  void EnsureCapacity(uint64_t n);

  uint64_t GetLength() const { return mLength; }
  uint64_t GetCapacity() const { return mCapacity; }
  // The units, zero-terminated; null when the string has no buffer.
  const char16_t* GetBuffer() const { return mBuffer; }
  // The unit at index, or 0 outside the text.
  char16_t GetCharacterAt(int64_t index) const;
  bool IsEmpty() const { return mLength == 0; }

  void SetCStr(const char* text);
  void SetUTF8(const char* text);
  bool SetUTF16(const char16_t* text, uint32_t version);
  void SetString(const FCString* other);
  void SetInteger(int32_t value);

  void AppendCStr(const char* text);
  void AppendString(const FCString* other);
  void AppendCharacter(char16_t unit);
  void AppendInteger(int32_t value);

  const char* GetCStr();
  const char* GetUTF8();
  float GetFloat() const;
  // The value written "%f".
  void SetFloat(float value);
  // The text printf would write, cut to kFormatLimit characters; their number.
#if defined(__GNUC__)
  __attribute__((format(printf, 2, 3)))
#endif
  int32_t FormatC(const char* format, ...);
  static constexpr int32_t kFormatLimit = 2047;
  // The string of the id from the module's string table (up to 999 units); with a null module
  // the library's own (FCLibraryModule), and a module given becomes the library's. False, with
  // the text "Resource String Error", when there is no module or no such string.
  bool LoadFromStringTable(uint32_t id, HMODULE module = nullptr);

  int32_t FindCStr(const char* text) const;
  int32_t FindCStrFrom(const char* text, int32_t start) const;
  int32_t FindStringFrom(const FCString* other, int32_t start) const;
  bool ContainsCStr(const char* text) const;
  bool ContainsString(const FCString* other) const;
  // Whether the text holds the mark of the instrument change expressions' definitions
  // (kInstrumentChangeMarker, case-sensitive).
  bool ContainsInstrumentChangeMarker() const;
  static constexpr const char* kInstrumentChangeMarker = "[QV Fozzick]";

  bool ReplaceCStr(const char* search, const char* replacement);
  void TrimWhitespace();
  void TrimLineEnds();
  bool StripFontCommands();
  // Removes every text command (a "^" up to and including the next ")", or to the end when
  // none follows); "^^" becomes "^". True when a command was removed.
  bool StripTextCommands();
  bool ContainsColon() const;
  // Up to count units from start, fewer when the text ends first; out may be this string.
  // Always true.
  bool GetSubstring(int32_t start, int32_t count, FCString* out) const;

  // The length in EVPUs written in the unit, with the user's decimal separator; no unit word.
  void SetMeasurement(float value, int16_t unit);
  // Removes a unit word (and a "." after it) from the end and answers its unit; the default
  // unit when the text ends with none.
  int16_t ExtractMeasurementUnit(int16_t defaultUnit);
  // The text as a length in EVPUs, read in the unit unless a unit word ends it.
  float GetMeasurement(int16_t unit) const;

  // The words between the separators " :;-+,"; the caller owns the result.
  FCStrings* SplitToStrings() const;

  // Splits at the last "\": the folder keeps it, the file name is what follows. False, with
  // the outputs untouched, when there is no backslash. Either output may be null.
  bool SplitPath(FCString* folder, FCString* fileName) const;
  // The lines of the text; CR LF, a lone CR and a lone LF each end a line, and a line end at
  // the very end adds no empty line. The caller owns the result.
  FCStrings* SplitLines() const;
  // The runs of units that are none of the separator bytes (widened as SetCStr widens them);
  // no empty pieces. A null or empty set gives the whole text. The caller owns the result.
  FCStrings* SplitAtAnyOf(const char* separators) const;
  // Same length and the same units; false for null.
  bool IsEqual(const FCString* other) const;
  bool Equals(const FCString& other) const { return IsEqual(&other); }
  // Puts "(" in front of the text.
  void PrependOpenParenthesis();
  // The letters A to Z become a to z; every other unit stays as it is.
  void ToLowerCase();
  // A copy of the zero-terminated UTF-16 text whatever the host version; null empties.
  const char16_t* SetUTF16Text(const char16_t* text);
  // Removes the first count units; false (nothing changed) for 0 or more than the length.
  bool DeleteLeadingChars(uint64_t count);
  // Removes count units from the position; false (nothing changed) for 0 or more than the
  // length. Fewer than count units after the position: the last count units go.
  bool DeleteCharacters(uint64_t position, uint64_t count);
  // Cuts the text to at most maxUnits units, ending on a whole character: a high surrogate
  // left at the end has lost its low half (to this cut, or to one made into a buffer before),
  // and goes too. The length afterwards.
  uint64_t Truncate(uint64_t maxUnits);
  // Inserts the 8-bit text (each byte the unit of its value) at the position; a position past
  // the end first pads the text with zero units.
  void InsertCStr(const char* text, uint64_t position);

  // The text in pieces, in order: plain runs, "^^" on its own, and inline commands (a caret, a
  // name and an argument list whose parentheses may nest). The flag is not read. The caller
  // owns the result.
  FCStrings* SplitAtCommands(bool flag) const;
  // The text starts with a command: a caret not followed by a second caret.
  bool StartsWithCommand() const;
  // The host's path of kind 14 (its percussion note-type file, file name included); false,
  // with the text unchanged, when the host fails or is older than 0x19000000.
  bool SetToHostPath14();

 private:
  int32_t FindUnitsFrom(const char16_t* units, uint64_t count, int32_t start) const;
  void SetUnits(const char16_t* units, uint64_t count);
  void AppendUnits(const char16_t* units, uint64_t count);
  void AppendWidened(const char* text, size_t count);
  void Terminate();
  template <typename Keep>
  void Trim(Keep inSet);

  uint64_t mLength = 0;
  uint64_t mCapacity = 0;
  char16_t* mBuffer = nullptr;
  char* mCStr = nullptr;
  char* mUTF8 = nullptr;
};

#endif
