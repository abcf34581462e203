// FCQuendleHandler: one change of the staff-set panel (create, rename, add or remove staves,
// move, delete), run once inside the panel's edit block.
#ifndef QV_QUENDLE_FCQUENDLEHANDLER_H
#define QV_QUENDLE_FCQUENDLEHANDLER_H

#include <cstdint>

#include "fcstring.h"
#include "fcundoblock.h"

class FCMusicRegion;
class FCUI;

namespace quendle {

enum QuendleOperation : int32_t {
  kCreateSetOperation = 0,
  kRenameSetOperation = 1,
  kAddStavesOperation = 2,
  kRemoveStavesOperation = 3,
  kMoveSetUpOperation = 4,
  kMoveSetDownOperation = 5,
  kDeleteSetOperation = 6,
};

class FCQuendleHandler : public __FCUndoBlockHandler {
 public:
  // name: copied; null or empty for none. region: not owned; null where the operation needs
  // none.
  FCQuendleHandler(const FCString* name, uint32_t set, FCUI* ui, FCMusicRegion* region);

  const char* ClassName() const override { return "FCQuendleHandler"; }
  // True when the operation changed what it was to change.
  bool Execute() override;

  int32_t GetOperation() const { return mOperation; }
  void SetOperation(int32_t operation) { mOperation = operation; }

  // The set takes the region's staves, spaced as in the region's staff list, the first at 0.
  bool CreateSetFromRegion(uint32_t set);
  // The staves of the current selection that the set lacks, each placed one step below the
  // set's staff above it in score order; false when none was added or one is not in the score.
  bool AddRegionStavesToSet(uint32_t set);
  // The staves of the current selection leave the set, the staves below each moving up into
  // its space; a set left empty loses its name too. False when none was in the set.
  bool RemoveRegionStavesFromSet(uint32_t set);
  // Exchanges the staves and names of the two sets.
  bool MoveStaffSet(uint32_t set, uint32_t other);
  // Deletes the set's staves and name.
  bool DeleteStaffSet(uint32_t set);

  // The data category exists; otherwise the user is told how to make it.
  bool CheckDataCategory();
  // The set's name definition holds the name, made in the data category when there is none.
  bool WriteStaffSetName(const FCString* name, uint32_t set);

 private:
  // Stores the handler's name for the set, or clears it when the name is empty.
  bool StoreName();

  FCUI* mUI;
  FCString mName;
  uint32_t mSet;
  FCMusicRegion* mRegion;
  int32_t mOperation = kCreateSetOperation;
};

}  // namespace quendle

#endif
