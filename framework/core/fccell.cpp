#include "fccell.h"

#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "fcbytes.h"
#include "fckeysignature.h"
#include "fcmeasure.h"
#include "fcnoteentrylayer.h"
#include "fcstaff.h"
#include "fctimesignature.h"
#include "hostbinding.h"

namespace {

constexpr uint32_t kNewLayoutHost = 0x12000000;
constexpr uint16_t kIndependentKeys = 0x8000;
constexpr uint16_t kIndependentTimes = 0x4000;

bool NewLayout() { return gHostVersion >= kNewLayoutHost; }

// The key code of each cell read while an FCCellKeyHold is alive; none where no key loaded.
int gCellKeyHolds = 0;
std::map<std::pair<int32_t, int32_t>, std::optional<uint16_t>> gHeldCellKeys;

}  // namespace

FCCell::~FCCell() {
  delete mKeySig;
  delete mTimeSig;
  delete mCachedTimeSig;
}

FCNoteEntryCell* FCCell::CreateNoteEntryCell(int32_t layerMode) {
  auto* cell = new FCNoteEntryCell(static_cast<int16_t>(mMeasure), static_cast<int16_t>(mStaff));
  cell->SetLayerMode(layerMode);
  cell->Load();
  return cell;
}

uint16_t FCCell::StaffFlags() {
  // A spec that does not load keeps its zeroed record: no flag set.
  FCCurrentStaffSpec spec;
  spec.LoadAt(static_cast<uint16_t>(mStaff), static_cast<uint16_t>(mMeasure), 0);
  return *spec.GetStaffFlagsPtr();
}

FCKeySignature* FCCell::GetKeySignature() {
  if (!mKeySig) mKeySig = new FCKeySignature;
  LoadKeySignature(mKeySig);
  return mKeySig;
}

bool FCCell::LoadKeySignature(FCKeySignature* key) {
  const std::pair<int32_t, int32_t> cell(mMeasure, mStaff);
  if (gCellKeyHolds > 0) {
    const auto held = gHeldCellKeys.find(cell);
    if (held != gHeldCellKeys.end()) {
      if (held->second) key->SetKeyCode(*held->second);
      return held->second.has_value();
    }
  }
  const bool loaded = ((StaffFlags() & kIndependentKeys) && LoadIndependentKey(key)) || LoadMeasureKey(key);
  if (gCellKeyHolds > 0) gHeldCellKeys[cell] = loaded ? std::optional<uint16_t>(key->GetKeyCode()) : std::nullopt;
  return loaded;
}

FCCellKeyHold::FCCellKeyHold() { ++gCellKeyHolds; }

FCCellKeyHold::~FCCellKeyHold() {
  if (--gCellKeyHolds == 0) gHeldCellKeys.clear();
}

void FCCell::FillTimeSignature(FCTimeSignature* signature) {
  if (!((StaffFlags() & kIndependentTimes) && LoadIndependentTimeSignature(signature))) {
    LoadMeasureTimeSignature(signature);
  }
}

FCTimeSignature* FCCell::GetTimeSignature() {
  if (!mTimeSig) mTimeSig = new FCTimeSignature;
  FillTimeSignature(mTimeSig);
  return mTimeSig;
}

FCTimeSignature* FCCell::GetCachedTimeSignature() {
  if (!mCachedTimeSig) {
    mCachedTimeSig = new FCTimeSignature;
    FillTimeSignature(mCachedTimeSig);
  }
  return mCachedTimeSig;
}

bool FCCell::HasIndependentSignatureDetail() {
  if (!(StaffFlags() & kIndependentTimes)) return false;
  FCIndependentCellDetail detail;
  detail.SetCell(this);
  return detail.LoadFirst();
}

bool FCCell::SaveIndependentSignatures() {
  FCIndependentCellDetail detail;
  detail.SetCell(this);
  // Without a record the flags are 0: nothing is independent, nothing to write.
  if (!detail.LoadFirst()) return true;
  if (detail.HasIndependentKey() && mKeySig) detail.SetKeyCode(mKeySig->GetKeyCode());
  if (detail.HasIndependentTime() && mCachedTimeSig) detail.SetTimeSignature(mCachedTimeSig);
  return detail.Save();
}

