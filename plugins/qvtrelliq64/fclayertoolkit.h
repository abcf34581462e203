// FCLayerToolkit: the layer work of the staff polyphony plug-in: copying or moving one layer's
// music to another layer with everything that hangs on its entries, swapping two layers,
// removing layers, and the layer-assigned expressions that go with them. Every operation
// answers true when it changed the document; any save or create the host refuses makes it
// answer false, so the caller's edit block is cancelled rather than kept half done.
#ifndef QV_FCLAYERTOOLKIT_H
#define QV_FCLAYERTOOLKIT_H

#include <cstdint>
#include <utility>
#include <vector>

#include "fcbase.h"
#include "fcbeamstemmods.h"
#include "fccollection.h"

class FCMusicRegion;
class FCNoteEntry;
class FCNoteEntryLayer;

class FCLayerToolkit : public __FCBase {
 public:
  FCLayerToolkit();
  const char* ClassName() const override { return "FCLayerToolkit"; }

  // Copies or moves layer source to layer destination (both from 1), staff by staff of the
  // region, to the same staff (destinationStaff 0) or to destinationStaff. A staff whose
  // destination layer holds music (hidden layers included) is left alone unless overwrite is
  // set. True when any staff was done; false, with nothing changed, for a layer outside the
  // host's layers.
  bool CopyOrMoveLayer(const FCMusicRegion* region, bool move, int32_t source, int32_t destination, bool overwrite,
                       bool copyExpressions, int16_t destinationStaff);
  // True when the last operation stopped on a save or create the host refused.
  bool Failed() const { return mFailed; }

  // The static operations answer false both when nothing changed and when the host refused a
  // change; refused, when given, is set in the second case.

  // Exchanges the first and the last layer of the mask on every staff where both are shown.
  static bool SwapLayers(const FCMusicRegion* region, int32_t mask, bool* refused = nullptr);
  // Deletes the entries of the masked visible layers inside the region (a locked frame keeps
  // its own) and, when asked, their layer-assigned expressions.
  static bool RemoveLayers(const FCMusicRegion* region, int32_t mask, bool deleteExpressions, bool* refused = nullptr);
  // Turns identical layer-assigned expressions of every layer in use into one expression for
  // all layers.
  static bool MergeLayerExpressions(const FCMusicRegion* region);

  // Expression steps over the region's measures; false when a save or delete failed.
  static bool SwapLayerExpressions(const FCMusicRegion* region, int16_t staff, int32_t a, int32_t b);
  // The exchanges of layers (from 1) one after the other, each measure's expressions read once.
  static bool SwapLayerExpressions(const FCMusicRegion* region, int16_t staff,
                                   const std::vector<std::pair<int32_t, int32_t>>& exchanges);
  // Measures listed in keptMeasures keep their expressions.
  static bool DeleteLayerExpressions(const FCMusicRegion* region, int16_t staff, int32_t layer, bool* changed,
                                     const std::vector<int32_t>* keptMeasures = nullptr);
  static bool MoveLayerExpressions(const FCMusicRegion* region, int16_t sourceStaff, int32_t a, int32_t b,
                                   int16_t destinationStaff);
  static bool CopyLayerExpressions(const FCMusicRegion* region, int16_t sourceStaff, int32_t a, int32_t b,
                                   int16_t destinationStaff);

  // Entry by entry, when both layers hold the same number of entries: details and percussion
  // note types, then the entry-attached smart shapes whose two ends are both in the source. The
  // destination's flags change in memory: the caller saves it.
  static bool CopyEntryDetails(FCNoteEntryLayer* source, FCNoteEntryLayer* destination);
  static bool CopyEntrySmartShapes(FCNoteEntryLayer* source, FCNoteEntryLayer* destination);
  // For a move, when both layers hold the same number of entries: an entry-attached smart shape
  // with one end in the source and the other outside it (another measure, layer or staff) moves
  // that end, with its entry mark, to the destination entry at the same index, so that it
  // follows the music rather than going with the emptied source.
  static bool MoveCrossingSmartShapes(FCNoteEntryLayer* source, FCNoteEntryLayer* destination);
  // Copies of the source entries' stem and beam modifiers, each for the destination entry at the
  // same index; SaveGatheredMods saves them once the destination's stems are known. Only source
  // entries that carry every flag of sourceFlagsNeeded take part.
  void GatherBeamAndStemMods(FCNoteEntryLayer* source, FCNoteEntryLayer* destination, uint32_t sourceFlagsNeeded = 0);
  // Saves the destination when it took any, or when saveLayer asks for it all the same.
  bool SaveGatheredMods(FCNoteEntryLayer* destination, bool saveLayer = false);

  // For the staves tasks.
  static bool HasOnlyLayer1Contents(int16_t staff, int16_t firstMeasure, int16_t lastMeasure);
  // A cell of the staff in those measures, in any layer, is locked.
  static bool HasLockedCells(int16_t staff, int16_t firstMeasure, int16_t lastMeasure);
  static int32_t GetUsedLayerMask(int16_t measure, int16_t staff);
  static bool ReleaseLayer1Stems(const FCMusicRegion* region, bool* refused = nullptr);
  static bool ClearLayer1EntryWord6(const FCMusicRegion* region, bool* refused = nullptr);

 private:
  bool CopyOrMoveStaff(const FCMusicRegion* region, bool move, int32_t source, int32_t destination, bool overwrite,
                       bool copyExpressions, int16_t staff, int16_t destinationStaff, bool* done);
  void ClearGathered();
  // The stem, custom stem and beam modifiers of a note entry flagged with stem details.
  void GatherStemDetails(FCNoteEntry* from, FCNoteEntry* to);

  // The gathered copies, each with the destination entry it goes to.
  FCPrimaryBeamMods mPrimaryBeams;
  __FCCollection mSecondaryBeamSets;
  FCBrokenBeamMods mBrokenBeams;
  FCCustomStemMods mCustomStems;
  FCStemMods mStems;
  FCSecondaryBeamBreakMods mSecondaryBeamBreaks;
  std::vector<FCNoteEntry*> mPrimaryBeamEntries;
  std::vector<FCNoteEntry*> mBrokenBeamEntries;
  std::vector<FCNoteEntry*> mCustomStemEntries;
  std::vector<FCNoteEntry*> mStemEntries;
  std::vector<FCNoteEntry*> mSecondaryBeamBreakEntries;
  bool mFailed = false;
};

#endif
