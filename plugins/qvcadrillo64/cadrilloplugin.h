// The plug-in's menu texts and hooks for the entry-point template.
#ifndef QV_CADRILLOPLUGIN_H
#define QV_CADRILLOPLUGIN_H

#include "fcpluginentry.h"

extern const FCPluginDefinition kCadrilloPlugin;

#endif
