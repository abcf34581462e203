// Edits of whole measures that the host makes on request: rebeaming a region, deleting
// measures. docs/testhost.md gives the choices made.
#ifndef QV_TESTHOST_MEASUREEDITS_H
#define QV_TESTHOST_MEASUREEDITS_H

#include <cstdint>

namespace testhost {

// FX_RebeamRegion over the 20-byte region record: 1 when the region names measures and
// slots, else 0.
int16_t RebeamRegion(const void* region);
// FX_DeleteMeasures: count measures from first on, with what lies in them; later measures
// and what lies in them move down.
void DeleteMeasures(int16_t first, int16_t count);

}  // namespace testhost

#endif
