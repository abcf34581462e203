// The record the host fills about its current document window (FX_GetCurrentWindowInfo), by
// byte offset. Callers reserve the whole record and zero its first kZeroed bytes; the host
// writes the fields below.
#ifndef QV_FCWINDOWINFO_H
#define QV_FCWINDOWINFO_H

#include <cstddef>

namespace windowinfo {

constexpr size_t kSize = 544;
constexpr size_t kZeroed = 520;
constexpr size_t kWindowHandle = 520;  // 64-bit
constexpr size_t kDocument = 528;      // 16-bit: the document the window shows
constexpr size_t kPageView = 532;      // 16-bit: nonzero in page view
constexpr size_t kViewPercent = 534;   // 16-bit unsigned
constexpr size_t kViewPage = 536;      // 16-bit unsigned: the page shown in page view
constexpr size_t kViewMeasure = 538;   // 16-bit unsigned: the measure shown in scroll view
// The part of the record that says what the window shows.
constexpr size_t kViewEnd = 540;

}  // namespace windowinfo

#endif
