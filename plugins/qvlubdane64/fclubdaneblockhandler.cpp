/*
 * Respaces rest measures and multimeasure rests in one edit block, either in the user's selection
 * or in each part the host switches to. Execute picks the scope and hands each part to an
 * FCPartProcessor, whose Iterate walks the staff systems and dispatches by spacing mode: new
 * widths from scaled durations, a new share of the space that a system's rests already have, or
 * the host's note spacing for music measures with their total width kept. Every write goes through
 * Check, which marks the run as failed so that later steps stop. Without an edit block, Remember
 * copies each record before its first change so that PutBack can restore them newest first, and
 * layout of the changed parts waits until every part has succeeded.
 */
#include "fclubdaneblockhandler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fccell.h"
#include "fccellframehold.h"
#include "fcmeasure.h"
#include "fcmultimeasurerest.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcpart.h"
#include "fcrespace.h"
#include "fcrestdistributecollection.h"
#include "fcstaffsystem.h"
#include "hostbinding.h"
#include "lubdanesettings.h"
#include "lubdanestrings.h"

namespace {

constexpr int32_t kLubdaneQuarterEdus = 1024;
// The smallest duration is searched from here; nothing below it means nothing to weigh.
constexpr int32_t kNoDurationBelow = 0x0FFFFFFF;
// A multimeasure rest whose flags have this bit and whose measure count exceeds its threshold
// is drawn without the clef gap.
constexpr uint16_t kRestThresholdFlag = 0x0001;
// Frame hold flags the clef gap reads: no clef shown, a clef of the hold's own size.
constexpr uint16_t kHoldHiddenClef = 0x0001;
constexpr uint16_t kHoldNoClefGap = 0x0010;
constexpr uint16_t kHoldOwnClefSize = 0x0020;
// The room a full-size clef needs before the rest's space words, in EVPUs.
constexpr int32_t kClefGapWidth = 44;

// Natural log divided by ln 2; Log2(4) is 2, so a duration four times the reference takes the
// factor squared.
float Log2(float x) { return static_cast<float>(static_cast<double>(std::log(x)) / std::log(2.0)); }

// The staff of the region's first slot; measure durations and the distribution collections are
// read on this staff alone.
int16_t FirstSlotStaff(const FCMusicRegion& region) {
  return static_cast<int16_t>(FX_SlotToInst(region.GetStartSlot(), region.GetStartContext()));
}

// The region's measures that lie within the limit's measures.
struct LubdaneMeasureSpan {
  int32_t first;
  int32_t last;
};

// Clamps the region's measure range to the limit's: a system of measures 5 to 12 and a limit of 8
// to 20 give 8 to 12. If the ranges do not overlap, first ends up above last and loops over the
// span run zero times.
LubdaneMeasureSpan MeasuresWithin(const FCMusicRegion& region, const FCMusicRegion& limit) {
  return {std::max<int32_t>(region.GetStartMeasure(), limit.GetStartMeasure()),
          std::min<int32_t>(region.GetEndMeasure(), limit.GetEndMeasure())};
}

}  // namespace

bool FCLubdaneBlockHandler::Execute() {
  const bool withoutEditBlock = GetUndoBlock() == nullptr;
  FCPartProcessor processor(mUI);
  processor.SetWithoutEditBlock(withoutEditBlock);
  FCParts parts;
  // Region scope runs the processor once with a null part; the other scopes let the parts
  // collection switch to each part and call Iterate on it.
  if (gLubdaneOptions.scope == lubdane::kScopeRegion) {
    processor.Iterate(nullptr);
  } else {
    parts.LoadAll();
    parts.ForEachSwitchingPart(&processor);
  }
  if (!processor.HasFailed()) {
    processor.LayOutChangedParts();
    // The result is whether anything changed, so a run that changed nothing returns false without
    // having failed.
    return processor.GetChanged();
  }
  // Nothing undoes a run without an edit block: it puts back what it changed, trying twice,
  // and the user is told of what still stays changed.
  if (withoutEditBlock && !processor.PutBack() && !processor.PutBack()) {
    mLeftChanges.LoadFromStringTable(lubdane::kLeftChangesMessage);
    processor.AppendNotPutBack(&mLeftChanges);
  }
  return false;
}

