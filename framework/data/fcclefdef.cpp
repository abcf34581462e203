/*
 * Loads index-keyed global records, and clef definitions in the layout of the running host; clef
 * definitions are cached while any FCClefDefHold lives.
 */
#include "fcclefdef.h"

#include <map>

#include "fcbytes.h"
#include "hostbinding.h"

namespace {

bool IsNewClefLayout() { return gHostVersion >= 0x11000000; }

// Each definition read while an FCClefDefHold is alive, in the layout it was read in; none
// where it did not load.
int gClefDefHolds = 0;
std::map<uint16_t, __FCBaseData::KeptRecord> gHeldClefDefs;

}  // namespace

FCClefDefHold::FCClefDefHold() { ++gClefDefHolds; }

FCClefDefHold::~FCClefDefHold() {
  // The last hold to end drops every kept definition, so a later run reads the host afresh.
  if (--gClefDefHolds == 0) gHeldClefDefs.clear();
}

bool __FCGlobals::LoadIndex(uint16_t index) {
  SetRecordWord(GetKey(), 0, index);
  return Load();
}

bool __FCGlobals::LoadFirst() { return LoadIndex(0); }

// Stops without loading once the index reaches kLastItem.
bool __FCGlobals::LoadNext() { return GetIndex() < kLastItem && LoadIndex(static_cast<uint16_t>(GetIndex() + 1)); }

uint16_t __FCGlobals::GetIndex() const { return GetRecordWord(GetKey(), 0); }

void* FCClefDef::GetDataPtr() { return IsNewClefLayout() ? mRecord : mOldRecord; }

uint32_t FCClefDef::GetEDataVersion() { return IsNewClefLayout() ? 0x11000000 : 0x0F000000; }

uint32_t FCClefDef::GetDataSize() { return IsNewClefLayout() ? kSize : kOldSize; }

void FCClefDef::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(GetDataPtr(), GetDataSize(), other);
}

bool FCClefDef::LoadIndex(uint16_t index) {
  // Under a hold, the first read of an index goes to the host and keeps its outcome. Later reads
  // only set the key and replay the kept record.
  if (gClefDefHolds == 0) return __FCGlobals::LoadIndex(index);
  const auto held = gHeldClefDefs.find(index);
  if (held == gHeldClefDefs.end()) {
    const bool loaded = __FCGlobals::LoadIndex(index);
    gHeldClefDefs.emplace(index, KeepLoadedRecord());
    return loaded;
  }
  SetRecordWord(GetKey(), 0, index);
  return LoadKeptRecord(held->second);
}

int16_t FCClefDef::GetClefPosition() { return static_cast<int16_t>(GetRecordWord(GetDataPtr(), 0)); }
