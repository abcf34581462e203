// The library's entry points: the plug-in's menu texts, its window and its settings. The
// user-interface object lives until the library is unloaded.
#include "fcmainwindow.h"
#include "fcpluginentry.h"

namespace {

FCResourceWindow* CreateHarvoxWindow(FCUI* ui) {
  auto* window = new harvox::FCMainWindow(ui);
  window->CreateWindowControls();
  return window;
}

const FCPluginDefinition kHarvox = {
    "QV Harvox...", "Expands the left and/or right side of the current region.", "Harvox", CreateHarvoxWindow,
    harvox::SaveSettings, nullptr,
};

void TerminateHarvox(const FCPluginDefinition& plugin) { PluginTerminateWith(plugin, {true, true, false}); }

}  // namespace

QV_PLUGIN_ENTRY_POINTS_WITH(kHarvox, PluginInvoke, TerminateHarvox)
