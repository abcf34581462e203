/*
 * Works out the key and time signature in force in a cell: where the staff's flags allow its own
 * signatures and FCIndependentCellDetail has a record for the cell, that record is used, else the
 * measure's. While any FCCellSignatureHold is alive, results are kept in file-level maps keyed by
 * (measure, staff), and measures by number, failures included; the last hold to end clears them.
 * FCIndependentCellDetail reads and writes a 20-byte record in one of two arrays chosen by host
 * version.
 */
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

// Chooses the detail's record array as well as its tag and version.
bool NewLayout() { return gHostVersion >= kNewLayoutHost; }

// What is read while an FCCellSignatureHold is alive: the key code and the time signature of
// each cell, and each measure's own (none where nothing could be read).
struct MeasureSignatures {
  uint16_t key = 0;
  FCTimeSignature time;
};
// The nesting count of live holds; the maps are read and filled only while it is above zero.
int gCellSignatureHolds = 0;
// A stored nullopt records a failed read, so that read is not retried while a hold is alive.
std::map<std::pair<int32_t, int32_t>, std::optional<uint16_t>> gHeldCellKeys;
std::map<std::pair<int32_t, int32_t>, std::optional<FCTimeSignature>> gHeldCellTimes;
std::map<int32_t, std::optional<MeasureSignatures>> gHeldMeasures;

// The measure's signatures, read once while a hold is alive; null when it does not load.
MeasureSignatures* HeldMeasure(int32_t number) {
  auto held = gHeldMeasures.find(number);
  if (held == gHeldMeasures.end()) {
    // The empty entry goes in before loading, so a measure that does not load is asked once and
    // then answers null.
    held = gHeldMeasures.emplace(number, std::nullopt).first;
    FCMeasure measure;
    if (measure.LoadItem(static_cast<uint16_t>(number))) {
      MeasureSignatures& signatures = held->second.emplace();
      signatures.key = measure.GetKeySignature()->GetKeyCode();
      signatures.time.CopyDataFrom(measure.GetTimeSignature());
    }
  }
  return held->second ? &*held->second : nullptr;
}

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
  // Incident 0 at the cell's staff and measure; its flags decide whether independent signatures
  // are looked for at all.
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
  if (gCellSignatureHolds > 0) {
    const auto held = gHeldCellKeys.find(cell);
    if (held != gHeldCellKeys.end()) {
      if (held->second) key->SetKeyCode(*held->second);
      // A held failure returns false without touching key, the same as an unheld failure.
      return held->second.has_value();
    }
  }
  // The independent key is tried only when staff flag 0x8000 is set; when that fails or the flag
  // is clear, the measure's key is read.
  const bool loaded = ((StaffFlags() & kIndependentKeys) && LoadIndependentKey(key)) || LoadMeasureKey(key);
  if (gCellSignatureHolds > 0) gHeldCellKeys[cell] = loaded ? std::optional<uint16_t>(key->GetKeyCode()) : std::nullopt;
  return loaded;
}

FCCellSignatureHold::FCCellSignatureHold() { ++gCellSignatureHolds; }

FCCellSignatureHold::~FCCellSignatureHold() {
  // Inner holds only decrement; the last one to end clears all three maps.
  if (--gCellSignatureHolds > 0) return;
  gHeldCellKeys.clear();
  gHeldCellTimes.clear();
  gHeldMeasures.clear();
}

void FCCell::FillTimeSignature(FCTimeSignature* signature) {
  const std::pair<int32_t, int32_t> cell(mMeasure, mStaff);
  if (gCellSignatureHolds > 0) {
    const auto held = gHeldCellTimes.find(cell);
    if (held != gHeldCellTimes.end()) {
      // A held failure leaves signature unchanged.
      if (held->second) signature->CopyDataFrom(&*held->second);
      return;
    }
  }
  const bool loaded = ((StaffFlags() & kIndependentTimes) && LoadIndependentTimeSignature(signature)) ||
                      LoadMeasureTimeSignature(signature);
  // A failed read is stored too, as the nullopt that operator[] creates for the new entry.
  if (gCellSignatureHolds == 0) return;
  std::optional<FCTimeSignature>& held = gHeldCellTimes[cell];
  if (loaded) held.emplace().CopyDataFrom(signature);
}

