/*
 * Runs a visitor over each layer of each staff in the current selection, handing it the loaded
 * layer, the region and one run state shared by all layers. WalkSelectedLayers wraps a visitor
 * that reports change: it marks the run changed, may purge zero-duration entries, then saves
 * frames. The remaining helpers classify durations and ties and delete a tuplet.
 */
#include "rhythmwalk.h"

#include "fcnoteentrylayer.h"
#include "fctuplet.h"
#include "hostbinding.h"

namespace rhythm {

namespace {

// Used when the host reports zero or fewer layers.
constexpr int32_t kLayersWithoutHost = 4;
constexpr int32_t kLongestPlainValue = 8192;
constexpr int32_t kShortestPlainValue = 4;

}  // namespace

int32_t MaxLayers() {
  const int32_t layers = FX_GetMaxLayers();
  return layers > 0 ? layers : kLayersWithoutHost;
}

RunState ForEachSelectedLayer(const std::function<void(LayerVisit&)>& visit) {
  FCMusicRegion region;
  region.SetCurrentSelection();
  RunState state;
  const int32_t layers = MaxLayers();
  // An empty selection visits no slot at all.
  for (int32_t slot = region.GetStartSlot(); slot <= region.GetEndSlot() && !region.IsEmpty(); ++slot) {
    const auto staff = static_cast<int16_t>(FX_SlotToInst(static_cast<int16_t>(slot), region.GetStartContext()));
    for (int32_t index = 0; index < layers; ++index) {
      FCNoteEntryLayer layer(static_cast<int16_t>(index), staff, region.GetStartMeasure(), region.GetEndMeasure());
      // Layers with no measure or that fail to load never reach the visitor.
      if (layer.GetLastMeasure() < 1 || !layer.Load()) continue;
      LayerVisit layerVisit{&layer, &region, &state};
      visit(layerVisit);
    }
  }
  return state;
}

bool WalkSelectedLayers(const std::function<bool(LayerVisit&)>& visit, bool purgeZeroDurations) {
  return ForEachSelectedLayer([&](LayerVisit& layerVisit) {
           if (!visit(layerVisit)) return;
           RunState* state = layerVisit.state;
           FCNoteEntryLayer* layer = layerVisit.layer;
           state->changed = true;
           if (purgeZeroDurations) state->Took(layer->DeleteZeroDurationEntries());
           // A layer without frames has nothing to save.
           if (layer->GetFrameCount() > 0) state->Took(layer->SaveFrames());
         })
      .Succeeded();
}

bool IsPlainValue(int32_t duration) {
  // A power of two from 4 to 8192: 1024 passes, while dotted 1536 fails since 1536 & 1535 is
  // nonzero.
  return duration >= kShortestPlainValue && duration <= kLongestPlainValue && (duration & (duration - 1)) == 0;
}

int32_t HighestValueBit(int32_t duration) {
  // For 1536 this gives 1024; 0, or a value whose bits all lie above 8192, gives 0.
  for (int32_t bit = kLongestPlainValue; bit >= 1; bit >>= 1) {
    if ((duration & bit) != 0) return bit;
  }
  return 0;
}

bool IsFullyTied(FCNoteEntry* entry) {
  // Rests and entries without notes count as not tied.
  if (!entry->IsNote() || entry->GetCount() == 0) return false;
  for (int32_t i = 0; i < entry->GetCount(); ++i) {
    if (!entry->GetItemAt(i)->IsTieStart()) return false;
  }
  return true;
}

bool DeleteTuplet(FCTuplet* tuplet, FCNoteEntry* entry) {
  if (!tuplet->DeleteData()) return false;
  FCTuplet left;
  // The entry's tuplet flag is cleared only when no other tuplet starts at it.
  if (!left.LoadEntryInci(entry->GetEntryNumber(), 0)) tuplet->SetEntryFlag(entry, false);
  return true;
}

}  // namespace rhythm
