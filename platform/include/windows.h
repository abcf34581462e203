// The subset of the Windows API that the framework uses, for the native (Linux) build.
// Declared here from the API's documented behaviour; the implementation in platform/src
// has no windows: creating one fails, so windows and controls keep their cached state.
#ifndef QV_PLATFORM_WINDOWS_H
#define QV_PLATFORM_WINDOWS_H

#include "qvwin/base.h"
#include "qvwin/kernel.h"
#include "qvwin/user.h"
#include "qvwin/gdi.h"
#include "qvwin/commctrl.h"

#endif
