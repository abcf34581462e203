// The part layout copy's plug-in definition: the window is made on the first invoke; terminate
// stops the window's timer and deletes the window and the user-interface object, writing no
// settings.
#ifndef QV_DREVANT_DREVANTPLUGIN_H
#define QV_DREVANT_DREVANTPLUGIN_H

#include <cstdint>

#include "fcpluginentry.h"

namespace drevant {

extern const FCPluginDefinition kDrevantPlugin;

// Whether Copy Layout copies the multimeasure rests too: on at init, kept from the check box
// when the window closes, written nowhere.
extern bool CopyMultimeasureRests;

// The interface version this plug-in asks for (part names and the part view need it).
uint32_t DrevantVersion(uint32_t hostVersion);
int32_t DrevantInit(uint32_t* flags);
void DrevantTerminate(const FCPluginDefinition& plugin);

}  // namespace drevant

#endif
