// The tie scan over system breaks: altered notes tied into the first measure of a system that
// show no accidental there, seen in the score, its linked parts or both (their systems break
// apart), and whether the score and the parts agree on each.
#ifndef QV_FCSYSTEMTIESCAN_H
#define QV_FCSYSTEMTIESCAN_H

#include <cstdint>

#include "fccollection.h"
#include "fcundoblock.h"

class FCMusicRegion;
class FCPart;
class FCParts;

// One tied note at the start of a system, as seen in one part.
class FCSystemTieOccasion : public __FCBase {
 public:
  int32_t Measure = 0;
  int32_t Staff = 0;
  int32_t EntryNumber = 0;
  // -1 when the note was not found in its entry.
  int32_t NoteIndex = 0;
  // The part whose systems break there; 0 the score.
  uint16_t PartID = 0;
  bool InRegion = true;
  bool Matched = true;
};

class FCSystemTieOccasions : public __FCCollection {
 public:
  FCSystemTieOccasion* GetItemAt(int32_t index) const {
    return static_cast<FCSystemTieOccasion*>(__FCCollection::GetItemAt(index));
  }
};

// Walks the parts the tie mode chooses; runs inside its own edit block, which is always
// cancelled, as it switches the part in view.
class FCSystemTieScanPartHandler : public __FCUndoBlockHandler {
 public:
  // None of them is owned.
  FCSystemTieScanPartHandler(FCParts* parts, FCMusicRegion* region, FCSystemTieOccasions* occasions, bool* crossCheck)
      : mParts(parts), mRegion(region), mOccasions(occasions), mCrossCheck(crossCheck) {}

  // Always false.
  bool Execute() override;
  // The occasions of the part's systems that start inside the region.
  void ScanPart(FCPart* part);

 private:
  FCParts* mParts;
  FCMusicRegion* mRegion;
  FCSystemTieOccasions* mOccasions;
  bool* mCrossCheck;
};

void RunSystemTieScanForParts(FCParts* parts, FCMusicRegion* region, FCSystemTieOccasions* occasions, bool* crossCheck);
// Whether the part's staff list holds the staff.
bool IsStaffInPart(FCPart* part, int32_t staff);

#endif
