/*
 * Wraps the rest-combining functions as methods of a formatter that carries the half-measure
 * option and gathers host refusals into mFailed for the caller to read.
 */
#include "fcrestformatter.h"

#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcnoteentrylayers.h"
#include "hostbinding.h"
#include "restcombining.h"

bool FCRestFormatter::Simplify(FCNoteEntryLayer* layer, FCMusicRegion* region) {
  return SimplifyRests(layer, region, mHalfMeasureRests, &mFailed);
}

std::vector<int32_t> FCRestFormatter::MeasuresToSimplify(FCNoteEntryLayer* layer, FCMusicRegion* region) const {
  return MeasuresToSimplifyRests(layer, region, mHalfMeasureRests);
}

bool FCRestFormatter::SimplifyRegion(FCMusicRegion* region) {
  bool changed = false;
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const auto staff = static_cast<int16_t>(FX_SlotToInst(slot, region->GetStartContext()));
    FCNoteEntryLayers layers(staff, region->GetStartMeasure(), region->GetEndMeasure(), true);
    layers.LoadAll();
    // |= keeps every layer simplified even after an earlier one changed.
    for (int32_t i = 0; i < layers.GetCount(); ++i) changed |= Simplify(layers.GetItemAt(i), region);
  }
  return changed;
}

bool FCRestFormatter::SplitRestAtBeat(FCNoteEntryLayer* layer, FCNoteEntry* rest) {
  // The :: prefix calls the free function of the same name, not this method.
  return ::SplitRestAtBeat(layer, rest, &mFailed);
}

bool FCRestFormatter::CombineRestsToMeasure(FCNoteEntryLayer* layer, FCNoteEntry* rest, FCMusicRegion* region) {
  return ::CombineRestsToMeasure(layer, rest, region, mHalfMeasureRests);
}
