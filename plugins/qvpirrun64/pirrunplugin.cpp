/*
 * Binds the navigation panel to the plug-in host. CreatePanel builds an FCMainWindow on the dialog
 * the options name. PirrunInvoke brings a showing panel forward, or saves, deletes and recreates
 * one that was closed.
 */
#include "pirrunplugin.h"

#include "fcmainwindow.h"
#include "fcui.h"

namespace pirrun {

namespace {

FCResourceWindow* CreatePanel(FCUI* ui) {
  auto* window = new FCMainWindow(LoadThinWindowOption(), ui);
  window->CreateWindowControls();
  return window;
}

// The cast holds because this definition's windows all come from CreatePanel.
void SavePanelSettings(const __FCUserWindow* window) { static_cast<const FCMainWindow*>(window)->SaveSettings(); }

bool IsShowing(const FCResourceWindow* window) {
  HWND dialog = window->GetDialogHandle();
  // A panel counts as showing only when it has a dialog handle that is still a window and is
  // visible.
  return dialog && IsWindow(dialog) && IsWindowVisible(dialog);
}

}  // namespace

const FCPluginDefinition kPirrunPlugin = {
    "QV Pirrun...",
    "Navigator window to move to rehearsal figures, bar numbers, etc.",
    "Pirrun",
    &CreatePanel,
    &SavePanelSettings,
    nullptr,
};

int32_t PirrunInvoke(const FCPluginDefinition& plugin, HWND hostWindow) {
  // The user-interface object is made on the first invoke with that host window and kept for every
  // later one.
  if (!gPluginUI) gPluginUI = new FCUI(hostWindow);
  if (gPluginWindow) {
    if (IsShowing(gPluginWindow)) {
      gPluginWindow->ShowModeless(gPluginUI->GetHostWindow());
      return 0;
    }
    // The panel was closed: a new window reads the options and settings again.
    plugin.saveSettings(gPluginWindow);
    delete gPluginWindow;
    gPluginWindow = nullptr;
  }
  OpenPluginWindow(plugin, gPluginUI);
  return 0;
}

void PirrunTerminate(const FCPluginDefinition& plugin) { PluginTerminateWith(plugin, {false, true, false}); }

}  // namespace pirrun
