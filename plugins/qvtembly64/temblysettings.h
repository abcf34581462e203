// The playback sync's six settings, kept while the library is loaded: which values Apply takes
// over and by how much. Read from "qvpluginprefs.txt" when the window is made and written back
// at terminate, with the window's placement, only into a file that could be read.
#ifndef QV_TEMBLYSETTINGS_H
#define QV_TEMBLYSETTINGS_H

#include <cstdint>

class __FCUserWindow;

namespace tembly {

constexpr int32_t kMinPercent = 0;
constexpr int32_t kMaxPercent = 100;

// A percentage held to 0..100.
int32_t ClampPercent(int32_t percent);

}  // namespace tembly

struct TemblyOptions {
  bool useVelocity;
  int32_t velocity;
  bool useStartTime;
  int32_t startTime;
  bool useEndTime;
  int32_t endTime;
};

extern TemblyOptions gTemblyOptions;

// Every setting to its default; run at library load.
void InitTemblySettings();
// The prefs file into the settings and the window's saved placement; nothing without a file.
void LoadTemblySettings(__FCUserWindow* window);
// The settings and the placement (-1 where none was saved) into the prefs file, keeping the
// other keys; nothing at all when the file cannot be read.
void SaveTemblySettings(const __FCUserWindow* window);

#endif
