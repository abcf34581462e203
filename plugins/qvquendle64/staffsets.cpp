/*
 * Reads and writes each staff set as the system-staff list stored under its own item number, and
 * builds from it the texts the panel shows. Set 0 maps to item 0, the list the panel shows as all
 * staves. Counts, existence and end-staff names all come from loading that list again.
 */
#include "staffsets.h"

#include <memory>

#include "fcbytes.h"
#include "fcstaff.h"
#include "fcstaffsystem.h"
#include "fcstring.h"
#include "staffsetnames.h"

namespace quendle {

namespace {

// Set n's staff list is the item n - 37.
constexpr int32_t kStaffSetItemOffset = 37;

// The staff's name, or "Staff #<id>" when it has none.
void StaffSetStaffName(uint16_t staffId, FCString* out) {
  FCStaff staff;
  std::unique_ptr<FCString> name(staff.LoadItem(staffId) ? staff.CreateDisplayNameString() : nullptr);
  if (name && !name->IsEmpty()) {
    out->SetString(name.get());
    return;
  }
  out->SetCStr("Staff #");
  out->AppendInteger(staffId);
}

}  // namespace

// Computes set minus 37 as a 16-bit value: set 1 gives -36, stored as 65500, and set 8 gives
// 65507. Set 0 stays item 0.
uint16_t StaffSetItem(int32_t set) {
  return set == 0 ? 0 : static_cast<uint16_t>(static_cast<int16_t>(set - kStaffSetItemOffset));
}

// Returns the loaded count, which callers use as the set's staff count.
int32_t LoadStaffSet(int32_t set, FCSystemStaves* staves) {
  FCScoreView score;
  return staves->LoadAllForItem(StaffSetItem(set));
}

// An oldCount below 0 deletes whatever the item holds. Otherwise exactly incidents 0 to oldCount -
// 1 are deleted, last first; oldCount 3 deletes 2, 1, 0. The new staves are then saved as new
// incidents in list order. Any failed step returns false at once and leaves the item partly
// written.
bool WriteStaffSet(int32_t set, FCSystemStaves* staves, int32_t oldCount) {
  FCScoreView score;
  const uint16_t item = StaffSetItem(set);
  if (oldCount < 0) {
    if (!staves->DeleteAllForItem(item)) return false;
  } else {
    // The incidents are known: each is deleted by its key, the last first, without loading it
    // again.
    FCSystemStaff old;
    for (int32_t incident = oldCount - 1; incident >= 0; --incident) {
      // One record is reused; only the item and incident words of its key change on each pass.
      SetRecordWord(old.GetKey(), 0, item);
      SetRecordWord(old.GetKey(), __FCInciOther::kIncidentOffset, static_cast<uint16_t>(incident));
      if (!old.DeleteData()) return false;
    }
  }
  for (int32_t i = 0; i < staves->GetCount(); ++i) {
    if (!staves->GetItemAt(i)->SaveNewInci(item)) return false;
  }
  return true;
}

// A set exists when incident 0 of its item loads, so an empty list counts as no set.
bool StaffSetExists(int32_t set) {
  FCScoreView score;
  FCSystemStaff first;
  return first.LoadItemInci(StaffSetItem(set), 0);
}

int32_t CountStaffSetStaves(int32_t set) {
  FCSystemStaves staves;
  return LoadStaffSet(set, &staves);
}

void GetStaffSetDisplayName(FCString* out, int32_t set, bool editing) {
  GetStaffSetDisplayNameOf(out, set, StaffSetExists(set), editing);
}

// With editing set, an unnamed set stays empty for the name field instead of showing "(No Name)".
void GetStaffSetDisplayNameOf(FCString* out, int32_t set, bool exists, bool editing) {
  if (!exists) {
    out->SetCStr("-");
    return;
  }
  out->SetCStr("");
  ReadStaffSetName(out, set);
  if (out->IsEmpty() && !editing) out->SetCStr("(No Name)");
}

void GetStaffSetEndStaffNames(FCString* top, FCString* bottom, int32_t set) {
  FCSystemStaves staves;
  LoadStaffSet(set, &staves);
  GetEndStaffNamesOf(staves, top, bottom);
}

// Both ends are "-" for an empty list; a one-staff list names the same staff twice.
void GetEndStaffNamesOf(const FCSystemStaves& staves, FCString* top, FCString* bottom) {
  top->SetCStr("-");
  bottom->SetCStr("-");
  if (staves.GetCount() < 1) return;
  StaffSetStaffName(staves.GetItemAt(0)->GetStaff(), top);
  StaffSetStaffName(staves.GetItemAt(staves.GetCount() - 1)->GetStaff(), bottom);
}

}  // namespace quendle
