/*
 * Loads a staff's percussion record and the percussion layout it names. CreateForStaff builds the
 * record's tag from the staff's tag letters and loads the record under the staff's percussion
 * item. CreateLayoutNotes loads every layout note under the record's layout id, and
 * FCPercussionLayoutNotesLookup keeps one loaded list per layout id. Layout notes choose their
 * record buffer, size and tag from the host version, and the note type and staff position are read
 * from the same offsets in either layout.
 */
#include "fcpercussionstaff.h"

#include <memory>

#include "fcbytes.h"
#include "fcstaff.h"
#include "hostbinding.h"

namespace {

// From host version 0x11000000 the layout notes use the 20-byte record; below it they use the
// 12-byte one.
bool IsNewPercussionLayout() { return gHostVersion >= 0x11000000; }

}  // namespace

FCPercussionStaff::FCPercussionStaff() { SetDataPointer(mRecord, false); }

void FCPercussionStaff::CopyDataFrom(__FCBaseData* other) {
  // Only a record of the same class is copied; any other source leaves this one unchanged.
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}

uint16_t FCPercussionStaff::GetLayoutID() const { return GetRecordWord(mRecord, 0); }
void FCPercussionStaff::SetLayoutID(uint16_t layout) { SetRecordWord(mRecord, 0, layout); }

FCPercussionStaff* FCPercussionStaff::CreateForStaff(FCStaff* staff) {
  if (!staff || !staff->IsLoaded()) return nullptr;
  const uint16_t item = staff->GetPercussionRecordID();
  const uint16_t tagLetters = staff->GetPercussionTagLetters();
  if (item == 0 || tagLetters == 0) return nullptr;
  auto percussion = std::make_unique<FCPercussionStaff>();
  // The high two bytes are those of the default tag 0x6F744453; the low two are the staff's tag
  // letters.
  percussion->SetCustomTag(0x6F740000u | tagLetters);
  // If the load fails, the unique_ptr deletes the record and the caller gets null.
  if (!percussion->LoadItem(item)) return nullptr;
  return percussion.release();
}

FCPercussionLayoutNotes* FCPercussionStaff::CreateLayoutNotes() {
  if (GetLayoutID() == 0) return nullptr;
  auto* notes = new FCPercussionLayoutNotes;
  notes->LoadAllForItem(GetLayoutID());
  return notes;
}

// Both buffers exist in every note, but the host version decides which one all reads, writes and
// copies use.
void* FCPercussionLayoutNote::GetDataPtr() { return IsNewPercussionLayout() ? mRecord : mOldRecord; }

uint32_t FCPercussionLayoutNote::GetEDataTag() {
  if (GetCustomTag()) return GetCustomTag();
  return IsNewPercussionLayout() ? MakeEDataTag('S', 'O', 'D', 'i') : 0x4F024469;
}

uint32_t FCPercussionLayoutNote::GetDataSize() { return IsNewPercussionLayout() ? kSize : kOldSize; }

void FCPercussionLayoutNote::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(GetDataPtr(), GetDataSize(), other);
}

uint16_t FCPercussionLayoutNote::GetNoteType() { return GetRecordWord(GetDataPtr(), 0); }
void FCPercussionLayoutNote::SetNoteType(uint16_t type) { SetRecordWord(GetDataPtr(), 0, type); }
int16_t FCPercussionLayoutNote::GetStaffPosition() { return static_cast<int16_t>(GetRecordWord(GetDataPtr(), 2)); }
void FCPercussionLayoutNote::SetStaffPosition(int16_t position) {
  SetRecordWord(GetDataPtr(), 2, static_cast<uint16_t>(position));
}

int32_t FCPercussionLayoutNotes::LoadAllForItem(uint16_t layout) {
  // The id is stored before loading, so GetLayoutID is right even when the layout has no notes.
  mLayoutID = layout;
  return __FCCollectionInciOther::LoadAllForItem(layout);
}

FCPercussionLayoutNote* FCPercussionLayoutNotes::FindByNoteType(uint16_t id) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCPercussionLayoutNote* note = GetItemAt(i);
    // A stored 0x2012 matches id 0x012; an id that has copy bits set never matches.
    if ((note->GetNoteType() & kPercussionNoteTypeMask) == id) return note;
  }
  return nullptr;
}

FCPercussionLayoutNotes* FCPercussionLayoutNotesLookup::GetForPercussionStaff(FCPercussionStaff* staff) {
  if (!staff || staff->GetLayoutID() == 0) return nullptr;
  const uint16_t layout = staff->GetLayoutID();
  for (int32_t i = 0; i < GetCount(); ++i) {
    auto* notes = static_cast<FCPercussionLayoutNotes*>(GetItemAt(i));
    if (notes->GetLayoutID() == layout) return notes;
  }
  // The layout id is nonzero here, so CreateLayoutNotes returns a list, and that list is stored
  // even when it is empty.
  FCPercussionLayoutNotes* notes = staff->CreateLayoutNotes();
  Add(notes);
  return notes;
}
