// FCSplitStavesHandler: spreads the chords of one staff over that staff and the staves below
// or above it, each keeping one line of every chord or a pair of lines; the rest of a chord
// becomes rests there. After the split each staff can have adjacent equal notes merged or
// tied, and the rests left behind are tidied.
#ifndef QV_FCSPLITSTAVESHANDLER_H
#define QV_FCSPLITSTAVESHANDLER_H

#include <cstdint>
#include <memory>
#include <vector>

#include "fcbase.h"
#include "fcstring.h"

class FCMusicRegion;
class FCNoteEntry;
class FCNoteEntryLayer;
class FCNoteEntryLayers;
class FCSmartShape;
class FCSmartShapeSegment;
class FCSplitNoteEntryProcessingHandler;
class FCUI;

class FCSplitStavesHandler : public __FCBase {
 public:
  enum Mode : int32_t { kOneLinePerStaff = 0, kPairs = 1, kSplitPairs = 2, kWidePairs = 3 };
  enum Simplification : int32_t {
    kNone = 0,
    kMergeTiedNotes = 1,
    kMergeSamePitch = 2,
    kMergeSamePitchInMeasure = 3,
    kTieSamePitch = 4,
  };

  FCSplitStavesHandler(int32_t mode, bool singleNotesAsUnisons, int32_t direction, int32_t simplification)
      : mMode(mode), mSimplification(simplification), mDirection(direction), mSingleUnisons(singleNotesAsUnisons) {}
  ~FCSplitStavesHandler() override;
  const char* ClassName() const override { return "FCSplitStavesHandler"; }

  // Chord statistics, the chord-size and pairs checks, then the destination check. Without
  // ask no question is shown and destination music is no obstacle.
  bool Check(FCMusicRegion* region, bool ask, FCUI* ui);
  bool EvaluateChords(FCSplitNoteEntryProcessingHandler* statistics, bool ask, FCUI* ui);
  bool CheckDestinationStaves(FCMusicRegion* region, bool ask, FCUI* ui);
  // The copies onto the extra staves, then each staff of the run stripped to its lines,
  // simplified and tidied. The region is moved from staff to staff. False only when the host
  // refused a copy, an insert or a save.
  bool Split(FCMusicRegion* region);
  void SetMessage(const FCString* message, const FCString* caption);

  // Merges or ties the adjacent equal notes of the loaded layer; true when it changed any.
  bool SimplifyLayer(FCNoteEntryLayer* layer);
  bool SimplifyPair(FCNoteEntry* entry, FCNoteEntry* next, bool allowMerge);

  // Clean-ups of the region's first staff, on its shown layers loaded over the region's
  // measures; the frames they change are the caller's to save. A change the host refuses is
  // kept for Split's answer.
  bool ClearRestOnlyCells(FCMusicRegion* region, FCNoteEntryLayers* layers);
  void RepairSmartShapesOnRests(FCMusicRegion* region, FCNoteEntryLayers* layers);
  void RemoveArticulationsFromRests(FCNoteEntryLayers* layers);
  // The entry itself when it lasts, else the nearest one before it that does.
  static FCNoteEntry* FindSoundingEntryBack(FCNoteEntry* entry);
  // The next entry's duration joins the sounding entry at or before this one.
  static void AbsorbEntryIntoPrevious(FCNoteEntry* entry, FCNoteEntry* next);
  static bool MoveSmartShapeEnd(FCNoteEntry* from, FCNoteEntry* to, FCSmartShape* shape, FCSmartShapeSegment* segment);

  int32_t GetExtraStaves() const { return mExtraStaves; }
  int32_t GetLargestChord() const { return mLargest; }
  int32_t GetSmallestChord() const { return mSmallest; }
  FCString* GetMessageText() { return &mMessage; }
  FCString* GetCaption() { return &mCaption; }

 private:
  bool IsPairing() const { return mMode != kOneLinePerStaff; }
  // The lines staff t of the run keeps (second -1: none).
  void LinesOfStaff(int32_t t, int32_t* first, int32_t* second) const;
  // The chord statistics of a one-staff region over its layers, read once and kept for Split;
  // false when the region spans more staves (the cell browser then walks it).
  bool CheckOneStaff(FCMusicRegion* region, FCSplitNoteEntryProcessingHandler* statistics);
  // The layers Check read, when they are the region's staff over its measures, as a read of
  // its shown layers would give them: the split of that staff needs no read of its own.
  std::unique_ptr<FCNoteEntryLayers> TakeCheckedLayers(const FCMusicRegion* region);

  int32_t mMode;
  int32_t mSimplification;
  int32_t mDirection;
  bool mSingleUnisons;
  int32_t mLargest = 0;
  int32_t mSmallest = 0;
  bool mAllEven = true;
  bool mDownward = true;
  bool mKeepOriginal = false;
  int32_t mExtraStaves = 0;
  // The host refused a save, delete or create since Split began.
  bool mRefused = false;
  FCString mMessage;
  FCString mCaption;
  // Every layer of the checked staff, as Check read it. Nothing changes them before the split
  // of that staff: the copies go onto other staves.
  std::unique_ptr<FCNoteEntryLayers> mCheckedLayers;
};

#endif
