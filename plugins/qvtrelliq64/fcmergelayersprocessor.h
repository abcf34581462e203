// FCMergeLayersProcessor: on every staff of the region, a layer whose rhythm is that of a
// lower layer is folded into it: its notes join the lower layer's chords and it is emptied.
#ifndef QV_FCMERGELAYERSPROCESSOR_H
#define QV_FCMERGELAYERSPROCESSOR_H

#include <cstdint>
#include <vector>

#include "fcbase.h"

class FCMusicRegion;
class FCNote;
class FCNoteEntry;
class FCNoteEntryLayer;
class FCNoteEntryLayers;

class FCMergeLayersProcessor : public __FCBase {
 public:
  // The options start as the settings hold them.
  explicit FCMergeLayersProcessor(FCMusicRegion* region);
  const char* ClassName() const override { return "FCMergeLayersProcessor"; }

  // The whole task over the region; true when any pair of layers was merged and the host
  // took every change. It stops at a chord that would grow beyond the notes an entry can
  // hold (GetOverfullMeasure), before changing that staff.
  bool Process();
  // Both layers hold the same number of entries, more than none, alike in kind (note or rest)
  // and duration index by index.
  static bool HaveSameRhythm(FCNoteEntryLayer* a, FCNoteEntryLayer* b);
  // Folds layer b into layer a when they have the same rhythm; false, changing nothing,
  // otherwise or when a chord would hold too many notes.
  bool MergeLayers(FCNoteEntryLayer* a, FCNoteEntryLayer* b);
  // The target's note that is the source note's unison: of the same percussion note type
  // when the source note has one, else of the same pitch. Null when none.
  static FCNote* FindSameNote(FCNoteEntry* target, FCNote* source);
  // Gives the new note the source note's notehead modifier and, on a percussion staff, its
  // percussion note type. False when the host refused a save.
  static bool CopyNoteMods(FCNote* source, FCNote* newNote, bool percussion);

  bool GetRemoveUnisons() const { return mRemoveUnisons; }
  void SetRemoveUnisons(bool on) { mRemoveUnisons = on; }
  bool GetCenterRests() const { return mCenterRests; }
  void SetCenterRests(bool on) { mCenterRests = on; }
  // The measure where a merge stopped because a chord would hold too many notes; 0 when none.
  int16_t GetOverfullMeasure() const { return mOverfullMeasure; }

 private:
  // Whether the source note is left out of the target chord as a unison.
  bool IsSkippedUnison(FCNoteEntry* target, FCNote* note, uint16_t notationFlags);
  // The measure of the first pair of entries whose merged chord would hold too many notes; 0
  // when none. Keeps the notation flags of the staff at each pair of note entries.
  int16_t FindOverfullMeasure(FCNoteEntryLayer* a, FCNoteEntryLayer* b, std::vector<uint16_t>* notationFlags);
  // Puts the rests of the region's measures of the staff that use one layer only at the
  // middle staff position, over the staff's layers as the merges left them; false when the
  // host refused a save.
  bool CenterOneLayerRests(int16_t staff, FCNoteEntryLayers* layers);

  FCMusicRegion* mRegion;
  bool mRemoveUnisons;
  bool mCenterRests;
  int16_t mOverfullMeasure = 0;
  bool mFailed = false;
};

#endif
