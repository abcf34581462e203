// FCCellMetrics: the layout metrics the host works out for one measure of one staff, an 84-byte
// record whose resources the host keeps until they are freed.
#ifndef QV_FCCELLMETRICS_H
#define QV_FCCELLMETRICS_H

#include <cstddef>
#include <cstdint>

#include "fcbase.h"

class FCCellMetrics : public __FCBase {
 public:
  static constexpr size_t kSize = 84;

  FCCellMetrics() = default;
  ~FCCellMetrics() override;

  const char* ClassName() const override { return "FCCellMetrics"; }

  // Frees what is loaded, then asks the host; recalculate makes the host work them out afresh.
  bool Load(int16_t staff, int16_t measure, bool recalculate);
  void FreeMetrics();
  bool IsLoaded() const { return mLoaded; }
  // The 32-bit value at the record offset; 0 when nothing is loaded.
  int32_t GetLong(size_t offset) const;

 private:
  bool mLoaded = false;
  uint8_t mRecord[kSize] = {};
};

#endif
