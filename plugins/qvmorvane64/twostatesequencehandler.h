// FCTwoStateSequenceHandler: the two-state pattern task's engine. It reads the note counts of
// the groups, checks the two reference entries at the start of the region in every staff and
// layer, and expands them over the region; plus the score helpers it needs.
#ifndef QV_TWOSTATESEQUENCEHANDLER_H
#define QV_TWOSTATESEQUENCEHANDLER_H

#include <cstdint>

#include "fcbase.h"

class FCMusicRegion;
class FCNoteEntry;
class FCNoteEntryLayer;
class FCNumberCollection;
class FCString;
class FCTwoStateSequenceCollection;
class FCUI;

// Sequence types: which members of a group are on (state A).
constexpr int32_t kTypeOnFirst = 0;    // "ABBBBBB"
constexpr int32_t kTypeOffLast = 1;    // "AAAAAAB"
constexpr int32_t kTypeOnBothEnds = 2;  // "ABBBBBA"
// Groupings.
constexpr int32_t kGroupingBeats = 0;
constexpr int32_t kGroupingBeamGroups = 1;
constexpr int32_t kGroupingRebar = 2;
// Rest options.
constexpr int32_t kRestsKeep = 0;
constexpr int32_t kRestsToTimeSignature = 1;
constexpr int32_t kRestsToGroups = 2;

class FCTwoStateSequenceHandler : public __FCBase {
 public:
  explicit FCTwoStateSequenceHandler(FCUI* ui);
  ~FCTwoStateSequenceHandler() override;

  // The most notes all groups together may ask for: the run stays bounded in time and memory.
  static constexpr int64_t kMaxTotalNotes = 100000;

  // Fills the group counts from the text; false with the reason in message.
  bool ParseGroupCounts(FCString* text, FCString* message);
  // The members for the current group counts; the caller owns the result.
  FCTwoStateSequenceCollection* BuildSequence(FCNoteEntry* a, FCNoteEntry* b);
  // Checks (checking) or fills the region. Checking: true when the task can run, else false
  // with the reason in message. Changing: true when anything changed; message untouched.
  bool Run(FCMusicRegion* region, bool checking, FCString* message);

  FCNumberCollection* GetGroupCounts() const { return mGroupCounts; }

 private:
  // The changing steps for one layer, each saved in turn; false as soon as the host refuses an
  // insertion or a save, since the steps after it would build on entries the document does not
  // hold.
  bool FillLayer(FCNoteEntryLayer* layer, FCTwoStateSequenceCollection* sequence, FCNoteEntry* a, FCNoteEntry* b);

  FCUI* mUI;                         // not owned
  FCNumberCollection* mGroupCounts;  // owned
};

// Gives the measure a plain time signature of total EDUs, in the first of the usual beat
// units (quarter first) that divides it; false, changing nothing, when none does or either
// value is 0.
bool SetMeasureToDuration(int32_t measure, int32_t total);
// The EDUs from the region's start up to the entry after B, or the whole region when that
// entry is missing or outside it.
int32_t GetAvailableDuration(FCNoteEntry* b, FCMusicRegion* region);
// No staff of the score holds an entry in any layer of the measures; the part in view is put
// back before it returns.
bool AreMeasuresEmptyInAllStaves(int32_t first, int32_t count);
// No staff of the score holds an entry in any layer of the region's start measure but the
// reference pairs of the selected staves that are not locked (and grace notes before them);
// the part in view is put back before it returns.
bool IsStartMeasureEmptyBesidePairs(FCMusicRegion* region);

#endif
