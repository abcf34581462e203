// The plug-in's menu texts and hooks for the entry-point template. It keeps no settings; its
// user-interface object is function-static.
#ifndef QV_KELVOREPLUGIN_H
#define QV_KELVOREPLUGIN_H

#include "fcpluginentry.h"

extern const FCPluginDefinition kKelvorePlugin;

// The host's init: the flags word, and the list starts at its first row again.
int32_t KelvoreInit(uint32_t* flags);
// Terminate: a visible window is closed and the window deleted; nothing is written.
void KelvoreTerminate(const FCPluginDefinition& plugin);

#endif
