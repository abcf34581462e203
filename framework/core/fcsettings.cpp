/*
 * Reads and writes settings kept as KEY=VALUE text lines. LoadSettingsFile opens the file named by
 * CreateSettingsFileStream and turns its lines into pairs with FCStrings::CreateSettingsPairs. It
 * also marks whether those pairs came from the prefs file. SaveToPrefsFile relies on that mark
 * before it overwrites a file that may exist. Keys are matched without regard to case through
 * CompareStringsNoCase, and the typed getters and setters convert values to and from text. With
 * QV_WITH_XML, attributes of tinyxml2 elements pass through the same integer conversion.
 */
#include "fcsettings.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "fcfilestream.h"
#include "hostbinding.h"

#if QV_WITH_XML
#include <tinyxml2.h>
#endif

namespace {

constexpr int32_t kSettingsPathKind = 15;

// strtol in base 10 of the 8-bit form, held to the 32-bit limits.
int32_t ToInt32(FCString* text) {
  // strtol skips leading white space and stops at the first non-digit, so "12abc" gives 12 and
  // "abc" gives 0. Where long is 64 bits, "5000000000" is clamped to INT32_MAX.
  const long value = std::strtol(text->GetCStr(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

FCSettingsPair::FCSettingsPair(const FCString* key, const FCString* value) {
  mKey.SetString(key);
  mValue.SetString(value);
  // Trimming happens on the copies, so the line " a = 1 " yields key "a" and value "1".
  mKey.TrimWhitespace();
  mValue.TrimWhitespace();
}

FCSettingsPair* FCSettingsPairs::GetItemAt(int32_t index) const {
  return static_cast<FCSettingsPair*>(__FCCollection::GetItemAt(index));
}

FCSettingsPair* FCSettingsPairs::Find(const FCString* key) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCSettingsPair* pair = GetItemAt(i);
    // The first match wins, so a later pair with a duplicate key is never found.
    if (pair && CompareStringsNoCase(key, pair->GetKey()) == 0) return pair;
  }
  return nullptr;
}

FCSettingsPair* FCSettingsPairs::SetValue(const FCString* key, const FCString* value) {
  if (FCSettingsPair* pair = Find(key)) {
    // An existing pair keeps its key's spelling. Its value takes the new text as passed,
    // untrimmed.
    pair->GetValue()->SetString(value);
    return pair;
  }
  auto* pair = new FCSettingsPair(key, value);
  Add(pair);
  return pair;
}

bool FCSettingsPairs::GetInt(const char* key, int32_t* value) const {
  const FCString wideKey(key);
  FCSettingsPair* pair = Find(&wideKey);
  if (!pair) return false;
  *value = ToInt32(pair->GetValue());
  return true;
}

bool FCSettingsPairs::GetBool(const char* key, bool* value) const {
  const FCString wideKey(key);
  FCSettingsPair* pair = Find(&wideKey);
  if (!pair) return false;
  const FCString* text = pair->GetValue();
  *value = text->GetLength() == 1 && (text->GetCharacterAt(0) & 0xFF) == '1';
  return true;
}

bool FCSettingsPairs::GetString(const char* key, FCString* value) const {
  const FCString wideKey(key);
  FCSettingsPair* pair = Find(&wideKey);
  if (!pair) return false;
  value->SetString(pair->GetValue());
  return true;
}

bool FCSettingsPairs::GetFloat(const char* key, float* value) const {
  const FCString wideKey(key);
  FCSettingsPair* pair = Find(&wideKey);
  if (!pair) return false;
  *value = pair->GetValue()->GetFloat();
  return true;
}

void FCSettingsPairs::SetFloat(const char* key, float value) {
  FCString text;
  text.SetFloat(value);
  SetString(key, &text);
}

void FCSettingsPairs::SetInt(const char* key, int32_t value) {
  const FCString wideKey(key);
  SetIntByKey(&wideKey, value);
}

void FCSettingsPairs::SetBool(const char* key, bool value) {
  const FCString wideKey(key);
  SetBoolByKey(&wideKey, value);
}

void FCSettingsPairs::SetBoolByKey(const FCString* key, bool value) {
  const FCString text(value ? "1" : "0");
  SetValue(key, &text);
}

void FCSettingsPairs::SetIntByKey(const FCString* key, int32_t value) {
  FCString text;
  text.SetInteger(value);
  SetValue(key, &text);
}

void FCSettingsPairs::SetString(const char* key, const FCString* value) {
  const FCString wideKey(key);
  SetValue(&wideKey, value);
}

void FCSettingsPairs::SetTrimmedString(const char* key, const FCString* value) {
  FCString trimmed;
  trimmed.SetString(value);
  trimmed.TrimWhitespace();
  SetString(key, &trimmed);
}

bool FCSettingsPairs::SaveToPrefsFile() {
  FCTextFileStream* stream = CreateSettingsFileStream(true);
  if (!stream) return false;
  // Pairs that did not come from the file would drop every key of it that could not be read.
  if ((!mReadFromPrefsFile && stream->FileMayExist()) || !stream->OpenWrite()) {
    delete stream;
    return false;
  }
  stream->WritePairs(this);
  // The result of closing the file decides the return value.
  const bool written = stream->CloseFile();
  delete stream;
  return written;
}

bool SaveSettingsPair(FCSettingsPair* pair) {
  if (!pair) return false;
  // The file is loaded as the prefs file, so that its pairs carry the mark that allows the
  // rewrite.
  FCSettingsPairs* pairs = LoadSettingsFile(true);
  // A file that could not be read gives no pairs; saving them refuses to replace it.
  if (!pairs) pairs = new FCSettingsPairs;
  pairs->SetValue(pair->GetKey(), pair->GetValue());
  const bool saved = pairs->SaveToPrefsFile();
  delete pairs;
  return saved;
}

FCSettingsPairs* FCStrings::CreateSettingsPairs() const {
  auto* pairs = new FCSettingsPairs;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const FCString* line = GetItemAt(i);
    if (!line) continue;
    const int32_t position = line->FindCStr("=");
    // Only a position above 0 is used, so a line starting with '=' gives no pair. The first '='
    // splits the line: "a=b=c" gives key "a" and value "b=c".
    if (position <= 0) continue;
    FCString key;
    FCString value;
    for (int32_t k = 0; k < position; ++k) key.AppendCharacter(line->GetCharacterAt(k));
    for (uint64_t k = static_cast<uint64_t>(position) + 1; k < line->GetLength(); ++k) {
      value.AppendCharacter(line->GetCharacterAt(static_cast<int64_t>(k)));
    }
    pairs->Add(new FCSettingsPair(&key, &value));
  }
  return pairs;
}

int CompareStringsNoCase(const FCString* a, const FCString* b) {
  // A null b gives 1 before any copying.
  if (!b) return 1;
  FCString lowerA;
  FCString lowerB;
  lowerA.SetString(a);
  lowerB.SetString(b);
  lowerA.ToLowerCase();
  lowerB.ToLowerCase();
  // strcmp's result is reduced to -1, 0 or 1.
  const int order = std::strcmp(lowerA.GetCStr(), lowerB.GetCStr());
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

FCTextFileStream* CreateSettingsFileStream(bool prefs) {
  // Below this host version there is no settings folder to ask for, so no stream.
  if (gHostVersion < 0x19000000) return nullptr;
  uint8_t record[FCFileStream::kHostFolderRecordSize] = {};
  // The host fills record with the folder that the stream opens its file in.
  FX_GetFinalePath(kSettingsPathKind, record, 0x19000000);
  const FCString name(prefs ? "qvpluginprefs.txt" : "qvpluginoptions.txt");
  return new FCTextFileStream(record, &name);
}

FCSettingsPairs* LoadSettingsFile(bool prefs) {
  FCTextFileStream* stream = CreateSettingsFileStream(prefs);
  if (!stream) return nullptr;
  // Lines are read only after a successful open, but the file is closed either way.
  FCStrings* lines = stream->OpenRead() ? stream->ReadAllLines() : nullptr;
  stream->CloseFile();
  delete stream;
  if (!lines) return nullptr;
  FCSettingsPairs* pairs = lines->CreateSettingsPairs();
  delete lines;
  // Only pairs read from the prefs file get the mark. Pairs from the options file are therefore
  // refused by SaveToPrefsFile when the prefs file may exist.
  pairs->mReadFromPrefsFile = prefs;
  return pairs;
}

#if QV_WITH_XML
bool ReadXMLIntAttribute(const tinyxml2::XMLElement* element, const char* name, int32_t* value) {
  const char* text = element ? element->Attribute(name) : nullptr;
  if (!text) return false;
  FCString number;
  number.SetUTF8(text);
  *value = ToInt32(&number);
  return true;
}

bool ReadXMLBoolAttribute(const tinyxml2::XMLElement* element, const char* name, bool* value) {
  int32_t number = 0;
  if (!ReadXMLIntAttribute(element, name, &number)) return false;
  *value = number == 1;
  return true;
}
#endif
