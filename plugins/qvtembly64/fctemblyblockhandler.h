// FCTemblyBlockHandler: the playback sync behind the window's Apply. The notes of the selected
// region take over the performance data (start and end offsets, velocity) of the notes at the
// same place in the measure on the source staff, each value by its own percentage: 100 copies
// the source, 0 leaves the destination as it is.
#ifndef QV_FCTEMBLYBLOCKHANDLER_H
#define QV_FCTEMBLYBLOCKHANDLER_H

#include <cstdint>
#include <map>

#include "fcundoblock.h"

class FCNoteEntry;
class FCPerformanceMod;
class FCPerformanceMods;

// One value to blend: whether it is taken over, and by how much (0 to 100).
struct FCTemblyBlend {
  bool use;
  int16_t percent;
};

class FCTemblyBlockHandler : public __FCUndoBlockHandler {
 public:
  // The host's maximum number of notes in an entry.
  static constexpr int32_t kMaxNotes = 12;

  FCTemblyBlockHandler(int16_t sourceStaff, FCTemblyBlend velocity, FCTemblyBlend startTime, FCTemblyBlend endTime);

  const char* ClassName() const override { return "FCTemblyBlockHandler"; }
  // Every note entry of the selected region, on every staff but the source, paired with the
  // source staff's note entries of its measure; true when a cell was saved and the host
  // refused nothing.
  bool Execute() override;

  // True when a destination record changed. Entries pair when both or neither are grace notes
  // (graces with as many grace notes after them in the measure), their positions are equal and
  // one of them has performance data.
  bool SyncEntry(FCNoteEntry* source, FCNoteEntry* destination);
  // The source entry's values, one per note in note order; 0 for a note without data.
  void CollectSourceValues(FCNoteEntry* source);
  // Moves the record's values towards the given ones; true when any changed. The end moves
  // only with blendEnd.
  bool BlendInto(FCPerformanceMod* record, int32_t velocity, int32_t start, int32_t end, bool blendEnd);
  // BlendInto on every note of the destination, each saved.
  bool BlendAverage(FCNoteEntry* destination, int32_t velocity, int32_t start, int32_t end, bool blendEnd);

  // The host refused a save or a create: the run has failed.
  bool HasFailed() const { return mFailed; }

 private:
  struct SourceValues {
    int32_t count = 0;
    int32_t velocities[kMaxNotes] = {};
    int32_t starts[kMaxNotes] = {};
    int32_t ends[kMaxNotes] = {};
  };

  // Blends the destination's note (its record loaded from records, else a new one) and saves
  // or creates it; false when nothing changed or the host refused.
  bool BlendNote(FCNoteEntry* destination, int32_t noteIndex, FCPerformanceMods* records, int32_t velocity,
                 int32_t start, int32_t end, bool blendEnd);

  int16_t mSourceStaff;
  FCTemblyBlend mVelocity;
  FCTemblyBlend mStartTime;
  FCTemblyBlend mEndTime;
  int32_t mVelocities[kMaxNotes] = {};
  int32_t mStarts[kMaxNotes] = {};
  int32_t mEnds[kMaxNotes] = {};
  // The source entries of the measure in hand, read once however many staves they reach.
  std::map<const FCNoteEntry*, SourceValues> mSourceCache;
  bool mFailed = false;
};

// The sum of the first count values divided by count (truncated); 0 for no values.
int32_t AverageValues(const int32_t* values, int32_t count);

#endif
