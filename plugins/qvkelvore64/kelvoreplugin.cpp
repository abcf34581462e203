/*
 * Builds the window through the definition's factory, which creates the control objects right
 * after construction, and sends the list back to its first row on each init before the shared
 * plug-in init runs.
 */
#include "kelvoreplugin.h"

#include "fckelvorewindow.h"

namespace {

FCResourceWindow* CreateKelvoreWindow(FCUI* ui) {
  auto* window = new FCKelvoreWindow(ui);
  window->CreateWindowControls();
  return window;
}

}  // namespace

const FCPluginDefinition kKelvorePlugin = {
    "QV Kelvore...", "Tool to apply and manipulate different kinds of note spacing.", "Kelvore",
    CreateKelvoreWindow, nullptr, nullptr,
};

int32_t KelvoreInit(uint32_t* flags) {
  LastTaskRow = kFirstTaskRow;
  return PluginInit(flags);
}

void KelvoreTerminate(const FCPluginDefinition& plugin) { PluginTerminateWith(plugin, {true, false, false}); }
