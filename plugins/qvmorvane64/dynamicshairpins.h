// Hairpins drawn by the dynamics tasks: one hairpin or a pair across a selected region
// ("Hairpins"), and a crescendo-diminuendo pair over every long note ("Hairpin Swells").
#ifndef QV_DYNAMICSHAIRPINS_H
#define QV_DYNAMICSHAIRPINS_H

#include <cstdint>
#include <set>

class FCMusicRegion;

// The flag word of a hairpin these tasks make.
constexpr uint32_t kHairpinFlags = 0x8600;

// EDUs of space left at each end of a hairpin and between the two of a pair, by the padding
// setting, for a region of the given duration.
int32_t GetHairpinPadding(int32_t regionDuration);
// EVPUs from the staff's baseline, by a vertical position choice (6: the custom offset).
int32_t GetVerticalOffset(int32_t choice, int32_t customOffset);
// EDUs of the swell duration setting.
int32_t GetSwellDuration();

// Creates a measure-attached hairpin of the type over the region on the staff, with its marks
// and centre shapes; an end position "to the end of the measure" becomes the measure's last
// EDU. False when anything of it could not be made.
// flaggedMeasures: as FCSmartShape::SaveNewWithMarks takes it, shared by the hairpins of a run.
bool CreateHairpin(uint16_t staff, FCMusicRegion* region, uint16_t type, int32_t offset,
                   std::set<int32_t>* flaggedMeasures = nullptr);
// CreateHairpin, kept to the music of the staff as the hairpin options ask and at least 512
// EDUs long; the region is the same afterwards. True when a hairpin was made; *failed is set
// when one could not be made. duration is the region's own (CalcDuration), known to the caller.
bool CreateStaffHairpin(uint16_t staff, FCMusicRegion* region, int32_t duration, uint16_t type, int32_t offset,
                        bool* failed, std::set<int32_t>* flaggedMeasures = nullptr);

// The tasks: true when the document changed and nothing failed to be made.
bool CreateRegionHairpins(FCMusicRegion* region);
bool CreateHairpinSwells(FCMusicRegion* region);

#endif
