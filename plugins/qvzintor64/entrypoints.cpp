// The library's entry points: the plug-in's menu texts, its scan window and its settings.
#include "fcmainwindow.h"
#include "fcpluginentry.h"

namespace {

FCResourceWindow* CreateScanWindow(FCUI* ui) {
  auto* window = new FCMainWindow(ui);
  window->CreateWindowControls();
  return window;
}

void SaveScanSettings(const __FCUserWindow* window) { static_cast<const FCMainWindow*>(window)->SaveSettings(); }

const FCPluginDefinition kZintor = {
    "QV Zintor...", "Suggests cautionary accidentals to be added for the document.", "Zintor", CreateScanWindow,
    SaveScanSettings, nullptr,
};

}  // namespace

QV_PLUGIN_ENTRY_POINTS(kZintor)
