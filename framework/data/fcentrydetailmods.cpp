/*
 * Binds entry details that belong to one note of an entry: each record starts with the note's id,
 * and an entry flag marks entries whose notes may have such records. Finding a note's record scans
 * incidents for a matching id, skipping gaps. Saving either overwrites that incident, or creates a
 * new one and then adopts its key. Notehead, tie and alteration mods are record holders whose
 * defaults are set in their constructors.
 */
#include "fcentrydetailmods.h"

#include <cstring>

#include "fcbytes.h"
#include "fcnote.h"
#include "fcnoteentry.h"
#include "hostbinding.h"

namespace {

// The newer layout of notehead and accidental records starts with this host.
constexpr uint32_t kNoteLayoutHost = 0x11000000;

}  // namespace

// The record counts as loaded at the subclass's full size, ready for SaveNew.
void __FCEntryDetailNoteID::UseRecord(void* record) {
  SetDataPointer(record, false);
  SetLoadedSize(GetDataSize());
}

// A failed load restores the key, the record bytes and the loaded size, so the object is left as
// it was.
bool __FCEntryDetailNoteID::LoadEntryInci(uint32_t entry, int16_t incident) {
  uint8_t key[kKeySize];
  std::memcpy(key, GetKey(), kKeySize);
  uint8_t saved[64];
  const uint32_t size = GetDataSize();
  std::memcpy(saved, GetDataPtr(), size);
  const uint64_t loaded = GetLoadedSize();
  if (__FCEntryDetail::LoadEntryInci(entry, incident)) return true;
  std::memcpy(GetKey(), key, kKeySize);
  std::memcpy(GetDataPtr(), saved, size);
  SetDataPointer(GetDataPtr(), false);
  SetLoadedSize(loaded);
  return false;
}

void __FCEntryDetailNoteID::SetNoteID(uint16_t noteID) { SetRecordWord(GetDataPtr(), 0, noteID); }

uint16_t __FCEntryDetailNoteID::GetNoteID() { return GetRecordWord(GetDataPtr(), 0); }

bool __FCEntryDetailNoteID::MatchesNoteID(const void* record, uint16_t noteID) {
  return record && GetRecordWord(record, 0) == noteID;
}

void __FCEntryDetailNoteID::SetEntryFlagForNote(FCNote* note, bool on) {
  if (note) ChangeEntryFlags(note->GetEntry(), mNoteFlag, on);
}

// False when the note, its entry or the entry's record is missing.
bool __FCEntryDetailNoteID::GetEntryFlagForNote(FCNote* note) {
  FCNoteEntry* entry = note ? note->GetEntry() : nullptr;
  return entry && entry->GetEntryRecord() && (entry->GetEntryFlags() & mNoteFlag) != 0;
}

// Say incidents 0 and 3 exist and the note's record is in 3. Incident 0 loads without a match, 1
// fails and FindNextIncident jumps to 3, which matches. No match by kLastIncident gives kNoInci.
uint16_t __FCEntryDetailNoteID::FindInciForNote(FCNoteEntry* entry, uint16_t noteID) {
  uint8_t key[kKeySize] = {};
  SetRecordLong(key, 0, entry ? entry->GetEntryNumber() : 0);
  uint8_t buffer[64];
  int32_t incident = 0;
  while (incident <= kLastIncident) {
    SetRecordWord(key, kIncidentOffset, static_cast<uint16_t>(incident));
    uint32_t size = GetDataSize();
    std::memset(buffer, 0, sizeof buffer);
    if (FX_LoadEData(GetEDataTag(), key, buffer, &size, GetEDataVersion()) != 0) {
      if (MatchesNoteID(buffer, noteID)) return static_cast<uint16_t>(incident);
      ++incident;
      continue;
    }
    // A host that leaves gaps where incidents were deleted keeps records behind them.
    int16_t next = 0;
    if (!FindNextIncident(key, kIncidentOffset, &next)) break;
    incident = next;
  }
  return kNoInci;
}

