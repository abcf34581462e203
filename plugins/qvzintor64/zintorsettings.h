// The scan window's keys in "qvpluginprefs.txt" (placement, respace flag, column widths, layer
// mask and profile) and its two display flags in "qvpluginoptions.txt".
#ifndef QV_ZINTORSETTINGS_H
#define QV_ZINTORSETTINGS_H

#include <cstdint>

class __FCUserWindow;

constexpr int32_t kFindingColumns = 5;

struct ZintorSettings {
  bool respace = true;
  int32_t columnWidths[kFindingColumns] = {80, 70, 50, 150, 70};
  int32_t layerMask = 15;
  int32_t profileIndex = 0;
};

// The prefs file into the values and the window's saved placement; the values keep what they
// hold for every key that is missing, and all of them without a file.
void LoadZintorSettings(ZintorSettings* settings, __FCUserWindow* window);
// The values and the window's saved placement into the prefs file, keeping the keys of others.
void SaveZintorSettings(const ZintorSettings& settings, const __FCUserWindow* window);

bool ReadWindowShadeOption();
bool ReadWindowAlphaOption();

#endif
