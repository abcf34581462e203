// Percussion note types: the list the host keeps in its note-type text file, and the list in
// force that FindPercussionNoteType searches.
#ifndef QV_FCPERCUSSIONNOTETYPE_H
#define QV_FCPERCUSSIONNOTETYPE_H

#include <cstdint>

#include "fccollection.h"
#include "fcstring.h"

class FCPercussionNoteType : public __FCBase {
 public:
  static constexpr int kValueCount = 4;

  int32_t GetID() const { return mID; }
  void SetID(int32_t id) { mID = id; }
  // Matched when no type has the first id.
  int32_t GetSecondID() const { return mSecondID; }
  void SetSecondID(int32_t id) { mSecondID = id; }
  // May hold the placeholders "%d" (the copy number) and "%g".
  const FCString* GetName() const { return &mName; }
  void SetName(const FCString* name) { mName.SetString(name); }
  // The host's further columns, kept as read (index 0 to 3).
  int32_t GetValue(int index) const;
  void SetValue(int index, int32_t value);
  bool GetFlag() const { return mFlag; }
  void SetFlag(bool flag) { mFlag = flag; }

  // The name shown for copy n (1 for the first): "%g" removed; "%d" replaced by " (n)" for a
  // later copy and removed for the first; without "%d", a later copy gets " n" appended.
  void GetDisplayName(FCString* out, int n) const;

 private:
  int32_t mID = 0;
  int32_t mSecondID = 0;
  FCString mName;
  int32_t mValues[kValueCount] = {0, -1, 0, 1};
  bool mFlag = false;
};

class FCPercussionNoteTypes : public __FCCollection {
 public:
  FCPercussionNoteTypes() = default;
  // A list deleted while it is the current one stops being current.
  ~FCPercussionNoteTypes() override;

  FCPercussionNoteType* GetItemAt(int32_t index) const {
    return static_cast<FCPercussionNoteType*>(__FCCollection::GetItemAt(index));
  }

  // Reads the host's note-type file (path kind 14) into the list; the number of types read.
  // The list is empty and not loaded when the file cannot be had or its format mark is wrong.
  int32_t LoadFromFile();
  // Whether the last LoadFromFile read and accepted the file.
  bool IsLoaded() const { return mLoaded; }

  // Appends the type the note-type line gives; false (nothing added) for a line that gives
  // none. The line is trimmed already and is no comment or group line.
  bool AddFromLine(const FCString* line);
  // True for the two format marks the host writes in the file's first line.
  static bool IsFormatMark(const FCString* line);

 private:
  // Reads the lines of a file whose format mark is checked; the count.
  int32_t ReadLines(FCStrings* lines);

  bool mLoaded = false;
};

// The list FindPercussionNoteType searches (not owned; null for none).
void SetCurrentPercussionNoteTypes(FCPercussionNoteTypes* types);
// In the current list, the first type whose id is the low 12 bits of id, else the first whose
// second id is; null when neither, for a type of 0 (none), or when no list is set.
FCPercussionNoteType* FindPercussionNoteType(uint16_t id);

#endif
