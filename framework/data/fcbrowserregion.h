// Browsers that walk a region cell by cell (one measure of one staff at a time), and the one
// that hands every note entry of those cells to a handler.
#ifndef QV_FCBROWSERREGION_H
#define QV_FCBROWSERREGION_H

#include <cstdint>

#include "fcbrowser.h"

class FCCell;
class FCMusicRegion;
class FCNoteEntryCell;

class __FCBrowserRegionBase : public __FCBrowserBase {
 public:
  // Every cell of the whole document; the number of cells IterateCell accepted.
  int32_t ForEach(FCIteratorHandler* handler) override;
  // Cells are walked, not searched: always null.
  __FCBase* FindFirst(FCIteratorHandler* handler) override { return nullptr; }
  // One cell of the region; false stops the walk after this cell.
  virtual bool IterateCell(FCCell* cell, FCIteratorHandler* handler, FCMusicRegion* region) = 0;

  // Measure by measure, and staff slot by slot within each measure; stops at the first cell
  // that IterateCell refuses. The number of cells accepted before that.
  int32_t ForEachCellInRegion(FCIteratorHandler* handler, FCMusicRegion* region);

  // The layers of each cell, as FCNoteEntryCell's layer mode (the shown layers at first).
  int32_t GetLayerMode() const { return mLayerMode; }
  void SetLayerMode(int32_t mode) { mLayerMode = mode; }

 private:
  int32_t mLayerMode = 0;
};

// Hands the handler each note entry of a cell that lies inside the region, twice (Iterate,
// then IterateSecondPass), drops the notes the handler marked deleted after every call, and
// saves the cell's unlocked frames that changed when the handler asks for it.
class FCBrowserNoteEntries : public __FCBrowserRegionBase {
 public:
  const char* ClassName() const override { return "__FCBrowserBase"; }
  bool IterateCell(FCCell* cell, FCIteratorHandler* handler, FCMusicRegion* region) override;
  // The same over the cell's entries loaded by the caller (not owned), which a task that walks
  // a cell more than once loads once.
  bool IterateLoadedCell(FCCell* cell, FCNoteEntryCell* entries, FCIteratorHandler* handler, FCMusicRegion* region);

  // Before the frames are saved, the entries the handler gave duration 0 are removed.
  bool GetDeleteZeroDurationEntries() const { return mDeleteZeroDuration; }
  void SetDeleteZeroDurationEntries(bool on) { mDeleteZeroDuration = on; }
  // Whether the host refused to save any frame since the browser was made.
  bool GetFrameSaveRefused() const { return mFrameSaveRefused; }

 private:
  bool IterateEntries(FCNoteEntryCell* entries, FCIteratorHandler* handler, FCMusicRegion* region);

  bool mDeleteZeroDuration = false;
  bool mFrameSaveRefused = false;
};

// Hands the handler every tuplet that starts at an entry of a cell inside the region, each
// loaded into one FCTuplet bound to its entry. A layer without a frame is skipped.
class FCBrowserTuplets : public __FCBrowserRegionBase {
 public:
  const char* ClassName() const override { return "FCBrowserTuplets"; }
  bool IterateCell(FCCell* cell, FCIteratorHandler* handler, FCMusicRegion* region) override;
  // The same over the cell's entries loaded by the caller (not owned).
  bool IterateLoadedCell(FCNoteEntryCell* entries, FCIteratorHandler* handler, FCMusicRegion* region);
};

#endif
