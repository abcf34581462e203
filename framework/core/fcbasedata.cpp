/*
 * Implements the record plumbing shared by the data classes: a buffer pointer with an ownership
 * bit, a fixed-size key, and calls into the host's EData functions under a tag and version the
 * subclass supplies. Subclasses build the key from an item number, item and incident, entry and
 * incident, staff and measure with an incident, or a preferences number. They inherit loops that
 * walk incidents upward and stop when a step does not move forward. Load brackets one load so a
 * size asked during it is cached, and the ownership bit decides whether SetDataPointer and the
 * destructor free the old buffer.
 */
#include "fcbasedata.h"

#include <cstring>

#include "fcbytes.h"
#include "fccell.h"
#include "fcnoteentry.h"
#include "fcstring.h"
#include "hostbinding.h"
#include "preftranslation.h"

__FCBaseData::~__FCBaseData() {
  // Only a buffer taken with owned true is freed; inline records handed over unowned stay with
  // their object.
  if (mOwnsData) delete[] static_cast<uint8_t*>(mData);
}

void __FCBaseData::SetDataPointer(void* data, bool owned) {
  // Passing the current pointer again keeps it alive, though the new owned flag still replaces the
  // old one.
  if (mOwnsData && data != mData) delete[] static_cast<uint8_t*>(mData);
  mData = data;
  mOwnsData = owned;
}

void __FCBaseData::CopyDataFrom(__FCBaseData* other) {
  // Copies into a fresh owned heap buffer of the other's loaded size. An empty or bufferless
  // source leaves this object unchanged.
  if (!other || other->mLoadedSize == 0 || !other->mData) return;
  auto* buffer = new uint8_t[other->mLoadedSize];
  std::memcpy(buffer, other->mData, other->mLoadedSize);
  SetDataPointer(buffer, true);
  mLoadedSize = other->mLoadedSize;
}

void __FCBaseData::CopyRecordInto(void* area, uint32_t size, __FCBaseData* other) {
  if (!other) return;
  const void* source = other->GetDataPtr();
  // The copy is skipped when both sides are the same memory. The size is the caller's, not the
  // other object's loaded size.
  if (source != area) std::memcpy(area, source, size);
  SetDataPointer(area, false);
  mLoadedSize = size;
}

uint8_t* __FCBaseData::NewRecordBuffer(uint32_t size) {
  // A zero size still gets a one-byte zeroed buffer, so the pointer handed to SetDataPointer is
  // never null.
  auto* buffer = new uint8_t[size ? size : 1]();
  SetDataPointer(buffer, true);
  return buffer;
}

void __FCBaseData::FreeRecordBuffer() {
  SetDataPointer(nullptr, false);
  mLoadedSize = 0;
}

uint32_t __FCBaseData::AskRecordSize() {
  // Inside a Load the first answer is reused. Outside one, mSizeAsked is set false, so every call
  // asks the host again.
  if (mLoading && mSizeAsked) return mAskedSize;
  uint32_t size = 0;
  // A zero return from the host means no such record, so 0 is reported whatever size the host
  // wrote.
  if (FX_LoadEData(GetEDataTag(), mKey, nullptr, &size, GetEDataVersion()) == 0) size = 0;
  mSizeAsked = mLoading;
  mAskedSize = size;
  return size;
}

bool __FCBaseData::Load() {
  // Nothing the host holds changes within one load: a size asked for the buffer stands for it.
  mLoading = true;
  // Clearing the flag makes a size cached during an earlier load count for nothing.
  mSizeAsked = false;
  const bool loaded = LoadKeyedRecord();
  mLoading = false;
  return loaded;
}

