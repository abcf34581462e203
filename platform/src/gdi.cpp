// Device contexts of the windowless platform layer: one screen context at a fixed resolution.
#include <windows.h>

#include "qvplatform.h"

namespace {
HDC__ gScreen;
int gStockObject;
}  // namespace

extern "C" {

HDC GetDC(HWND window) { return window ? nullptr : &gScreen; }
int ReleaseDC(HWND, HDC dc) { return dc == &gScreen ? 1 : 0; }

int GetDeviceCaps(HDC dc, int index) {
  if (dc != &gScreen) return 0;
  return index == LOGPIXELSX || index == LOGPIXELSY ? qvplatform::kScreenDpi : 0;
}

HGDIOBJ GetStockObject(int object) { return object == DEFAULT_GUI_FONT ? &gStockObject : nullptr; }

}  // extern "C"