FCPartProcessor::FCPartProcessor(FCUI* ui) : mOwner(ui) {
  // Both preferences are loaded once, in the part current at construction, and every part reads
  // these values.
  mSpacingPrefs.LoadPrefs(1);
  mRestPrefs.LoadPrefs(1);
}

bool FCPartProcessor::Check(bool ok) {
  if (!ok) mFailed = true;
  return ok;
}

void FCPartProcessor::Remember(__FCBaseData* record, uint32_t nameString) {
  // Copies are kept only without an edit block. A record already kept for the same part, tag and
  // key is skipped, so the copy PutBack uses is the one taken before the first change. A Clone
  // that returns null keeps nothing.
  if (!mWithoutEditBlock || !record) return;
  const auto part = static_cast<int16_t>(FX_GetCurrentPartID());
  for (const Remembered& kept : mRemembered) {
    if (kept.part == part && kept.record->GetEDataTag() == record->GetEDataTag() &&
        std::memcmp(kept.record->GetKey(), record->GetKey(), __FCBaseData::kKeySize) == 0) {
      return;
    }
  }
  if (__FCBaseData* copy = record->Clone()) {
    mRemembered.push_back({part, std::unique_ptr<__FCBaseData>(copy), nameString, false});
  }
}

bool FCPartProcessor::TurnOffAutoUpdate() {
  if (mWithoutEditBlock) {
    FCMultiMeasureRestPrefs prefs;
    // Remembered only when auto update is on, so that putting back turns it on again.
    if (prefs.LoadPrefs(1) && prefs.GetAutoUpdate()) Remember(&prefs, lubdane::kRestOptionsName);
  }
  return Check(TurnOffMultiMeasureRestAutoUpdate());
}

void FCPartProcessor::LayOutChangedParts() {
  for (FCPart* part : mToLayOut) {
    // A null entry stands for the region scope and is laid out in the current part without
    // switching.
    if (part) part->SwitchTo();
    FX_UpdateLayout(1, 0);
    if (part) part->SwitchBack();
  }
}

bool FCPartProcessor::PutBack() {
  const auto inView = static_cast<int16_t>(FX_GetCurrentPartID());
  int16_t current = inView;
  bool all = true;
  // Walks the copies newest first and switches parts only when the part changes, then returns to
  // the part that was in view. Entries already put back are skipped, so a second call retries only
  // the ones that failed.
  for (auto it = mRemembered.rbegin(); it != mRemembered.rend(); ++it) {
    if (it->putBack) continue;
    if (it->part != current) {
      current = it->part;
      FX_SetCurrentPartID(current);
    }
    // A record the host never took a change of is as it was already.
    const std::unique_ptr<__FCBaseData> now(it->record->Clone());
    const uint64_t size = it->record->GetLoadedSize();
    // Counts as put back when a fresh load matches the copy byte for byte, or else when saving the
    // copy succeeds.
    it->putBack = (now && now->Reload() && now->GetLoadedSize() == size &&
                   std::memcmp(now->GetDataPtr(), it->record->GetDataPtr(), size) == 0) ||
                  it->record->Save();
    all = all && it->putBack;
  }
  if (current != inView) FX_SetCurrentPartID(inView);
  return all;
}

void FCPartProcessor::AppendNotPutBack(FCString* text) const {
  bool first = true;
  for (const Remembered& kept : mRemembered) {
    if (kept.putBack) continue;
    FCString format;
    format.LoadFromStringTable(kept.nameString);
    FCString name;
    // The name's format gets the first word of the record's key. A part other than 0 is added to
    // the name, except for the rest options, which carry no part. Names follow a leading space,
    // are separated by commas and end with a period.
    name.FormatC(format.GetCStr(), static_cast<int>(GetRecordWord(kept.record->GetKey(), 0)));
    if (kept.part != 0 && kept.nameString != lubdane::kRestOptionsName) {
      FCString ofPart;
      format.LoadFromStringTable(lubdane::kOfPartFormat);
      ofPart.FormatC(format.GetCStr(), static_cast<int>(kept.part));
      name.AppendString(&ofPart);
    }
    text->AppendCStr(first ? " " : ", ");
    text->AppendString(&name);
    first = false;
  }
  text->AppendCStr(".");
}

