/*
 * Implements the staff helpers that the staves tasks call, each working over a region's measures
 * one staff cell at a time or over a temporary region narrowed to a single slot. Slots and staves
 * are told apart throughout: a slot is a staff's position in the region's start context, and
 * GetSlotStaff, FX_InstToSlot and FX_SlotToInst convert between the two. CopyStaffToOffset builds
 * its own region from the caller's, so the caller's region is never narrowed or given a clip
 * token.
 */
#include "stafftools.h"

#include "fccellframehold.h"
#include "fcframeloadhold.h"
#include "fclayertoolkit.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcstaff.h"
#include "fcstring.h"
#include "hostbinding.h"

// The spec is loaded at position 0 of the measure; a missing default clef pointer also gives -1,
// and a word such as 0x0105 yields 5.
int16_t GetOwnClef(int16_t staff, int16_t measure) {
  FCCurrentStaffSpec spec;
  if (!spec.LoadAt(static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0)) return -1;
  const uint16_t* clef = spec.GetDefaultClefPtr();
  return clef ? static_cast<int16_t>(*clef & 0xFF) : -1;
}

bool GiveHoldsClef(FCMusicRegion* region, int16_t clef) {
  // A negative clef, such as GetOwnClef's -1, leaves the holds unchanged and still reports
  // success.
  if (clef < 0) return true;
  FCCellFrameHolds holds;
  holds.LoadAllInRegion(region);
  bool ok = true;
  for (int32_t i = 0; i < holds.GetCount(); ++i) {
    FCCellFrameHold* hold = holds.GetItemAt(i);
    // Holds that already show the clef are skipped, so only holds that change are saved.
    if ((hold->GetFlags() & FCCellFrameHold::kKeepClef) || hold->GetClefIndex() == clef) continue;
    hold->SetClefIndex(clef);
    // A failed save does not stop the loop, so the remaining holds still take the clef.
    ok &= hold->Save();
  }
  return ok;
}

void DisposeClip(FCMusicRegion* region) {
  // The token is cleared only when disposing reports nonzero; otherwise it stays on the region.
  if (region->GetClipToken() != 0 && FX_DisposeFinClipFileToken(region->GetClipToken()) != 0) {
    region->SetClipToken(0);
  }
}

void NarrowToSlot(FCMusicRegion* region, int16_t slot) {
  region->SetStartSlot(slot);
  region->SetEndSlot(slot);
}

// For a staff in slot 3 and offset 2, the music goes to slot 5 downward or to slot 1 upward.
bool CopyStaffToOffset(const FCMusicRegion* region, int16_t staff, int32_t offset, bool downward) {
  if (offset == 0) return true;
  FCMusicRegion clip;
  clip.SetRegion(region);
  const int16_t slot = static_cast<int16_t>(FX_InstToSlot(staff, region->GetStartContext()));
  NarrowToSlot(&clip, slot);
  if (!clip.CopyMusic()) return false;
  NarrowToSlot(&clip, static_cast<int16_t>(downward ? slot + offset : slot - offset));
  const bool inserted = clip.InsertMusic();
  // The clip is disposed of whether or not the insert succeeded.
  DisposeClip(&clip);
  return inserted;
}

bool ClearStaffLayers(const FCMusicRegion* region, int16_t staff, int32_t layerMode) {
  bool ok = true;
  for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
    FCNoteEntryCell cell(static_cast<int16_t>(m), staff);
    cell.SetLayerMode(layerMode);
    cell.Load();
    if (cell.GetCount() == 0) continue;
    for (int32_t i = 0; i < cell.GetCount(); ++i) ok &= cell.GetItemAt(i)->Release();
    // Zero-duration entries are deleted once per cell, after the release loop, so that loop's
    // index walks an unchanged list.
    ok &= cell.DeleteZeroDurationEntries();
  }
  return ok;
}

bool IsStaffEmptyInRegion(const FCMusicRegion* region, int16_t staff) {
  for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
    // Returns at the first cell holding entries; a region whose start measure is past its end
    // counts as empty.
    FCNoteEntryCell cell(m, staff);
    cell.SetLayerMode(FCNoteEntryCell::kAllLayers);
    cell.Load();
    if (cell.GetCount() > 0) return false;
  }
  return true;
}

bool CheckCellsUnlocked(const FCMusicRegion* region, int32_t firstSlot, int32_t lastSlot, FCString* message,
                        FCString* caption) {
  for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
    for (int32_t slot = firstSlot; slot <= lastSlot; ++slot) {
      const int16_t staff = GetSlotStaff(region, slot);
      // Slots without a staff are skipped, so the range may run past the last staff.
      if (staff < 1) continue;
      FCNoteEntryCell cell(static_cast<int16_t>(m), staff);
      cell.SetLayerMode(FCNoteEntryCell::kAllLayers);
      // A cell that fails to load is passed over, not reported as locked.
      if (!cell.Load()) continue;
      if (cell.HasLockedFrame()) {
        SetLockedMessage(m, slot, message, caption);
        return false;
      }
      // A smart shape into a locked cell would go with the entry it starts or ends on.
      for (int32_t i = 0; i < cell.GetCount(); ++i) {
        int16_t lockedStaff = 0, lockedMeasure = 0;
        if (!cell.GetItemAt(i)->FindLockedShapeEnd(&lockedStaff, &lockedMeasure)) continue;
        // The message names the shape's far end, turned back into a slot, rather than the cell
        // being scanned.
        SetLockedMessage(lockedMeasure, FX_InstToSlot(lockedStaff, region->GetStartContext()), message, caption);
        return false;
      }
    }
  }
  return true;
}

// Measure 12 and slot 3 give "Measure 12 of staff 3 is locked, …"; the number shown as the staff
// is the slot.
void SetLockedMessage(int32_t measure, int32_t slot, FCString* message, FCString* caption) {
  message->SetCStr("Measure ");
  message->AppendInteger(measure);
  message->AppendCStr(" of staff ");
  message->AppendInteger(slot);
  message->AppendCStr(" is locked, and this task would change it. Nothing was changed.");
  caption->SetCStr("Locked Measure");
}

int16_t GetSlotStaff(const FCMusicRegion* region, int32_t slot) {
  return FCFrameLoadHold::StaffOfSlot(static_cast<int16_t>(slot), region->GetStartContext());
}

// Returns 0 when slot 1 holds no staff; if slots 1 to 4 hold staves, the loop stops at 4. The
// 0x7FFF bound keeps slot + 1 within int16_t.
int16_t GetLastStaffSlot(int16_t context) {
  int16_t slot = 0;
  while (slot < 0x7FFF && FX_SlotToInst(static_cast<int16_t>(slot + 1), context) > 0) ++slot;
  return slot;
}
