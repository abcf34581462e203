#include "fcnoteentrylayers.h"

#include "fcframeloadhold.h"

bool FCNoteEntryLayers::LoadAll() {
  ClearAll();
  bool any = false;
  const int32_t layers = FCFrameLoadHold::LayerCount();
  for (int32_t i = 0; i < layers; ++i) {
    // The first layer asks where the document ends; the others take its measures.
    auto* layer = i == 0 ? new FCNoteEntryLayer(0, mStaff, mFirstMeasure, mLastMeasure)
                         : new FCNoteEntryLayer(static_cast<int16_t>(i), *GetItemAt(0));
    layer->SetVisibleOnly(mVisibleOnly);
    Add(layer);
    if (layer->GetLastMeasure() > 0 && layer->Load()) any = true;
  }
  return any;
}
