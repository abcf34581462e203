// A region's slots, measures and positions set in one call.
#ifndef QV_TESTS_REGIONS_H
#define QV_TESTS_REGIONS_H

#include <cstdint>

#include "fcmusicregion.h"

inline void SetRegionBounds(FCMusicRegion* region, int16_t firstSlot, int16_t lastSlot, int16_t firstMeasure,
                            int32_t firstPos, int16_t lastMeasure, int32_t lastPos) {
  region->SetStartSlot(firstSlot);
  region->SetEndSlot(lastSlot);
  region->SetStartMeasure(firstMeasure);
  region->SetStartMeasurePos(firstPos);
  region->SetEndMeasure(lastMeasure);
  region->SetEndMeasurePos(lastPos);
}

// Whole measures: from the start of the first to the end of the last.
inline void SetRegionMeasures(FCMusicRegion* region, int16_t firstSlot, int16_t lastSlot, int16_t firstMeasure,
                              int16_t lastMeasure) {
  SetRegionBounds(region, firstSlot, lastSlot, firstMeasure, 0, lastMeasure, FCMusicRegion::kEndOfMeasure);
}

#endif
