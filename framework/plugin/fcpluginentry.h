// The entry points every plug-in exports, written once: the menu records of the two enumerate
// entry points, the version and init answers, and the lifetime of the plug-in's user-interface
// object and window across invoke and terminate. A plug-in supplies its texts and two hooks and
// expands one of the two macros at the end in the source file of its library.
#ifndef QV_FCPLUGINENTRY_H
#define QV_FCPLUGINENTRY_H

#include <windows.h>

#include <cstdint>

class FCResourceWindow;
class FCString;
class FCUI;
class __FCUserWindow;

struct FCPluginDefinition {
  const char* menuText;
  const char* description;
  const char* shortName;
  // Makes the plug-in's window with its settings loaded and its controls built; called when
  // the plug-in is invoked while it has no window.
  FCResourceWindow* (*createPluginWindow)(FCUI* ui);
  // Writes the plug-in's settings, with the window's placement.
  void (*saveSettings)(const __FCUserWindow* window);
  // Settings defaults applied at library load, after the default font name; may be null.
  void (*applySettingsDefaults)();
};

// The plug-in's one user-interface object and its one window; null until the first invoke.
extern FCUI* gPluginUI;
extern FCResourceWindow* gPluginWindow;

uint32_t PluginVersion(uint32_t hostVersion);
int32_t PluginInit(uint32_t* flags);
// Index 1 or more has no entry; 0 and below fill the record.
int32_t PluginEnumerate(const FCPluginDefinition& plugin, int16_t index, void* record);
// Index 0 only.
int32_t PluginEnumerateUTF16(const FCPluginDefinition& plugin, int16_t index, void* record);
// The same records from texts the plug-in reads at run time: the 8-bit record narrows each
// unit to its low byte, and each text of the UTF-16 record is cut to maxUnits units (at most
// the field less its zero), ending on a whole character.
int32_t PluginEnumerateTexts(const FCString& menuText, const FCString& description, const FCString& shortName,
                             int16_t index, void* record);
int32_t PluginEnumerateTextsUTF16(const FCString& menuText, const FCString& description, const FCString& shortName,
                                  int32_t maxUnits, int16_t index, void* record);
// The same records with 1 in the word after the texts, which asks the host to pass its
// selected region to Invoke (menu commands that work on the region).
int32_t PluginEnumerateRegion(const FCPluginDefinition& plugin, int16_t index, void* record);
int32_t PluginEnumerateRegionUTF16(const FCPluginDefinition& plugin, int16_t index, void* record);
int32_t PluginGetMenuStatus();

// Creates the window once, then shows and activates it, or opens its dialog modeless.
void OpenPluginWindow(const FCPluginDefinition& plugin, FCUI* ui);

// The window kept in gPluginWindow: invoke makes gPluginUI once (the first host window stays
// its owner); terminate closes a visible window, saves the settings and frees both objects.
int32_t PluginInvoke(const FCPluginDefinition& plugin, HWND hostWindow);
void PluginTerminate(const FCPluginDefinition& plugin);

// What a terminate does, in this order, when the window object exists: close the window when
// its dialog is visible (its close operation stores the window's state), write the settings,
// delete the window object; then, when asked, delete gPluginUI. Both globals are cleared with
// their objects.
struct FCTerminateSteps {
  bool closeVisibleWindow;
  bool saveSettings;
  bool deleteUI;
};
void PluginTerminateWith(const FCPluginDefinition& plugin, const FCTerminateSteps& steps);

// The function-static user-interface object, which lives until the library is unloaded;
// terminate saves the settings and deletes the window, whose destructor ends a live dialog
// without running the window's close operation.
FCUI* StaticPluginUI(HWND hostWindow);
int32_t PluginInvokeStaticUI(const FCPluginDefinition& plugin, HWND hostWindow);
void PluginTerminateStaticUI(const FCPluginDefinition& plugin);

// module: the library's own, whose resources it reads.
void PluginLibraryLoad(const FCPluginDefinition& plugin, HMODULE module);
void PluginLibraryUnload();

#define QV_PLUGIN_EXPORT extern "C" __declspec(dllexport)

// The seven entry points over the given enumerate entries, invoke and terminate, each called
// with the plug-in's definition first.
#define QV_PLUGIN_ENTRY_POINTS_ENUMERATING(plugin, enumerate, enumerate16, invoke, terminate)         \
  BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {                                       \
    if (reason == DLL_PROCESS_ATTACH) PluginLibraryLoad(plugin, module);                              \
    if (reason == DLL_PROCESS_DETACH) PluginLibraryUnload();                                          \
    return TRUE;                                                                                      \
  }                                                                                                   \
  QV_PLUGIN_EXPORT uint32_t FinaleExtensionVersion(uint32_t hostVersion) { return PluginVersion(hostVersion); } \
  QV_PLUGIN_EXPORT int32_t FinaleExtensionInit(void*, uint32_t* flags) { return PluginInit(flags); }  \
  QV_PLUGIN_EXPORT int32_t FinaleExtensionEnumerate(void*, int16_t index, void* record) {             \
    return enumerate(plugin, index, record);                                                          \
  }                                                                                                   \
  QV_PLUGIN_EXPORT int32_t FinaleExtensionEnumerate_UTF16(void*, int16_t index, void* record) {       \
    return enumerate16(plugin, index, record);                                                        \
  }                                                                                                   \
  QV_PLUGIN_EXPORT int32_t FinaleExtensionGetMenuStatus() { return PluginGetMenuStatus(); }           \
  QV_PLUGIN_EXPORT int32_t FinaleExtensionInvoke(HWND hostWindow, void*, void*) { return invoke(plugin, hostWindow); } \
  QV_PLUGIN_EXPORT void FinaleExtensionTerminate() { terminate(plugin); }

// The seven entry points over the given invoke and terminate of the template.
#define QV_PLUGIN_ENTRY_POINTS_WITH(plugin, invoke, terminate) \
  QV_PLUGIN_ENTRY_POINTS_ENUMERATING(plugin, PluginEnumerate, PluginEnumerateUTF16, invoke, terminate)

// The window kept in gPluginWindow.
#define QV_PLUGIN_ENTRY_POINTS(plugin) QV_PLUGIN_ENTRY_POINTS_WITH(plugin, PluginInvoke, PluginTerminate)
// The function-static user-interface object.
#define QV_PLUGIN_ENTRY_POINTS_STATIC_UI(plugin) \
  QV_PLUGIN_ENTRY_POINTS_WITH(plugin, PluginInvokeStaticUI, PluginTerminateStaticUI)

#endif