float FCPartProcessor::SpacingRatio() const { return static_cast<float>(mSpacingPrefs.GetScalingRatio()); }

int32_t FCPartProcessor::LimitWidth(int32_t width) const {
  // A limit of 0 or less is none, as the host's own note spacing reads it.
  const int32_t maximum = mSpacingPrefs.GetMaxMeasureWidth();
  const int32_t minimum = mSpacingPrefs.GetMinMeasureWidth();
  // The maximum is applied before the minimum, so a minimum above the maximum wins: with a maximum
  // of 200 and a minimum of 300, a width of 250 becomes 300.
  if (maximum > 0 && width > maximum) width = maximum;
  if (minimum > 0 && width < minimum) width = minimum;
  return width;
}

bool FCPartProcessor::Iterate(__FCBase* item) {
  auto* part = static_cast<FCPart*>(item);
  // In parts-only scope the part with id 0 is skipped, which counts as success.
  if (part && gLubdaneOptions.scope == lubdane::kScopePartsOnly && part->GetID() == 0) return true;
  FCMusicRegion selection;
  // With no part the work is limited to the current selection; a selection that does not load or
  // is empty means nothing to do, not a failure.
  if (!part && (!selection.SetCurrentSelection() || selection.IsEmpty())) return true;
  FCStaffSystems systems;
  systems.LoadAll();
  for (int32_t i = 0; i < systems.GetCount(); ++i) {
    // If any system reports a first measure of 0, the layout is updated once and the systems are
    // loaded again before use.
    if (systems.GetItemAt(i)->GetFirstMeasure() != 0) continue;
    FX_UpdateLayout(1, 0);
    systems.ClearAll();
    systems.LoadAll();
    break;
  }
  for (int32_t i = 0; i < systems.GetCount() && !mFailed; ++i) {
    FCStaffSystem* system = systems.GetItemAt(i);
    FCMusicRegion systemRegion;
    if (!FCMusicRegion::SetFromStaffSystem(system, &systemRegion)) continue;
    // A part is limited by each whole system, and the region scope by the user's selection.
    ProcessSystem(system, systemRegion, part ? systemRegion : selection);
  }
  // Laid out once every part is done, so that a refused write later on finds no layout to undo.
  if (gLubdaneOptions.spacingMode == lubdane::kModeNewValues && mChanged && !mFailed) mToLayOut.push_back(part);
  return !mFailed;
}

void FCPartProcessor::ProcessSystem(FCStaffSystem* system, const FCMusicRegion& systemRegion,
                                    const FCMusicRegion& limit) {
  // Systems outside the limit are skipped. The two redistribution modes return after their own
  // pass, and an unknown mode does nothing.
  if (!systemRegion.Overlaps(&limit)) return;
  switch (gLubdaneOptions.spacingMode) {
    case lubdane::kModeRedistribute:
      RedistributeExistingSpace(system, systemRegion, limit);
      return;
    case lubdane::kModeNonRestMeasures:
      RedistributeNonRestMeasures(systemRegion, limit);
      return;
    case lubdane::kModeNewValues:
      break;
    default:
      return;
  }
  const LubdaneMeasureSpan span = MeasuresWithin(systemRegion, limit);
  for (int32_t m = span.first; m <= span.last && !mFailed; ++m) {
    const auto measure = static_cast<int16_t>(m);
    // The multimeasure rest is respaced before the single rest measure, and a failure in the first
    // stops the second.
    if (gLubdaneOptions.useMMRestSpacing) {
      FCMultiMeasureRest rest;
      if (rest.LoadItem(static_cast<uint16_t>(m))) RespaceMultiMeasureRest(&rest, systemRegion);
    }
    if (gLubdaneOptions.useSingleRestSpacing && !mFailed && IsMeasureEmptyInRegion(measure, systemRegion)) {
      RespaceSingleRestMeasure(measure, FirstSlotStaff(systemRegion));
    }
  }
}

