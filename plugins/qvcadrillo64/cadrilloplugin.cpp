/*
 * Defines the plug-in's entry record: its menu texts, a factory that builds the task window and
 * its controls, and the settings hooks.
 */
#include "cadrilloplugin.h"

#include "cadrillosettings.h"
#include "fccadrillowindow.h"

namespace {

FCResourceWindow* CreateCadrilloWindow(FCUI* ui) {
  auto* window = new FCCadrilloWindow(ui);
  window->CreateWindowControls();
  return window;
}

}  // namespace

const FCPluginDefinition kCadrilloPlugin = {
    "QV Cadrillo...", "Changes the metric and/or rhythmic feel of a section.", "Cadrillo", CreateCadrilloWindow,
    SaveSettings, InitSettings,
};
