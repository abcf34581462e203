#include "fcview.h"

#include <cstring>

#include "fcbytes.h"
#include "fcstaff.h"
#include "hostbinding.h"

namespace {

constexpr uint16_t kPlainPercent = 100;
// The staff ids a scroll to "any staff" tries, in order.
constexpr uint16_t kFirstScrollStaff = 1;
constexpr uint16_t kLastScrollStaff = 101;

}  // namespace

bool LoadCurrentWindowInfo(uint8_t* record) {
  std::memset(record, 0, windowinfo::kZeroed);
  return FX_GetCurrentWindowInfo(record) != 0;
}

bool IsPageView() {
  uint8_t record[windowinfo::kSize];
  return LoadCurrentWindowInfo(record) && GetRecordWord(record, windowinfo::kPageView) != 0;
}

uint16_t GetViewPercent() {
  uint8_t record[windowinfo::kSize];
  return LoadCurrentWindowInfo(record) ? GetRecordWord(record, windowinfo::kViewPercent) : kPlainPercent;
}

void ScrollToMeasure(int16_t measure, int32_t staff) {
  if (staff != 0) {
    FX_ScrollTo(measure, static_cast<int16_t>(staff));
    return;
  }
  for (uint16_t id = kFirstScrollStaff; id <= kLastScrollStaff; ++id) {
    FCStaff candidate;
    if (candidate.LoadItem(id)) {
      FX_ScrollTo(measure, static_cast<int16_t>(id));
      return;
    }
  }
}