void FCPartProcessor::RespaceSingleRestMeasure(int16_t measure, int16_t staff) {
  const int32_t duration = FX_GetMeasureDuration(staff, measure);
  const float factor = SpacingRatio();
  // Width is the default single width times the ratio raised to log2(duration / reference). With
  // ratio 1.5, a reference of one quarter (1024 EDUs) and a 4096-EDU measure, the exponent is 2
  // and the width is 2.25 times the default.
  const int32_t reference = gLubdaneOptions.singleRestReference * kLubdaneQuarterEdus;
  // Zero or negative inputs, or a measure below 1, leave the measure untouched before any write.
  if (duration <= 0 || factor <= 0 || reference <= 0 || measure < 1) return;
  const float exponent = Log2(static_cast<float>(duration) / static_cast<float>(reference));
  const auto width = static_cast<int32_t>(static_cast<float>(gLubdaneOptions.defaultSingleWidth) *
                                          std::pow(factor, exponent));
  // Multimeasure rest auto update is turned off before the width is written; if that write is
  // refused, nothing more is written here.
  if (!TurnOffAutoUpdate()) return;
  FCMeasure record;
  if (!record.LoadItem(static_cast<uint16_t>(measure))) return;
  Remember(&record, lubdane::kMeasureName);
  record.SetWidth(static_cast<uint16_t>(LimitWidth(width)));
  if (Check(record.Save())) mChanged = true;
}

void FCPartProcessor::RespaceMultiMeasureRest(FCMultiMeasureRest* rest, const FCMusicRegion& systemRegion) {
  const float factor = gLubdaneOptions.mmRestScalingFactor;
  const LubdaneOptions& o = gLubdaneOptions;
  float x = 0;
  if (o.useMMDurationSpacing) {
    // x is either the rest's summed measure durations over (single reference × multimeasure
    // reference) quarters, or its measure count over the multimeasure reference. The width is the
    // rest preference's width times factor^log2(x): 8 measures with reference 2 and factor 1.4
    // give x = 4, exponent 2 and 1.96 times the preference width.
    const int32_t reference = o.singleRestReference * o.mmRestReference * kLubdaneQuarterEdus;
    if (reference > 0) x = static_cast<float>(SumMeasureDurations(rest, systemRegion)) / static_cast<float>(reference);
  } else if (o.mmRestReference > 0) {
    x = static_cast<float>(rest->GetMeasureCount()) / static_cast<float>(o.mmRestReference);
  }
  if (x <= 0 || factor <= 0) return;
  const auto width = static_cast<int32_t>(std::pow(factor, Log2(x)) * static_cast<float>(mRestPrefs.GetWidth()));
  if (!TurnOffAutoUpdate()) return;
  Remember(rest, lubdane::kRestName);
  rest->SetWidth(static_cast<int16_t>(LimitWidth(width)));
  if (Check(rest->Save())) mChanged = true;
}

