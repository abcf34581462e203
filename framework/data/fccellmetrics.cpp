/*
 * Loads a measure's layout metrics from the host into a fixed record, and frees the host's side
 * before any reload or on destruction.
 */
#include "fccellmetrics.h"

#include <cstring>

#include "fcbytes.h"
#include "hostbinding.h"

FCCellMetrics::~FCCellMetrics() { FreeMetrics(); }

bool FCCellMetrics::Load(int16_t staff, int16_t measure, bool recalculate) {
  FreeMetrics();
  if (FX_GetMeasureMetrics(staff, measure, mRecord, recalculate ? 1 : 0) == 0) return false;
  mLoaded = true;
  return true;
}

void FCCellMetrics::FreeMetrics() {
  if (!mLoaded) return;
  FX_FreeMeasureMetrics(mRecord);
  std::memset(mRecord, 0, kSize);
  mLoaded = false;
}

int32_t FCCellMetrics::GetLong(size_t offset) const {
  // Offsets up to 80 read a full long; any offset past that gives 0.
  return mLoaded && offset + 4 <= kSize ? static_cast<int32_t>(GetRecordLong(mRecord, offset)) : 0;
}
