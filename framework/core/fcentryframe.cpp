#include "fcentryframe.h"

namespace {

void NormalizeEntry(uint8_t* entry) {
  using namespace tgf;
  const int32_t count = NoteCount(entry);
  int16_t highest = 0;
  for (int32_t j = 0; j < count; ++j) {
    const int16_t id = GetSigned(NoteAt(entry, j), kNoteID);
    if (id > highest) highest = id;
  }
  // A note whose id is missing or shared with any other note takes a fresh one, so that of
  // several notes with one id only the last keeps it.
  for (int32_t j = 0; j < count; ++j) {
    uint8_t* note = NoteAt(entry, j);
    const int16_t id = GetSigned(note, kNoteID);
    bool shared = false;
    for (int32_t k = 0; k < count && !shared; ++k) shared = k != j && GetSigned(NoteAt(entry, k), kNoteID) == id;
    if (id == 0 || shared) SetSigned(note, kNoteID, ++highest);
  }
  for (int32_t j = 0; j < count; ++j) {
    uint8_t* note = NoteAt(entry, j);
    const uint32_t copy = (static_cast<uint32_t>(GetSigned(note, kNoteID)) << kIDCopyShift) & kIDCopyMask;
    SetRecordLong(note, kNoteFlags, (GetRecordLong(note, kNoteFlags) & ~kIDCopyMask) | copy);
  }
  std::memset(NoteAt(entry, count), 0, kNoteSize * (kMaxNotes - count));
  SetSigned(entry, kNoteCount, static_cast<int16_t>(count));
  if (count == 0) {
    SetSigned(entry, kNoteCount, 1);
    SetRecordLong(NoteAt(entry, 0), kNoteFlags, kNoteCreated);
    SetRecordLong(entry, kEntryFlags, GetRecordLong(entry, kEntryFlags) | kPlaceholderNote);
  }
}

}  // namespace

void NormalizeTGF(void* frame) {
  if (!frame) return;
  const int32_t count = tgf::EntryCount(frame);
  for (int32_t i = 0; i < count; ++i) NormalizeEntry(tgf::EntryAt(frame, i));
}
