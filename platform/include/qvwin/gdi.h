// Graphics: device contexts, device capabilities and stock objects.
#ifndef QV_PLATFORM_GDI_H
#define QV_PLATFORM_GDI_H

#include "qvwin/base.h"

struct HDC__ { int unused; };
typedef HDC__* HDC;
typedef void* HGDIOBJ;

#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define DEFAULT_GUI_FONT 17

extern "C" {
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
int GetDeviceCaps(HDC dc, int index);
HGDIOBJ GetStockObject(int object);
}

#endif
