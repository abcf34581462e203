// Controls of the native platform layer that tests and the test host use.
#ifndef QV_PLATFORM_CONTROL_H
#define QV_PLATFORM_CONTROL_H

#include <windows.h>
#include <vector>

namespace qvplatform {

// Resolves exported names of a pseudo module; null when the name is not exported.
using Resolver = void* (*)(const char* name);

// Makes GetModuleHandleA(name) answer a module whose GetProcAddress goes to resolver.
// A null resolver removes the module again.
void RegisterModule(const char* name, Resolver resolver);

// The decimal separator that GetLocaleInfoA(LOCALE_SDECIMAL) answers ("." at start).
void SetDecimalSeparator(const char* separator);

// Every MessageBeep type asked for since the last clear.
const std::vector<UINT>& Beeps();
void ClearBeeps();

}  // namespace qvplatform

#endif
