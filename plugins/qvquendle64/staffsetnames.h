// The names of staff sets 1 to 8, kept in the document as text expression definitions of the
// expression category "QV Plug-in Data", whose descriptions read "QV Quendle <n>:<name>". The
// user makes that category; the plug-in never does.
#ifndef QV_QUENDLE_STAFFSETNAMES_H
#define QV_QUENDLE_STAFFSETNAMES_H

#include <cstdint>

class FCString;
class FCTextExpressionDef;
class FCTextExpressionDefs;

namespace quendle {

constexpr uint16_t kNoDataCategory = 0xFFFF;
constexpr const char* kDataCategoryName = "QV Plug-in Data";
// The expression text of every name definition; it carries nothing of the set.
constexpr const char* kNameDefinitionText = "^font(Times New Roman)^size(12)^efx(0)QV Quendle Data";

// The id of the first category whose 8-bit name is exactly "QV Plug-in Data"; kNoDataCategory
// when there is none.
uint16_t FindPluginDataCategory();
// "QV Quendle <n>:".
void MakeStaffSetMarker(FCString* out, int32_t set);
// The first definition of the loaded collection in the data category whose description starts
// with set n's marker (owned by the collection); null without one or without the category.
FCTextExpressionDef* FindStaffSetDefinition(FCTextExpressionDefs* definitions, int32_t set);
// out = the name in set n's definition: its description without any occurrence of the marker.
void GetStaffSetNameOf(FCTextExpressionDef* definition, int32_t set, FCString* out);
// out = set n's name, every occurrence of its marker removed; unchanged when it has none.
void ReadStaffSetName(FCString* out, int32_t set);
// Deletes set n's name definition with its enclosure, and its text unless another definition
// shows it; true when none is left.
bool ClearStaffSetName(int32_t set);

}  // namespace quendle

#endif
