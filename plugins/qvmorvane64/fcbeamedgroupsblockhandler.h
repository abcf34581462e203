// FCBeamedGroupsBlockHandler: the "Beamed Groups" task group. Every beamed group that starts in
// the selection gets the task's work: its notes reordered, merged into one chord, articulated,
// slurred, or a chord symbol naming its notes.
#ifndef QV_FCBEAMEDGROUPSBLOCKHANDLER_H
#define QV_FCBEAMEDGROUPSBLOCKHANDLER_H

#include <cstdint>

#include "articulationengine.h"
#include "fcmorvanetaskblockhandler.h"

class FCChord;
class FCMusicRegion;
class FCNoteEntry;
struct FCPopupTableRow;

constexpr int32_t kReorderNotesTask = 1001;
constexpr int32_t kMergeToChordTask = 1002;
constexpr int32_t kArticulationsTask = 1003;
constexpr int32_t kSlursTask = 1004;
constexpr int32_t kChordSymbolsTask = 1005;

constexpr int32_t kReorderStyleCount = 11;
constexpr int32_t kRandomizeStyle = 10;
extern const FCPopupTableRow kReorderStyles[kReorderStyleCount];
// Shared with the performance notation tasks.
constexpr int32_t kArticulationTypeCount = 4;
extern const FCPopupTableRow kArticulationTypes[kArticulationTypeCount];
constexpr int32_t kSlurShapeCount = 2;
extern const FCPopupTableRow kSlurShapes[kSlurShapeCount];

// The beamed-group rules: where a group starts and where it ends.
bool EndsBeamedGroup(FCNoteEntry* entry);
bool StartsBeamedGroup(FCNoteEntry* entry);

class FCBeamedGroupsBlockHandler : public FCMorvaneTaskBlockHandler {
 public:
  FCBeamedGroupsBlockHandler(int32_t taskId, FCUI* ui, FCMorvaneWindow* window);
  ~FCBeamedGroupsBlockHandler() override;

  bool Execute() override;
  void RegisterControls(FCTaskControlInfos* infos) override;
  void SetupControls() override;
  void UpdateControlStates() override;
  void StoreControls() override;

  // The walk over the selection's beamed groups; true when any group changed.
  bool ProcessBeamedGroups();
  bool ReorderGroupNotes(FCMusicRegion* region, FCNoteEntry* first);
  bool MergeGroupToChord(FCMusicRegion* region, FCNoteEntry* first);
  // The articulations of the placement style on the group's notes; the context must be prepared.
  bool ArticulateBeamedGroup(FCMusicRegion* region, FCNoteEntry* first);
  // The group's own slurs replaced by those of the slur style.
  bool SlurBeamedGroup(FCMusicRegion* region, FCNoteEntry* first);
  // True only when a chord symbol was made.
  bool AddGroupChordSymbol(FCMusicRegion* region, FCNoteEntry* first);
  // The host's chord symbol for the music at the entry, into chord.
  bool AnalyzeChordAtEntry(FCChord* chord, FCNoteEntry* entry);

 protected:
  // The articulation context of an "Articulations" run.
  ArticulationContext mArticulation;

 private:
  // forGood: the merge stays, so the group's slurs follow it, the merged-away entries lose
  // their details and the chord keeps only the ties that go on; a scratch merge changes the
  // frames alone.
  bool MergeGroup(FCMusicRegion* region, FCNoteEntry* first, bool forGood);
  // Set when a chord-symbol run wrote a scratch merge that the walk's own frames must replace.
  bool mScratchSaved = false;
  // Set when the host refused a write: to store a changed frame, to create or delete a detail
  // or to save a measure.
  bool mSaveFailed = false;
};

#endif
