#include "fcnoteentrylayers.h"

#include "fcframeloadhold.h"

bool FCNoteEntryLayers::LoadAll() {
  ClearAll();
  bool any = false;
  const int32_t layers = FCFrameLoadHold::LayerCount();
  for (int32_t i = 0; i < layers; ++i) {
    auto* layer = new FCNoteEntryLayer(static_cast<int16_t>(i), mStaff, mFirstMeasure, mLastMeasure);
    layer->SetVisibleOnly(mVisibleOnly);
    Add(layer);
    if (layer->GetLastMeasure() > 0 && layer->Load()) any = true;
  }
  return any;
}
