// The plug-in's hooks for the entry-point template and its two enumerate entries, whose texts
// come from the string table.
#ifndef QV_LUBDANEPLUGIN_H
#define QV_LUBDANEPLUGIN_H

#include <cstdint>

#include "fcpluginentry.h"

extern const FCPluginDefinition kLubdanePlugin;

// Strings 101, 102 and 103 as the menu record's texts.
int32_t LubdaneEnumerate(const FCPluginDefinition& plugin, int16_t index, void* record);
// The same, each text cut to 63 units and its zero.
int32_t LubdaneEnumerateUTF16(const FCPluginDefinition& plugin, int16_t index, void* record);

#endif
