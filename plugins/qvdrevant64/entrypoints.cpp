// The library's entry points: the template's, with this plug-in's version, init and terminate.
#include "drevantplugin.h"

// Load hands the template this plug-in's definition and the module handle, and unload releases it;
// thread attach and detach calls do nothing.
BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) PluginLibraryLoad(drevant::kDrevantPlugin, module);
  if (reason == DLL_PROCESS_DETACH) PluginLibraryUnload();
  return TRUE;
}
// Each export forwards to the drevant hooks or the template, always with the same definition that
// was given at load.
QV_PLUGIN_EXPORT uint32_t FinaleExtensionVersion(uint32_t hostVersion) { return drevant::DrevantVersion(hostVersion); }
QV_PLUGIN_EXPORT int32_t FinaleExtensionInit(void*, uint32_t* flags) { return drevant::DrevantInit(flags); }
// The 8-bit and UTF-16 enumerate entries both answer from that one definition, only in different
// record formats.
QV_PLUGIN_EXPORT int32_t FinaleExtensionEnumerate(void*, int16_t index, void* record) {
  return PluginEnumerate(drevant::kDrevantPlugin, index, record);
}
QV_PLUGIN_EXPORT int32_t FinaleExtensionEnumerate_UTF16(void*, int16_t index, void* record) {
  return PluginEnumerateUTF16(drevant::kDrevantPlugin, index, record);
}
QV_PLUGIN_EXPORT int32_t FinaleExtensionGetMenuStatus() { return PluginGetMenuStatus(); }
// Only the host's window is passed on; the other two pointers are ignored.
QV_PLUGIN_EXPORT int32_t FinaleExtensionInvoke(HWND hostWindow, void*, void*) {
  return PluginInvoke(drevant::kDrevantPlugin, hostWindow);
}
QV_PLUGIN_EXPORT void FinaleExtensionTerminate() { drevant::DrevantTerminate(drevant::kDrevantPlugin); }
