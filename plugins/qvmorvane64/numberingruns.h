// The steps of the two numbering runs of the sequences tasks: where a run of measures ends,
// which measures start or end a system in any part, and the step lists of "Numbered Steps".
#ifndef QV_NUMBERINGRUNS_H
#define QV_NUMBERINGRUNS_H

#include <cstdint>

#include "fccollection.h"
#include "fcpart.h"

class FCCategoryDef;
class FCExpression;
class FCExpressions;
class FCMusicRegion;
class FCNumberCollection;
class FCNumberCreator;
class FCNumberSettingsProfile;
class FCStaffSystems;
class FCTextExpressionDefs;

// Step methods of "Numbered Steps", by popup row value.
enum NumberStepMethod : int32_t {
  kStepBeats = 0,
  kStepAfterDoubleBarlines = 1,
  kStepAfterFinalBarlines = 2,
  kStepMeasureGroups = 3,
};

// Every part of the document (the score first) and, by the same index, the part's own staff
// systems (empty for a part that shows none of the region's staves).
struct FCPartSystemLists {
  FCParts parts;
  __FCCollection systems;
  FCStaffSystems* SystemsAt(int32_t index) const;
};

// The last measure of the run that starts at measure start: the measure before a restart the
// profile asks for, else the region's end measure.
int32_t FindRunEnd(FCMusicRegion* region, FCNumberSettingsProfile* profile, int32_t start);
// Loads the parts and, for each part that shows a staff of the region, its staff systems.
void LoadPartSystemsForRegion(FCPartSystemLists* lists, FCMusicRegion* region);
// Whether a system of the part starts (start of system option) or ends (end of system
// option) at the measure.
bool IsSystemMeasure(FCStaffSystems* systems, int32_t measure, FCNumberSettingsProfile* profile);
// Saves the expression in every part, hidden in the parts where the measure neither starts
// nor ends one of the part's systems; false when a save was refused.
bool ApplyPartVisibility(FCExpression* expression, FCPartSystemLists* lists, int32_t measure,
                         FCNumberSettingsProfile* profile);
// True when a text expression of the list names a rehearsal-mark definition.
bool HasRehearsalMark(FCExpressions* expressions);

// A number at every beat of every measure of the region; true when any was created.
// saveFailed is set when the host refused a save.
bool NumberBeats(FCMusicRegion* region, int32_t staff, FCNumberSettingsProfile* profile, FCCategoryDef* category,
                 FCTextExpressionDefs* definitions, bool* saveFailed);
// The measures after double (method 1) or final (method 2) barlines, with restart marks.
void CollectBarlineSteps(FCMusicRegion* region, int32_t method, FCNumberSettingsProfile* profile,
                         FCNumberCollection* steps);
// The region's start measure and every groupSize-th measure after it (groupSize below 1
// counts as 1).
void CollectGroupSteps(FCMusicRegion* region, int32_t groupSize, FCNumberCollection* steps);
// Numbers the steps on the staff in runs that restart at every marked step, through the
// run's one creator (whose HasSaveFailed tells of a refused save); true when any was created.
bool NumberSteps(FCNumberCreator* creator, int32_t staff, FCNumberSettingsProfile* profile,
                 FCNumberCollection* steps);
// Whether place k (from 0) of a run of length places gets a number.
bool IsNumberedPlace(FCNumberSettingsProfile* profile, int32_t k, int32_t length);

#endif
