// The analysis options: what the Scan copies from the chosen profile before every analysis,
// and what the analysis reads.
#ifndef QV_ZINTOROPTIONS_H
#define QV_ZINTOROPTIONS_H

#include <cstdint>

class FCSettingsProfile;

extern uint32_t gCheckOptions;
extern uint32_t gParenOptions;
extern int32_t gCourtesyMeasureRange;
extern int32_t gSystemTieMode;

// The four values of the profile; its notation mode goes nowhere.
void SetAnalysisOptions(const FCSettingsProfile* profile);

#endif
