#include "rhythmpatterns.h"

#include "cadrillosettings.h"
#include "fcbytes.h"
#include "fcnoteentrylayer.h"
#include "fcprefs.h"
#include "fctuplet.h"
#include "rhythmwalk.h"

namespace rhythm {

namespace {

constexpr int32_t kAnyValue = 0;
constexpr int32_t kDefaultBase = 512;
constexpr int16_t kTupletNotes = 3;
constexpr uint16_t kHiddenTuplet = 0x20;
constexpr size_t kTupletFlags = 8;
constexpr int32_t kSharpenMode = 1;
constexpr int32_t kMostDots = 4;

// Option value -> base duration, as the popups offer them.
struct BaseRow {
  int32_t value;
  int32_t base;
};
constexpr BaseRow kSwingBases[] = {{1, 256}, {2, 512}, {3, 1024}};
constexpr BaseRow kDottedBases[] = {{1, 128}, {2, 256}, {3, 512}, {4, 1024}, {5, 2048}};

// The base of the option value; "any" (0) where the task offers it, 512 for an unknown value.
template <size_t N>
int32_t BaseOf(const BaseRow (&rows)[N], int32_t value, bool anyAllowed) {
  if (anyAllowed && value == kAnyValue) return kAnyValue;
  for (const BaseRow& row : rows) {
    if (row.value == value) return row.base;
  }
  return kDefaultBase;
}

bool IsUnscaled(FCNoteEntry* entry) { return entry->GetActualDuration() == entry->GetDuration(); }

bool IsPositionOnGrid(FCNoteEntry* entry, int32_t grid) { return grid > 0 && entry->GetMeasurePos() % grid == 0; }

// The pair at e that notated swing changes, or null: two unscaled base values on the grid of
// twice the base, within one measure and the region, not two rests.
FCNoteEntry* FindSwingPair(FCNoteEntry* e, int32_t base, const FCMusicRegion* region) {
  const CadrilloOptions& o = gCadrilloOptions;
  if (e->IsRest() && !o.notatedSwingRestStart) return nullptr;
  if (e->GetDuration() != base || !IsUnscaled(e) || !IsPositionOnGrid(e, 2 * base)) return nullptr;
  FCNoteEntry* n = e->GetNext();
  if (!n || n->GetDuration() != base || IsPositionOnGrid(n, 2 * base) || n->GetMeasure() != e->GetMeasure()) {
    return nullptr;
  }
  if ((n->IsRest() && !o.notatedSwingRestEnd) || !IsUnscaled(n) || !region->IsEntryInRegion(n)) return nullptr;
  return e->IsRest() && n->IsRest() ? nullptr : n;
}

bool SwingLayer(LayerVisit& visit, FCTupletPrefs* defaults, int32_t base) {
  bool changed = false;
  for (int32_t i = 0; i < visit.layer->GetCount(); ++i) {
    FCNoteEntry* e = visit.layer->GetItemAt(i);
    if (!visit.Takes(e) || !FindSwingPair(e, base, visit.region)) continue;
    e->SetDuration(static_cast<int16_t>(2 * base));
    changed = true;
    FCTuplet tuplet;
    defaults->CopyToTuplet(&tuplet);
    tuplet.SetNoteEntry(e);
    tuplet.SetRatio(kTupletNotes, static_cast<int16_t>(base), 1, static_cast<int16_t>(2 * base));
    if (gCadrilloOptions.notatedSwingHideTuplets) {
      auto* record = static_cast<uint8_t*>(tuplet.GetDataPtr());
      SetRecordWord(record, kTupletFlags, GetRecordWord(record, kTupletFlags) | kHiddenTuplet);
    }
    visit.state->Took(tuplet.SaveNew());
  }
  return changed;
}

// The long and short values of a swing triplet at e, by the base to remove; false when e's
// value cannot start one.
bool SwingValues(FCNoteEntry* e, int32_t base, bool tied, int32_t* longValue, int32_t* shortValue) {
  if (base == kAnyValue) {
    if (!IsPlainValue(e->GetDuration())) return false;
    *longValue = e->GetDuration();
    *shortValue = tied ? *longValue : *longValue / 2;
  } else {
    *shortValue = base;
    *longValue = tied ? base : 2 * base;
  }
  return true;
}

// Removes the swing triplet at e when it is one; true when it did.
bool RemoveSwingAt(FCNoteEntry* e, int32_t base, const FCMusicRegion* region, RunState* state) {
  const bool tied = IsFullyTied(e);
  int32_t longValue = 0;
  int32_t shortValue = 0;
  if (!SwingValues(e, base, tied, &longValue, &shortValue)) return false;
  if (e->GetDuration() != longValue || !IsPositionOnGrid(e, longValue)) return false;
  FCNoteEntry* n = e->GetNext();
  if (!n || n->GetDuration() != shortValue) return false;
  if (tied) {
    if (IsFullyTied(n)) return false;
    FCNoteEntry* after = n->GetNext();
    if (!after || after->GetDuration() != shortValue) return false;
  }
  if (n->GetMeasure() != e->GetMeasure() || !region->IsEntryInRegion(n)) return false;
  FCTuplet tuplet;
  if (!tuplet.LoadEntryInci(e->GetEntryNumber(), 0)) return false;
  if (tuplet.GetNumber() != kTupletNotes || tuplet.GetUnit() != shortValue ||
      tuplet.GetReferenceNumber() * tuplet.GetReferenceUnit() != 2 * shortValue) {
    return false;
  }
  // Straight values under the old tuplet would not fill its span.
  if (!state->Took(DeleteTuplet(&tuplet, e))) return false;
  e->SetDuration(static_cast<int16_t>(shortValue));
  if (tied) {
    // e now lasts what n lasted: its notes tie on where n's notes did (a chord may tie only
    // some of them onward).
    for (int32_t i = 0; i < e->GetCount(); ++i) {
      FCNote* note = e->GetItemAt(i);
      FCNote* absorbed = n->FindPitch(note);
      note->SetTieStart(absorbed && absorbed->IsTieStart());
    }
    // The tied note goes into e: what it carries that e lacks moves over, the rest goes with
    // it, and the purge then removes it.
    if (!state->Took(e->TakeOverFrom(n)) || !state->Took(n->Release())) return false;
  }
  return true;
}

bool RemoveSwingLayer(LayerVisit& visit, int32_t base) {
  bool changed = false;
  for (int32_t i = 0; i < visit.layer->GetCount(); ++i) {
    FCNoteEntry* e = visit.layer->GetItemAt(i);
    if ((e->GetEntryFlags() & FCTuplet::kEntryFlag) == 0 || !visit.Takes(e)) continue;
    if (RemoveSwingAt(e, base, visit.region, visit.state)) changed = true;
  }
  return changed;
}

// Every entry of the count after e takes its duration times the factor (halved for 1/2).
void ScaleFollowing(FCNoteEntry* e, int32_t count, bool doubled) {
  FCNoteEntry* entry = e->GetNext();
  for (int32_t k = 0; k < count && entry; ++k, entry = entry->GetNext()) {
    entry->SetDuration(static_cast<int16_t>(doubled ? entry->GetDuration() * 2 : entry->GetDuration() / 2));
  }
}

bool DotLayer(LayerVisit& visit, int32_t base) {
  const CadrilloOptions& o = gCadrilloOptions;
  bool changed = false;
  for (int32_t i = 0; i < visit.layer->GetCount(); ++i) {
    FCNoteEntry* e = visit.layer->GetItemAt(i);
    if (!visit.Takes(e) || (e->IsRest() && !o.dottedPatternRestStart)) continue;
    if (e->GetDuration() != base || !IsUnscaled(e) || !IsPositionOnGrid(e, 2 * base)) continue;
    int32_t count = 0;
    if (!MatchDottedPatternTail(e, base, visit.region, &count)) continue;
    e->SetDuration(static_cast<int16_t>(e->GetDuration() * 3 / 2));
    ScaleFollowing(e, count, false);
    changed = true;
  }
  return changed;
}

// The augmentation dots of a duration: the set bits right below its highest one.
int32_t CountDots(int32_t duration, int32_t highest) {
  int32_t dots = 0;
  for (int32_t bit = highest >> 1; bit > 0 && (duration & bit) != 0; bit >>= 1) ++dots;
  return dots;
}

bool ReshapeLayer(LayerVisit& visit, int32_t base) {
  const bool sharpen = gCadrilloOptions.dottedReshapeMode == kSharpenMode;
  bool changed = false;
  for (int32_t i = 0; i < visit.layer->GetCount(); ++i) {
    FCNoteEntry* e = visit.layer->GetItemAt(i);
    const int32_t d = e->GetDuration();
    if (!visit.Takes(e) || d <= 0 || IsPlainValue(d)) continue;
    const int32_t highest = HighestValueBit(d);
    const int32_t unit = base == kAnyValue ? highest : base;
    // A value beyond the longest one has no unit to reshape by.
    if (unit == 0 || highest != unit || !IsPositionOnGrid(e, 2 * unit) || !IsUnscaled(e)) continue;
    const int32_t rest = 2 * unit - d;
    if (sharpen && CountDots(d, highest) >= kMostDots) continue;
    int32_t count = 0;
    if (!MatchDottedPatternTail(e, rest, visit.region, &count)) continue;
    e->SetDuration(static_cast<int16_t>(sharpen ? d + rest / 2 : d - rest));
    ScaleFollowing(e, count, !sharpen);
    changed = true;
  }
  return changed;
}

}  // namespace

bool CreateNotatedSwing() {
  const int32_t base = BaseOf(kSwingBases, gCadrilloOptions.notatedSwingValue, false);
  FCTupletPrefs defaults;
  defaults.LoadPrefs(1);
  return WalkSelectedLayers([&](LayerVisit& visit) { return SwingLayer(visit, &defaults, base); }, false);
}

bool RemoveNotatedSwing() {
  const int32_t base = BaseOf(kSwingBases, gCadrilloOptions.removeNotatedSwingValue, true);
  return WalkSelectedLayers([&](LayerVisit& visit) { return RemoveSwingLayer(visit, base); }, true);
}

bool CreateDottedPattern() {
  const int32_t base = BaseOf(kDottedBases, gCadrilloOptions.dottedPatternValue, false);
  return WalkSelectedLayers([&](LayerVisit& visit) { return DotLayer(visit, base); }, false);
}

bool ReshapeDottedPattern() {
  const int32_t base = BaseOf(kDottedBases, gCadrilloOptions.dottedReshapeValue, true);
  return WalkSelectedLayers([&](LayerVisit& visit) { return ReshapeLayer(visit, base); }, false);
}

bool MatchDottedPatternTail(FCNoteEntry* entry, int32_t target, const FCMusicRegion* region, int32_t* count) {
  const CadrilloOptions& o = gCadrilloOptions;
  *count = 0;
  int32_t sum = 0;
  for (FCNoteEntry* n = entry->GetNext(); n; n = n->GetNext()) {
    if (n->GetMeasure() != entry->GetMeasure() || !region->IsEntryInRegion(n) || !IsUnscaled(n)) return false;
    if (n->IsRest() && !o.dottedPatternRestEnd) return false;
    ++*count;
    sum += n->GetDuration();
    if (sum == target) return true;
    if (!o.dottedPatternMultipleEnds) return false;
  }
  return false;
}

}  // namespace rhythm
