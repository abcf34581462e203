#include "zintoroptions.h"

#include "zintorprofiles.h"

uint32_t gCheckOptions = kDefaultCheckOptions;
uint32_t gParenOptions = kDefaultParenOptions;
int32_t gCourtesyMeasureRange = kDefaultCourtesyMeasureRange;
int32_t gSystemTieMode = 0;

void SetAnalysisOptions(const FCSettingsProfile* profile) {
  gCheckOptions = profile->GetChecks();
  gParenOptions = profile->GetParentheses();
  gCourtesyMeasureRange = profile->GetCourtesyMeasureRange();
  gSystemTieMode = profile->GetSystemTieMode();
}
