// FCSplitLayerProcessor: takes the chords of layer 1 apart, staff by staff, into as many layers
// as the largest chord has notes (2 to 4): the lowest note goes to the highest new layer and
// layer 1 keeps the top note. Articulations, tuplets, entry and note modifiers and the shapes
// attached to entries follow the notes.
#ifndef QV_FCSPLITLAYERPROCESSOR_H
#define QV_FCSPLITLAYERPROCESSOR_H

#include <cstdint>
#include <optional>

#include "fcbase.h"

class FCMusicRegion;
class FCNoteEntryLayer;

class FCSplitLayerProcessor : public __FCBase {
 public:
  // The options start as the settings hold them.
  explicit FCSplitLayerProcessor(FCMusicRegion* region);
  const char* ClassName() const override { return "FCSplitLayerProcessor"; }

  // Splits one staff whose music lies in layer 1 only; other staves are left alone.
  void SplitStaff(int16_t staff);
  // Fills a new layer (a saved copy of layer 1) with its share of the chords.
  void FillSplitLayer(FCNoteEntryLayer* target);
  // Gives each entry of the target the lowest note layer 1 still holds at its index, taking
  // it from layer 1; a rest (or, with duplicate unisons, the single note) where none is left.
  void PickNotes(FCNoteEntryLayer* target);
  // Places the layer's rests at a fixed staff position, or leaves them to the host.
  void PositionRests(FCNoteEntryLayer* layer);

  // For each entry of the source inside the region: its articulations, and copies of the
  // entry-attached shapes that start on it (slurs becoming slurs of a second layer), on the
  // target's entry at the same index; entries outside the region become rests of the target.
  // Both layers hold as many entries. False when the host refused a save or create.
  static bool CarryEntriesOver(FCNoteEntryLayer* source, FCNoteEntryLayer* target, FCMusicRegion* region,
                               uint32_t sourceFlagsNeeded);

  bool GetDuplicateUnisons() const { return mDuplicateUnisons; }
  void SetDuplicateUnisons(bool on) { mDuplicateUnisons = on; }
  bool GetCenterRests() const { return mCenterRests; }
  void SetCenterRests(bool on) { mCenterRests = on; }
  bool GetSimplifyRests() const { return mSimplifyRests; }
  void SetSimplifyRests(bool on) { mSimplifyRests = on; }
  // True when the host refused a save, create or insert during a split.
  bool Failed() const { return mFailed; }

 private:
  // A target whose copies need no numbers before its notes are in: filled, its rests placed
  // and saved once, then the measures whose rests the formatter changes read again and
  // simplified one by one. False when its save failed.
  bool FinishTarget(FCNoteEntryLayer* target);
  // An entry of the source carries details that need its copy's number.
  static bool HasDetailsToCarry(const FCNoteEntryLayer* source);
  // The document lets the host place the rests of layers: read once a run.
  bool HostPlacesRests();

  FCMusicRegion* mRegion;
  FCNoteEntryLayer* mSource = nullptr;
  bool mDuplicateUnisons;
  bool mCenterRests;
  bool mSimplifyRests;
  bool mFailed = false;
  std::optional<bool> mHostPlacesRests;
};

#endif
