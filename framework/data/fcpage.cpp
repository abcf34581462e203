/*
 * Reads a page's first system and derives its last system and last measure from the following
 * pages and systems. GetLastSystem brings the layout up to date first; FCPageLayoutHold objects
 * share a counter so that, while any is alive, that update runs once.
 */
#include "fcpage.h"

#include "fcbytes.h"
#include "fcstaffsystem.h"
#include "hostbinding.h"

namespace {

constexpr size_t kFirstSystemOffset = 8;
// A following page whose first system is this holds no systems and is passed over.
constexpr int16_t kNoSystems = -1;

// While an FCPageLayoutHold is alive: whether the layout was brought up to date.
int gPageLayoutHolds = 0;
bool gPageLayoutKept = false;

}  // namespace

FCPageLayoutHold::FCPageLayoutHold() { ++gPageLayoutHolds; }

FCPageLayoutHold::~FCPageLayoutHold() {
  // When the last hold ends, the next GetLastSystem updates the layout again.
  if (--gPageLayoutHolds == 0) gPageLayoutKept = false;
}

void FCPage::CopyDataFrom(__FCBaseData* other) {
  if (IsSameClass(other)) CopyRecordInto(mRecord, kRecordSize, other);
}

int16_t FCPage::GetFirstSystem() const { return static_cast<int16_t>(GetRecordWord(mRecord, kFirstSystemOffset)); }

void FCPage::SetFirstSystem(int16_t system) {
  SetRecordWord(mRecord, kFirstSystemOffset, static_cast<uint16_t>(system));
}

int32_t FCPage::GetFirstMeasure() {
  FCStaffSystem system;
  if (!system.LoadItem(static_cast<uint16_t>(GetFirstSystem()))) return -1;
  return system.GetFirstMeasure();
}

int32_t FCPage::GetLastSystem() {
  if (GetFirstSystem() <= 0) return static_cast<uint16_t>(GetFirstSystem());
  const uint16_t number = GetItemNo();
  if (!gPageLayoutKept) FX_UpdateLayout(static_cast<int16_t>(number), 0);
  // The layout counts as kept only while a hold is alive; without one, every call updates it.
  gPageLayoutKept = gPageLayoutHolds > 0;
  // Rereads this page after the update.
  LoadItem(number);
  const int16_t first = GetFirstSystem();
  if (first <= 0) return static_cast<uint16_t>(first);
  for (uint32_t next = number + 1u; next <= kLastItem; ++next) {
    FCPage following;
    if (!following.LoadItem(static_cast<uint16_t>(next))) break;
    const int16_t word = following.GetFirstSystem();
    if (word == kNoSystems) continue;
    // The next page with systems starts one after this page's last: a first system of 7 gives 6.
    return word == 0 ? 0 : word - 1;
  }
  // The last page ends with the last system there is.
  int32_t last = first;
  for (FCStaffSystem system; last < kLastItem && system.LoadItem(static_cast<uint16_t>(last + 1));) ++last;
  return last;
}

int32_t FCPage::GetLastMeasure() {
  FCStaffSystem system;
  const int32_t last = GetLastSystem();
  if (last <= 0 || last > kLastItem || !system.LoadItem(static_cast<uint16_t>(last))) return -1;
  // One before the measure that follows the last system.
  return system.GetNextSysMeasure() - 1;
}
