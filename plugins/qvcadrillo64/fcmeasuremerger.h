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
  void RestoreStemDirections(FCMusicRegion* region);
  // True when every entry of every later measure has moved into S.
  bool MergeEntries(FCMusicRegion* region);
  // True when every cell of the run loads and none of its frames is locked.
  bool CanMoveEntries(FCMusicRegion* region);

  // Filler rests: appended so that each layer fills the measure; one in a layer that was empty
  // carries the filler mark.
  void FillLayersToDuration(FCNoteEntryCell* cell, int32_t duration);
  void RemoveFillerOnlyLayers(FCNoteEntryCell* cell);
  void ResolveFillerRests(FCNoteEntryCell* cell);

  // The records attached to the later measures, carried into S.
  void MergeMeasureNumberRegions(FCMusicRegion* region);
  void MergeSmartShapes(FCMusicRegion* region);
  void MergeExpressions(FCMusicRegion* region);
  void MergeMeasureTexts(FCMusicRegion* region);
  void MergeTempoElements(FCMusicRegion* region);
  void MergeMidiExpressions(FCMusicRegion* region);
  void MergeStaffStyles(FCMusicRegion* region);

  void MergeBeatCharts(FCMusicRegion* region);
  void MergeTimeSignatures(FCMusicRegion* region);
  // Neighbouring groups of equal beat duration become one group.
  void JoinEqualBeatGroups(FCCompositeTimeSigTop* top, FCCompositeTimeSigBottom* bottom);
  // The longest beat both durations are whole multiples of, among the plain and (for two dotted
  // beats) the dotted note values; 1024 when none is, 0 when either lasts nothing.
  int32_t CalcCommonBeatDuration(int32_t a, int32_t b);

 private:
  FCStemDirectionCollection mStemDirections;
};

#endif
