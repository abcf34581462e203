// Controls of the native platform layer that tests and the test host use.
#ifndef QV_PLATFORM_CONTROL_H
#define QV_PLATFORM_CONTROL_H

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace qvplatform {

// Resolves exported names of a pseudo module; null when the name is not exported.
using Resolver = void* (*)(const char* name);

// Makes GetModuleHandleA(name) answer a module whose GetProcAddress goes to resolver.
// A null resolver removes the module again.
void RegisterModule(const char* name, Resolver resolver);
// Makes GetProcAddress(null, name) go to resolver, as Windows looks up a null handle in the
// program's own module; none at start (null removes it).
void SetProgramExports(Resolver resolver);

// The decimal separator that GetLocaleInfoA(LOCALE_SDECIMAL) answers ("." at start).
void SetDecimalSeparator(const char* separator);

// Every MessageBeep type asked for since the last clear.
const std::vector<UINT>& Beeps();
void ClearBeeps();

// One MessageBoxW call.
struct MessageBoxCall {
  HWND owner;
  std::u16string text;
  std::u16string caption;
  UINT style;
};

// Answers MessageBoxW while it is set (a box with no screen answers 0, as a failed call).
using MessageBoxHandler = std::function<int(const MessageBoxCall&)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
const std::vector<MessageBoxCall>& MessageBoxes();
void ClearMessageBoxes();

// The resolution GetDeviceCaps answers for LOGPIXELSX and LOGPIXELSY: 96.
constexpr int kScreenDpi = 96;

}  // namespace qvplatform

#endif
