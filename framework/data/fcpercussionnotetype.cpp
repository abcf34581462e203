/*
 * Reads the host's percussion note-type text file into FCPercussionNoteTypes and searches one list
 * set as current. LoadFromFile finds the file through the host path, reads all its lines and
 * checks the first line for a format mark. ReadLines then skips comment and group lines and hands
 * each remaining line to AddFromLine, which splits it at commas into id, second id, name, four
 * values and a flag. FindPercussionNoteType searches the list that SetCurrentPercussionNoteTypes
 * set, and a list's destructor clears that pointer when it is the current one.
 */
#include "fcpercussionnotetype.h"

#include <memory>

#include "decimaltext.h"
#include "fcfilestream.h"
#include "fcpercussionstaff.h"

namespace {

// The first line's float must equal one of these exactly; IsFormatMark compares with ==.
constexpr float kFormatMarks[] = {3544794624.0f, 3189592320.0f};

// Field positions of a note-type line, after empty fields are dropped.
constexpr int kIDField = 0;
constexpr int kSecondIDField = 1;
constexpr int kNameField = 2;
constexpr int kFirstValueField = 3;
constexpr int kFlagField = 7;
// The value that must be nonzero for the line to give a type.
constexpr int kRequiredValue = 2;

// Not owned; it is set only by SetCurrentPercussionNoteTypes and cleared by the destructor of the
// list it points to.
FCPercussionNoteTypes* gCurrentNoteTypes = nullptr;

int32_t FieldValue(FCString* field) { return ReadDecimal(field->GetCStr()); }

}  // namespace

int32_t FCPercussionNoteType::GetValue(int index) const {
  return index >= 0 && index < kValueCount ? mValues[index] : 0;
}

void FCPercussionNoteType::SetValue(int index, int32_t value) {
  if (index >= 0 && index < kValueCount) mValues[index] = value;
}

void FCPercussionNoteType::GetDisplayName(FCString* out, int n) const {
  if (!out) return;
  out->SetString(&mName);
  // "%g" is removed first, so a name such as "Tom%g%d" with n = 2 becomes "Tom (2)".
  out->ReplaceCStr("%g", "");
  if (out->ContainsCStr("%d")) {
    FCString number;
    if (n > 1) {
      number.SetCStr(" (");
      number.AppendInteger(n);
      number.AppendCStr(")");
    }
    out->ReplaceCStr("%d", number.GetCStr());
  } else if (n > 1) {
    out->AppendCStr(" ");
    out->AppendInteger(n);
  }
}

FCPercussionNoteTypes::~FCPercussionNoteTypes() {
  if (gCurrentNoteTypes == this) gCurrentNoteTypes = nullptr;
}

bool FCPercussionNoteTypes::IsFormatMark(const FCString* line) {
  if (!line) return false;
  const float mark = line->GetFloat();
  for (float accepted : kFormatMarks) {
    if (mark == accepted) return true;
  }
  return false;
}

bool FCPercussionNoteTypes::AddFromLine(const FCString* line) {
  if (!line) return false;
  const std::unique_ptr<FCStrings> fields(line->SplitAtAnyOf(","));
  auto type = std::make_unique<FCPercussionNoteType>();
  // Only the first eight fields are read, indices 0 to 7; any further fields are ignored.
  const int32_t count = fields->GetCount() < kFlagField + 1 ? fields->GetCount() : kFlagField + 1;
  for (int32_t i = 0; i < count; ++i) {
    FCString* field = fields->GetItemAt(i);
    if (i == kIDField) {
      type->SetID(FieldValue(field));
    } else if (i == kSecondIDField) {
      type->SetSecondID(FieldValue(field));
    } else if (i == kNameField) {
      type->SetName(field);
    } else if (i == kFlagField) {
      type->SetFlag(FieldValue(field) != 0);
    } else {
      // Fields 3 to 6 become values 0 to 3. The line "12,0,Snare,1,0,5,1,0" gives id 12, second id
      // 0, name Snare, values {1,0,5,1} and flag false.
      type->SetValue(i - kFirstValueField, FieldValue(field));
    }
  }
  // A line with fewer than six fields keeps the default value 2 of 0 and is therefore refused,
  // like a line with id 0 or an empty name.
  if (type->GetID() == 0 || type->GetValue(kRequiredValue) == 0 || type->GetName()->IsEmpty()) return false;
  Add(type.release());
  return true;
}

int32_t FCPercussionNoteTypes::ReadLines(FCStrings* lines) {
  for (int32_t i = 1; i < lines->GetCount(); ++i) {
    FCString* line = lines->GetItemAt(i);
    line->TrimWhitespace();
    if (line->IsEmpty() || line->GetCharacterAt(0) == u'/') continue;
    // A line that starts with "Group" and has more than four characters is a group line and gives
    // no type.
    if (line->GetLength() > 4 && line->FindCStr("Group") == 0) continue;
    AddFromLine(line);
  }
  return GetCount();
}

int32_t FCPercussionNoteTypes::LoadFromFile() {
  ClearAll();
  // Every way out but the last leaves the list unloaded, also when it was loaded before.
  mLoaded = false;
  FCString path;
  if (!path.SetToHostPath14()) return 0;
  // Each pair of backslashes in the path becomes one.
  path.ReplaceCStr("\\\\", "\\");
  FCString folder;
  FCString fileName;
  if (path.IsEmpty() || !path.SplitPath(&folder, &fileName)) return 0;
  // The folder keeps its UTF-16 text, so folders with any characters work.
  FCTextFileStream stream(&folder, &fileName);
  if (!stream.OpenRead()) return 0;
  std::unique_ptr<FCStrings> lines(stream.ReadAllLines());
  stream.CloseFile();
  // A read error leaves a part of the file unread: nothing is listed from it.
  if (!lines) return 0;
  // When the stream yields a single line, SplitLines splits it into lines. SplitLines runs before
  // reset frees the old list, so the line is still alive while it is split.
  if (lines->GetCount() == 1) lines.reset(lines->GetItemAt(0)->SplitLines());
  if (lines->GetCount() == 0 || !IsFormatMark(lines->GetItemAt(0))) return 0;
  ReadLines(lines.get());
  mLoaded = true;
  return GetCount();
}

void SetCurrentPercussionNoteTypes(FCPercussionNoteTypes* types) { gCurrentNoteTypes = types; }

FCPercussionNoteType* FindPercussionNoteType(uint16_t id) {
  // The high 4 bits count copies and are dropped: 0x3012 looks for type 0x012, i.e. 18.
  const int32_t type = id & kPercussionNoteTypeMask;
  // 0 is no note type; a second id of 0 means the type has none.
  if (!gCurrentNoteTypes || type == 0) return nullptr;
  for (int32_t i = 0; i < gCurrentNoteTypes->GetCount(); ++i) {
    FCPercussionNoteType* candidate = gCurrentNoteTypes->GetItemAt(i);
    if (candidate->GetID() == type) return candidate;
  }
  // The second pass runs only when no type has the first id, so a match on the first id always
  // wins over a match on the second.
  for (int32_t i = 0; i < gCurrentNoteTypes->GetCount(); ++i) {
    FCPercussionNoteType* candidate = gCurrentNoteTypes->GetItemAt(i);
    if (candidate->GetSecondID() == type) return candidate;
  }
  return nullptr;
}