void FCPartProcessor::Redistribute(FCRestDistributeCollection* collection) {
  const int32_t count = collection->GetCount();
  int32_t total = 0;
  int32_t shortest = kNoDurationBelow;
  std::vector<int32_t> durations(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    total += collection->GetItemWidth(i);
    durations[i] = collection->GetItemDuration(i);
    if (durations[i] < shortest) shortest = durations[i];
  }
  // A duration of 0 or less weighs nothing against the others, and a factor of 0 or less has
  // no powers: such a group keeps its widths.
  if (count == 0 || shortest == kNoDurationBelow || shortest <= 0 || mFactor <= 0) return;
  std::vector<float> weights(static_cast<size_t>(count));
  float weightSum = 0;
  for (int32_t i = 0; i < count; ++i) {
    // The shortest item weighs 1, and an item twice as long weighs the factor.
    weights[i] = std::pow(mFactor, Log2(static_cast<float>(durations[i]) / static_cast<float>(shortest)));
    weightSum += weights[i];
  }
  if (!TurnOffAutoUpdate()) return;
  int32_t stored = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t width =
        i + 1 < count ? static_cast<int32_t>(weights[i] * static_cast<float>(total) / weightSum) : total - stored;
    auto* item = static_cast<__FCBaseData*>(collection->GetItemAt(i));
    Remember(item, dynamic_cast<FCMultiMeasureRest*>(item) ? lubdane::kRestName : lubdane::kMeasureName);
    collection->SetItemWidth(i, width);
    // A refused save stops at that item: earlier items stay saved, and mChanged is not set.
    if (!Check(collection->SaveItem(i))) return;
    stored += width;
  }
  mChanged = true;
}

void FCPartProcessor::RedistributeExistingSpace(FCStaffSystem* system, const FCMusicRegion& systemRegion,
                                                const FCMusicRegion& limit) {
  const int16_t staff = FirstSlotStaff(systemRegion);
  FCMultiMeasureRestDistributeCollection rests(staff, gLubdaneOptions.useMMDurationSpacing);
  FCSingleMeasRestDistributeCollection singles(staff);
  const LubdaneMeasureSpan span = MeasuresWithin(systemRegion, limit);
  for (int32_t m = span.first; m <= span.last; ++m) {
    const auto measure = static_cast<int16_t>(m);
    if (gLubdaneOptions.useMMRestSpacing) {
      auto* rest = new FCMultiMeasureRest;
      if (rest->LoadItem(static_cast<uint16_t>(m))) {
        rests.Add(rest);
      } else {
        delete rest;
      }
    }
    // A single rest measure is one that is empty on every slot of the region and does not lie
    // inside a multimeasure rest.
    if (gLubdaneOptions.useSingleRestSpacing && IsMeasureEmptyInRegion(measure, systemRegion) &&
        !IsMeasureInMultiMeasureRest(measure, systemRegion)) {
      auto* record = new FCMeasure;
      if (record->LoadItem(static_cast<uint16_t>(m))) {
        singles.Add(record);
      } else {
        delete record;
      }
    }
  }
  if (gLubdaneOptions.useMMRestSpacing) {
    // Rests use the multimeasure factor and single measures the spacing ratio; each group needs at
    // least two members to be redistributed.
    mFactor = gLubdaneOptions.mmRestScalingFactor;
    if (rests.GetCount() > 1) Redistribute(&rests);
    // Clef gaps are adjusted even when only one rest was collected.
    if (!mFailed) AdjustMultiMeasureRestClefGaps(system, systemRegion, &rests);
  }
  if (gLubdaneOptions.useSingleRestSpacing && !mFailed) {
    mFactor = SpacingRatio();
    if (singles.GetCount() > 1) Redistribute(&singles);
  }
}

