/*
 * Defines the plugin's menu text, description and short name, a window factory that makes the
 * controls right after construction, and the settings callbacks.
 */
#include "temblyplugin.h"

#include "fctemblywindow.h"
#include "temblysettings.h"

namespace {

FCResourceWindow* CreateTemblyWindow(FCUI* ui) {
  auto* window = new FCTemblyWindow(ui);
  window->CreateWindowControls();
  return window;
}

}  // namespace

const FCPluginDefinition kTemblyPlugin = {
    "QV Tembly...", "Syncs live performance data between notes on difference staves.", "Tembly", CreateTemblyWindow,
    SaveTemblySettings, InitTemblySettings,
};
