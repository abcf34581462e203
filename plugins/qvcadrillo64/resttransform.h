// The rests task: splits rests at beat-group starts, merges runs of rests into single values,
// builds whole- and half-measure rests, formats the rests of compound meters and replaces
// tuplets of rests, by the mode of the settings record, in up to three passes per layer.
#ifndef QV_RESTTRANSFORM_H
#define QV_RESTTRANSFORM_H

#include <cstdint>
#include <map>

class FCCell;
class FCMeasure;
class FCMusicRegion;
class FCNoteEntry;
class FCNoteEntryLayer;

namespace rhythm {

struct RunState;

// The layer the passes work on, with the cells of its measures and the measure of the last
// rest asked about, kept so that a measure's signature is read once for all passes.
class RestPass {
 public:
  RestPass(FCNoteEntryLayer* layer, FCMusicRegion* region, RunState* state)
      : mLayer(layer), mRegion(region), mState(state) {}
  ~RestPass();
  RestPass(const RestPass&) = delete;
  RestPass& operator=(const RestPass&) = delete;

  FCNoteEntryLayer* GetLayer() const { return mLayer; }
  FCMusicRegion* GetRegion() const { return mRegion; }
  RunState* GetState() const { return mState; }
  // The cell of the entry, with its time signature cached.
  FCCell* CellOf(FCNoteEntry* entry);
  // The loaded measure of the entry; null when it does not load.
  FCMeasure* MeasureOf(FCNoteEntry* entry);

 private:
  FCNoteEntryLayer* mLayer;
  FCMusicRegion* mRegion;
  RunState* mState;
  std::map<int32_t, FCCell*> mCells;  // by measure; one staff
  FCMeasure* mMeasure = nullptr;
  bool mMeasureLoaded = false;
};

// The task; true when a layer changed and the host took every write.
bool TransformRests();

bool SplitRestAtBeatGroups(RestPass& pass, FCNoteEntry* rest, bool compoundOnly);
bool MergeRestsInBeatGroup(RestPass& pass, FCNoteEntry* rest, bool compoundOnly);
bool MergeAdjacentRests(RestPass& pass, FCNoteEntry* rest);
// Merges the rest at start with the rests after it into one rest of span EDUs, in a plain
// measure of four units.
bool MergeRestsToSpan(RestPass& pass, FCNoteEntry* rest, int32_t unit, int32_t start, int32_t span);
bool MergeMeasureRests(RestPass& pass, FCNoteEntry* rest);
bool ReplaceRestTuplet(RestPass& pass, FCNoteEntry* rest);
bool FormatCompoundRests(RestPass& pass, FCNoteEntry* rest);
// The number of rests from the rest on that fill exactly span EDUs of its measure; 0 when
// they do not.
int32_t CountRestsFillingSpan(FCNoteEntry* rest, int32_t span);
bool MergeRestRun(RestPass& pass, FCNoteEntry* rest, int32_t count, int32_t duration);
bool ReshapeRestRun(RestPass& pass, FCNoteEntry* rest, int32_t count, int32_t first, int32_t second);

}  // namespace rhythm

#endif
