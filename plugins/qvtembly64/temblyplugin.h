// The playback sync's definition for the entry-point template.
#ifndef QV_TEMBLYPLUGIN_H
#define QV_TEMBLYPLUGIN_H

#include "fcpluginentry.h"

extern const FCPluginDefinition kTemblyPlugin;

#endif