bool __FCBaseData::LoadKeyedRecord() {
  // A dynamically sized record is dropped and FreeDynamicData is called before each load, so the
  // GetDataPtr below supplies the buffer anew.
  if (mData && IsDynamicSize()) {
    SetDataPointer(nullptr, false);
    FreeDynamicData();
    mLoadedSize = 0;
  }
  // A class with a fixed size falls back to its inline record here.
  if (!mData) mData = GetDataPtr();
  const uint32_t capacity = GetDataSize();
  uint32_t size = capacity;
  // Without a buffer the host would only report the size.
  if (!mData || FX_LoadEData(GetEDataTag(), mKey, mData, &size, GetEDataVersion()) == 0) {
    mLoadedSize = 0;
    return false;
  }
  // A host may report the record's whole size; only the buffer's bytes were filled.
  mLoadedSize = size < capacity ? size : capacity;
  // Clone copies this document id to the copy along with the key.
  mDocumentID = static_cast<int16_t>(FX_GetCurrentEnigmaDocument());
  return true;
}

bool __FCBaseData::Save() {
  // GetLoadedSize is virtual, so the byte count written may differ from mLoadedSize in classes
  // that override it.
  if (mLoadedSize == 0) return false;
  return FX_SaveEData(GetEDataTag(), mKey, mData, static_cast<uint32_t>(GetLoadedSize()), GetEDataVersion()) != 0;
}

// Only an object that holds loaded data is reloaded, with the key it has now.
bool __FCBaseData::Reload() { return mLoadedSize != 0 && Load(); }

__FCBaseData::KeptRecord __FCBaseData::KeepLoadedRecord() {
  // Returns its own copy of the loaded bytes, or an empty value when nothing is loaded, for
  // LoadKeptRecord to put back.
  if (mLoadedSize == 0 || !mData) return std::nullopt;
  const auto* record = static_cast<const uint8_t*>(mData);
  return KeptRecord(std::in_place, record, record + mLoadedSize);
}

bool __FCBaseData::LoadKeptRecord(const KeptRecord& kept) {
  if (!mData) mData = GetDataPtr();
  if (!kept || !mData) {
    mLoadedSize = 0;
    return false;
  }
  // All kept bytes are copied without a check against GetDataSize, so the kept record has to come
  // from a buffer at least as large as this one.
  std::memcpy(mData, kept->data(), kept->size());
  mLoadedSize = kept->size();
  return true;
}

bool __FCBaseData::DeleteData() { return FX_DeleteEData(GetEDataTag(), mKey, GetEDataVersion()) != 0; }

bool __FCBaseData::StepToNextKey() {
  uint8_t before[kKeySize];
  // The key is saved so a host that answers success without moving is treated as the end.
  std::memcpy(before, mKey, kKeySize);
  if (FX_NextEData(GetEDataTag(), mKey, nullptr, nullptr, GetEDataVersion()) == 0) return false;
  return std::memcmp(before, mKey, kKeySize) != 0;
}

bool __FCBaseData::LoadNext() {
  // A fixed-size class loads into its inline record.
  if (!mData && !IsDynamicSize()) mData = GetDataPtr();
  // A record whose size is not known before its key is asked for has to be loaded apart.
  if (IsDynamicSize() || !mData) return StepToNextKey() && Load();
  // The host fills the buffer it is given with the record it moves to: one call per step.
  uint8_t before[kKeySize];
  std::memcpy(before, mKey, kKeySize);
  const uint32_t capacity = GetDataSize();
  uint32_t size = capacity;
  if (FX_NextEData(GetEDataTag(), mKey, mData, &size, GetEDataVersion()) == 0) return false;
  // An unchanged key means the host did not advance, which ends the walk instead of returning the
  // same record again.
  if (std::memcmp(before, mKey, kKeySize) == 0) return false;
  mLoadedSize = size < capacity ? size : capacity;
  mDocumentID = static_cast<int16_t>(FX_GetCurrentEnigmaDocument());
  return true;
}

