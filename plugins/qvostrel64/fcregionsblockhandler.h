// FCRegionsBlockHandler: the "Regions" tasks. Create, Join Adjacent and Inherit Adjacent
// Settings restructure the region list and keep the measure numbers placed by hand with the
// region of their measures; Delete, Cover Holes and the two offsets change regions in place;
// Select Previous and Select Next step the selection through the regions in list order.
//
// Every write is checked: a region or hand-placed number the host refuses to save, create or
// delete fails the task, and the window cancels its edit block.
#ifndef QV_FCREGIONSBLOCKHANDLER_H
#define QV_FCREGIONSBLOCKHANDLER_H

#include <cstdint>

#include "fcostreltaskblockhandler.h"

class FCMeasureNumberRegions;
class FCSeparateMeasureNumbers;

class FCRegionsBlockHandler : public FCOstrelTaskBlockHandler {
 public:
  using FCOstrelTaskBlockHandler::FCOstrelTaskBlockHandler;

  bool Execute() override;
  void RegisterControls(FCTaskControlInfos* infos) override;
  void SetupControls() override;
  void StoreControls() override;

  // Splits every region that holds the selection and reaches beyond it: the part before keeps
  // the record, the selection becomes a region numbered from the start number, the part after
  // continues the old numbering. Without a region that overlaps the selection, a default
  // region over it. False when nothing was split or made.
  bool CreateRegion(FCMusicRegion* selection);
  // Joins, one pair a pass, a region whose last measure lies in the selection with the one that
  // starts right after it there; the earlier one keeps its settings.
  bool JoinAdjacent(FCMusicRegion* selection);
  // Each region that starts right after another in the selection takes that one's view
  // settings; a chain takes those of its first region.
  bool InheritAdjacentSettings(FCMusicRegion* selection);
  // Regions that start and end in the selection, except one over the whole document.
  bool DeleteRegions(FCMusicRegion* selection);
  // Grows the region of an earlier selected measure over each measure no region holds, and
  // reports what it covered.
  bool CoverHoles(FCMusicRegion* selection);
  // The numbering and the place of the regions fully covered by the selection.
  bool OffsetNumbering(FCMusicRegion* selection);
  bool OffsetLocation(FCMusicRegion* selection);
  // Selects the region after (next) or before the one the selection is, wrapping around; the
  // first region, scrolled to, when the selection is no region.
  bool SelectAdjacentRegion(FCMusicRegion* selection, bool next);
};

// A region with the plug-in's defaults over the selection, under a region number that neither
// regions nor numbers (the document's hand-placed numbers) carry, 1 when it is free; false when
// the host refuses to create it.
bool CreateDefaultRegion(FCMusicRegion* selection, const FCMeasureNumberRegions& regions,
                         const FCSeparateMeasureNumbers& numbers);

// Every hand-placed measure number of the document, in the host's order.
void LoadDocumentMeasureNumbers(FCSeparateMeasureNumbers* numbers);

// The hand-placed numbers of numbers (the document's, loaded once) that lie in the area's
// staves and measures and belong to region number from move to region number to; the area's
// slots are read in the part in view. False when the host refuses a save.
bool RelinkSeparateMeasureNumbers(FCSeparateMeasureNumbers* numbers, FCMusicRegion* area, uint16_t from,
                                  uint16_t to);

#endif