void FCPartProcessor::AdjustMultiMeasureRestClefGaps(FCStaffSystem* system, const FCMusicRegion& region,
                                                     FCMultiMeasureRestDistributeCollection* rests) {
  const int64_t scale = system->GetScaleValue();
  if (rests->GetCount() == 0 || scale == 0) return;
  FCMultiMeasureRestPrefs restPrefs;
  FCMiscDocPrefs miscPrefs;
  FCDistancePrefs distancePrefs;
  restPrefs.LoadPrefs(1);
  miscPrefs.LoadPrefs(1);
  distancePrefs.LoadPrefs(1);
  for (int32_t i = 0; i < rests->GetCount() && !mFailed; ++i) {
    FCMultiMeasureRest* rest = rests->GetRestAt(i);
    // A rest draws the clef gap unless its threshold flag is set and its measure count is above
    // its threshold; rests of width 0 are skipped.
    const bool drawsGap = (rest->GetFlags() & kRestThresholdFlag) == 0 || rest->GetMeasureCount() <= rest->GetThreshold();
    const int64_t width = rest->GetWidth();
    if (!drawsGap || width == 0) continue;
    int64_t adjustment = restPrefs.GetDefaultAdjustment();
    for (int32_t slot = region.GetStartSlot(); slot <= region.GetEndSlot(); ++slot) {
      const int32_t staff = FX_SlotToInst(static_cast<int16_t>(slot), region.GetStartContext());
      FCCell cell(rest->GetEndMeasureWord(), staff);
      FCCellFrameHold hold;
      hold.SetCell(&cell);
      if (!hold.LoadFirst()) continue;
      const uint16_t flags = hold.GetFlags();
      // Only frame holds with a clef change count, and only without the no-gap or hidden-clef
      // flag; the clef size is the hold's own percent or the document's default.
      if ((flags & (kHoldNoClefGap | kHoldHiddenClef)) != 0 || !hold.IsClefChange()) continue;
      const int64_t percent = (flags & kHoldOwnClefSize) != 0 ? hold.GetValue() : miscPrefs.GetDefaultClefPercent();
      // The clef gap width less the document's clef space, scaled by the clef percent: a clef
      // space of 20 at 100 percent needs 24.
      const int64_t need = ((kClefGapWidth - distancePrefs.GetClefSpace()) * percent) / 100;
      const int64_t have = ((width * rest->GetAdjustment() * scale) / -300) / 10000;
      // When the rest's current adjustment gives less than the need, a new adjustment is worked
      // out from the need, the rest width and the system scale; the last slot that falls short
      // sets the value.
      if (have < need) adjustment = ((-3000000 * need) / width) / scale;
    }
    // Nothing is written when the result equals the preference default or the rest's own value.
    if (adjustment == restPrefs.GetDefaultAdjustment() || adjustment == rest->GetAdjustment()) continue;
    Remember(rest, lubdane::kRestName);
    rest->SetAdjustment(static_cast<int16_t>(adjustment));
    if (Check(rest->Save())) mChanged = true;
  }
}

