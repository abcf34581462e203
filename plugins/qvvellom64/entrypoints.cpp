// The library's entry points: the template's, less the 8-bit Enumerate, which this plug-in's
// host never asks for. The user-interface object is function-static.
#include "vellomplugin.h"
#include "vellomsettings.h"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) PluginLibraryLoad(kVellomPlugin, module);
  if (reason == DLL_PROCESS_DETACH) {
    DestroySettings();
    PluginLibraryUnload();
  }
  return TRUE;
}
QV_PLUGIN_EXPORT uint32_t FinaleExtensionVersion(uint32_t hostVersion) { return PluginVersion(hostVersion); }
QV_PLUGIN_EXPORT int32_t FinaleExtensionInit(void*, uint32_t* flags) { return VellomInit(flags); }
QV_PLUGIN_EXPORT int32_t FinaleExtensionEnumerate_UTF16(void*, int16_t index, void* record) {
  return PluginEnumerateUTF16(kVellomPlugin, index, record);
}
QV_PLUGIN_EXPORT int32_t FinaleExtensionGetMenuStatus() { return PluginGetMenuStatus(); }
QV_PLUGIN_EXPORT int32_t FinaleExtensionInvoke(HWND hostWindow, void*, void*) {
  return PluginInvokeStaticUI(kVellomPlugin, hostWindow);
}
QV_PLUGIN_EXPORT void FinaleExtensionTerminate() { VellomTerminate(kVellomPlugin); }