FCTimeSignature* FCCell::GetTimeSignature() {
  if (!mTimeSig) mTimeSig = new FCTimeSignature;
  FillTimeSignature(mTimeSig);
  return mTimeSig;
}

FCTimeSignature* FCCell::GetCachedTimeSignature() {
  // Filled only on creation, so the caller's later edits survive and SaveIndependentSignatures can
  // write them back.
  if (!mCachedTimeSig) {
    mCachedTimeSig = new FCTimeSignature;
    FillTimeSignature(mCachedTimeSig);
  }
  return mCachedTimeSig;
}

bool FCCell::HasIndependentSignatureDetail() {
  // Only the independent-times flag is checked here, although the record may also hold an
  // independent key.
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
  // Each value is written only when the record marks it independent and the cell has built that
  // object; otherwise the record keeps its value.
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
  // Measure 0 is never loaded.
  if (mMeasure == 0) return false;
  if (gCellSignatureHolds > 0) {
    MeasureSignatures* held = HeldMeasure(mMeasure);
    if (held) key->SetKeyCode(held->key);
    return held != nullptr;
  }
  FCMeasure measure;
  if (!measure.LoadItem(static_cast<uint16_t>(mMeasure))) return false;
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
  // The fifth field is not in the record, so it is reset to 0.
  signature->SetFifthField(0);
  return true;
}

bool FCCell::LoadMeasureTimeSignature(FCTimeSignature* signature) {
  if (!signature || mMeasure == 0) return false;
  if (gCellSignatureHolds > 0) {
    MeasureSignatures* held = HeldMeasure(mMeasure);
    if (held) signature->CopyDataFrom(&held->time);
    return held != nullptr;
  }
  FCMeasure measure;
  if (!measure.LoadItem(static_cast<uint16_t>(mMeasure))) return false;
  signature->CopyDataFrom(measure.GetTimeSignature());
  return true;
}

FCIndependentCellDetail::FCIndependentCellDetail() {
  // Points at the current layout's array, not owned, and counts as fully loaded, so a fresh object
  // reads zeros.
  SetDataPointer(GetDataPtr(), false);
  SetLoadedSize(kRecordSize);
}

void* FCIndependentCellDetail::GetDataPtr() { return NewLayout() ? mNewRecord : mOldRecord; }
uint32_t FCIndependentCellDetail::GetEDataTag() { return NewLayout() ? MakeEDataTag('S', 'D', 'F', 'L') : 0x4402464C; }
uint32_t FCIndependentCellDetail::GetEDataVersion() { return NewLayout() ? 0x12000000 : 0x0F000000; }

void FCIndependentCellDetail::CopyDataFrom(__FCBaseData* other) {
  if (IsSameClass(other)) CopyRecordInto(GetDataPtr(), kRecordSize, other);
}

// The key code sits at byte 14 in the newer layout and byte 0 in the older; beats, beat duration
// and flags sit at 2, 4 and 8 in both.
uint16_t FCIndependentCellDetail::GetKeyCode() { return GetRecordWord(GetDataPtr(), NewLayout() ? 14 : 0); }
void FCIndependentCellDetail::SetKeyCode(uint16_t key) { SetRecordWord(GetDataPtr(), NewLayout() ? 14 : 0, key); }

void FCIndependentCellDetail::SetFlag(uint16_t bit, bool on) {
  const uint16_t flags = GetFlags();
  // Example: flags 0x0480 with bit 0x0080 turned off become 0x0400.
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
    // Zeroing also clears the independent-key flag, so only the time becomes independent; the size
    // set here makes the zeroed record count as loaded.
    SetLoadedSize(kRecordSize);
  }
  SetTimeSignature(signature);
  // Set after SetTimeSignature, which leaves this flag as it is.
  SetFlag(kIndependentTimeFlag, true);
  return Save();
}

int16_t FCIndependentCellDetail::GetBeats() { return static_cast<int16_t>(GetRecordWord(GetDataPtr(), 2)); }
int16_t FCIndependentCellDetail::GetBeatDuration() { return static_cast<int16_t>(GetRecordWord(GetDataPtr(), 4)); }
uint16_t FCIndependentCellDetail::GetFlags() { return GetRecordWord(GetDataPtr(), 8); }
