// FCMeasureMerger: turns a run of two to five consecutive measures into its first measure. The
// first measure (S) receives the note entries, the measure-attached records, the beat chart and
// a time signature covering the run; the later measures (S+1 to E) are then deleted.
#ifndef QV_FCMEASUREMERGER_H
#define QV_FCMEASUREMERGER_H

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "cellrecordindex.h"
#include "fcbase.h"
#include "fccollection.h"
#include "fcnoteentrylayer.h"

class FCCompositeTimeSigBottom;
class FCCompositeTimeSigTop;
class FCMusicRegion;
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
  // Which cells hold records, asked instead of each cell (null: each cell is asked). Merges of
  // one run that go from the last group back share one: a group's cells keep their records
  // until that group merges.
  void SetRecordIndex(cadrillo::CellRecordIndex* index) { mRecords = index; }
  // The cell may hold a record of the kind: without an index, always.
  bool MayHoldRecords(__FCBaseData&& kind, int32_t measure, int32_t staff);

  void StoreStemDirections(FCMusicRegion* region);
  // False when the host refused a frame save.
  bool RestoreStemDirections(FCMusicRegion* region);
  // True when every entry of every later measure has moved into S and the host took every
  // change.
  bool MergeEntries(FCMusicRegion* region);
  // Moves every entry of the source cell's layers the mask names (bit i: layer index i) to the
  // end of the same layer of the target cell.
  bool MoveCellEntries(FCNoteEntryCell* source, FCNoteEntryCell* target, uint32_t layerMask = 0xFFFFFFFF);
  // True when every cell of the run loads and none of its frames is locked.
  bool CanMoveEntries(FCMusicRegion* region);
  // Where the longest layer of the cell ends, from the cell the merger keeps loaded for the
  // merge; -1 when the cell does not load.
  int32_t GetLongestLayer(int32_t measure, int16_t staff);
  // The staff's duration of the measure (its own time signature's there), asked of the host
  // once until the merge changes time signatures.
  int32_t GetStaffDuration(int32_t measure, int16_t staff);

  // Filler rests: appended so that each layer the mask names (bit i: layer index i) fills the
  // measure; one in a layer that was empty carries the filler mark. The number of rests
  // appended; -1 when the host refused one.
  int32_t FillLayersToDuration(FCNoteEntryCell* cell, int32_t duration, uint32_t layerMask = 0xFFFFFFFF);
  // Removes the layers that hold filler rests alone; false when the host refused a frame save.
  bool RemoveFillerOnlyLayers(FCNoteEntryCell* cell);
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
  // The clefs of the later measures (their frame holds' clefs and clef lists) join S's clef
  // list at their merged positions; the later measures' lists, which nothing names once their
  // measures go, are deleted.
  bool MergeClefChanges(FCMusicRegion* region);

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
  // The staff of a slot of the region, asked of the host once per merge.
  int16_t StaffAt(const FCMusicRegion* region, int32_t slot);
  // The host's layer count, asked once.
  int32_t Layers();
  // The cell of all layers, loaded once for the checks, the stem directions and the move; null
  // when it does not load.
  FCNoteEntryCell* LoadedCell(int32_t measure, int16_t staff);
  void FreeLoadedCells();
  // Visits every cell detail of the later measures on the region's staves, slot by slot and
  // measure by measure (from the last when asked); false when a visit answered false.
  template <typename Details, typename Visit>
  bool ForEachLaterCellDetail(const FCMusicRegion* region, bool lastFirst, Visit visit);
  // Copies the cell details of the later measures into S at their merged positions; the
  // records themselves go with their measures.
  template <typename Details>
  bool CopyLaterCellDetails(const FCMusicRegion* region, bool lastFirst);

  FCStemDirectionCollection mStemDirections;
  std::vector<int16_t> mStaves;
  int32_t mStavesFirstSlot = 0;
  int32_t mStavesContext = -1;
  int32_t mLayers = 0;
  std::map<std::pair<int32_t, int32_t>, std::unique_ptr<FCNoteEntryCell>> mCells;
  std::map<std::pair<int32_t, int32_t>, bool> mCellLoaded;
  std::map<std::pair<int32_t, int32_t>, int32_t> mStaffDurations;
  cadrillo::CellRecordIndex* mRecords = nullptr;
};

#endif
