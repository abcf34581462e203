// FCPerformanceNotationBlockHandler: the "Performance Notation" task group. Walks the selection
// layer by layer, putting standard articulations on its notes by beat, duration, slur state or
// solitude, or drawing phrase slurs that run until a rest or another break.
#ifndef QV_FCPERFORMANCENOTATIONBLOCKHANDLER_H
#define QV_FCPERFORMANCENOTATIONBLOCKHANDLER_H

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "fcbeamedgroupsblockhandler.h"
#include "fcctrlpopup.h"
#include "fcmeasure.h"

class FCControl;
class FCMusicRegion;
class FCNoteEntries;
class FCNoteEntry;
class FCNoteEntryLayer;

constexpr int32_t kPerformanceArticulationsTask = 1301;
constexpr int32_t kPerformanceSlursTask = 1303;

constexpr int32_t kPerformancePlacementCount = 12;
constexpr int32_t kPerformanceSlurStyleCount = 11;
constexpr int32_t kPerformanceDurationCount = 10;
extern const FCPopupTableRow kPerformancePlacements[kPerformancePlacementCount];
extern const FCPopupTableRow kPerformanceSlurStyles[kPerformanceSlurStyleCount];
extern const FCPopupTableRow kPerformanceDurations[kPerformanceDurationCount];

// The EDUs a duration choice stands for; 0 for a choice outside the table.
int32_t GetDurationOfChoice(int32_t choice);
// The entry's first articulation record loads.
bool HasArticulation(FCNoteEntry* entry);
// r repeats the first pitch of q, which starts no tie.
bool IsIdenticalPitchRepeat(FCNoteEntry* q, FCNoteEntry* r);
// The notes from, up to and without to; a tied chain counts once, grace notes not at all.
int32_t CountNotesBetween(FCNoteEntry* from, FCNoteEntry* to);

class FCPerformanceNotationBlockHandler : public FCBeamedGroupsBlockHandler {
 public:
  FCPerformanceNotationBlockHandler(int32_t taskId, FCUI* ui, FCMorvaneWindow* window);

  bool Execute() override;
  void RegisterControls(FCTaskControlInfos* infos) override;
  void SetupControls() override;
  void UpdateControlStates() override;
  void StoreControls() override;

  // Each true when the layer changed.
  bool ArticulateLayer(FCNoteEntryLayer* layer, FCMusicRegion* region);
  bool ArticulateBeats(FCNoteEntries* list);
  bool ArticulateByDuration(FCNoteEntries* list);
  bool SlurLayer(FCNoteEntryLayer* layer, FCMusicRegion* region);

  FCNoteEntry* FindSlurStart(FCNoteEntry* entry, FCNoteEntry* last, bool includeFirst);
  FCNoteEntry* FindSlurEnd(FCNoteEntry* start, FCNoteEntry* last);
  // Moves the counter for the group styles when it says yes.
  bool IsSlurBreak(FCNoteEntry* entry, FCNoteEntry* start);
  // Each run of grace notes from first to last slurred to its main note.
  bool SlurGraceNotes(FCNoteEntry* first, FCNoteEntry* last);

  // The beats of the measure (0 when it does not load or its beats have no duration).
  int32_t GetMeasureBeats(int32_t measure);
  // The index of the beat that holds the position; -1 in a measure without beats.
  int32_t GetEntryBeatIndex(int32_t measure, int32_t position);
  int32_t GetEntryBeatIndex(const FCNoteEntry* entry);
  bool IsOnBeat(int32_t measure, int32_t position);
  bool IsOnBeat(const FCNoteEntry* entry);
  bool IsInLastBeats(const FCNoteEntry* entry);
  int32_t GetBeatsSinceCounter(const FCNoteEntry* entry);
  void AdvanceBeatCounter(const FCNoteEntry* entry);

  int32_t GetCounterMeasure() const { return mCounterMeasure; }
  int32_t GetCounterBeat() const { return mCounterBeat; }
  void SetCounter(int32_t measure, int32_t beat) {
    mCounterMeasure = measure;
    mCounterBeat = beat;
  }

 private:
  // A generic control by its place in the list label 1, label 2, popups 1 to 3, edit 1,
  // checks 1 to 3.
  FCControl* GetGeneric(int index) const;
  // The measure's time signature, loaded once per handler (a run changes no measure's meter);
  // null when the measure does not load.
  FCTimeSignature* TimeSignatureOf(int32_t measure);

  std::unordered_map<int32_t, std::unique_ptr<FCMeasure>> mMeasures;

  int32_t mCounterMeasure = 0;
  int32_t mCounterBeat = 0;
  // Set when the host refused to store a layer or a slur.
  bool mSaveFailed = false;
};

#endif