__FCBaseData* __FCBaseData::Clone() {
  // NewInstance gives a fresh object of the same class. Key, custom tag and document id are
  // copied, then the class's own CopyDataFrom decides where the record bytes go.
  __FCBaseData* copy = NewInstance();
  if (!copy) return nullptr;
  std::memcpy(copy->mKey, mKey, kKeySize);
  copy->mCustomTag = mCustomTag;
  copy->mDocumentID = mDocumentID;
  copy->CopyDataFrom(this);
  return copy;
}

bool __FCBaseData::GetRecordText(uint64_t offset, bool utf16, FCString* out) const {
  if (!out || !mData || mLoadedSize == 0) return false;
  const auto* bytes = static_cast<const uint8_t*>(mData);
  out->SetCStr("");
  if (utf16) {
    // UTF-16 units are read two bytes at a time up to a zero unit or the end of the loaded data.
    // For example, offset 4 with 9 loaded bytes reads the units at 4 and 6, then stops because 8 +
    // 2 exceeds 9.
    for (uint64_t i = offset; i + 2 <= mLoadedSize; i += 2) {
      const char16_t unit = GetRecordWord(bytes, i);
      if (!unit) break;
      out->AppendCharacter(unit);
    }
  } else {
    // Each byte is appended as one character until a zero byte or the end of the loaded data.
    for (uint64_t i = offset; i < mLoadedSize && bytes[i]; ++i) out->AppendCharacter(bytes[i]);
  }
  return true;
}

bool __FCBaseData::FindNextIncident(const uint8_t* key, size_t incidentOffset, int16_t* incident) {
  uint8_t next[kKeySize];
  std::memcpy(next, key, kKeySize);
  // The search runs on a copy of the key, so the caller's key is untouched. The bytes before the
  // incident must match, so a record of another item or entry ends the search.
  if (FX_NextEData(GetEDataTag(), next, nullptr, nullptr, GetEDataVersion()) == 0) return false;
  if (std::memcmp(next, key, incidentOffset) != 0) return false;
  // Only a later incident is progress; anything else would walk in a circle.
  const auto found = static_cast<int16_t>(GetRecordWord(next, incidentOffset));
  // For example, a key at incident 3 with the next record at incident 5 yields 5, while a next
  // record at 3 or lower fails.
  if (found <= static_cast<int16_t>(GetRecordWord(key, incidentOffset))) return false;
  *incident = found;
  return true;
}

bool __FCBaseData::LoadIncidentFrom(size_t incidentOffset, int16_t incident) {
  // The exact incident is tried first; if it is missing, the next existing incident with the same
  // key prefix is loaded instead.
  SetRecordWord(mKey, incidentOffset, static_cast<uint16_t>(incident));
  if (Load()) return true;
  if (!FindNextIncident(mKey, incidentOffset, &incident)) return false;
  SetRecordWord(mKey, incidentOffset, static_cast<uint16_t>(incident));
  return Load();
}

// Reloads the same item number with the second key word reset to 0.
bool __FCNoInciOther::Reload() { return IsLoaded() && LoadItem(GetItemNo()); }

void __FCNoInciOther::SetItemKey(uint16_t item, uint16_t second) {
  SetRecordWord(GetKey(), 0, item);
  SetRecordWord(GetKey(), 2, second);
}

bool __FCNoInciOther::LoadFirst() {
  if (LoadItem(1)) return true;
  // When item 1 is missing, the walk starts from key 0/0, so the first record the host holds after
  // that key loads.
  SetItemKey(0, 0);
  return LoadNext();
}

bool __FCNoInciOther::LoadItem(uint16_t item) {
  SetItemKey(item, 0);
  return Load();
}

bool __FCNoInciOther::SaveAs(uint16_t item) {
  SetItemKey(item, 0);
  return Save();
}

bool __FCNoInciOther::SaveNew() {
  if (!IsLoaded()) return false;
  SetItemKey(0xFFFF, 0xFFFF);
  return FX_CreateEData(GetEDataTag(), GetKey(), GetDataPointer(), static_cast<uint32_t>(GetLoadedSize()),
                        GetEDataVersion()) != 0;
}

