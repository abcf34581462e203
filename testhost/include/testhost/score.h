// The test host's score model over its keyed records: the part in view of each document, its
// staff list behind the slot and staff-id conversions, the selection and the whole-document
// region, measure durations from the time signatures, and the staff settings in force.
// docs/testhost.md gives the choices made.
#ifndef QV_TESTHOST_SCORE_H
#define QV_TESTHOST_SCORE_H

#include <cstdint>
#include <optional>
#include <string>

namespace testhost {

// The part in view of the current document: 0 (the score) until switched.
int16_t CurrentPart();
// Puts a part in view of the current document without asking whether it exists, to set up
// records kept per part.
void SetCurrentPart(int16_t part);

// The names of the current document's linked parts (docs/testhost.md, "Score model"); empty
// for a part without one.
std::u16string PartName(int16_t part);
void SetPartName(int16_t part, const std::u16string& name);
void ClearPartNames();

// The host's 20-byte region record, field by field.
struct Region {
  int16_t startContext = 0;
  int16_t startSlot = 0;
  int16_t startMeasure = 0;
  int32_t startPos = 0;
  int16_t endContext = 0;
  int16_t endSlot = 0;
  int16_t endMeasure = 0;
  int32_t endPos = 0;

  bool operator==(const Region& other) const;
  bool operator!=(const Region& other) const { return !(*this == other); }
};
constexpr int32_t kEndOfMeasure = 0x7FFFFFFF;
// The region as the host's 20-byte record.
void EncodeRegion(const Region& region, uint8_t* out);

// The selection of the current document; none at first.
std::optional<Region> Selection();
void SetSelection(const std::optional<Region>& selection);
// The whole document as the part in view shows it: slots 1 to the number of its staves,
// measures 1 to the last; all zero in a document without measures.
Region WholeDocument();

// Lays the part in view out anew: its measures into staff systems, its systems into pages
// (docs/testhost.md, "Pages and staff systems"), as FX_UpdateLayout does.
void UpdateLayout();

}  // namespace testhost

#endif
