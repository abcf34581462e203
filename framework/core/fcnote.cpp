#include "fcnote.h"

#include <cstring>

#include "fccell.h"
#include "fckeysignature.h"
#include "fcnoteentry.h"
#include "fcstaff.h"
#include "hostbinding.h"

namespace {

// Staff flag: the staff's notes take MIDI keys without the key signature.
constexpr uint16_t kMidiWithoutKey = 0x0001;

}  // namespace

int16_t FCNote::CalcMIDIKey() {
  if (!mEntry) return 0;
  FCCurrentStaffSpec spec;
  spec.LoadAt(static_cast<uint16_t>(mEntry->GetStaff()), static_cast<uint16_t>(mEntry->GetMeasure()),
              mEntry->GetMeasurePos());
  uint16_t keyCode = 0;
  if (!(spec.IsLoaded() && (*spec.GetStaffFlagsPtr() & kMidiWithoutKey))) {
    FCCell cell(mEntry->GetMeasure(), mEntry->GetStaff());
    keyCode = cell.GetKeySignature()->GetKeyCode();
  }
  return static_cast<int16_t>(FX_NoteToMidi(mRecord, static_cast<int16_t>(keyCode)));
}

bool FCNote::IsIdenticalPitch(FCNote* other) {
  if (!other) return false;
  if (mEntry && other->mEntry) {
    FCCell mine(mEntry->GetMeasure(), mEntry->GetStaff());
    FCCell theirs(other->mEntry->GetMeasure(), other->mEntry->GetStaff());
    if (!mine.GetKeySignature()->IsIdentical(theirs.GetKeySignature())) return CalcMIDIKey() == other->CalcMIDIKey();
  }
  return GetDisplacement() == other->GetDisplacement() && GetRaiseLower() == other->GetRaiseLower();
}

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