uint16_t __FCNoInciOther::GetItemNo() const { return GetRecordWord(GetKey(), 0); }

bool __FCInciOther::Reload() { return IsLoaded() && LoadItemInci(GetItemNo(), GetIncident()); }

bool __FCInciOther::LoadItemInci(uint16_t item, int16_t incident) {
  SetRecordWord(GetKey(), 0, item);
  SetRecordWord(GetKey(), kIncidentOffset, static_cast<uint16_t>(incident));
  return Load();
}

bool __FCInciOther::SaveNewInci(uint16_t item) {
  if (!IsLoaded()) return false;
  SetRecordWord(GetKey(), 0, item);
  SetRecordWord(GetKey(), kIncidentOffset, 0xFFFF);
  return FX_CreateEData(GetEDataTag(), GetKey(), GetDataPointer(), static_cast<uint32_t>(GetLoadedSize()),
                        GetEDataVersion()) != 0;
}

bool __FCInciOther::LoadItemInciFrom(uint16_t item, int16_t incident) {
  if (LoadItemInci(item, incident)) return true;
  return FindNextIncident(GetKey(), kIncidentOffset, &incident) && LoadItemInci(item, incident);
}

bool __FCInciOther::LoadItemInciFromUpTo(uint16_t item, int16_t incident, uint16_t lastItem) {
  // The counter is 32 bits wide, so a lastItem of 0xFFFF still ends the loop instead of wrapping
  // the counter back to 0.
  for (uint32_t at = item; at <= lastItem;) {
    if (LoadItemInci(static_cast<uint16_t>(at), incident)) return true;
    uint8_t next[kKeySize];
    std::memcpy(next, GetKey(), kKeySize);
    if (FX_NextEData(GetEDataTag(), next, nullptr, nullptr, GetEDataVersion()) == 0) return false;
    const uint16_t nextItem = GetRecordWord(next, 0);
    const auto nextIncident = static_cast<int16_t>(GetRecordWord(next, kIncidentOffset));
    if (nextItem == at && nextIncident > incident) {
      // A gap in the item's incidents: the one after it, and that item ends when it does not load.
      if (LoadItemInci(static_cast<uint16_t>(at), nextIncident)) return true;
      ++at;
      incident = 0;
    } else if (nextItem > at) {
      // Nothing before the next record: its item is the next with records (from incident 0 on).
      at = nextItem;
      incident = nextIncident > 0 ? nextIncident : 0;
    } else {
      // A host that does not move on: the item ends here.
      ++at;
      incident = 0;
    }
  }
  return false;
}

bool __FCInciOther::LoadNextInci() {
  const auto incident = static_cast<uint16_t>(GetIncident());
  // Stops at kLastIncident so incident + 1 cannot pass the largest value the key holds.
  return incident < kLastIncident && LoadItemInciFrom(GetItemNo(), static_cast<int16_t>(incident + 1));
}

uint16_t __FCInciOther::GetItemNo() const { return GetRecordWord(GetKey(), 0); }
int16_t __FCInciOther::GetIncident() const { return static_cast<int16_t>(GetRecordWord(GetKey(), kIncidentOffset)); }

bool __FCEntryDetail::Reload() { return IsLoaded() && LoadEntryInci(GetEntryNumber(), GetIncident()); }

bool __FCEntryDetail::LoadFirst() { return mEntry && LoadEntryInciFrom(mEntry->GetEntryNumber(), 0); }

bool __FCEntryDetail::LoadNext() {
  // An object already at the last incident has no incident after it.
  if (static_cast<uint16_t>(GetIncident()) >= kLastIncident) return false;
  uint8_t key[kKeySize];
  // The key is saved because a failed search leaves the probed key behind; restoring it keeps the
  // object on the record it had.
  std::memcpy(key, GetKey(), kKeySize);
  if (LoadEntryInciFrom(GetEntryNumber(), static_cast<int16_t>(GetIncident() + 1))) return true;
  std::memcpy(GetKey(), key, kKeySize);
  return false;
}

