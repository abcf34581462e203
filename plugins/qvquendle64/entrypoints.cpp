// The library's entry points.
#include "quendleplugin.h"

QV_PLUGIN_ENTRY_POINTS_WITH(quendle::kQuendlePlugin, PluginInvoke, quendle::QuendleTerminate)
