/*
 * Builds the panel on demand, with its controls made before it is returned, and saves its settings
 * through the definition's save callback.
 */
#include "quendleplugin.h"

#include "fcquendlewindow.h"

namespace quendle {

namespace {

FCResourceWindow* CreateQuendlePanel(FCUI* ui) {
  auto* window = new FCQuendleWindow(ui);
  window->CreateWindowControls();
  return window;
}

// The window passed in is taken to be the panel made by CreateQuendlePanel.
void SaveQuendleSettings(const __FCUserWindow* window) { static_cast<const FCQuendleWindow*>(window)->SaveSettings(); }

}  // namespace

const FCPluginDefinition kQuendlePlugin = {
    "QV Quendle...", "Name and view staff sets for the score.", "Quendle", &CreateQuendlePanel, &SaveQuendleSettings,
    nullptr,
};

void QuendleTerminate(const FCPluginDefinition& plugin) { PluginTerminateWith(plugin, {false, true, true}); }

}  // namespace quendle
