// FCDiagnosticsBlockHandler: the "Diagnostics" tasks, which look at the regions over the
// selected measures without changing the document: Count Regions reports how many the
// selection holds or crosses, Find Hole and Find Overlap select the first run of selected
// measures that no region, or more than one, numbers. Every finding is told in a box.
#ifndef QV_FCDIAGNOSTICSBLOCKHANDLER_H
#define QV_FCDIAGNOSTICSBLOCKHANDLER_H

#include <cstdint>

#include "fcostreltaskblockhandler.h"

class FCDiagnosticsBlockHandler : public FCOstrelTaskBlockHandler {
 public:
  using FCOstrelTaskBlockHandler::FCOstrelTaskBlockHandler;

  bool Execute() override;

  void CountRegions(FCMusicRegion* selection);
  // True when a run was found and selected.
  bool FindHole(FCMusicRegion* selection);
  bool FindOverlap(FCMusicRegion* selection);

 private:
  // Selects the first run of selected measures for which holds (the number of regions that
  // number the measure) is true; false when there is none.
  template <typename Holds>
  bool SelectFirstRun(FCMusicRegion* selection, Holds holds);
};

#endif
