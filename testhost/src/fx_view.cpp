// The document window: what it shows, and scrolling it.
#include "hoststate.h"
#include "viewmodel.h"

using testhost::Answer;
using testhost::LogCall;

// The call is logged before the view moves, so the log holds it in call order with the other host
// calls.
TH_EXPORT void FX_ScrollTo(int16_t measure, int16_t staff, uint32_t version) {
  LogCall("FX_ScrollTo", version, measure, staff);
  testhost::ScrollView(measure, staff);
}

TH_EXPORT int16_t FX_GetCurrentWindowInfo(void* record, uint32_t version) {
  LogCall("FX_GetCurrentWindowInfo", version, record);
  // FillWindowInfo runs and fills the record even when a test has forced the answer; only the
  // returned value is replaced.
  return Answer<int16_t>("FX_GetCurrentWindowInfo", testhost::FillWindowInfo(record));
}
