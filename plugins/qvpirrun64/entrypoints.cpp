// The library's entry points.
#include "pirrunplugin.h"

QV_PLUGIN_ENTRY_POINTS_WITH(pirrun::kPirrunPlugin, pirrun::PirrunInvoke, pirrun::PirrunTerminate)
