#include "fcclefdef.h"

#include "fcbytes.h"
#include "hostbinding.h"

namespace {

bool IsNewClefLayout() { return gHostVersion >= 0x11000000; }

}  // namespace

bool __FCGlobals::LoadIndex(uint16_t index) {
  SetRecordWord(GetKey(), 0, index);
  return Load();
}

bool __FCGlobals::LoadFirst() { return LoadIndex(0); }

bool __FCGlobals::LoadNext() { return GetIndex() < kLastItem && LoadIndex(static_cast<uint16_t>(GetIndex() + 1)); }

uint16_t __FCGlobals::GetIndex() const { return GetRecordWord(GetKey(), 0); }

void* FCClefDef::GetDataPtr() { return IsNewClefLayout() ? mRecord : mOldRecord; }

uint32_t FCClefDef::GetEDataVersion() { return IsNewClefLayout() ? 0x11000000 : 0x0F000000; }

uint32_t FCClefDef::GetDataSize() { return IsNewClefLayout() ? kSize : kOldSize; }

void FCClefDef::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(GetDataPtr(), GetDataSize(), other);
}

int16_t FCClefDef::GetClefPosition() { return static_cast<int16_t>(GetRecordWord(GetDataPtr(), 0)); }
