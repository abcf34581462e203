// FCManualEditsBlockHandler: the "Manual Edits" tasks on the measure numbers placed by hand in
// the selected cells (remove their positioning, delete them, align them region by region and
// staff by staff); FCPositionsBlockHandler: the "Positions" tasks, which first give every
// selected measure of a staff that holds a hand-placed number of a region one of its own, then
// align them all. A refused save, create or delete fails the task.
#ifndef QV_FCMANUALEDITSBLOCKHANDLER_H
#define QV_FCMANUALEDITSBLOCKHANDLER_H

#include <cstdint>

#include "fcostreltaskblockhandler.h"

class FCManualEditsBlockHandler : public FCOstrelTaskBlockHandler {
 public:
  using FCOstrelTaskBlockHandler::FCOstrelTaskBlockHandler;

  bool Execute() override;

  // Numbers that only move are deleted; those that also show or hide keep that, at offset 0.
  bool RemovePositioning(FCMusicRegion* selection);
  // Deletes every hand-placed number of the selected cells.
  bool ResetDefaults(FCMusicRegion* selection);
  // Per region and staff: every hand-placed number in the measures the region holds takes the
  // highest (toTop) or lowest vertical offset among them, never below -10000 or above 10000.
  bool AlignManualEdits(FCMusicRegion* selection, bool toTop);
};

class FCPositionsBlockHandler : public FCManualEditsBlockHandler {
 public:
  using FCManualEditsBlockHandler::FCManualEditsBlockHandler;

  bool Execute() override;

  // Per region and staff that holds a hand-placed number of it in the selected measures the
  // region holds: gives each of those measures one, marks the measure, then aligns them all.
  bool AlignAllNumbers(FCMusicRegion* selection, bool toTop);
};

#endif
