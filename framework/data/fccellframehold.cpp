/*
 * Keeps a cell's frame hold as a 14-byte host record, whose bytes from offset 6 hold a pointer to
 * layer words the object allocates, one per layer the host has. Every load, save and copy
 * re-points that field at the object's own array, since the record bytes are what the host reads
 * and writes. CalcClefBefore walks earlier measures to find the clef in force, and IsClefChange
 * compares the cell's own clef with it.
 */
#include "fccellframehold.h"

#include <algorithm>

#include "fcbytes.h"
#include "fccell.h"
#include "fccellclefchange.h"
#include "fcentryframe.h"
#include "fcframeloadhold.h"
#include "fcstaff.h"
#include "hostbinding.h"

namespace {

constexpr size_t kHoldClef = 0;
constexpr size_t kHoldFlags = 2;
constexpr size_t kValue = 4;
constexpr size_t kHoldLayers = 6;
constexpr int16_t kDefaultValue = 100;
constexpr int32_t kLayersWithoutHost = 4;

int32_t HostLayerCount() {
  const int32_t layers = FCFrameLoadHold::LayerCount();
  return layers > 0 ? layers : kLayersWithoutHost;
}

}  // namespace

// mLayerCount is declared before mLayers, so the array is sized from it; the () zeroes every layer
// word.
FCCellFrameHold::FCCellFrameHold() : mLayerCount(HostLayerCount()), mLayers(new int16_t[mLayerCount]()) {
  SetRecordWord(mRecord, kValue, static_cast<uint16_t>(kDefaultValue));
  PointAtLayers();
}

FCCellFrameHold::~FCCellFrameHold() { delete[] mLayers; }

void FCCellFrameHold::PointAtLayers() {
  tgf::SetPointer(mRecord, kHoldLayers, mLayers);
  SetDataPointer(mRecord, false);
  SetLoadedSize(kRecordSize);
}

void FCCellFrameHold::CopyDataFrom(__FCBaseData* other) {
  if (other && other != this && other->ClassID() == ClassID()) {
    const auto* hold = static_cast<const FCCellFrameHold*>(other);
    // Only the three words are copied from the other record; its pointer bytes are not.
    std::copy(hold->mRecord, hold->mRecord + kHoldLayers, mRecord);
    // Each object has as many layer words as the host had when it was made.
    std::copy(hold->mLayers, hold->mLayers + std::min(mLayerCount, hold->mLayerCount), mLayers);
  }
  // Re-pointed even when nothing was copied, so the record never keeps another object's layer
  // address.
  PointAtLayers();
}

bool FCCellFrameHold::LoadFirst() {
  const bool loaded = __FCNoInciCellDetail::LoadFirst();
  tgf::SetPointer(mRecord, kHoldLayers, mLayers);
  return loaded;
}

bool FCCellFrameHold::Save() {
  tgf::SetPointer(mRecord, kHoldLayers, mLayers);
  return __FCNoInciCellDetail::Save();
}

bool FCCellFrameHold::SaveNew() {
  FCCell* cell = GetCell();
  if (!cell || GetLoadedSize() == 0) return false;
  tgf::SetPointer(mRecord, kHoldLayers, mLayers);
  SetCellKey(-1);
  return FX_CreateEData(GetEDataTag(), GetKey(), mRecord, kRecordSize, GetEDataVersion()) != 0;
}

int16_t FCCellFrameHold::GetClefIndex() const { return tgf::GetSigned(mRecord, kHoldClef); }
void FCCellFrameHold::SetClefIndex(int16_t clef) { tgf::SetSigned(mRecord, kHoldClef, clef); }
uint16_t FCCellFrameHold::GetFlags() const { return GetRecordWord(mRecord, kHoldFlags); }
void FCCellFrameHold::SetFlags(uint16_t flags) { SetRecordWord(mRecord, kHoldFlags, flags); }
int16_t FCCellFrameHold::GetValue() const { return tgf::GetSigned(mRecord, kValue); }
void FCCellFrameHold::SetValue(int16_t value) { tgf::SetSigned(mRecord, kValue, value); }

int16_t FCCellFrameHold::GetLayerValue(int32_t layer) const {
  return layer >= 0 && layer < mLayerCount ? mLayers[layer] : 0;
}

void FCCellFrameHold::SetLayerValue(int32_t layer, int16_t value) {
  if (layer >= 0 && layer < mLayerCount) mLayers[layer] = value;
}

bool FCCellFrameHold::IsClefChange() {
  // Measure 1 has nothing before it, so it is never a change.
  if (GetMeasure() < 2) return false;
  return GetClefIndex() != CalcClefBefore(GetMeasure(), GetStaff());
}

int16_t FCCellFrameHold::CalcClefBefore(int32_t measure, uint16_t staff) {
  for (int32_t earlierMeasure = measure - 1; earlierMeasure >= 1; --earlierMeasure) {
    FCCell cell(earlierMeasure, staff);
    FCCellFrameHold earlier;
    earlier.SetCell(&cell);
    if (!earlier.LoadFirst()) continue;
    int16_t before = earlier.GetClefIndex();
    // With kKeepClef the clef word is a clef list number. For measure 5 with a hold only in
    // measure 3, whose list 7 ends in clef 2, the result is 2; measure 4 is skipped because no
    // hold loads there.
    if (earlier.GetFlags() & kKeepClef) {
      FCCellClefChanges changes;
      if (changes.LoadAllForItem(static_cast<uint16_t>(before)) > 0) {
        before = changes.GetItemAt(changes.GetCount() - 1)->GetClefIndex();
      }
    }
    return before;
  }
  FCStaff own;
  own.LoadItem(staff);
  // When no earlier hold loads, the result is the low byte of the staff's default clef word.
  return static_cast<int16_t>(*own.GetDefaultClefPtr() & 0xFF);
}
