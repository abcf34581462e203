/*
 * Caches host answers in file-level maps while the count of live holds is above zero, so nested
 * holds share one cache. Each query goes through Held, which asks the host directly when no hold
 * is alive. Otherwise Held fills the cache on a key's first query. The last hold's destructor
 * empties every cache, so no answer outlives the outermost hold.
 */
#include "fcframeloadhold.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "hostbinding.h"

namespace {

// What the host answered while a hold is alive.
int gFrameLoadHolds = 0;
std::optional<int32_t> gHeldLayerCount;
std::map<int16_t, bool> gHeldShownLayers;
std::map<int16_t, int16_t> gHeldSlots;
std::map<std::pair<int16_t, int16_t>, int16_t> gHeldStaves;

// The held answer to the key, asked once while a hold is alive; asked every time without one.
template <typename Key, typename Value, typename Ask>
Value Held(std::map<Key, Value>* held, const Key& key, Ask ask) {
  if (gFrameLoadHolds == 0) return ask();
  const auto found = held->find(key);
  if (found != held->end()) return found->second;
  // operator[] inserts the key and stores ask's result in one step, so a second query for the same
  // key returns the stored answer from the map.
  return (*held)[key] = ask();
}

template <typename Value, typename Ask>
Value Held(std::optional<Value>* held, Ask ask) {
  if (gFrameLoadHolds == 0) return ask();
  if (!*held) *held = ask();
  return **held;
}

}  // namespace

FCFrameLoadHold::FCFrameLoadHold() : mDocument(std::make_unique<FCCurrentDocumentHold>()) { ++gFrameLoadHolds; }

FCFrameLoadHold::~FCFrameLoadHold() {
  if (--gFrameLoadHolds > 0) return;
  gHeldLayerCount.reset();
  gHeldShownLayers.clear();
  gHeldSlots.clear();
  gHeldStaves.clear();
}

int32_t FCFrameLoadHold::LayerCount() {
  return Held(&gHeldLayerCount, [] { return static_cast<int32_t>(FX_GetMaxLayers()); });
}

bool FCFrameLoadHold::IsLayerShown(int16_t layer) {
  return Held(&gHeldShownLayers, layer, [layer] { return FX_GetShowLayer(layer) != 0; });
}

int16_t FCFrameLoadHold::SlotOfStaff(int16_t staff) {
  return Held(&gHeldSlots, staff, [staff] { return static_cast<int16_t>(FX_InstToSlot(staff, 0)); });
}

int16_t FCFrameLoadHold::StaffOfSlot(int16_t slot, int16_t context) {
  return Held(&gHeldStaves, std::make_pair(slot, context),
              [slot, context] { return static_cast<int16_t>(FX_SlotToInst(slot, context)); });
}
