// FCEntryMetrics: the layout metrics the host works out for one note entry, in the record
// layout of the running host; the host's part of it is released by FreeMetrics.
#ifndef QV_FCENTRYMETRICS_H
#define QV_FCENTRYMETRICS_H

#include <cstddef>
#include <cstdint>

#include "fcbase.h"
#include "fcentryframe.h"

class FCNoteEntry;

// Handed to the host with every metrics request: while set, the host works the metrics out
// afresh. Cleared after a request succeeds; code that changed entries sets it again before it
// asks for their metrics.
extern bool EntryMetricsRecalcFlag;

class FCEntryMetrics : public __FCBase {
 public:
  FCEntryMetrics() = default;
  ~FCEntryMetrics() override;

  const char* ClassName() const override { return "FCEntryMetrics"; }

  // False, keeping what was loaded, when the staff settings at the entry cannot be had; false,
  // loading nothing, when the host gives no metrics.
  bool Load(FCNoteEntry* entry);
  void FreeMetrics();
  bool IsLoaded() const { return mLoaded; }
  // The record of the running host's layout.
  uint8_t* GetRecordPtr();
  bool IsStemUp();

 private:
  bool mLoaded = false;
  uint8_t* mLoadedRecord = nullptr;
  uint8_t mOlder[tgf::kMetricsOlderSize] = {};
  uint8_t mNewer[tgf::kMetricsNewerSize] = {};
};

#endif
