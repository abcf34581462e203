// The library's entry points: the template's, with the plug-in's own init and terminate and
// the function-static user-interface object.
#include "kelvoreplugin.h"

// Attach hands the plug-in definition and the module handle to the template; detach unloads it.
BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) PluginLibraryLoad(kKelvorePlugin, module);
  if (reason == DLL_PROCESS_DETACH) PluginLibraryUnload();
  return TRUE;
}
QV_PLUGIN_EXPORT uint32_t FinaleExtensionVersion(uint32_t hostVersion) { return PluginVersion(hostVersion); }
// The host's leading pointer arguments are ignored by these exports.
QV_PLUGIN_EXPORT int32_t FinaleExtensionInit(void*, uint32_t* flags) { return KelvoreInit(flags); }
QV_PLUGIN_EXPORT int32_t FinaleExtensionEnumerate(void*, int16_t index, void* record) {
  return PluginEnumerate(kKelvorePlugin, index, record);
}
QV_PLUGIN_EXPORT int32_t FinaleExtensionEnumerate_UTF16(void*, int16_t index, void* record) {
  return PluginEnumerateUTF16(kKelvorePlugin, index, record);
}
QV_PLUGIN_EXPORT int32_t FinaleExtensionGetMenuStatus() { return PluginGetMenuStatus(); }
// The invoke runs through the template's function-static user-interface object.
QV_PLUGIN_EXPORT int32_t FinaleExtensionInvoke(HWND hostWindow, void*, void*) {
  return PluginInvokeStaticUI(kKelvorePlugin, hostWindow);
}
// Terminate gets the plug-in definition so that it can close the plug-in's own state.
QV_PLUGIN_EXPORT void FinaleExtensionTerminate() { KelvoreTerminate(kKelvorePlugin); }
