// What the rhythm and tuplet tasks share (the run state serves the contents tasks too): the walk over every layer of the selection, the
// record of what a run changed and whether the host refused a write, and the tuplet and
// duration helpers of their patterns.
#ifndef QV_RHYTHMWALK_H
#define QV_RHYTHMWALK_H

#include <cstdint>
#include <functional>

#include "fcmusicregion.h"

class FCNoteEntry;
class FCNoteEntryLayer;
class FCTuplet;

namespace rhythm {

// A run succeeds when it changed something and the host took every write: one refused save,
// insert or create fails the whole task, whose edit block then puts everything back.
struct RunState {
  bool changed = false;
  bool refused = false;
  // Notes a host answer; false when it refused.
  bool Took(bool accepted) {
    if (!accepted) refused = true;
    return accepted;
  }
  // Notes the answer to a write: taken, it changed the document.
  void Wrote(bool accepted) {
    if (Took(accepted)) changed = true;
  }
  bool Succeeded() const { return changed && !refused; }
};

// One layer of the selection as a task works on it.
struct LayerVisit {
  FCNoteEntryLayer* layer;
  FCMusicRegion* region;
  RunState* state;
};

// Calls visit for every layer index of every staff slot of the current selection, the layer
// loaded over the selected measures (a layer without measures is skipped). The run's state.
RunState ForEachSelectedLayer(const std::function<void(LayerVisit&)>& visit);

// ForEachSelectedLayer where visit answers whether it changed the layer: a changed layer
// loses its zero-duration entries when asked and has its frames saved. The run's result.
bool WalkSelectedLayers(const std::function<bool(LayerVisit&)>& visit, bool purgeZeroDurations);

// The number of layers the host offers: 4 when it does not say.
int32_t MaxLayers();

// A plain power of two from 4 to 8192 EDUs.
bool IsPlainValue(int32_t duration);
// The highest set bit of the duration searched from 8192 down to 1; 0 when none.
int32_t HighestValueBit(int32_t duration);

// A note entry all of whose notes start a tie.
bool IsFullyTied(FCNoteEntry* entry);

// Deletes the tuplet record and, when the entry holds no other tuplet, its tuplet flag; false
// (and nothing changed) when the host refused the deletion.
bool DeleteTuplet(FCTuplet* tuplet, FCNoteEntry* entry);

}  // namespace rhythm

#endif
