#include "fcnote.h"

#include <cstring>

#include "fcnoteentry.h"

void FCNote::SetTieStart(bool on) {
  const uint32_t flags = GetNoteFlags();
  SetNoteFlags(on ? flags | tgf::kTieStart : flags & ~tgf::kTieStart);
}

FCNotePitch::FCNotePitch(const uint8_t* record) : FCNote(0, mCopy, nullptr) {
  std::memcpy(mCopy, record, tgf::kNoteSize);
}

FCNotePitch* FCNotePitches::GetItemAt(int32_t index) const {
  return static_cast<FCNotePitch*>(__FCCollection::GetItemAt(index));
}
