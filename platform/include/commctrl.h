// The common controls of the Windows API subset (list views, tree views, up-down and tab).
#ifndef QV_PLATFORM_COMMCTRL_INCLUDE_H
#define QV_PLATFORM_COMMCTRL_INCLUDE_H

#include <windows.h>

#endif
