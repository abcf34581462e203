#include "fcrestformatter.h"

#include "fcbeambeatinfo.h"
#include "fcbytes.h"
#include "fccell.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcnoteentrylayers.h"
#include "fctimesignature.h"
#include "hostbinding.h"
#include "restcombining.h"

namespace {

constexpr int32_t kQuarter = 1024;
constexpr int32_t kWhole = 4096;
constexpr int32_t kBeatsOfHalves = 4;

// A rest the passes may change: inside the region, not a grace rest, without articulations.
bool TakesPart(FCNoteEntry* entry, FCMusicRegion* region) {
  return entry->IsRest() && region->IsEntryInRegion(entry) && !entry->IsGraceNote() && !EntryHasArticulations(entry);
}

// Runs the step on every rest that takes part, by index, so that entries a step inserts are
// visited too; true when any step changed the layer.
template <typename Step>
bool Pass(FCNoteEntryLayer* layer, FCMusicRegion* region, Step step) {
  bool changed = false;
  for (int32_t i = 0; i < layer->GetCount(); ++i) {
    FCNoteEntry* entry = layer->GetItemAt(i);
    if (TakesPart(entry, region) && step(entry)) changed = true;
  }
  return changed;
}

}  // namespace

bool FCRestFormatter::Simplify(FCNoteEntryLayer* layer, FCMusicRegion* region) {
  if (!layer || !region) return false;
  bool changed = false;
  if (Pass(layer, region, [&](FCNoteEntry* rest) { return SplitRestAtBeat(layer, rest); })) {
    mFailed |= !layer->Save() || !layer->Load();
    changed = true;
  }
  if (Pass(layer, region, [&](FCNoteEntry* rest) { return CombineRestsInBeat(layer, rest, region); })) {
    mFailed |= !layer->Save() || !layer->Load();
    changed = true;
  }
  if (Pass(layer, region, [&](FCNoteEntry* rest) { return CombineRestsToMeasure(layer, rest, region); })) {
    mFailed |= !layer->Save();
    changed = true;
  }
  return changed;
}

bool FCRestFormatter::SimplifyRegion(FCMusicRegion* region) {
  bool changed = false;
  for (int16_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const auto staff = static_cast<int16_t>(FX_SlotToInst(slot, region->GetStartContext()));
    FCNoteEntryLayers layers(staff, region->GetStartMeasure(), region->GetEndMeasure(), true);
    layers.LoadAll();
    for (int32_t i = 0; i < layers.GetCount(); ++i) changed |= Simplify(layers.GetItemAt(i), region);
  }
  return changed;
}

bool FCRestFormatter::SplitRestAtBeat(FCNoteEntryLayer* layer, FCNoteEntry* rest) {
  if (!layer || !rest || rest->IsInFrameGroup()) return false;
  FCCell cell(rest->GetMeasure(), rest->GetStaff());
  FCBeamBeatInfo beats;
  beats.FillFromTimeSignature(cell.GetTimeSignature());
  if (beats.GetCount() == 0) return false;
  const int32_t start = rest->GetMeasurePos();
  const int32_t end = start + rest->GetDuration();
  const int32_t first = beats.FindBeatIndex(start);
  if (first == beats.FindBeatIndex(end - 1)) return false;
  const int32_t cut = beats.GetItemAt(first + 1)->GetStart();
  FCNoteEntry* added = layer->InsertEntries(rest, 1);
  if (!added) {
    mFailed = true;
    return false;
  }
  added->SetEntryFlags(tgf::kRewritten);
  added->MakeRest();
  SetRecordLong(added->GetEntryRecord(), tgf::kPosition, static_cast<uint32_t>(cut));
  added->SetDuration(static_cast<int16_t>(end - cut));
  rest->SetDuration(static_cast<int16_t>(cut - start));
  return true;
}

bool FCRestFormatter::CombineRestsToMeasure(FCNoteEntryLayer* layer, FCNoteEntry* rest, FCMusicRegion* region) {
  if (!layer || !rest || !region || rest->IsInFrameGroup()) return false;
  if (CombineRestsToValue(layer, rest, region, kQuarter, 0, kWhole)) return true;
  if (!mHalfMeasureRests) return false;
  FCCell cell(rest->GetMeasure(), rest->GetStaff());
  FCTimeSignature* signature = cell.GetTimeSignature();
  if (signature->GetCompositeTop() || signature->GetCompositeBottom() || signature->GetBeats() != kBeatsOfHalves) {
    return false;
  }
  const int32_t unit = signature->GetBeatDuration();
  return CombineRestsToValue(layer, rest, region, unit, 0, 2 * unit) ||
         CombineRestsToValue(layer, rest, region, unit, 2 * unit, 2 * unit);
}
