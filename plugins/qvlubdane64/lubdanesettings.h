// The rest spacing plug-in's nine settings, kept while the library is loaded: read from
// "qvpluginprefs.txt" when the window is made and written back at terminate, with the window's
// position under the keys it shares with two other plug-ins.
#ifndef QV_LUBDANESETTINGS_H
#define QV_LUBDANESETTINGS_H

#include <cstdint>

class __FCUserWindow;

namespace lubdane {

// Scopes (popup 104).
constexpr int32_t kScopeRegion = 0;
constexpr int32_t kScopeScoreAndParts = 1;
constexpr int32_t kScopePartsOnly = 2;
// Spacing modes (popup 102).
constexpr int32_t kModeRedistribute = 0;
constexpr int32_t kModeNewValues = 1;
constexpr int32_t kModeNonRestMeasures = 2;
// The reference popups' first item stands for 2.
constexpr int32_t kFirstReference = 2;
constexpr int32_t kLastReference = 8;
constexpr int32_t kMinSingleWidth = 100;
constexpr int32_t kMaxSingleWidth = 1000;
constexpr float kMinScalingFactor = 1.1f;
constexpr float kMaxScalingFactor = 1.9f;

}  // namespace lubdane

struct LubdaneOptions {
  int32_t scope;
  int32_t spacingMode;
  bool useSingleRestSpacing;
  int32_t singleRestReference;  // quarter notes
  int32_t defaultSingleWidth;   // EVPUs
  bool useMMRestSpacing;
  float mmRestScalingFactor;
  bool useMMDurationSpacing;
  int32_t mmRestReference;  // measures
};

extern LubdaneOptions gLubdaneOptions;

// Every setting to its default; run at library load.
void InitSettings();
// The prefs file into the settings and the window's saved position; nothing without a file.
void LoadSettings(__FCUserWindow* window);
// The settings and the window's saved position (-1, -1 for none) into the prefs file; the
// other plug-ins' keys stay.
void SaveSettings(const __FCUserWindow* window);

#endif
