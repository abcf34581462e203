// The articulation pattern engine: standard articulations (staccato dot, tenuto dash, accent,
// grave accent and the symbols combining two of them) put on note entries, reusing the
// document's matching definition or creating one.
#ifndef QV_ARTICULATIONENGINE_H
#define QV_ARTICULATIONENGINE_H

#include <cstdint>

#include "fcarticulationdef.h"
#include "fcfontinfo.h"

class FCNoteEntries;
class FCNoteEntry;

// What one articulations run works with; the definitions it creates stay in the list for the
// rest of the run, so later groups find them again.
struct ArticulationContext {
  FCArticulationDefs definitions;
  FCFontInfo font;
  // The number that fills the "__" of a placement style.
  int32_t styleDigit = 0;
  bool merge = false;
  bool keep = false;
  // 0 staccato dot, 1 tenuto dash, 2 accent, 3 grave accent.
  int32_t type = 0;
  // Set when the host refused to store an articulation or a definition.
  bool saveFailed = false;
  // The definition a new articulation of the type gets: every one gets the same, so it is
  // found or made once per preparation. Owned by the definitions list.
  FCArticulationDef* typeDefinition = nullptr;
};

// The document's articulation font and its usable definitions (those of a standard character,
// without shapes).
void PrepareArticulationContext(ArticulationContext* context);
bool IsUsableArticulationChar(FCArticulationDef* def);
bool IsArticulationOfType(FCArticulationDef* def, int16_t type);
bool HasArticulationOfType(FCNoteEntry* entry, int32_t type);
// Deletes the standard articulations of the entries first..last (following the next links);
// true when any went. A refused delete sets *failed.
bool DeleteTypedArticulations(FCNoteEntry* first, FCNoteEntry* last, bool* failed = nullptr);
// Fills a zeroed definition for the context's type.
void SetupArticulationDef(ArticulationContext* context, FCArticulationDef* def);
// A definition of the list equal to the model, or a new one created from it; the list owns it.
// Null only when the host refused to create it.
FCArticulationDef* FindOrCreateArticulationDef(ArticulationContext* context, FCArticulationDef* model);
bool MergeArticulation(ArticulationContext* context, FCNoteEntry* entry);
// Articulates the list items first..first+count-1, clamped to the list.
bool AddArticulations(ArticulationContext* context, FCNoteEntries* list, int32_t first, int32_t count);
// Articulates the items that are (or are not) under a slur of the list's range.
bool AddArticulationsBySlurState(ArticulationContext* context, FCNoteEntries* list, bool slurred);
// Articulates the items where a slur of the list's range starts (or, with atEnd, ends).
bool AddArticulationsAtSlurEnds(ArticulationContext* context, FCNoteEntries* list, bool atEnd);

#endif
