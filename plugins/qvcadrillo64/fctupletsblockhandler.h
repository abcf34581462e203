// FCTupletsBlockHandler: the tasks of the group "Tuplets": merging adjacent tuplets of one
// ratio, splitting a tuplet into equal ones and merging the rests inside tuplets, measure by
// measure on one layer of one staff at a time.
#ifndef QV_FCTUPLETSBLOCKHANDLER_H
#define QV_FCTUPLETSBLOCKHANDLER_H

#include <cstdint>

#include "fcmetertaskblockhandler.h"

class FCCell;
class FCMusicRegion;
class FCNoteEntry;
class FCNoteEntryCell;
class FCTuplet;

namespace rhythm {
struct RunState;
}

class FCTupletsBlockHandler : public FCMeterTaskBlockHandler {
 public:
  using FCMeterTaskBlockHandler::FCMeterTaskBlockHandler;
  const char* ClassName() const override { return "FCTupletsBlockHandler"; }

  // The task over the selection; true when it changed something and the host took every
  // write. Only the rests task respaces, when it changed something and the option is set.
  bool Execute() override;
  void RegisterControls(FCTaskControlInfos* infos) override;
  void SetupControls() override;
  void StoreControls() override;
};

namespace tuplets {

// Each operation works on the entries of one layer of one cell and answers whether it changed
// them; refused writes are noted in the run state.
bool MergeTuplets(FCNoteEntryCell* entries, const FCMusicRegion* region, FCCell* cell, rhythm::RunState* state);
bool SplitTuplets(FCNoteEntryCell* entries, const FCMusicRegion* region, rhythm::RunState* state);
bool MergeTupletRests(FCNoteEntryCell* entries, const FCMusicRegion* region, rhythm::RunState* state);

// Into how many tuplets the split type cuts a tuplet: 0, 2 or 3.
int32_t GetTupletSplitCount(FCTuplet* tuplet);
// Breaks the beams at the first entry of a split-off tuplet, by the break method.
void BreakBeamsAtSplit(FCNoteEntry* entry, rhythm::RunState* state);
// Deletes the secondary beam breaks of the entries from first to last; a refused delete is noted
// in the state.
void RemoveSecondaryBeamBreaks(FCNoteEntry* first, FCNoteEntry* last, rhythm::RunState* state);
// Merges the runs of rests from first to last, each into its longest notatable start.
bool MergeRestRunsInTuplet(FCNoteEntry* first, FCNoteEntry* last);

}  // namespace tuplets

#endif
