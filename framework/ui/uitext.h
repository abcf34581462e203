// Small helpers shared by the window and control sources: text at the Windows API boundary
// and the conversion of framework sizes to the integers that Win32 takes.
#ifndef QV_UITEXT_H
#define QV_UITEXT_H

#include <windows.h>

#include <cstdint>

#include "fcstring.h"
#include "fcui.h"

namespace qvui {

// The units of a text for a wide API call; an empty text for null or a string without buffer.
inline const char16_t* Units(const FCString* text) {
  return text && text->GetBuffer() ? text->GetBuffer() : u"";
}

inline LPCWSTR Wide(const char16_t* units) { return reinterpret_cast<LPCWSTR>(units); }
inline LPWSTR Wide(char16_t* units) { return reinterpret_cast<LPWSTR>(units); }

// Values handed to Win32 are truncated toward zero.
inline int Whole(float value) { return static_cast<int>(value); }

// Sizes of a window or control that measures in points (true) or in pixels.
inline float FromPixelsX(bool points, float pixels) { return points ? PixelsToPointsX(pixels) : pixels; }
inline float FromPixelsY(bool points, float pixels) { return points ? PixelsToPointsY(pixels) : pixels; }
inline float ToPixelsX(bool points, float value) { return points ? PointsToPixelsX(value) : value; }
inline float ToPixelsY(bool points, float value) { return points ? PointsToPixelsY(value) : value; }

// Hosts below this version take and give 8-bit texts.
constexpr uint32_t kUnicodeHostVersion = 0x11000000;

// SetWindowPos flags that keep the z-order and activation.
constexpr UINT kKeepOrder = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;

}  // namespace qvui

#endif
