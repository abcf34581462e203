// FCMeasureMerger: turns a run of two to five consecutive measures into its first measure. The
// first measure (S) receives the note entries, the measure-attached records, the beat chart and
// a time signature covering the run; the later measures (S+1 to E) are then deleted.
#ifndef QV_FCMEASUREMERGER_H
#define QV_FCMEASUREMERGER_H

#include <cstdint>
#include <vector>

#include "fcbase.h"
#include "fccollection.h"

class FCCompositeTimeSigBottom;
class FCCompositeTimeSigTop;
class FCMusicRegion;
class FCNoteEntryCell;
class FCTimeSignature;

// A time signature of beats of one duration.
struct PlainSignature {
  int32_t beats;
  int32_t duration;
};

// One recorded stem direction, by entry number.
class FCStemDirectionStorage : public __FCBase {
 public:
  FCStemDirectionStorage(uint32_t entryNumber, bool stemUp) : mEntryNumber(entryNumber), mStemUp(stemUp) {}
  uint32_t GetEntryNumber() const { return mEntryNumber; }
  bool GetStemUp() const { return mStemUp; }

 private:
  uint32_t mEntryNumber;
  bool mStemUp;
};

// The recorded directions, in the order they were recorded.
class FCStemDirectionCollection : public __FCCollection {
 public:
  FCStemDirectionStorage* GetItemAt(int32_t index) const {
    return static_cast<FCStemDirectionStorage*>(__FCCollection::GetItemAt(index));
  }
  // The first element recorded for the entry; null when none was.
  FCStemDirectionStorage* Find(uint32_t entryNumber) const;
};

// Widens the staff range of a region that is not empty, and whose slot 1 has a staff, to every
// staff of the document (slot 1 to the last slot that has a staff).
void WidenToAllStaves(FCMusicRegion* region);

class FCMeasureMerger : public __FCBase {
 public:
  static constexpr int32_t kMaxMeasures = 5;

  // Merges measures S to E of a region that spans every staff. False when the run is longer
  // than kMaxMeasures, or when the music of a later measure cannot move (a cell that does not
  // load, a locked frame, an entry the host does not take): the later measures are then not
  // deleted, and the caller's edit block is to be cancelled.
  bool Merge(FCMusicRegion* region);

  void StoreStemDirections(FCMusicRegion* region);
  // False when the host refused a frame save.
  bool RestoreStemDirections(FCMusicRegion* region);
  // True when every entry of every later measure has moved into S and the host took every
  // change.
  bool MergeEntries(FCMusicRegion* region);
  // Moves every entry of the source cell to the end of the same layer of the target cell.
  bool MoveCellEntries(FCNoteEntryCell* source, FCNoteEntryCell* target);
  // True when every cell of the run loads and none of its frames is locked.
  bool CanMoveEntries(FCMusicRegion* region);

  // Filler rests: appended so that each layer fills the measure; one in a layer that was empty
  // carries the filler mark. False when the host refused one.
  bool FillLayersToDuration(FCNoteEntryCell* cell, int32_t duration);
  void RemoveFillerOnlyLayers(FCNoteEntryCell* cell);
  void ResolveFillerRests(FCNoteEntryCell* cell);

  // The records attached to the later measures, carried into S; each is false when the host
  // refused a change, and the merge then stops before any measure is deleted.
  bool MergeMeasureNumberRegions(FCMusicRegion* region);
  bool MergeSmartShapes(FCMusicRegion* region);
  bool MergeExpressions(FCMusicRegion* region);
  bool MergeMeasureTexts(FCMusicRegion* region);
  bool MergeTempoElements(FCMusicRegion* region);
  bool MergeMidiExpressions(FCMusicRegion* region);
  bool MergeStaffStyles(FCMusicRegion* region);
  bool MergeChords(FCMusicRegion* region);

  bool MergeBeatCharts(FCMusicRegion* region);
  bool MergeTimeSignatures(FCMusicRegion* region);
  // A staff with its own time signature in any measure of the run gets, in S, one covering
  // the signatures in force in its cells.
  bool MergeCellTimeSignatures(FCMusicRegion* region);
  // The signature covering a run of plain signatures in the merge style: a composite one is
  // saved under new numbers. False when the host refused that.
  bool CombineTimeSignatures(const std::vector<PlainSignature>& run, FCTimeSignature* signature);
  // Neighbouring groups of equal beat duration become one group.
  void JoinEqualBeatGroups(FCCompositeTimeSigTop* top, FCCompositeTimeSigBottom* bottom);
  // The longest beat both durations are whole multiples of, among the plain and (for two dotted
  // beats) the dotted note values; 1024 when none is, 0 when either lasts nothing.
  int32_t CalcCommonBeatDuration(int32_t a, int32_t b);

 private:
  FCStemDirectionCollection mStemDirections;
};

#endif
