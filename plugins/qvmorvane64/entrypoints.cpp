// The library's entry points: the plug-in's menu texts, its window and its settings.
#include "fcmorvanewindow.h"
#include "fcpluginentry.h"
#include "morvanesettings.h"

namespace {

FCResourceWindow* CreateMorvaneWindow(FCUI* ui) {
  auto* window = new FCMorvaneWindow(ui);
  window->CreateWindowControls();
  return window;
}

const FCPluginDefinition kMorvane = {
    "QV Morvane...", "Tasks for pattern creation and manipulation.", "Morvane", CreateMorvaneWindow, SaveSettings,
    InitSettings,
};

}  // namespace

QV_PLUGIN_ENTRY_POINTS(kMorvane)
