// Settings text files: the KEY=VALUE lines of "qvpluginprefs.txt", which every plug-in shares,
// and of "qvpluginoptions.txt", as FCSettingsPairs of FCSettingsPair; and the readers of
// integer and boolean XML attributes.
#ifndef QV_FCSETTINGS_H
#define QV_FCSETTINGS_H

#include <cstdint>

#include "fcbase.h"
#include "fccollection.h"
#include "fcstring.h"

class FCTextFileStream;

class FCSettingsPair : public __FCBase {
 public:
  // Copies of key and value (null: empty), trimmed of white space.
  FCSettingsPair(const FCString* key, const FCString* value);

  FCString* GetKey() { return &mKey; }
  FCString* GetValue() { return &mValue; }

 private:
  FCString mKey;
  FCString mValue;
};

class FCSettingsPairs : public __FCCollection {
 public:
  const char* ClassName() const override { return "FCSettingsPairs"; }
  FCSettingsPair* GetItemAt(int32_t index) const;

  // The first pair whose key equals key without regard to the case of A to Z; null when none.
  FCSettingsPair* Find(const FCString* key) const;
  // Gives the pair found for key a copy of value, as passed; otherwise appends a new pair.
  FCSettingsPair* SetValue(const FCString* key, const FCString* value);

  // Each getter returns whether the key exists and leaves value untouched when it does not.
  bool GetInt(const char* key, int32_t* value) const;
  // True exactly for the value "1".
  bool GetBool(const char* key, bool* value) const;
  bool GetString(const char* key, FCString* value) const;
  // The value read as FCString::GetFloat reads it.
  bool GetFloat(const char* key, float* value) const;
  void SetInt(const char* key, int32_t value);
  // Written "%f".
  void SetFloat(const char* key, float value);
  void SetBool(const char* key, bool value);
  void SetString(const char* key, const FCString* value);
  // The same setters keyed by a string: "1" or "0", and "%d".
  void SetBoolByKey(const FCString* key, bool value);
  void SetIntByKey(const FCString* key, int32_t value);
  // As SetString with a copy of value trimmed of spaces, carriage returns, line feeds and tabs.
  void SetTrimmedString(const char* key, const FCString* value);

  // Replaces "qvpluginprefs.txt" with these pairs; true when it was written. An existing file
  // is replaced only by pairs that LoadSettingsFile read from it, so keys that could not be
  // read are never lost.
  bool SaveToPrefsFile();

 private:
  friend FCSettingsPairs* LoadSettingsFile(bool prefs);
  bool mReadFromPrefsFile = false;
};

// Stores one pair in "qvpluginprefs.txt": the value replaces that of the first pair with the
// key (in any case, the file's spelling kept), or the pair is appended; the other keys stay
// as they are. False, with the file as it was, when it cannot be read back whole or written.
bool SaveSettingsPair(FCSettingsPair* pair);

// -1, 0 or 1 as strcmp on the 8-bit forms with A to Z lower-cased; a null a counts as empty,
// a null b gives 1.
int CompareStringsNoCase(const FCString* a, const FCString* b);

// A stream for "qvpluginprefs.txt" (prefs) or "qvpluginoptions.txt" in the host's settings
// folder; null below host 0x19000000. The caller owns it.
FCTextFileStream* CreateSettingsFileStream(bool prefs);
// The pairs of that file; null below host 0x19000000 or when the file cannot be read.
// The caller owns them.
FCSettingsPairs* LoadSettingsFile(bool prefs);

#if QV_WITH_XML
// The attribute's value as a decimal integer (0 when it is not a number); false, with value
// untouched, when the element has no such attribute.
bool ReadXMLIntAttribute(const tinyxml2::XMLElement* element, const char* name, int32_t* value);
// As ReadXMLIntAttribute; true exactly when the integer is 1.
bool ReadXMLBoolAttribute(const tinyxml2::XMLElement* element, const char* name, bool* value);
#endif

#endif
