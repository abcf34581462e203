// The score model behind the test host's score functions (testhost/score.h).
#ifndef QV_TESTHOST_SCOREMODEL_H
#define QV_TESTHOST_SCOREMODEL_H

#include <cstdint>
#include <optional>
#include <vector>

#include "testhost/records.h"
#include "testhost/score.h"

namespace testhost {

void ResetScore();

// Slots count from 1 in the staff list of the part in view; 0 answers what is not there.
int16_t SlotToStaff(int16_t slot);
int16_t StaffToSlot(int16_t staff);

// A region record as the host reads it.
Region DecodeRegion(const uint8_t* record);
// Fills the outputs of FX_GetCurERegions (each may be null); 1 when there is a selection.
int16_t ReadRegions(void* first, void* selection, void* whole);
// FX_SetCurERegion: an empty region (start and end measure 0) clears the selection.
void SelectRegion(const void* record);

// EDUs of the measure from its time signature, or from the staff's own signature in the cell
// where the staff allows one (staff 0: the measure's own).
int32_t MeasureDuration(int16_t staff, int16_t measure);
// Where each beat of the cell's time signature starts, as MeasureDuration counts them; none
// for a measure without beats.
std::vector<int32_t> BeatStarts(int16_t staff, int16_t measure);

// The next part after the part id, -1 after the last.
int32_t NextPart(int16_t part);
// Puts the part in view when the document has it (0, the score, always).
void SwitchPart(int16_t part);
// Whether the current document has the part's record.
bool HasPart(int16_t part);
// The part's name as FX_GetPartName and FX_GetPartName_UTF16 answer it, zero-terminated and
// kept by the host: null for a part the document lacks, empty for one without a name.
const char* PartName8(int16_t part);
const char16_t* PartNameUTF16(int16_t part);

// The staff settings in force at a point: the last 'SOSC' record of the staff at or before it,
// else the staff's own record.
std::optional<RecordBytes> StaffSpecAt(uint16_t staff, uint16_t measure, int32_t position);
// Answers a load of 'SOSC' (staff, measure, position): the last staff settings record of the
// staff at or before the point, else the staff's own record.
int16_t LoadStaffSpec(const void* key, void* data, uint32_t* size);

}  // namespace testhost

#endif
