// FCRestFormatter: tidies the rests of a layer after a split: rests that cross a beat are cut
// at the beat, rests of one beat are joined, and rests that fill a whole measure of four
// quarters (or, with half-measure rests on, half of a measure of four beats) become one rest.
#ifndef QV_FCRESTFORMATTER_H
#define QV_FCRESTFORMATTER_H

#include <cstdint>
#include <vector>

#include "fcbase.h"

class FCMusicRegion;
class FCNoteEntry;
class FCNoteEntryLayer;

class FCRestFormatter : public __FCBase {
 public:
  explicit FCRestFormatter(bool halfMeasureRests = false) : mHalfMeasureRests(halfMeasureRests) {}
  const char* ClassName() const override { return "FCRestFormatter"; }

  bool GetHalfMeasureRests() const { return mHalfMeasureRests; }
  void SetHalfMeasureRests(bool on) { mHalfMeasureRests = on; }

  // The three passes (split at beats, join within beats, join to the measure or its halves)
  // over the layer's rests inside the region; true when any changed the layer.
  bool Simplify(FCNoteEntryLayer* layer, FCMusicRegion* region);
  // The measures of the layer, in order, whose rests Simplify would change, found without
  // changing anything.
  std::vector<int32_t> MeasuresToSimplify(FCNoteEntryLayer* layer, FCMusicRegion* region) const;
  // Simplify on every shown layer of every staff of the region; true when any changed.
  bool SimplifyRegion(FCMusicRegion* region);
  // Cuts the rest at the first beat start inside it; the part after the beat is a new rest
  // right after it. True when it was cut.
  bool SplitRestAtBeat(FCNoteEntryLayer* layer, FCNoteEntry* rest);
  // Joins the rest and the rests after it into one rest of the whole measure or of a half of
  // it; true when joined (the layer was then saved and loaded again).
  bool CombineRestsToMeasure(FCNoteEntryLayer* layer, FCNoteEntry* rest, FCMusicRegion* region);
  // True when the host refused a save or an insertion since the formatter was made.
  bool Failed() const { return mFailed; }

 private:
  bool mHalfMeasureRests;
  bool mFailed = false;
};

#endif
