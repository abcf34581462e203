/*
 * Walks a region measure by measure and staff slot by slot, handing each cell to a subclass's
 * IterateCell until one refuses. FCBrowserNoteEntries runs the handler's two passes over a cell's
 * entries that lie inside the region. It then saves only the frames whose entry bytes differ from
 * a snapshot taken before the passes. FCBrowserTuplets hands over every tuplet incident of the
 * entries flagged as a tuplet start.
 */
#include "fcbrowserregion.h"

#include <memory>
#include <vector>

#include "fccell.h"
#include "fcentryframe.h"
#include "fcframeloadhold.h"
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
  // Null arguments, or an end measure before the start measure, give 0 cells.
  if (!handler || !region || region->GetEndMeasure() < region->GetStartMeasure()) return 0;
  // Cells are walked by slot: the host's slots, layers and what it shows stay as they are.
  FCFrameLoadHold hold;
  int32_t accepted = 0;
  for (int32_t measure = region->GetStartMeasure(); measure <= region->GetEndMeasure(); ++measure) {
    for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
      FCCell cell(measure, FCFrameLoadHold::StaffOfSlot(static_cast<int16_t>(slot), region->GetStartContext()));
      // The refused cell is not counted: over measures 1-2 and slots 1-3, a refusal at measure 2
      // slot 1 returns 3.
      if (!IterateCell(&cell, handler, region)) return accepted;
      ++accepted;
    }
  }
  return accepted;
}

namespace {

// The entry records of a frame as they are now.
std::vector<uint8_t> Records(const void* frame) {
  // Treats the frame's entries as one block of count records starting at the first. No entries, or
  // no first record, give an empty snapshot, and that is the value compared before saving.
  const int32_t count = tgf::EntryCount(frame);
  const uint8_t* first = count > 0 ? tgf::EntryAt(frame, 0) : nullptr;
  return first ? std::vector<uint8_t>(first, first + count * tgf::kEntrySize) : std::vector<uint8_t>{};
}

}  // namespace

bool FCBrowserNoteEntries::IterateCell(FCCell* cell, FCIteratorHandler* handler, FCMusicRegion* region) {
  if (!cell || !handler || !handler->PrepareIteration(cell)) return false;
  std::unique_ptr<FCNoteEntryCell> entries(cell->CreateNoteEntryCell(GetLayerMode()));
  return IterateEntries(entries.get(), handler, region);
}

bool FCBrowserNoteEntries::IterateLoadedCell(FCCell* cell, FCNoteEntryCell* entries, FCIteratorHandler* handler,
                                             FCMusicRegion* region) {
  if (!cell || !entries || !handler || !handler->PrepareIteration(cell)) return false;
  return IterateEntries(entries, handler, region);
}

bool FCBrowserNoteEntries::IterateEntries(FCNoteEntryCell* entries, FCIteratorHandler* handler, FCMusicRegion* region) {
  const bool any = entries->GetCount() > 0;
  // Only the frames the handler changed go back to the host.
  std::vector<std::vector<uint8_t>> loaded(FCNoteEntryCell::kFrameSlots);
  // Snapshots are taken only when the handler will save frames; otherwise loaded stays empty and
  // is never read.
  for (int32_t layer = 0; layer < FCNoteEntryCell::kFrameSlots && handler->GetSaveFrames(); ++layer) {
    if (entries->GetFrame(layer)) loaded[static_cast<size_t>(layer)] = Records(entries->GetFrame(layer));
  }
  // Any is fixed before the passes, so StartIteration and IterationDone pair up on the entry count
  // the cell began with.
  if (any && !handler->StartIteration()) return false;
  bool result = true;
  for (int32_t i = 0; i < entries->GetCount() && result; ++i) {
    FCNoteEntry* entry = entries->GetEntryInRegion(i, region);
    if (!entry) continue;
    result = handler->Iterate(entry);
    entry->PurgeDeletedNotes();
  }
  // The second pass runs over every entry in the region even when the first pass stopped early.
  // Its own false only ends this pass, and the value returned is the first pass's result.
  for (int32_t i = 0; i < entries->GetCount(); ++i) {
    FCNoteEntry* entry = entries->GetEntryInRegion(i, region);
    if (!entry) continue;
    const bool goOn = handler->IterateSecondPass(entry);
    entry->PurgeDeletedNotes();
    if (!goOn) break;
  }
  if (handler->GetSaveFrames()) {
    // Zero-duration entries are removed before the comparison, so their removal counts as a change
    // to save.
    if (mDeleteZeroDuration && !entries->DeleteZeroDurationEntries()) mFrameSaveRefused = true;
    // Layers the host lacks hold no frame.
    for (int32_t layer = 0; layer < FCNoteEntryCell::kFrameSlots; ++layer) {
      void* frame = entries->GetFrame(layer);
      if (!frame || GetRecordWord(frame, tgf::kLock) != 0 || Records(frame) == loaded[static_cast<size_t>(layer)]) continue;
      if (!FX_SaveTGF(frame)) mFrameSaveRefused = true;
    }
  }
  if (any) handler->IterationDone();
  handler->EndIteration();
  return result;
}

bool FCBrowserTuplets::IterateCell(FCCell* cell, FCIteratorHandler* handler, FCMusicRegion* region) {
  if (!cell || !handler) return false;
  FCNoteEntryCell entries(static_cast<int16_t>(cell->GetMeasure()), static_cast<int16_t>(cell->GetStaff()));
  entries.SetLoadFlag(false);
  entries.SetLayerMode(GetLayerMode());
  entries.Load();
  return IterateLoadedCell(&entries, handler, region);
}

bool FCBrowserTuplets::IterateLoadedCell(FCNoteEntryCell* entries, FCIteratorHandler* handler, FCMusicRegion* region) {
  if (!entries || !handler) return false;
  for (int32_t i = 0; i < entries->GetCount(); ++i) {
    FCNoteEntry* entry = entries->GetEntryInRegion(i, region);
    if (!entry || !(entry->GetEntryFlags() & tgf::kTupletStart)) continue;
    FCTuplet tuplet;
    tuplet.SetNoteEntry(entry);
    // Incidents are tried from 0 upward into the same FCTuplet until one fails to load. A refusal
    // ends the cell and, through ForEachCellInRegion, the whole walk.
    for (int16_t incident = 0; tuplet.LoadEntryInci(entry->GetEntryNumber(), incident); ++incident) {
      if (!handler->Iterate(&tuplet)) return false;
    }
  }
  return true;
}
