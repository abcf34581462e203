/*
 * Each call reads the host's current window record into a buffer on the stack, picks single words
 * from it, and falls back to a fixed answer when the host fails. Scrolling either goes straight to
 * the given staff or looks for the first staff id that loads.
 */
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

HWND GetCurrentWindowHandle() {
  uint8_t record[windowinfo::kSize];
  if (!LoadCurrentWindowInfo(record)) return nullptr;
  uint64_t handle = 0;
  // memcpy reads the 64-bit handle because a byte buffer has no alignment guarantee for a direct
  // load.
  std::memcpy(&handle, record + windowinfo::kWindowHandle, sizeof handle);
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(handle));
}

namespace {

// The word at offset when the window's view is page view (or scroll view, pageView false).
uint16_t ViewWord(bool pageView, size_t offset) {
  uint8_t record[windowinfo::kSize];
  if (!LoadCurrentWindowInfo(record)) return 0;
  // A record from the other view answers 0, so a scroll-view window never reports a page and a
  // page-view window never reports a measure.
  if ((GetRecordWord(record, windowinfo::kPageView) != 0) != pageView) return 0;
  return GetRecordWord(record, offset);
}

}  // namespace

uint16_t GetViewPage() { return ViewWord(true, windowinfo::kViewPage); }

uint16_t GetViewMeasure() { return ViewWord(false, windowinfo::kViewMeasure); }

void ScrollToMeasure(int16_t measure, int32_t staff) {
  if (staff != 0) {
    // A nonzero staff is passed on without checking that it exists, and the cast cuts values
    // beyond the range of int16_t.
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
