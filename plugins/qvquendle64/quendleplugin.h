// The staff-set panel's plug-in definition: terminate writes the settings and deletes the panel
// without closing it, so the settings hold the placement recorded at the panel's last close.
#ifndef QV_QUENDLE_QUENDLEPLUGIN_H
#define QV_QUENDLE_QUENDLEPLUGIN_H

#include "fcpluginentry.h"

namespace quendle {

extern const FCPluginDefinition kQuendlePlugin;

void QuendleTerminate(const FCPluginDefinition& plugin);

}  // namespace quendle

#endif
