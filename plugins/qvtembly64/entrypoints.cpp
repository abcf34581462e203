// The library's entry points: the user-interface object is function-static, and terminate
// writes the settings and deletes the window without closing it.
#include "temblyplugin.h"

QV_PLUGIN_ENTRY_POINTS_STATIC_UI(kTemblyPlugin)
