// The steps of the dynamics task "Carbon Copy": making the dynamics (hairpins and dynamic
// expressions) of the selected staves equal to those of one source staff.
#ifndef QV_DYNAMICSCARBONCOPY_H
#define QV_DYNAMICSCARBONCOPY_H

#include <cstdint>

class FCMusicRegion;

// The staff's hairpins lying wholly in the region and its dynamic expressions in it; with
// firstOnly, 1 at the first one found.
int32_t CountStaffDynamics(uint16_t staff, FCMusicRegion* region, bool firstOnly);
// The source staff by the carbon copy's source setting (most dynamics, first or last staff
// with dynamics); 0 when none has dynamics.
uint16_t FindCarbonCopySource(FCMusicRegion* region);
// Copies the source's hairpins lying wholly in the region to the region's other staves, as the
// carbon copy options ask; false when a copy could not be made.
bool CopyHairpinsFromStaff(uint16_t sourceStaff, FCMusicRegion* region);
// Deletes the dynamic expressions of the region's other staves; true when it deleted anything.
// *failed is set when a deletion was refused.
bool DeleteOtherStavesDynamics(uint16_t sourceStaff, FCMusicRegion* region, bool* failed);
// Copies the source's dynamic expressions in the region to the other staves; true when it
// copied anything. *failed is set when a copy could not be made.
bool CopyDynamicExpressions(uint16_t sourceStaff, FCMusicRegion* region, bool* failed);

#endif
