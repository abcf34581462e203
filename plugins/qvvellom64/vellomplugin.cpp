#include "vellomplugin.h"

#include "fcvellomwindow.h"
#include "vellomsettings.h"

namespace {

// Reads the settings and the saved sets, once per load of the library.
FCResourceWindow* CreateVellomWindow(FCUI* ui) {
  auto* window = new FCVellomWindow;
  LoadSettings(window);
  LoadPitchLists();
  window->SetUI(ui);
  window->CreateWindowControls();
  return window;
}

}  // namespace

const FCPluginDefinition kVellomPlugin = {
    "QV Vellom...", "Selectively replaces the pitches within the region.", "Vellom", CreateVellomWindow,
    SaveSettings, InitSettings,
};

int32_t VellomInit(uint32_t* flags) {
  SetSettingsDefaults();
  return PluginInit(flags);
}

void VellomTerminate(const FCPluginDefinition& plugin) { PluginTerminateWith(plugin, {true, true, false}); }
