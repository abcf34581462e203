// The library's entry points: a menu command without a window, run over the host's region.
#include "fcpluginentry.h"
#include "wispetcommand.h"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) PluginLibraryLoad(kWispetCommand, module);
  if (reason == DLL_PROCESS_DETACH) PluginLibraryUnload();
  return TRUE;
}

QV_PLUGIN_EXPORT uint32_t FinaleExtensionVersion(uint32_t hostVersion) { return PluginVersion(hostVersion); }
QV_PLUGIN_EXPORT int32_t FinaleExtensionInit(void*, uint32_t* flags) { return PluginInit(flags); }
QV_PLUGIN_EXPORT int32_t FinaleExtensionEnumerate(void*, int16_t index, void* record) {
  return WispetEnumerate(index, record);
}
QV_PLUGIN_EXPORT int32_t FinaleExtensionEnumerate_UTF16(void*, int16_t index, void* record) {
  return WispetEnumerateUTF16(index, record);
}
QV_PLUGIN_EXPORT int32_t FinaleExtensionGetMenuStatus() { return PluginGetMenuStatus(); }
QV_PLUGIN_EXPORT int32_t FinaleExtensionInvoke(HWND hostWindow, void*, void* region) {
  return WispetInvoke(hostWindow, region);
}
// The command keeps nothing between invokes.
QV_PLUGIN_EXPORT void FinaleExtensionTerminate() {}
