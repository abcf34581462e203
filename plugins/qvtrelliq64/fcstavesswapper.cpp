/*
 * Swaps the music of the selection's first and last slot. Each slot's music goes to a host clip,
 * both staves are emptied in every layer, and each clip is inserted at the other slot. When the
 * retain-clefs setting is on, each staff's own clef is read before the inserts and handed back
 * after them. Both clips are disposed of whatever happened, and the host selection is set again at
 * the end.
 */
#include "fcstavesswapper.h"

#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "hostbinding.h"
#include "stafftools.h"
#include "trelliqsettings.h"

bool FCStavesSwapper::Swap() {
  FCMusicRegion selection;
  if (!selection.SetCurrentSelection()) return false;
  const int16_t slotA = selection.GetStartSlot();
  const int16_t slotB = selection.GetEndSlot();
  const int16_t a = static_cast<int16_t>(FX_SlotToInst(slotA, selection.GetStartContext()));
  const int16_t b = static_cast<int16_t>(FX_SlotToInst(slotB, selection.GetStartContext()));
  // Slots that map to no staff, or ends that are the same staff, stop before anything changes.
  if (a < 1 || b < 1 || a == b) return false;
  FCMusicRegion regionA;
  regionA.SetRegion(&selection);
  NarrowToSlot(&regionA, slotA);
  FCMusicRegion regionB;
  regionB.SetRegion(&selection);
  NarrowToSlot(&regionB, slotB);
  bool ok = regionA.CopyMusic();
  ok = ok && regionB.CopyMusic();
  // A clip replaces only the layers it holds music for: each staff is emptied for the other's.
  ok = ok && ClearStaffLayers(&regionA, a, FCNoteEntryCell::kAllLayers) &&
       ClearStaffLayers(&regionB, b, FCNoteEntryCell::kAllLayers);
  const bool retainClefs = GetSettingBool(TrelliqSetting::StavesSwapRetainClefs);
  const int16_t clefA = retainClefs ? GetOwnClef(a, selection.GetStartMeasure()) : -1;
  const int16_t clefB = retainClefs ? GetOwnClef(b, selection.GetStartMeasure()) : -1;
  if (ok) {
    // Narrowing each region to the other slot makes its insert land there.
    NarrowToSlot(&regionA, slotB);
    NarrowToSlot(&regionB, slotA);
    ok = regionA.InsertMusic() && regionB.InsertMusic();
  }
  DisposeClip(&regionA);
  DisposeClip(&regionB);
  if (ok && retainClefs) {
    // regionB now lies on slot A, so staff a gets its own clef back. The second call runs even if
    // the first one failed.
    ok = GiveHoldsClef(&regionB, clefA);
    ok = GiveHoldsClef(&regionA, clefB) && ok;
  }
  selection.SetAsHostSelection();
  return ok;
}
