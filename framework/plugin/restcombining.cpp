#include "restcombining.h"

#include <map>
#include <vector>

#include "fcarticulation.h"
#include "fcbeambeatinfo.h"
#include "fcbytes.h"
#include "fccell.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fctimesignature.h"

namespace {

constexpr int32_t kLongestValue = 8192;
constexpr int32_t kQuarter = 1024;
constexpr int32_t kWhole = 4096;
constexpr int32_t kBeatsOfHalves = 4;


// An entry after the rest that may join it: a plain rest of the same measure, grace state and
// region, without articulations.
bool CanJoin(FCNoteEntry* rest, FCNoteEntry* entry, FCMusicRegion* region) {
  return entry->GetMeasure() == rest->GetMeasure() && !entry->IsInFrameGroup() && entry->IsGraceNote() == rest->IsGraceNote() &&
         entry->IsRest() && region->IsEntryInRegion(entry) && !EntryHasArticulations(entry);
}

// The rest takes the durations of the count entries after it, which are then removed; the
// removal saves the rest's frame and makes every entry object of the layer new; the frame is
// loaded again for the positions the host works out (every entry lies in the rest's measure).
// False, with nothing changed, when the layer cannot remove them (an entry without a number
// yet). A refused save still changed the frame in memory: the layer's next save meets the same
// refusal and reports it.
bool Absorb(FCNoteEntryLayer* layer, FCNoteEntry* rest, int32_t count) {
  if (layer->HasUnnumberedEntries()) return false;
  int32_t total = rest->GetDuration();
  int32_t found = 0;
  for (FCNoteEntry* entry = rest->GetNext(); found < count && entry; ++found, entry = entry->GetNext()) {
    total += entry->GetDuration();
  }
  if (found != count) return false;
  void* frame = rest->GetFrame();
  rest->SetDuration(static_cast<int16_t>(total));
  FCNoteEntry* entry = rest->GetNext();
  for (int32_t i = 0; i < count; ++i, entry = entry->GetNext()) entry->SetDuration(0);
  if (layer->DeleteZeroDurationEntries()) layer->ReloadFrame(frame);
  return true;
}

// A rest the passes may change: inside the region, no grace note, without articulations.
bool TakesPart(FCNoteEntry* entry, FCMusicRegion* region) {
  return entry->IsRest() && !entry->IsGraceNote() && region->IsEntryInRegion(entry) && !EntryHasArticulations(entry);
}

// One pass: the step on every rest that takes part, fetched by index so that an entry freed by
// a reload inside the step is never touched again. True when any step changed the layer.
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

namespace {

// The rests after the rest that join it in its beat (to the end of the measure from the last
// beat): as many as make the longest notatable run; 0 when none.
int32_t RestsToJoinInBeat(FCNoteEntry* rest, FCMusicRegion* region, FCTimeSignature* signature) {
  if (rest->IsInFrameGroup()) return 0;
  FCCell cell(rest->GetMeasure(), rest->GetStaff());
  FCBeamBeatInfo beats;
  beats.FillFromTimeSignature(signature ? signature : cell.GetTimeSignature());
  if (beats.GetCount() == 0) return 0;
  const int32_t beat = beats.FindBeatIndex(rest->GetMeasurePos());
  const bool lastBeat = beat == beats.GetCount() - 1;
  int32_t following = 0;
  for (FCNoteEntry* entry = rest->GetNext(); entry && CanJoin(rest, entry, region); entry = entry->GetNext()) {
    if (!lastBeat && beats.FindBeatIndex(entry->GetMeasurePos()) != beat) break;
    ++following;
  }
  for (int32_t k = following + 1; k >= 2; --k) {
    if (IsNotatableDuration(rest, k)) return k - 1;
  }
  return 0;
}

// The rests after the rest, which starts at start in a plain measure of four units, that make
// one rest of exactly value EDUs with it; 0 when they do not.
int32_t RestsToJoinToValue(FCNoteEntry* rest, FCMusicRegion* region, int32_t unit, int32_t start, int32_t value,
                           FCTimeSignature* signature) {
  FCCell cell(rest->GetMeasure(), rest->GetStaff());
  if (!signature) signature = cell.GetTimeSignature();
  if (signature->GetCompositeTop() || signature->GetCompositeBottom()) return 0;
  if (rest->GetMeasurePos() != start || rest->GetDuration() == value) return 0;
  if (4 * unit != signature->GetBeats() * signature->GetBeatDuration()) return 0;
  int32_t total = rest->GetDuration();
  int32_t following = 0;
  for (FCNoteEntry* entry = rest->GetNext(); entry && total < value && CanJoin(rest, entry, region);
       entry = entry->GetNext()) {
    total += entry->GetDuration();
    ++following;
  }
  return total == value ? following : 0;
}

// The rests after the rest that make a whole measure of four quarters with it or, with
// halfMeasures, the first or second half of a measure of four beats; 0 when none do.
int32_t RestsToJoinToMeasure(FCNoteEntry* rest, FCMusicRegion* region, bool halfMeasures) {
  if (rest->IsInFrameGroup()) return 0;
  const int32_t whole = RestsToJoinToValue(rest, region, kQuarter, 0, kWhole, nullptr);
  if (whole > 0 || !halfMeasures) return whole;
  FCCell cell(rest->GetMeasure(), rest->GetStaff());
  FCTimeSignature* signature = cell.GetTimeSignature();
  if (signature->GetCompositeTop() || signature->GetCompositeBottom() || signature->GetBeats() != kBeatsOfHalves) {
    return 0;
  }
  const int32_t unit = signature->GetBeatDuration();
  const int32_t first = RestsToJoinToValue(rest, region, unit, 0, 2 * unit, nullptr);
  return first > 0 ? first : RestsToJoinToValue(rest, region, unit, 2 * unit, 2 * unit, nullptr);
}

// The first beat start inside the rest, where it is cut; 0 when it lies within one beat.
int32_t SplitPointOf(FCNoteEntry* rest, FCTimeSignature* signature) {
  if (rest->IsInFrameGroup()) return 0;
  FCCell cell(rest->GetMeasure(), rest->GetStaff());
  FCBeamBeatInfo beats;
  beats.FillFromTimeSignature(signature ? signature : cell.GetTimeSignature());
  const int32_t position = rest->GetMeasurePos();
  const int32_t duration = rest->GetDuration();
  if (duration <= 0) return 0;
  const int32_t first = beats.FindBeatIndex(position);
  if (first < 0 || first == beats.FindBeatIndex(position + duration - 1)) return 0;
  const int32_t split = beats.GetItemAt(first + 1)->GetStart();
  // Beat starts out of order (a malformed composite signature) give no split inside the rest.
  return split > position && split < position + duration ? split : 0;
}

}  // namespace

bool CombineRestsInBeat(FCNoteEntryLayer* layer, FCNoteEntry* rest, FCMusicRegion* region,
                        FCTimeSignature* signature) {
  if (!layer || !rest || !region) return false;
  const int32_t count = RestsToJoinInBeat(rest, region, signature);
  return count > 0 && Absorb(layer, rest, count);
}

bool CombineRestsToValue(FCNoteEntryLayer* layer, FCNoteEntry* rest, FCMusicRegion* region, int32_t unit,
                         int32_t start, int32_t value, FCTimeSignature* signature) {
  if (!layer || !rest || !region) return false;
  const int32_t count = RestsToJoinToValue(rest, region, unit, start, value, signature);
  return count > 0 && Absorb(layer, rest, count);
}

bool SplitRestAtBeat(FCNoteEntryLayer* layer, FCNoteEntry* rest, bool* refused, FCTimeSignature* signature) {
  if (!layer || !rest) return false;
  const int32_t split = SplitPointOf(rest, signature);
  if (split == 0) return false;
  const int32_t position = rest->GetMeasurePos();
  const int32_t duration = rest->GetDuration();
  FCNoteEntry* added = layer->InsertEntriesAfter(rest, 1, false);
  if (!added) {
    if (refused) *refused = true;
    return false;
  }
  added->SetEntryFlags(tgf::kRewritten);
  added->MakeRest();
  SetRecordLong(added->GetEntryRecord(), tgf::kPosition, static_cast<uint32_t>(split));
  added->SetDuration(static_cast<int16_t>(duration - (split - position)));
  rest->SetDuration(static_cast<int16_t>(split - position));
  return true;
}

bool CombineRestsToMeasure(FCNoteEntryLayer* layer, FCNoteEntry* rest, FCMusicRegion* region, bool halfMeasures) {
  if (!layer || !rest || !region) return false;
  // Every way of joining removes the same kind of entries: when the first way found cannot
  // remove them, none could.
  const int32_t count = RestsToJoinToMeasure(rest, region, halfMeasures);
  return count > 0 && Absorb(layer, rest, count);
}

// After a pass that changed the layer: the frames it changed go to the host, and before another
// pass the layer is read again as the host gives it now (with the tuplet groups of tuplets
// copied to its entries since it was read). False when the host refused.
bool WritePass(FCNoteEntryLayer* layer, bool readAgain) {
  if (layer->GetFrameCount() == 0 || !layer->SaveChangedFrames()) return false;
  return !readAgain || layer->Load();
}

bool SimplifyRests(FCNoteEntryLayer* layer, FCMusicRegion* region, bool halfMeasures, bool* failed) {
  if (!layer || !region) return false;
  bool refused = false;
  bool changed = false;
  if (Pass(layer, region, [&](FCNoteEntry* rest) { return SplitRestAtBeat(layer, rest, &refused); })) {
    refused |= !WritePass(layer, true);
    changed = true;
  }
  if (Pass(layer, region, [&](FCNoteEntry* rest) { return CombineRestsInBeat(layer, rest, region); })) {
    refused |= !WritePass(layer, true);
    changed = true;
  }
  if (Pass(layer, region, [&](FCNoteEntry* rest) { return CombineRestsToMeasure(layer, rest, region, halfMeasures); })) {
    refused |= !WritePass(layer, false);
    changed = true;
  }
  if (failed && refused) *failed = true;
  return changed;
}

std::vector<int32_t> MeasuresToSimplifyRests(FCNoteEntryLayer* layer, FCMusicRegion* region, bool halfMeasures) {
  std::vector<int32_t> measures;
  if (!layer || !region) return measures;
  // The layer's entries of each of its measures, in layer order, gathered in one walk: a walk of
  // the whole layer for each measure would grow with the square of the layer's length.
  std::map<int32_t, std::vector<FCNoteEntry*>> byMeasure;
  for (int32_t i = 0; i < layer->GetCount(); ++i) {
    FCNoteEntry* entry = layer->GetItemAt(i);
    const int32_t measure = entry->GetMeasure();
    if (measure >= layer->GetFirstMeasure() && measure <= layer->GetLastMeasure()) byMeasure[measure].push_back(entry);
  }
  for (const auto& [measure, entries] : byMeasure) {
    // A pass that changes nothing leaves the next one the same rests; each pass's first change
    // is one of these.
    const auto anyRest = [&](auto changes) {
      for (FCNoteEntry* entry : entries) {
        if (TakesPart(entry, region) && changes(entry)) return true;
      }
      return false;
    };
    if (anyRest([](FCNoteEntry* rest) { return SplitPointOf(rest, nullptr) != 0; }) ||
        anyRest([&](FCNoteEntry* rest) { return RestsToJoinInBeat(rest, region, nullptr) > 0; }) ||
        anyRest([&](FCNoteEntry* rest) { return RestsToJoinToMeasure(rest, region, halfMeasures) > 0; })) {
      measures.push_back(measure);
    }
  }
  return measures;
}
