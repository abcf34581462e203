// Measure-level edits: rebeaming a region, a frame's duration, deleting measures.
#include "entrystore.h"
#include "hoststate.h"
#include "measureedits.h"

using testhost::Answer;
using testhost::LogCall;

// The zero argument is only logged; the result of RebeamRegion is the answer unless it is forced.
TH_EXPORT int16_t FX_RebeamRegion(void* region, int32_t zero, uint32_t version) {
  LogCall("FX_RebeamRegion", version, region, zero);
  return Answer<int16_t>("FX_RebeamRegion", testhost::RebeamRegion(region));
}

// A frame the host did not hand out yields 0xFFFFFFFF, unless a forced answer replaces it.
TH_EXPORT uint32_t FX_GetTGFDuration(void* frame, uint32_t version) {
  LogCall("FX_GetTGFDuration", version, frame);
  return Answer<uint32_t>("FX_GetTGFDuration", testhost::FrameDuration(frame));
}

// Deleting measures gives no answer, and the one argument is only logged.
TH_EXPORT void FX_DeleteMeasures(int16_t first, int16_t count, int16_t one, uint32_t version) {
  LogCall("FX_DeleteMeasures", version, first, count, one);
  testhost::DeleteMeasures(first, count);
}
