/*
 * Asks the host for one entry's layout metrics and writes them into whichever of two member
 * buffers matches the running host's record layout. It also remembers which buffer holds a loaded
 * record, so FreeMetrics can release and zero that one. Load frees an earlier record only after
 * the staff settings at the entry have loaded. It clears the shared recalc flag once the host
 * answers.
 */
#include "fcentrymetrics.h"

#include <cstring>

#include "fcbytes.h"
#include "fcnoteentry.h"
#include "fcstaff.h"
#include "hostbinding.h"

namespace {

constexpr uint32_t kNewerLayout = 0x12000000;

}  // namespace

bool EntryMetricsRecalcFlag = true;

FCEntryMetrics::~FCEntryMetrics() { FreeMetrics(); }

uint8_t* FCEntryMetrics::GetRecordPtr() { return gHostVersion < kNewerLayout ? mOlder : mNewer; }

bool FCEntryMetrics::IsStemUp() { return mLoaded && (GetRecordLong(mLoadedRecord, tgf::kMetricsStemWord) & 1) != 0; }

bool FCEntryMetrics::Load(FCNoteEntry* entry) {
  if (!entry) return false;
  FCCurrentStaffSpec spec;
  if (!spec.LoadForEntry(entry)) return false;
  FreeMetrics();
  uint8_t* record = GetRecordPtr();
  const auto number = static_cast<int32_t>(entry->GetEntryNumber());
  const int16_t recalc = EntryMetricsRecalcFlag ? 1 : 0;
  const int32_t result =
      gHostVersion < kNewerLayout
          ? FX_GetEntryMetrics2009a(entry->GetStaff(), entry->GetMeasure(), number, record, 0, recalc)
          : FX_GetEntryMetrics2014(entry->GetStaff(), entry->GetMeasure(), number, record, 0, recalc);
  if (result == 0) return false;
  mLoaded = true;
  mLoadedRecord = record;
  EntryMetricsRecalcFlag = false;
  return true;
}

void FCEntryMetrics::FreeMetrics() {
  if (!mLoaded) return;
  FX_FreeEntryMetrics(mLoadedRecord);
  // The two buffers differ in size, so the number of bytes zeroed follows the buffer the record
  // was loaded into, not the running host's layout.
  std::memset(mLoadedRecord, 0, mLoadedRecord == mOlder ? sizeof mOlder : sizeof mNewer);
  mLoaded = false;
  mLoadedRecord = nullptr;
}
