// The library's entry points: the window kept in the template's global, the menu texts read
// from the string table.
#include "lubdaneplugin.h"

QV_PLUGIN_ENTRY_POINTS_ENUMERATING(kLubdanePlugin, LubdaneEnumerate, LubdaneEnumerateUTF16, PluginInvoke,
                                   PluginTerminate)
