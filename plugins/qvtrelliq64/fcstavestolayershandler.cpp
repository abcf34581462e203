/*
 * Merges the layer-1 music of the selected staves into one destination staff, the top or bottom of
 * the selection by setting. Check reads the current selection and rejects more staves than the
 * host has layers, or music outside layer 1. Run reads the selection again and goes through the
 * toolkit. When the destination is the bottom staff, its own layer 1 is first moved to its target
 * layer. Each other staff's layer 1 then goes into layer (distance from the top + 1) of the
 * destination.
 */
#include "fcstavestolayershandler.h"

#include "fcmusicregion.h"
#include "hostbinding.h"
#include "stafftools.h"
#include "trelliqsettings.h"

bool FCStavesToLayersHandler::Check() {
  FCMusicRegion region;
  if (!region.SetCurrentSelection()) return false;
  const int32_t layers = FX_GetMaxLayers();
  // The caption is set for the two errors below and cleared before the cell check, which sets its
  // own.
  mCaption.SetCStr("Staves to Layers Error");
  // Example: with four host layers, slots 2 to 6 are five staves and fail.
  if (region.GetEndSlot() - region.GetStartSlot() + 1 > layers) {
    mMessage.SetCStr("No more than ");
    mMessage.AppendInteger(layers);
    mMessage.AppendCStr(" staves can be selected for this task.");
    return false;
  }
  for (int32_t slot = region.GetStartSlot(); slot <= region.GetEndSlot(); ++slot) {
    const int16_t staff = static_cast<int16_t>(FX_SlotToInst(slot, region.GetStartContext()));
    if (!FCLayerToolkit::HasOnlyLayer1Contents(staff, region.GetStartMeasure(), region.GetEndMeasure())) {
      mMessage.SetCStr("Note/rest entries exist in other layers than layer 1.");
      return false;
    }
  }
  mCaption.SetCStr("");
  return CheckCellsUnlocked(&region, region.GetStartSlot(), region.GetEndSlot(), &mMessage, &mCaption);
}

bool FCStavesToLayersHandler::Run() {
  if (!Check()) return false;
  FCMusicRegion region;
  region.SetCurrentSelection();
  const bool bottom = GetSettingInt(TrelliqSetting::StavesToLayerDestination) == 1;
  const int16_t destinationSlot = bottom ? region.GetEndSlot() : region.GetStartSlot();
  const int16_t destination = static_cast<int16_t>(FX_SlotToInst(destinationSlot, region.GetStartContext()));
  // place is 0 when the destination is the top staff, whose layer 1 is already its target.
  const int32_t place = destinationSlot - region.GetStartSlot();
  bool ok = true;
  // The destination's own music leaves layer 1 first, for the staff that takes it.
  if (place != 0) {
    FCMusicRegion own;
    own.SetRegion(&region);
    NarrowToSlot(&own, destinationSlot);
    // Example: slots 2 to 4 with the bottom as destination give place 2, so the destination's
    // layer 1 goes to layer 3 before the others arrive in layers 1 and 2.
    mToolkit.CopyOrMoveLayer(&own, true, 1, place + 1, true, true, destination);
    ok &= !mToolkit.Failed();
  }
  // The loop stops at the first failure the toolkit reports.
  for (int32_t slot = region.GetStartSlot(); slot <= region.GetEndSlot() && ok; ++slot) {
    if (slot == destinationSlot) continue;
    FCMusicRegion one;
    one.SetRegion(&region);
    NarrowToSlot(&one, slot);
    mToolkit.CopyOrMoveLayer(&one, true, 1, slot - region.GetStartSlot() + 1, true, true, destination);
    ok &= !mToolkit.Failed();
  }
  return ok;
}
