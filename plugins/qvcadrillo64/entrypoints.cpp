// The library's entry points. The user-interface object is function-static: it lives until the
// library is unloaded, and terminate saves the settings and deletes only the window.
#include "cadrilloplugin.h"

QV_PLUGIN_ENTRY_POINTS_STATIC_UI(kCadrilloPlugin)
