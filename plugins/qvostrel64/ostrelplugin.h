// The plug-in's menu texts and hooks for the entry-point template.
#ifndef QV_OSTRELPLUGIN_H
#define QV_OSTRELPLUGIN_H

#include "fcpluginentry.h"

extern const FCPluginDefinition kOstrelPlugin;

// Terminate writes the settings and deletes the window and the user-interface object without
// closing the window first: the settings keep the placement and task of its last close.
void OstrelTerminate(const FCPluginDefinition& plugin);

#endif