bool __FCEntryDetail::LoadEntryInciFrom(uint32_t entry, int16_t incident) {
  if (LoadEntryInci(entry, incident)) return true;
  return FindNextIncident(GetKey(), kIncidentOffset, &incident) && LoadEntryInci(entry, incident);
}

bool __FCEntryDetail::LoadEntryInci(uint32_t entry, int16_t incident) {
  SetRecordLong(GetKey(), 0, entry);
  SetRecordWord(GetKey(), kIncidentOffset, static_cast<uint16_t>(incident));
  return Load();
}

void __FCEntryDetail::SetNoteEntry(FCNoteEntry* entry) {
  mEntry = entry;
  // Only the entry number goes into the key; the incident is left as it was.
  SetRecordLong(GetKey(), 0, entry ? entry->GetEntryNumber() : 0);
}

bool __FCEntryDetail::SaveNew() {
  if (!mEntry) return false;
  uint8_t key[kKeySize];
  std::memcpy(key, GetKey(), kKeySize);
  // The create uses a copy of the key with incident 0xFFFF, so a failed create leaves this
  // object's key unchanged.
  SetRecordWord(key, kIncidentOffset, 0xFFFF);
  const uint64_t size = GetLoadedSize();
  // A record filled without a load has no data pointer yet.
  if (!GetDataPointer()) SetDataPointer(GetDataPtr(), false);
  if (FX_CreateEData(GetEDataTag(), key, GetDataPointer(), static_cast<uint32_t>(size), GetEDataVersion()) == 0) {
    return false;
  }
  // If the incident still reads -1 after the create, the entry's last incident found by
  // FindLastInci is taken as the new record's.
  if (static_cast<int16_t>(GetRecordWord(key, kIncidentOffset)) == -1) {
    const int16_t last = FindLastInci();
    if (last == -1) return false;
    SetRecordWord(key, kIncidentOffset, static_cast<uint16_t>(last));
  }
  std::memcpy(GetKey(), key, kKeySize);
  SetLoadedSize(size);
  SetEntryFlag(mEntry, true);
  return true;
}

int16_t __FCEntryDetail::FindLastInci() {
  if (!mEntry) return -1;
  // The walk runs on a clone, so this object's key and data stay as they are.
  auto* probe = static_cast<__FCEntryDetail*>(Clone());
  if (!probe) return -1;
  probe->SetNoteEntry(mEntry);
  int16_t last = -1;
  if (probe->LoadFirst()) {
    const uint32_t entry = mEntry->GetEntryNumber();
    // Each step must reach a later incident of the entry, up to the last one a key can name.
    do {
      // The loop ends at the last incident a key can name, at another entry, at a step that does
      // not go upward, or at a load failure. For example, incidents 0, 1 and 2 give 2.
      last = probe->GetIncident();
    } while (static_cast<uint16_t>(last) < kLastIncident && probe->StepToNextKey() &&
             probe->GetEntryNumber() == entry && static_cast<uint16_t>(probe->GetIncident()) > static_cast<uint16_t>(last) &&
             probe->Load());
  }
  delete probe;
  return last;
}

void __FCEntryDetail::ChangeEntryFlags(FCNoteEntry* entry, uint32_t bits, bool on) {
  if (!entry) return;
  const uint32_t flags = entry->GetEntryFlags();
  entry->SetEntryFlags(on ? flags | bits : flags & ~bits);
}

void __FCEntryDetail::ChangeEntryFlags2(FCNoteEntry* entry, uint16_t bits, bool on) {
  if (!entry) return;
  const uint16_t flags = entry->GetEntryFlags2();
  // The cast trims the promoted ~bits to 16 bits before masking.
  entry->SetEntryFlags2(on ? flags | bits : flags & static_cast<uint16_t>(~bits));
}

