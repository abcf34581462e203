// The host's view of the current document: whether its window shows page view, at what zoom,
// and scrolling it to a measure.
#ifndef QV_FCVIEW_H
#define QV_FCVIEW_H

#include <windows.h>

#include <cstdint>

#include "fcwindowinfo.h"

// Zeroes the first windowinfo::kZeroed bytes of record (windowinfo::kSize bytes) and lets the
// host fill it; false when the host fails or lacks the function.
bool LoadCurrentWindowInfo(uint8_t* record);
// The current window shows page view; false when the host cannot tell.
bool IsPageView();
// The current window's zoom in percent; 100 when the host cannot tell.
uint16_t GetViewPercent();
// The page shown in page view; 0 in scroll view or when the host cannot tell.
uint16_t GetViewPage();
// The measure shown in scroll view; 0 in page view or when the host cannot tell.
uint16_t GetViewMeasure();
// The handle of the host's current document window; null when the host cannot tell.
HWND GetCurrentWindowHandle();
// Scrolls the view to the measure of the staff; staff 0: of the first staff, among the ids 1 to
// 101, that exists (nowhere when none does).
void ScrollToMeasure(int16_t measure, int32_t staff);

#endif
