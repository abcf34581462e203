// The seven entry points every plug-in library exports, and the menu records that the two
// enumerate entry points fill, by byte offset as the host lays them out.
#ifndef QV_FXENTRYPOINTS_H
#define QV_FXENTRYPOINTS_H

#include <windows.h>

#include <cstdint>

namespace fxentry {

using Version_t = uint32_t (*)(uint32_t hostVersion);
using Init_t = int32_t (*)(void* unused, uint32_t* flags);
using Enumerate_t = int32_t (*)(void* unused, int16_t index, void* record);
using Invoke_t = int32_t (*)(HWND hostWindow, void* unused, void* region);
using Terminate_t = void (*)();
using GetMenuStatus_t = int32_t (*)();

constexpr const char* kNames[] = {
    "FinaleExtensionVersion",          "FinaleExtensionInit",       "FinaleExtensionEnumerate",
    "FinaleExtensionEnumerate_UTF16",  "FinaleExtensionInvoke",     "FinaleExtensionTerminate",
    "FinaleExtensionGetMenuStatus",
};
constexpr int kCount = 7;

// 8-bit menu record: three 64-byte text fields, then the 32-bit region flag.
constexpr int kMenuTextField = 64;
constexpr int kMenuRegionFlag = 192;
constexpr int kMenuRecordSize = 196;
// UTF-16 menu record: three fields of 128 units, then the 32-bit region flag.
constexpr int kMenuUnitsField = 128;
constexpr int kMenuRegionFlag16 = 768;
constexpr int kMenuRecordSize16 = 772;

}  // namespace fxentry

#endif
