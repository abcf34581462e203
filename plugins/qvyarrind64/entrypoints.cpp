// The library's entry points: the menu texts and the command, without a window.
#include "fcpluginentry.h"
#include "yarrindcommand.h"

namespace {

int32_t InvokeYarrind(const FCPluginDefinition&, HWND hostWindow) { return RunYarrindCommand(hostWindow); }

void TerminateYarrind(const FCPluginDefinition&) {}

const FCPluginDefinition kYarrind = {
    "QV Yarrind", "Sorts the custom categories alphabetically.", "Yarrind", nullptr, nullptr, nullptr,
};

}  // namespace

QV_PLUGIN_ENTRY_POINTS_WITH(kYarrind, InvokeYarrind, TerminateYarrind)
