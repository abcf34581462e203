// A plug-in library that does nothing but reach the host: FINALE.EXE loads it to show that a
// library built on the framework finds the host's functions in the running host module.
// Built with QV_PROBE_COMMAND it is a menu command that takes the host's region instead: its
// Invoke asks a yes/no question, scrolls the view to the region's start measure of staff 1
// (measure 1 without a region) and answers that start measure (-1 without a region), or 0 when
// the user says no. Built with QV_PROBE_WINDOW it opens an empty modeless window whose every
// timer tick runs the host menu command of the timer's id. Built with QV_PROBE_SWEEP it opens a
// window of three tasks for the test of FINALE.EXE sweep, each deleting the records 'pfQA' 1 and
// 'pfQB' 1 in one edit block: button 11 ignores the answer of the second delete (the fault of a
// text block's raw-text delete), button 12 reads every answer, cancels its block and, without a
// block, puts back what it deleted, and button 13 reads every answer but tells the user that
// the document is as it was whenever the host ends no block (the fault of a run without a
// block that says nothing changed).
#include <windows.h>

#include <cstring>

#include "fcbytes.h"
#include "fcregionrecord.h"
#include "fxentrypoints.h"
#include "hostbinding.h"
#include "startup.h"
#ifdef QV_PROBE_SWEEP
#include "fcundoblock.h"
#endif

#define PROBE_EXPORT extern "C" __declspec(dllexport)

namespace {

void Fill8(char* field, const char* text) { std::strncpy(field, text, fxentry::kMenuTextField); }

void Fill16(char16_t* field, const char* text) {
  int i = 0;
  for (; text[i] && i < fxentry::kMenuUnitsField - 1; ++i) field[i] = static_cast<unsigned char>(text[i]);
  field[i] = 0;
}

#ifdef QV_PROBE_COMMAND
constexpr uint32_t kRegionWord = 1;
#else
constexpr uint32_t kRegionWord = 0;
#endif

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) FCLibraryStartUp(nullptr);
  if (reason == DLL_PROCESS_DETACH) FCLibraryCleanUp(nullptr);
  return TRUE;
}

PROBE_EXPORT uint32_t FinaleExtensionVersion(uint32_t hostVersion) {
  gHostVersion = hostVersion;
  return 0x0F000000;
}

PROBE_EXPORT int32_t FinaleExtensionInit(void*, uint32_t* flags) {
  *flags |= 1;
  return 1;
}

PROBE_EXPORT int32_t FinaleExtensionEnumerate(void*, int16_t index, void* record) {
  if (index >= 1) return 0;
  auto* bytes = static_cast<char*>(record);
  Fill8(bytes, "Probe...");
  Fill8(bytes + fxentry::kMenuTextField, "Reaches the host.");
  Fill8(bytes + 2 * fxentry::kMenuTextField, "Probe");
  SetRecordLong(bytes, fxentry::kMenuRegionFlag, kRegionWord);
  return 1;
}

PROBE_EXPORT int32_t FinaleExtensionEnumerate_UTF16(void*, int16_t index, void* record) {
  if (index != 0) return 0;
  auto* bytes = static_cast<char*>(record);
  Fill16(reinterpret_cast<char16_t*>(bytes), "Probe...");
  Fill16(reinterpret_cast<char16_t*>(bytes + 2 * fxentry::kMenuUnitsField), "Reaches the host.");
  Fill16(reinterpret_cast<char16_t*>(bytes + 4 * fxentry::kMenuUnitsField), "Probe");
  SetRecordLong(bytes, fxentry::kMenuRegionFlag16, kRegionWord);
  return 1;
}

#if defined(QV_PROBE_SWEEP)
namespace {

HWND gProbeWindow = nullptr;
constexpr uint32_t kFirst = MakeEDataTag('p', 'f', 'Q', 'A');
constexpr uint32_t kSecond = MakeEDataTag('p', 'f', 'Q', 'B');
constexpr wchar_t kAsItWas[] = L"Nothing was deleted: the document is as it was.";

bool Delete(uint32_t tag) {
  uint8_t key[8] = {};
  SetRecordWord(key, 0, 1);
  return FX_DeleteEData(tag, key, 0) != 0;
}

void Fail(HWND dialog) {
  FX_CancelFinaleEdit();
  MessageBoxW(dialog, kAsItWas, L"Probe", MB_OK);
}

void RunTask(HWND dialog, int button) {
  uint8_t key[8] = {};
  SetRecordWord(key, 0, 1);
  uint8_t first[64] = {};
  uint32_t size = sizeof first;
  FX_LoadEData(kFirst, key, first, &size, 0);
  const bool block = StartEditBlock(nullptr) != 0;
  if (!Delete(kFirst)) return Fail(dialog);
  if (button == 11) {
    Delete(kSecond);  // the fault: a refused delete goes unnoticed
    FX_EndFinaleEdit();
    return;
  }
  if (!Delete(kSecond)) {
    if (button == 12 && !block) FX_SaveEData(kFirst, key, first, size, 0);
    return Fail(dialog);
  }
  // The fault of button 13: an end the host answers with 0 is taken for a failure.
  if (!FX_EndFinaleEdit() && button == 13) MessageBoxW(dialog, kAsItWas, L"Probe", MB_OK);
}

int32_t ProbeProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
  if (message == WM_INITDIALOG) gProbeWindow = dialog;
  if (message == WM_COMMAND && LOWORD(wParam) >= 11 && LOWORD(wParam) <= 13) RunTask(dialog, LOWORD(wParam));
  return 0;
}

}  // namespace

PROBE_EXPORT int32_t FinaleExtensionInvoke(HWND window, void*, void*) {
  if (!gProbeWindow) FX_Dialog(1, &ProbeProcedure, window, 0, nullptr);
  return 0;
}
#elif defined(QV_PROBE_WINDOW)
namespace {

HWND gProbeWindow = nullptr;

int32_t ProbeProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
  if (message == WM_INITDIALOG) gProbeWindow = dialog;
  if (message == WM_TIMER) FX_ExecuteMenuItem(static_cast<int32_t>(wParam));
  return 0;
}

}  // namespace

PROBE_EXPORT int32_t FinaleExtensionInvoke(HWND window, void*, void*) {
  if (!gProbeWindow) FX_Dialog(1, &ProbeProcedure, window, 0, nullptr);
  return 0;
}
#elif defined(QV_PROBE_COMMAND)
PROBE_EXPORT int32_t FinaleExtensionInvoke(HWND window, void*, void* region) {
  if (MessageBoxW(window, L"Go on?", L"Probe", MB_YESNO) != IDYES) return 0;
  const int16_t start = region ? static_cast<int16_t>(GetRecordWord(region, regionrecord::kStartMeasure)) : -1;
  FX_ScrollTo(region ? start : 1, 1);
  return start;
}
#else
PROBE_EXPORT int32_t FinaleExtensionInvoke(HWND, void*, void*) {
  // Through the binding's real path: GetModuleHandleA("FINALE.EXE"), then GetProcAddress.
  return FX_GetMaxLayers() == 4 && FX_GetCurrentEnigmaDocument() != 0 ? 0 : 1;
}
#endif

PROBE_EXPORT void FinaleExtensionTerminate() {
#if defined(QV_PROBE_WINDOW) || defined(QV_PROBE_SWEEP)
  if (gProbeWindow) FX_EndDialog(gProbeWindow);
  gProbeWindow = nullptr;
#endif
}

PROBE_EXPORT int32_t FinaleExtensionGetMenuStatus() { return 1; }
