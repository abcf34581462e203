/*
 * Holds the plug-in's definition and its three hooks. Version passes the host version to the
 * template and asks for a fixed interface version. Init turns the multimeasure-rest choice back on
 * before the template's init. Terminate stops the dialog's timer before the template's terminate
 * runs.
 */
#include "drevantplugin.h"

#include "fcdrevantdialog.h"

namespace drevant {

bool CopyMultimeasureRests = true;

namespace {

constexpr uint32_t kDrevantInterfaceVersion = 0x11000000;

FCResourceWindow* CreateDrevantDialog(FCUI* ui) {
  auto* window = new FCDrevantDialog(ui);
  window->CreateWindowControls();
  return window;
}

}  // namespace

const FCPluginDefinition kDrevantPlugin = {
    "QV Drevant...", "Copies a complete layout from another part in the document.", "Drevant", &CreateDrevantDialog,
    nullptr, nullptr,
};

uint32_t DrevantVersion(uint32_t hostVersion) {
  PluginVersion(hostVersion);
  return kDrevantInterfaceVersion;
}

int32_t DrevantInit(uint32_t* flags) {
  CopyMultimeasureRests = true;
  return PluginInit(flags);
}

void DrevantTerminate(const FCPluginDefinition& plugin) {
  if (gPluginWindow) {
    // The timer is bound to the dialog's handle, so it is killed while the window still has one.
    if (HWND dialog = gPluginWindow->GetDialogHandle()) KillTimer(dialog, FCDrevantDialog::kTimerID);
  }
  PluginTerminateWith(plugin, {false, false, true});
}

}  // namespace drevant
