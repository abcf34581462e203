// The library's entry points: a menu command with a modal dialog, run over the host's region.
#include "fcpluginentry.h"
#include "fozzickcommand.h"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) PluginLibraryLoad(kFozzickCommand, module);
  if (reason == DLL_PROCESS_DETACH) PluginLibraryUnload();
  return TRUE;
}

QV_PLUGIN_EXPORT uint32_t FinaleExtensionVersion(uint32_t hostVersion) { return FozzickVersion(hostVersion); }
QV_PLUGIN_EXPORT int32_t FinaleExtensionInit(void*, uint32_t* flags) { return FozzickInit(flags); }
QV_PLUGIN_EXPORT int32_t FinaleExtensionEnumerate(void*, int16_t index, void* record) {
  return FozzickEnumerate(index, record);
}
QV_PLUGIN_EXPORT int32_t FinaleExtensionEnumerate_UTF16(void*, int16_t index, void* record) {
  return FozzickEnumerateUTF16(index, record);
}
QV_PLUGIN_EXPORT int32_t FinaleExtensionGetMenuStatus() { return PluginGetMenuStatus(); }
QV_PLUGIN_EXPORT int32_t FinaleExtensionInvoke(HWND hostWindow, void*, void* region) {
  return FozzickInvoke(hostWindow, region);
}
// The remembered texts live until the library is unloaded; nothing else outlives a command.
QV_PLUGIN_EXPORT void FinaleExtensionTerminate() {}