void FCPartProcessor::RedistributeNonRestMeasures(const FCMusicRegion& systemRegion, const FCMusicRegion& limit) {
  const int16_t staff = FirstSlotStaff(systemRegion);
  FCMusicMeasuresDistributeCollection music(staff);
  FCSingleMeasRestDistributeCollection emptyMeasures(staff);
  FCMultiMeasureRestDistributeCollection rests(staff, gLubdaneOptions.useMMDurationSpacing);
  const LubdaneMeasureSpan span = MeasuresWithin(systemRegion, limit);
  for (int32_t m = span.first; m <= span.last; ++m) {
    auto* record = new FCMeasure;
    // Each loaded measure goes to the empty group or the music group by its content; the span's
    // rests are collected too, so their widths can be saved back after the host's spacing.
    if (!record->LoadItem(static_cast<uint16_t>(m))) {
      delete record;
    } else if (IsMeasureEmptyInRegion(static_cast<int16_t>(m), systemRegion)) {
      emptyMeasures.Add(record);
    } else {
      music.Add(record);
    }
    auto* rest = new FCMultiMeasureRest;
    if (rest->LoadItem(static_cast<uint16_t>(m))) {
      rests.Add(rest);
    } else {
      delete rest;
    }
  }
  // With one music measure or none there is nothing to share out.
  if (music.GetCount() <= 1) return;
  int64_t total = 0;
  // The music measures' widths before the host's spacing, which the scaled widths must add up to.
  for (int32_t i = 0; i < music.GetCount(); ++i) total += music.GetItemWidth(i);
  // The host's spacing changes widths too: every measure and rest of the span is remembered
  // before it.
  for (int32_t i = 0; i < music.GetCount(); ++i) Remember(music.GetMeasureAt(i), lubdane::kMeasureName);
  for (int32_t i = 0; i < emptyMeasures.GetCount(); ++i) Remember(emptyMeasures.GetMeasureAt(i), lubdane::kMeasureName);
  for (int32_t i = 0; i < rests.GetCount(); ++i) Remember(rests.GetRestAt(i), lubdane::kRestName);
  // The host's note spacing over this system's measures alone, so that the systems done
  // before keep the widths they were given; then the user's selection again.
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  FCMusicRegion measures;
  measures.SetStartMeasure(static_cast<int16_t>(span.first));
  measures.SetEndMeasure(static_cast<int16_t>(span.last));
  RespaceRegion(false, &measures);
  selection.SetAsHostSelection();
  FCMusicMeasuresDistributeCollection respaced(staff);
  int64_t respacedTotal = 0;
  // The respaced widths come from fresh loads, because the collected records still hold the old
  // widths.
  for (int32_t i = 0; i < music.GetCount(); ++i) {
    auto* record = new FCMeasure;
    record->LoadItem(music.GetMeasureAt(i)->GetItemNo());
    respaced.Add(record);
    respacedTotal += record->GetWidth();
  }
  if (respacedTotal <= 0) {
    // Nothing to scale: the music measures get their widths back.
    for (int32_t i = 0; i < music.GetCount() && !mFailed; ++i) Check(music.SaveItem(i));
  } else {
    int64_t stored = 0;
    for (int32_t i = 0; i < respaced.GetCount(); ++i) {
      // Each respaced width is scaled back to the old total, and the last takes what remains: an
      // old total of 600 with respaced widths of 300 and 500 gives 600 × 300 / 800 = 225, then
      // 375.
      const int64_t width = i + 1 < respaced.GetCount() ? respaced.GetItemWidth(i) * total / respacedTotal : total - stored;
      respaced.SetItemWidth(i, static_cast<int32_t>(width));
      if (!Check(respaced.SaveItem(i))) return;
      stored += width;
    }
  }
  // The empty measures and the rests were loaded before the host's spacing, so saving them gives
  // back the widths they had.
  for (int32_t i = 0; i < emptyMeasures.GetCount() && !mFailed; ++i) Check(emptyMeasures.SaveItem(i));
  for (int32_t i = 0; i < rests.GetCount() && !mFailed; ++i) Check(rests.SaveItem(i));
  if (!mFailed) mChanged = true;
}

bool IsMeasureEmptyInRegion(int16_t measure, const FCMusicRegion& region) {
  // Empty means no entries in any layer on any slot's staff; a region whose start slot is past its
  // end slot counts as empty.
  for (int32_t slot = region.GetStartSlot(); slot <= region.GetEndSlot(); ++slot) {
    FCNoteEntryCell cell(measure, static_cast<int16_t>(FX_SlotToInst(static_cast<int16_t>(slot), region.GetStartContext())));
    cell.SetLayerMode(FCNoteEntryCell::kAllLayers);
    cell.Load();
    if (cell.GetCount() > 0) return false;
  }
  return true;
}

bool IsMeasureInMultiMeasureRest(int16_t measure, const FCMusicRegion& region) {
  const int32_t first = region.IsEmpty() ? 0 : region.GetStartMeasure();
  // Scans the multimeasure rests that start within the region; a measure is inside one when it
  // lies from the rest's start up to its end-measure word minus 1. An empty region starts the scan
  // at 0.
  for (int32_t i = first; i <= region.GetEndMeasure(); ++i) {
    FCMultiMeasureRest rest;
    if (rest.LoadItem(static_cast<uint16_t>(i)) && i <= measure && measure <= rest.GetEndMeasureWord() - 1) return true;
  }
  return false;
}

int32_t SumMeasureDurations(const FCMultiMeasureRest* rest, const FCMusicRegion& region) {
  return SumRestMeasureDurations(rest, FirstSlotStaff(region));
}

bool TurnOffMultiMeasureRestAutoUpdate() {
  FCMultiMeasureRestPrefs prefs;
  // True without writing when the preferences do not load or auto update is already off; otherwise
  // the result of the save.
  if (!prefs.LoadPrefs(1) || !prefs.GetAutoUpdate()) return true;
  prefs.SetAutoUpdate(false);
  return prefs.Save();
}
