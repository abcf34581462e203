// The library's entry points: the window and the user-interface object are kept in the
// template's globals and deleted at terminate.
#include "ostrelplugin.h"

QV_PLUGIN_ENTRY_POINTS_WITH(kOstrelPlugin, PluginInvoke, OstrelTerminate)
