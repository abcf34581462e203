#include "ostrelplugin.h"

#include "fcostrelwindow.h"
#include "ostrelsettings.h"

namespace {

FCResourceWindow* CreateOstrelWindow(FCUI* ui) {
  auto* window = new FCOstrelWindow(ui);
  window->CreateWindowControls();
  return window;
}

}  // namespace

// The description is longer than the 8-bit record's field, which keeps its first 63 characters.
const FCPluginDefinition kOstrelPlugin = {
    "QV Ostrel...", "Tools for manipulating measure number regions and measure numbers.", "Ostrel",
    CreateOstrelWindow, SaveSettings, InitSettings,
};

void OstrelTerminate(const FCPluginDefinition& plugin) { PluginTerminateWith(plugin, {false, true, true}); }
