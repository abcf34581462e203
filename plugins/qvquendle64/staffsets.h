// The host's staff sets 1 to 8: lists of staff records ('SOIu') under the items -36 to -29 of
// the score, read and written with the score in view, and the texts the panel shows of them.
#ifndef QV_QUENDLE_STAFFSETS_H
#define QV_QUENDLE_STAFFSETS_H

#include <cstdint>

#include "fcpart.h"

class FCString;
class FCSystemStaves;

namespace quendle {

constexpr int32_t kStaffSetCount = 8;
// EVPUs between a staff the panel adds and its neighbour.
constexpr int32_t kStaffStep = 288;

// The item of set n's staff list (n - 37 as a signed 16-bit number); 0, the score's own list,
// for set 0.
uint16_t StaffSetItem(int32_t set);

// Puts the score in view while it lives and the part that was in view back afterwards, when
// the document is still the one it was made in.
class FCScoreView {
 public:
  FCScoreView() { mScore.SwitchTo(); }
  ~FCScoreView() { mScore.SwitchBack(); }
  FCScoreView(const FCScoreView&) = delete;
  FCScoreView& operator=(const FCScoreView&) = delete;

 private:
  FCPart mScore{0};
};

// Set n's staff list (0: the score's), read in the score; the count.
int32_t LoadStaffSet(int32_t set, FCSystemStaves* staves);
// Replaces set n's staff list by the staves, in the score (an empty list deletes it); false when
// the host refused a delete or a create. oldCount: the number of staves the set has, when the
// caller has just loaded them; -1 to count them first.
bool WriteStaffSet(int32_t set, FCSystemStaves* staves, int32_t oldCount = -1);

// The set's first staff record loads.
bool StaffSetExists(int32_t set);
int32_t CountStaffSetStaves(int32_t set);
// "-" for a set that does not exist, else its stored name; an unnamed set is "(No Name)", or
// empty in the editing form.
void GetStaffSetDisplayName(FCString* out, int32_t set, bool editing);
// The names of the set's first and last staff ("Staff #<id>" for an unnamed staff); "-" for a
// set without staves.
void GetStaffSetEndStaffNames(FCString* top, FCString* bottom, int32_t set);
// The same two from a staff list already loaded, and the name from whether the set exists, for
// a caller that has loaded the set's list.
void GetEndStaffNamesOf(const FCSystemStaves& staves, FCString* top, FCString* bottom);
void GetStaffSetDisplayNameOf(FCString* out, int32_t set, bool exists, bool editing);

}  // namespace quendle

#endif
