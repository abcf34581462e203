/*
 * Builds the entry record modifiers and the beam modifier. The beam modifier takes its default
 * from the document preferences and numbers a copied beam by its duration. It fills the save-time
 * words before each save, restores its record after a failed load, and tags itself by the stem
 * direction of the entry it is bound to.
 */
#include "fcbeamstemmods.h"

#include <cstring>

#include "fcbytes.h"
#include "fcnoteentry.h"
#include "fcprefs.h"

namespace {

// Positions within the 20-byte beam record, as passed to the record word accessors.
constexpr size_t kBeamDuration = 8;
constexpr size_t kBeamDefault = 10;
constexpr size_t kBeamMarker = 12;
// The word of the miscellaneous document preferences that new beam modifiers take.
constexpr size_t kMiscBeamDefault = 16;
// The duration of the first secondary beam's notes; each further beam halves it.
constexpr int32_t kFirstBeamDuration = 512;

}  // namespace

__FCEntryRecordMod::__FCEntryRecordMod(uint32_t tag, uint32_t entryFlag, bool countsAsLoaded)
    : mTag(tag), mEntryFlag(entryFlag) {
  // With countsAsLoaded set, a new record can be saved without being loaded first.
  SetDataPointer(mRecord, false);
  if (countsAsLoaded) SetLoadedSize(kSize);
}

void __FCEntryRecordMod::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}

FCBeamMod::FCBeamMod(bool secondary) : mSecondary(secondary) {
  SetRecordWord(mRecord, kBeamDefault, 2);
  // Only a primary record is marked here; a secondary record gets the same marker in
  // FixRecordForSave.
  if (!secondary) SetRecordWord(mRecord, kBeamMarker, 0xFFFF);
  SetDataPointer(mRecord, false);
  SetLoadedSize(kSize);
  SetCustomTag(secondary ? kSecondaryDownTag : kPrimaryDownTag);
  LoadDocumentDefaults();
}

void FCBeamMod::LoadDocumentDefaults() {
  FCMiscDocPrefs prefs;
  const bool loaded = prefs.LoadPrefs(1);
  // Preference number 1 supplies the default. When it fails to load, the word becomes 0, replacing
  // the 2 set in the constructor.
  SetRecordWord(mRecord, kBeamDefault,
                loaded ? GetRecordWord(prefs.GetDataPtr(), kMiscBeamDefault) : 0);
}

int16_t FCBeamMod::GetBeamDuration() const { return static_cast<int16_t>(GetRecordWord(mRecord, kBeamDuration)); }
void FCBeamMod::SetBeamDuration(int16_t duration) { SetRecordWord(mRecord, kBeamDuration, static_cast<uint16_t>(duration)); }

void FCBeamMod::CopyDataFrom(__FCBaseData* other) {
  if (!other || other->ClassID() != ClassID()) return;
  auto* beam = static_cast<FCBeamMod*>(other);
  CopyRecordInto(mRecord, kSize, other);
  mSecondary = beam->mSecondary;
  mStemUp = beam->mStemUp;
  // A primary beam counts as duration 512 and so numbers 1. A secondary duration of 256 matches d
  // on the second pass, giving 2. A duration of 384, or any above 512, leaves 0.
  const int32_t duration = mSecondary ? GetRecordWord(mRecord, kBeamDuration) : kFirstBeamDuration;
  mBeamNumber = 0;
  if (duration == 0 || duration > kFirstBeamDuration) return;
  for (int32_t d = kFirstBeamDuration, number = 1; d > 0; d /= 2, ++number) {
    if (d == duration) {
      mBeamNumber = static_cast<int16_t>(number);
      return;
    }
  }
}

void FCBeamMod::FixRecordForSave() {
  if (!mSecondary) {
    SetRecordWord(mRecord, kBeamDuration, 0);
    return;
  }
  SetRecordWord(mRecord, kBeamMarker, 0xFFFF);
  // A secondary record without a duration takes one from its beam number: number 3 gives 512 >> 2
  // = 128. Only numbers 2 to 15 are used.
  if (GetRecordWord(mRecord, kBeamDuration) == 0 && mBeamNumber > 1 && mBeamNumber < 16) {
    SetRecordWord(mRecord, kBeamDuration, static_cast<uint16_t>(kFirstBeamDuration >> (mBeamNumber - 1)));
  }
}

bool FCBeamMod::Save() {
  FixRecordForSave();
  return __FCEntryDetail::Save();
}

bool FCBeamMod::SaveNew() {
  FixRecordForSave();
  return __FCEntryDetail::SaveNew();
}

bool FCBeamMod::LoadEntryInci(uint32_t entry, int16_t incident) {
  uint8_t previous[kSize];
  std::memcpy(previous, mRecord, kSize);
  // The loaded state is kept with the bytes so that a failed load leaves the modifier as it was.
  const uint64_t loaded = IsLoaded() ? kSize : 0;
  if (__FCEntryDetail::LoadEntryInci(entry, incident)) return true;
  std::memcpy(mRecord, previous, kSize);
  SetLoadedSize(loaded);
  return false;
}

void FCBeamMod::SetNoteEntry(FCNoteEntry* entry) {
  __FCEntryDetail::SetNoteEntry(entry);
  // Without an entry, the stem counts as down.
  mStemUp = entry && entry->CalcStemUp();
  if (mSecondary) {
    SetCustomTag(mStemUp ? kSecondaryUpTag : kSecondaryDownTag);
  } else {
    SetCustomTag(mStemUp ? kPrimaryUpTag : kPrimaryDownTag);
  }
}
