/*
 * Entry points the host calls on the plug-in: version exchange, init, menu-text enumeration into
 * 8-bit or UTF-16 records, invocation and termination. Invocation makes one UI and one plug-in
 * window on first use and reuses them after that. Termination closes, saves and deletes the
 * window, and may also delete the UI. The static-UI variants use a function-local UI that is never
 * deleted, so their termination leaves deleteUI false. Library load and unload forward to the
 * library's start-up and clean-up.
 */
#include "fcpluginentry.h"

#include <cstring>

#include "fcbytes.h"
#include "fcresourcewindow.h"
#include "fcstring.h"
#include "fcui.h"
#include "fxentrypoints.h"
#include "hostbinding.h"
#include "startup.h"

// Created by the first PluginInvoke and deleted by PluginTerminate; null between the two.
FCUI* gPluginUI = nullptr;
// Made by the plug-in's createPluginWindow on the first open and deleted by PluginTerminateWith.
FCResourceWindow* gPluginWindow = nullptr;

namespace {

constexpr uint32_t kInterfaceVersion = 0x0F000000;

// A bounded copy of each unit's low byte, then zeros to the end of the field; a text as long
// as the field or longer is cut so that its terminating zero stays inside the field.
void FillField8(char* field, const FCString& text) {
  const uint64_t length = text.GetLength();
  // With a field of 4 and the text "abcde", the field receives a, b, c and a zero.
  for (int i = 0; i < fxentry::kMenuTextField - 1; ++i) {
    // Only the low byte of each unit is kept, so a character above 0xFF loses its high bits.
    field[i] = static_cast<uint64_t>(i) < length ? static_cast<char>(text.GetCharacterAt(i) & 0xFF) : 0;
  }
  field[fxentry::kMenuTextField - 1] = 0;
}

// The text, cut on a whole character to the units the 8-bit field holds, and a zero unit; the
// units after it stay as the host gave them.
void FillField16(unsigned char* field, const FCString& text) {
  FCString cut;
  cut.SetString(&text);
  // Truncate returns the number of units kept. The loop writes those units and then one zero at
  // index units.
  const uint64_t units = cut.Truncate(fxentry::kMenuTextField - 1);
  for (uint64_t i = 0; i <= units; ++i) {
    const char16_t unit = i < units ? cut.GetCharacterAt(static_cast<int64_t>(i)) : 0;
    // memcpy stores each unit in native byte order and needs no alignment of the field.
    std::memcpy(field + 2 * i, &unit, sizeof unit);
  }
}

// Clears the 32-bit region flag word; the region entry points later overwrite it with 1.
void SetRegionFlag(unsigned char* word) { std::memset(word, 0, 4); }

bool IsWindowShowing(const FCResourceWindow* window) {
  HWND dialog = window->GetDialogHandle();
  return dialog && IsWindowVisible(dialog);
}

}  // namespace

uint32_t PluginVersion(uint32_t hostVersion) {
  // Kept for the version-dependent record layouts and the store path that read gHostVersion.
  gHostVersion = hostVersion;
  return kInterfaceVersion;
}

int32_t PluginInit(uint32_t* flags) {
  // Sets bit 0 of the host's flags and keeps its other bits.
  if (flags) *flags |= 1;
  return 1;
}

int32_t PluginEnumerateTexts(const FCString& menuText, const FCString& description, const FCString& shortName,
                             int16_t index, void* record) {
  // The plug-in offers one menu entry, so index 1 or higher returns 0.
  if (index >= 1 || !record) return 0;
  auto* bytes = static_cast<unsigned char*>(record);
  FillField8(reinterpret_cast<char*>(bytes), menuText);
  FillField8(reinterpret_cast<char*>(bytes + fxentry::kMenuTextField), description);
  FillField8(reinterpret_cast<char*>(bytes + 2 * fxentry::kMenuTextField), shortName);
  SetRegionFlag(bytes + fxentry::kMenuRegionFlag);
  return 1;
}

