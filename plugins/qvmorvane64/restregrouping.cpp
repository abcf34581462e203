#include "restregrouping.h"

#include "fcbeambeatinfo.h"
#include "fcbytes.h"
#include "fccell.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fctimesignature.h"
#include "hostbinding.h"
#include "restcombining.h"

namespace {

constexpr int32_t kQuarter = 1024;
constexpr int32_t kWhole = 4096;

// A rest of the layer that the regrouping may change.
bool Qualifies(FCNoteEntry* entry, FCMusicRegion* region) {
  if (!entry || !entry->IsRest() || entry->IsGraceNote()) return false;
  if (!region->IsEntryInRegion(entry)) return false;
  return !EntryHasArticulations(entry);
}

// One pass: the operation on every qualifying entry, fetched by index so that an entry freed
// by a reload inside the operation is never touched again. True when any call changed something.
template <typename Operation>
bool Pass(FCNoteEntryLayer* layer, FCMusicRegion* region, Operation operation) {
  bool any = false;
  for (int32_t i = 0; i < layer->GetCount(); ++i) {
    FCNoteEntry* entry = layer->GetItemAt(i);
    if (Qualifies(entry, region) && operation(entry)) any = true;
  }
  return any;
}

}  // namespace

void RegroupSelectionRests(FCNoteEntryLayer* layer) {
  FCMusicRegion region;
  if (!layer || !region.SetCurrentSelection()) return;
  if (Pass(layer, &region, [&](FCNoteEntry* rest) { return SplitRestAtBeat(layer, rest); })) {
    layer->Save();
    layer->Load();
  }
  if (Pass(layer, &region, [&](FCNoteEntry* rest) { return CombineRestsInBeat(layer, rest, &region); })) {
    layer->Save();
    layer->Load();
  }
  if (Pass(layer, &region, [&](FCNoteEntry* rest) { return MergeRestsToHalfOrWhole(layer, rest, &region); })) {
    layer->Save();
  }
}

bool SplitRestAtBeat(FCNoteEntryLayer* layer, FCNoteEntry* rest) {
  if (!layer || !rest || rest->IsInFrameGroup()) return false;
  FCCell cell(rest->GetMeasure(), rest->GetStaff());
  FCBeamBeatInfo beats;
  beats.FillFromTimeSignature(cell.GetTimeSignature());
  const int32_t position = rest->GetMeasurePos();
  const int32_t duration = rest->GetDuration();
  if (duration <= 0) return false;
  const int32_t first = beats.FindBeatIndex(position);
  if (first < 0 || first == beats.FindBeatIndex(position + duration - 1)) return false;
  const int32_t split = beats.GetItemAt(first + 1)->GetStart();
  // Beat starts out of order (a malformed composite signature) give no split inside the rest.
  if (split <= position || split >= position + duration) return false;
  FCNoteEntry* added = layer->InsertEntriesAfter(rest, 1, false);
  if (!added) return false;
  added->SetEntryFlags(tgf::kRewritten);
  added->MakeRest();
  SetRecordLong(added->GetEntryRecord(), tgf::kPosition, static_cast<uint32_t>(split));
  added->SetDuration(static_cast<int16_t>(duration - (split - position)));
  rest->SetDuration(static_cast<int16_t>(split - position));
  return true;
}

bool MergeRestsToHalfOrWhole(FCNoteEntryLayer* layer, FCNoteEntry* rest, FCMusicRegion* region) {
  if (!layer || !rest || !region || rest->IsInFrameGroup()) return false;
  if (CombineRestsToValue(layer, rest, region, kQuarter, 0, kWhole)) return true;
  FCCell cell(rest->GetMeasure(), rest->GetStaff());
  FCTimeSignature* signature = cell.GetTimeSignature();
  if (signature->GetCompositeTop() || signature->GetCompositeBottom() || signature->GetBeats() != 4) return false;
  const int32_t unit = signature->GetBeatDuration();
  return CombineRestsToValue(layer, rest, region, unit, 0, 2 * unit) ||
         CombineRestsToValue(layer, rest, region, unit, 2 * unit, 2 * unit);
}