uint32_t __FCEntryDetail::GetEntryNumber() const { return GetRecordLong(GetKey(), 0); }
int16_t __FCEntryDetail::GetIncident() const { return static_cast<int16_t>(GetRecordWord(GetKey(), kIncidentOffset)); }

void __FCCellDetail::SetCellKey(int16_t incident) {
  // Key layout: staff word at 0, measure word at 2, incident at kIncidentOffset.
  SetRecordWord(GetKey(), 0, static_cast<uint16_t>(mCell->GetStaff()));
  SetRecordWord(GetKey(), 2, static_cast<uint16_t>(mCell->GetMeasure()));
  SetRecordWord(GetKey(), kIncidentOffset, static_cast<uint16_t>(incident));
}

bool __FCCellDetail::LoadFirst() {
  if (!mCell) return false;
  SetCellKey(0);
  // A missing incident 0 falls through to the next existing incident of the same cell.
  return LoadIncidentFrom(kIncidentOffset, 0);
}

bool __FCCellDetail::LoadNext() {
  if (static_cast<uint16_t>(GetIncident()) >= kLastIncident) return false;
  uint8_t key[kKeySize];
  std::memcpy(key, GetKey(), kKeySize);
  if (LoadIncidentFrom(kIncidentOffset, static_cast<int16_t>(GetIncident() + 1))) return true;
  std::memcpy(GetKey(), key, kKeySize);
  return false;
}

bool __FCCellDetail::SaveNew() {
  if (!mCell || !IsLoaded()) return false;
  // Incident -1 is written as 0xFFFF next to the cell's staff and measure before the host creates
  // the record.
  SetCellKey(-1);
  if (FX_CreateEData(GetEDataTag(), GetKey(), GetDataPointer(), static_cast<uint32_t>(GetLoadedSize()),
                     GetEDataVersion()) == 0) {
    return false;
  }
  // When MarkMeasure returns false, the new record is deleted again and the save reports failure.
  if (MarkMeasure()) return true;
  DeleteData();
  return false;
}

uint16_t __FCCellDetail::GetStaff() const { return GetRecordWord(GetKey(), 0); }
uint16_t __FCCellDetail::GetMeasure() const { return GetRecordWord(GetKey(), 2); }
int16_t __FCCellDetail::GetIncident() const { return static_cast<int16_t>(GetRecordWord(GetKey(), kIncidentOffset)); }

bool __FCNoInciCellDetail::LoadFirst() {
  if (!GetCell()) return false;
  SetCellKey(0);
  // There is no incident search here: only incident 0 of the cell is tried.
  return Load();
}

uint16_t __FCPrefsBase::GetPrefsNumber() const { return GetRecordWord(GetKey(), 0); }

bool __FCPrefsBase::Reload() { return IsLoaded() && LoadPrefs(GetPrefsNumber()); }

bool __FCPrefsBase::LoadPrefs(uint16_t number) {
  SetRecordWord(GetKey(), 0, number);
  // Preferences with a translation table are gathered into the buffer; those without one fall back
  // to a keyed Load.
  const PrefTable* table = FindPrefClassTable(GetEDataTag(), number);
  if (!table) return Load();
  if (!GetDataPointer()) SetDataPointer(GetDataPtr(), false);
  uint32_t size = GetDataSize();
  // Without a buffer the gather would only report the size.
  if (!GetDataPointer() || !GatherPrefs(*table, GetDataPointer(), &size)) {
    SetLoadedSize(0);
    return false;
  }
  // The loaded size is the size GatherPrefs reported through its size argument.
  SetLoadedSize(size);
  return true;
}

bool __FCPrefsBase::Save() {
  if (!IsLoaded()) return false;
  const PrefTable* table = FindPrefClassTable(GetEDataTag(), GetPrefsNumber());
  if (!table) return __FCBaseData::Save();
  // With a table, the loaded bytes are written back through ScatterPrefs instead of as one record.
  return ScatterPrefs(*table, GetDataPointer(), static_cast<uint32_t>(GetLoadedSize()));
}