int32_t PluginEnumerateTextsUTF16(const FCString& menuText, const FCString& description, const FCString& shortName,
                                  int16_t index, void* record) {
  if (index != 0 || !record) return 0;
  auto* bytes = static_cast<unsigned char*>(record);
  // Each UTF-16 field is kMenuUnitsField units wide, but its text is cut to the 8-bit field's
  // length.
  constexpr int kFieldBytes = 2 * fxentry::kMenuUnitsField;
  FillField16(bytes, menuText);
  FillField16(bytes + kFieldBytes, description);
  FillField16(bytes + 2 * kFieldBytes, shortName);
  SetRegionFlag(bytes + fxentry::kMenuRegionFlag16);
  return 1;
}

int32_t PluginEnumerate(const FCPluginDefinition& plugin, int16_t index, void* record) {
  const FCString menuText(plugin.menuText);
  const FCString description(plugin.description);
  const FCString shortName(plugin.shortName);
  return PluginEnumerateTexts(menuText, description, shortName, index, record);
}

int32_t PluginEnumerateUTF16(const FCPluginDefinition& plugin, int16_t index, void* record) {
  const FCString menuText(plugin.menuText);
  const FCString description(plugin.description);
  const FCString shortName(plugin.shortName);
  return PluginEnumerateTextsUTF16(menuText, description, shortName, index, record);
}

namespace {
constexpr uint32_t kPassRegion = 1;
}

int32_t PluginEnumerateRegion(const FCPluginDefinition& plugin, int16_t index, void* record) {
  if (!PluginEnumerate(plugin, index, record)) return 0;
  // Overwrites the flag word that enumeration cleared with 1.
  SetRecordLong(record, fxentry::kMenuRegionFlag, kPassRegion);
  return 1;
}

int32_t PluginEnumerateRegionUTF16(const FCPluginDefinition& plugin, int16_t index, void* record) {
  if (!PluginEnumerateUTF16(plugin, index, record)) return 0;
  SetRecordLong(record, fxentry::kMenuRegionFlag16, kPassRegion);
  return 1;
}

int32_t PluginGetMenuStatus() { return 1; }

void OpenPluginWindow(const FCPluginDefinition& plugin, FCUI* ui) {
  // If creation fails, the window stays null and the next invocation tries again.
  if (!gPluginWindow) gPluginWindow = plugin.createPluginWindow(ui);
  if (gPluginWindow) gPluginWindow->ShowModeless(ui->GetHostWindow());
}

int32_t PluginInvoke(const FCPluginDefinition& plugin, HWND hostWindow) {
  // The UI keeps the first host window; later invocations reuse it.
  if (!gPluginUI) gPluginUI = new FCUI(hostWindow);
  OpenPluginWindow(plugin, gPluginUI);
  return 0;
}

void PluginTerminate(const FCPluginDefinition& plugin) { PluginTerminateWith(plugin, {true, true, true}); }

void PluginTerminateWith(const FCPluginDefinition& plugin, const FCTerminateSteps& steps) {
  if (gPluginWindow) {
    // A window the user closed, or that never opened, is not closed a second time.
    if (steps.closeVisibleWindow && IsWindowShowing(gPluginWindow)) gPluginWindow->CloseWindow();
    // Settings are read from the window after any close and before it is deleted.
    if (steps.saveSettings && plugin.saveSettings) plugin.saveSettings(gPluginWindow);
    delete gPluginWindow;
    gPluginWindow = nullptr;
  }
  // The static UI is not heap-allocated, so its termination keeps deleteUI false.
  if (!steps.deleteUI) return;
  delete gPluginUI;
  gPluginUI = nullptr;
}

FCUI* StaticPluginUI(HWND hostWindow) {
  // Constructed on the first call only; host windows passed in later calls are ignored.
  static FCUI ui(hostWindow);
  return &ui;
}

int32_t PluginInvokeStaticUI(const FCPluginDefinition& plugin, HWND hostWindow) {
  OpenPluginWindow(plugin, StaticPluginUI(hostWindow));
  return 0;
}

// The window is saved and deleted without a CloseWindow call, and the static UI is left in place.
void PluginTerminateStaticUI(const FCPluginDefinition& plugin) { PluginTerminateWith(plugin, {false, true, false}); }

void PluginLibraryLoad(const FCPluginDefinition& plugin, HMODULE module) {
  FCLibraryStartUp(plugin.applySettingsDefaults, module);
}

void PluginLibraryUnload() { FCLibraryCleanUp(nullptr); }
