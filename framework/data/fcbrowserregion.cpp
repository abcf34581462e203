#include "fcbrowserregion.h"

#include "fccell.h"
#include "fcentryframe.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fctuplet.h"
#include "hostbinding.h"

int32_t __FCBrowserRegionBase::ForEach(FCIteratorHandler* handler) {
  FCMusicRegion region;
  region.SetFullDocument();
  return ForEachCellInRegion(handler, &region);
}

int32_t __FCBrowserRegionBase::ForEachCellInRegion(FCIteratorHandler* handler, FCMusicRegion* region) {
  if (!handler || !region || region->GetEndMeasure() < region->GetStartMeasure()) return 0;
  int32_t accepted = 0;
  for (int32_t measure = region->GetStartMeasure(); measure <= region->GetEndMeasure(); ++measure) {
    for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
      FCCell cell(measure, FX_SlotToInst(static_cast<int16_t>(slot), region->GetStartContext()));
      if (!IterateCell(&cell, handler, region)) return accepted;
      ++accepted;
    }
  }
  return accepted;
}

bool FCBrowserNoteEntries::IterateCell(FCCell* cell, FCIteratorHandler* handler, FCMusicRegion* region) {
  if (!cell || !handler || !handler->PrepareIteration(cell)) return false;
  FCNoteEntryCell* entries = cell->CreateNoteEntryCell(GetLayerMode());
  const bool any = entries->GetCount() > 0;
  if (any && !handler->StartIteration()) {
    delete entries;
    return false;
  }
  bool result = true;
  for (int32_t i = 0; i < entries->GetCount() && result; ++i) {
    FCNoteEntry* entry = entries->GetEntryInRegion(i, region);
    if (!entry) continue;
    result = handler->Iterate(entry);
    entry->PurgeDeletedNotes();
  }
  for (int32_t i = 0; i < entries->GetCount(); ++i) {
    FCNoteEntry* entry = entries->GetEntryInRegion(i, region);
    if (!entry) continue;
    const bool goOn = handler->IterateSecondPass(entry);
    entry->PurgeDeletedNotes();
    if (!goOn) break;
  }
  if (handler->GetSaveFrames()) {
    if (mDeleteZeroDuration) entries->DeleteZeroDurationEntries();
    if (!entries->Save()) mFrameSaveRefused = true;
  }
  if (any) handler->IterationDone();
  handler->EndIteration();
  delete entries;
  return result;
}

bool FCBrowserTuplets::IterateCell(FCCell* cell, FCIteratorHandler* handler, FCMusicRegion* region) {
  if (!cell || !handler) return false;
  FCNoteEntryCell entries(static_cast<int16_t>(cell->GetMeasure()), static_cast<int16_t>(cell->GetStaff()));
  entries.SetLoadFlag(false);
  entries.SetLayerMode(GetLayerMode());
  entries.Load();
  for (int32_t i = 0; i < entries.GetCount(); ++i) {
    FCNoteEntry* entry = entries.GetEntryInRegion(i, region);
    if (!entry || !(entry->GetEntryFlags() & tgf::kTupletStart)) continue;
    FCTuplet tuplet;
    tuplet.SetNoteEntry(entry);
    for (int16_t incident = 0; tuplet.LoadEntryInci(entry->GetEntryNumber(), incident); ++incident) {
      if (!handler->Iterate(&tuplet)) return false;
    }
  }
  return true;
}