bool FCCell::LoadIndependentKey(FCKeySignature* key) {
  FCIndependentCellDetail detail;
  detail.SetCell(this);
  if (!detail.LoadFirst() || !detail.HasIndependentKey()) return false;
  key->SetKeyCode(detail.GetKeyCode());
  return true;
}

bool FCCell::LoadMeasureKey(FCKeySignature* key) {
  FCMeasure measure;
  if (mMeasure == 0 || !measure.LoadItem(static_cast<uint16_t>(mMeasure))) return false;
  key->SetKeyCode(measure.GetKeySignature()->GetKeyCode());
  return true;
}

bool FCCell::LoadIndependentTimeSignature(FCTimeSignature* signature) {
  FCIndependentCellDetail detail;
  detail.SetCell(this);
  if (!signature || !detail.LoadFirst() || !detail.HasIndependentTime()) return false;
  signature->SetBeats(detail.GetBeats());
  signature->SetBeatDuration(detail.GetBeatDuration());
  signature->SetCompositeTop(detail.GetCompositeTop());
  signature->SetCompositeBottom(detail.GetCompositeBottom());
  signature->SetFifthField(0);
  return true;
}

bool FCCell::LoadMeasureTimeSignature(FCTimeSignature* signature) {
  FCMeasure measure;
  if (!signature || mMeasure == 0 || !measure.LoadItem(static_cast<uint16_t>(mMeasure))) return false;
  signature->CopyDataFrom(measure.GetTimeSignature());
  return true;
}

FCIndependentCellDetail::FCIndependentCellDetail() {
  SetDataPointer(GetDataPtr(), false);
  SetLoadedSize(kRecordSize);
}

void* FCIndependentCellDetail::GetDataPtr() { return NewLayout() ? mNewRecord : mOldRecord; }
uint32_t FCIndependentCellDetail::GetEDataTag() { return NewLayout() ? MakeEDataTag('S', 'D', 'F', 'L') : 0x4402464C; }
uint32_t FCIndependentCellDetail::GetEDataVersion() { return NewLayout() ? 0x12000000 : 0x0F000000; }

void FCIndependentCellDetail::CopyDataFrom(__FCBaseData* other) {
  if (IsSameClass(other)) CopyRecordInto(GetDataPtr(), kRecordSize, other);
}

uint16_t FCIndependentCellDetail::GetKeyCode() { return GetRecordWord(GetDataPtr(), NewLayout() ? 14 : 0); }
void FCIndependentCellDetail::SetKeyCode(uint16_t key) { SetRecordWord(GetDataPtr(), NewLayout() ? 14 : 0, key); }

void FCIndependentCellDetail::SetFlag(uint16_t bit, bool on) {
  const uint16_t flags = GetFlags();
  SetRecordWord(GetDataPtr(), 8, on ? flags | bit : flags & static_cast<uint16_t>(~bit));
}

void FCIndependentCellDetail::SetTimeSignature(FCTimeSignature* signature) {
  if (!signature) return;
  SetFlag(0x0080, signature->GetCompositeTop());
  SetFlag(0x0040, signature->GetCompositeBottom());
  SetRecordWord(GetDataPtr(), 2, static_cast<uint16_t>(signature->GetBeats()));
  SetRecordWord(GetDataPtr(), 4, static_cast<uint16_t>(signature->GetBeatDuration()));
}
bool FCIndependentCellDetail::SaveIndependentTime(FCTimeSignature* signature) {
  if (!signature || !GetCell()) return false;
  if (!LoadFirst()) {
    // The cell's first record: nothing else of it is independent.
    std::memset(GetDataPtr(), 0, kRecordSize);
    SetLoadedSize(kRecordSize);
  }
  SetTimeSignature(signature);
  SetFlag(kIndependentTimeFlag, true);
  return Save();
}

int16_t FCIndependentCellDetail::GetBeats() { return static_cast<int16_t>(GetRecordWord(GetDataPtr(), 2)); }
int16_t FCIndependentCellDetail::GetBeatDuration() { return static_cast<int16_t>(GetRecordWord(GetDataPtr(), 4)); }
uint16_t FCIndependentCellDetail::GetFlags() { return GetRecordWord(GetDataPtr(), 8); }
