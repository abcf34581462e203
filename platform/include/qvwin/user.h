// User interface: windows, dialogs, controls, message boxes.
#ifndef QV_PLATFORM_USER_H
#define QV_PLATFORM_USER_H

#include "qvwin/base.h"

// Message boxes and beeps.
#define MB_OK 0x00000000u
#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONASTERISK 0x00000040u

extern "C" {
BOOL MessageBeep(UINT type);
}

#endif
