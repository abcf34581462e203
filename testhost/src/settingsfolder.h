// The test host's settings folder: what FX_GetFinalePath answers for the settings path kind.
#ifndef QV_TESTHOST_SETTINGSFOLDER_H
#define QV_TESTHOST_SETTINGSFOLDER_H

#include <cstdint>
#include <string>

namespace testhost {

// Fills the caller's 520-byte path record for kind and answers the host's result (0: no path).
int16_t FillFinalePath(int32_t kind, void* record);
// Writes text and its zero into a 520-byte path record as the running host writes paths;
// false when it does not fit.
bool WritePathRecord(const std::u16string& text, void* record);
// Lets go of a held file, removes the temporary folder and goes back to the defaults.
void ResetSettingsFolder();

}  // namespace testhost

#endif