bool __FCEntryDetailNoteID::SaveForNote(FCNote* note) {
  FCNoteEntry* entry = note ? note->GetEntry() : nullptr;
  if (!entry) return false;
  const uint16_t noteID = static_cast<uint16_t>(note->GetNoteID());
  uint8_t key[kKeySize] = {};
  SetRecordLong(key, 0, entry->GetEntryNumber());
  uint16_t incident = FindInciForNote(entry, noteID);
  SetNoteID(noteID);
  void* record = GetDataPtr();
  // The current loaded size is what gets written, whether the record is created or saved.
  const uint32_t size = static_cast<uint32_t>(GetLoadedSize());
  if (incident == kNoInci) {
    SetRecordWord(key, kIncidentOffset, 0xFFFF);
    if (FX_CreateEData(GetEDataTag(), key, record, size, GetEDataVersion()) == 0) return false;
    // The host need not write the new incident into the key; then it is looked for.
    incident = GetRecordWord(key, kIncidentOffset);
    if (incident == kNoInci) incident = FindInciForNote(entry, noteID);
  } else {
    SetRecordWord(key, kIncidentOffset, incident);
    if (FX_SaveEData(GetEDataTag(), key, record, size, GetEDataVersion()) == 0) return false;
  }
  // The object adopts the full key and record, and the note's entry gets the flag that LoadForNote
  // checks first.
  SetRecordWord(key, kIncidentOffset, incident);
  std::memcpy(GetKey(), key, kKeySize);
  SetDataPointer(record, false);
  SetLoadedSize(size);
  SetEntryFlagForNote(note, true);
  return true;
}

bool __FCEntryDetailNoteID::LoadForNote(FCNote* note) {
  // Notes whose entry lacks the flag return false at once, without scanning incidents.
  if (!GetEntryFlagForNote(note)) return false;
  FCNoteEntry* entry = note->GetEntry();
  const uint16_t incident = FindInciForNote(entry, static_cast<uint16_t>(note->GetNoteID()));
  return incident != kNoInci && LoadEntryInci(entry->GetEntryNumber(), static_cast<int16_t>(incident));
}

bool __FCEntryDetailNoteID::SaveNew() {
  if (!__FCEntryDetail::SaveNew()) return false;
  FCNoteEntry* entry = GetNoteEntry();
  if (entry->IsNote()) {
    // Every note carries the flag, whether or not it has a record of its own.
    for (int32_t i = 0; i < entry->GetCount(); ++i) SetEntryFlagForNote(entry->GetItemAt(i), true);
  }
  return true;
}

__FCNoteLayoutMod::__FCNoteLayoutMod(uint32_t noteFlag) : __FCEntryDetailNoteID(noteFlag) {
  // Defaults: 100 in the word at byte 2, and 24 at byte 14 on hosts from 0x11000000, or at byte 12
  // before that.
  SetRecordWord(mRecord, 2, 100);
  SetRecordWord(mRecord, gHostVersion >= kNoteLayoutHost ? 14 : 12, 24);
  UseRecord(mRecord);
}

uint32_t __FCNoteLayoutMod::GetEDataVersion() { return gHostVersion >= kNoteLayoutHost ? 0x11000000 : 0x07000000; }

void __FCNoteLayoutMod::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}

void __FCSmallNoteMod::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}

uint16_t FCPercussionNoteMod::GetNoteType() const { return GetRecordWord(mRecord, 2); }
void FCPercussionNoteMod::SetNoteType(uint16_t type) { SetRecordWord(mRecord, 2, type); }

// Defaults: 1023 at byte 6 and the long 0x60066006 at byte 16. Start picks the kind that
// GetEDataTag falls back on.
FCTieMod::FCTieMod(bool start) : __FCEntryDetailNoteID(tgf::kDotTieDetails), mKind(start ? 1 : 0) {
  SetRecordWord(mRecord, 6, 1023);
  SetRecordLong(mRecord, 16, 0x60066006);
  UseRecord(mRecord);
}

FCTieMod* FCTieMod::CreateStartTie() {
  auto* tie = new FCTieMod(true);
  tie->SetCustomTag(kStartTag);
  return tie;
}

FCTieMod* FCTieMod::CreateEndTie() {
  auto* tie = new FCTieMod(false);
  tie->SetCustomTag(kEndTag);
  return tie;
}

// A custom tag wins; CreateStartTie and CreateEndTie set it to the kind's own tag anyway.
uint32_t FCTieMod::GetEDataTag() {
  if (GetCustomTag() != 0) return GetCustomTag();
  return IsStartTie() ? kStartTag : kEndTag;
}

void FCTieMod::CopyDataFrom(__FCBaseData* other) {
  if (!other || other->ClassID() != ClassID()) return;
  CopyRecordInto(mRecord, kSize, other);
  // The kind is copied too, so a copy without a custom tag still picks its source's start or end
  // tag.
  mKind = static_cast<FCTieMod*>(other)->mKind;
}

FCEntryAlterMod::FCEntryAlterMod() {
  // The word at byte 2 starts at 100, and the record counts as loaded at its full size.
  SetRecordWord(mRecord, 2, 100);
  SetDataPointer(mRecord, false);
  SetLoadedSize(kSize);
}

void FCEntryAlterMod::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}
