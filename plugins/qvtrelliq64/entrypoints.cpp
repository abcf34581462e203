// The library's entry points: the plug-in's menu texts, its window and its settings.
#include "fcpluginentry.h"
#include "fctrelliqwindow.h"
#include "trelliqsettings.h"

namespace {

FCResourceWindow* CreateTrelliqWindow(FCUI* ui) {
  auto* window = new FCTrelliqWindow(ui);
  window->CreateWindowControls();
  return window;
}

const FCPluginDefinition kTrelliq = {
    "QV Trelliq...", "Tasks related to layers, voices and music lines.", "Trelliq", CreateTrelliqWindow, SaveSettings,
    InitSettings,
};

}  // namespace

QV_PLUGIN_ENTRY_POINTS(kTrelliq)
