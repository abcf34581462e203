#include "restcombining.h"

#include <vector>

#include "fcarticulation.h"
#include "fcbeambeatinfo.h"
#include "fccell.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fctimesignature.h"

namespace {

constexpr int32_t kLongestValue = 8192;


// An entry after the rest that may join it: a plain rest of the same measure, grace state and
// region, without articulations.
bool CanJoin(FCNoteEntry* rest, FCNoteEntry* entry, FCMusicRegion* region) {
  return entry->GetMeasure() == rest->GetMeasure() && !entry->IsInFrameGroup() && entry->IsGraceNote() == rest->IsGraceNote() &&
         entry->IsRest() && region->IsEntryInRegion(entry) && !EntryHasArticulations(entry);
}

// The rest takes the durations of the count entries after it, which are then removed; the
// removal saves the rest's frame and makes every entry object of the layer new; the frame is
// loaded again for the positions the host works out (every entry lies in the rest's measure).
// False, with every duration as it was, when the layer cannot remove them (an entry without a
// number yet).
bool Absorb(FCNoteEntryLayer* layer, FCNoteEntry* rest, int32_t count) {
  std::vector<int16_t> durations;
  int32_t total = rest->GetDuration();
  FCNoteEntry* entry = rest->GetNext();
  for (int32_t i = 0; i < count && entry; ++i, entry = entry->GetNext()) {
    durations.push_back(entry->GetDuration());
    total += entry->GetDuration();
  }
  if (static_cast<int32_t>(durations.size()) != count) return false;
  const int16_t own = rest->GetDuration();
  void* frame = rest->GetFrame();
  rest->SetDuration(static_cast<int16_t>(total));
  entry = rest->GetNext();
  for (int32_t i = 0; i < count; ++i, entry = entry->GetNext()) entry->SetDuration(0);
  if (!layer->DeleteZeroDurationEntries()) {
    rest->SetDuration(own);
    entry = rest->GetNext();
    for (int32_t i = 0; i < count; ++i, entry = entry->GetNext()) entry->SetDuration(durations[i]);
    return false;
  }
  layer->ReloadFrame(frame);
  return true;
}

}  // namespace

bool IsNotatableDuration(FCNoteEntry* first, int32_t count) {
  if (count < 1) return false;
  int32_t sum = 0;
  FCNoteEntry* entry = first;
  for (int32_t i = 0; i < count; ++i, entry = entry->GetNext()) {
    if (!entry) return false;
    sum += entry->GetDuration();
  }
  if (sum <= 0) return false;
  int32_t highest = 0;
  for (int32_t bit = kLongestValue; bit >= 1 && highest == 0; bit >>= 1) {
    if ((sum & bit) != 0) highest = bit;
  }
  return highest != 0 && (sum == highest || sum == 3 * highest / 2);
}

bool EntryHasArticulations(FCNoteEntry* entry) {
  if (!entry || (entry->GetEntryFlags() & tgf::kArticulations) == 0) return false;
  FCArticulations articulations(entry);
  return articulations.LoadAll() > 0;
}

bool CombineRestsInBeat(FCNoteEntryLayer* layer, FCNoteEntry* rest, FCMusicRegion* region,
                        FCTimeSignature* signature) {
  if (!layer || !rest || !region || rest->IsInFrameGroup()) return false;
  FCCell cell(rest->GetMeasure(), rest->GetStaff());
  FCBeamBeatInfo beats;
  beats.FillFromTimeSignature(signature ? signature : cell.GetTimeSignature());
  if (beats.GetCount() == 0) return false;
  const int32_t beat = beats.FindBeatIndex(rest->GetMeasurePos());
  const bool lastBeat = beat == beats.GetCount() - 1;
  int32_t following = 0;
  for (FCNoteEntry* entry = rest->GetNext(); entry && CanJoin(rest, entry, region); entry = entry->GetNext()) {
    if (!lastBeat && beats.FindBeatIndex(entry->GetMeasurePos()) != beat) break;
    ++following;
  }
  for (int32_t k = following + 1; k >= 2; --k) {
    if (IsNotatableDuration(rest, k)) return Absorb(layer, rest, k - 1);
  }
  return false;
}

bool CombineRestsToValue(FCNoteEntryLayer* layer, FCNoteEntry* rest, FCMusicRegion* region, int32_t unit,
                         int32_t start, int32_t value, FCTimeSignature* signature) {
  if (!layer || !rest || !region) return false;
  FCCell cell(rest->GetMeasure(), rest->GetStaff());
  if (!signature) signature = cell.GetTimeSignature();
  if (signature->GetCompositeTop() || signature->GetCompositeBottom()) return false;
  if (rest->GetMeasurePos() != start || rest->GetDuration() == value) return false;
  if (4 * unit != signature->GetBeats() * signature->GetBeatDuration()) return false;
  int32_t total = rest->GetDuration();
  int32_t following = 0;
  for (FCNoteEntry* entry = rest->GetNext(); entry && total < value && CanJoin(rest, entry, region);
       entry = entry->GetNext()) {
    total += entry->GetDuration();
    ++following;
  }
  return total == value && following > 0 && Absorb(layer, rest, following);
}
