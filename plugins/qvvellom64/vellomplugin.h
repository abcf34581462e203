// The plug-in's menu texts and hooks for the entry-point template.
#ifndef QV_VELLOMPLUGIN_H
#define QV_VELLOMPLUGIN_H

#include "fcpluginentry.h"

extern const FCPluginDefinition kVellomPlugin;

// The host's init: the flags word and the settings defaults.
int32_t VellomInit(uint32_t* flags);
// Terminate: a visible window is closed, the settings are written and the window deleted; the
// user-interface object lives on.
void VellomTerminate(const FCPluginDefinition& plugin);

#endif
