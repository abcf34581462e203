// The navigation panel's plug-in definition and its entry-point behaviour: every invoke after
// the panel was closed makes a new window (saving the old one's settings first), so the
// options and settings are read again; terminate saves the settings and deletes the window
// without closing it, and the user-interface object lives on.
#ifndef QV_PIRRUN_PIRRUNPLUGIN_H
#define QV_PIRRUN_PIRRUNPLUGIN_H

#include <windows.h>

#include <cstdint>

#include "fcpluginentry.h"

namespace pirrun {

extern const FCPluginDefinition kPirrunPlugin;

int32_t PirrunInvoke(const FCPluginDefinition& plugin, HWND hostWindow);
void PirrunTerminate(const FCPluginDefinition& plugin);

}  // namespace pirrun

#endif
