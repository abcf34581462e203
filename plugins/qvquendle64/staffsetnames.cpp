/*
 * Finds, reads and clears the text expression definitions that hold staff-set names. Each lookup
 * first finds the data category by its name. It then scans all definitions for the first one in
 * that category whose description begins with the set's marker. The name is that description with
 * the marker removed. Every call loads the categories and definitions afresh, so nothing is kept
 * between calls.
 */
#include "staffsetnames.h"

#include <cstring>

#include "fccategorydef.h"
#include "fcstring.h"
#include "fctextexpressiondef.h"

namespace quendle {

namespace {

// Followed by the set number and ":" to form the marker; set 3 gives "QV Quendle 3:".
constexpr const char* kStaffSetMarkerStart = "QV Quendle ";
// Only these low 14 bits of a definition's category word and of the category id are compared.
constexpr uint16_t kDefinitionCategoryBits = 0x3FFF;

// Character-by-character prefix test; a text shorter than the marker never matches.
bool StartsWithMarker(const FCString& text, const FCString& marker) {
  if (text.GetLength() < marker.GetLength()) return false;
  for (uint64_t i = 0; i < marker.GetLength(); ++i) {
    if (text.GetCharacterAt(static_cast<int64_t>(i)) != marker.GetCharacterAt(static_cast<int64_t>(i))) return false;
  }
  return true;
}

}  // namespace

// Compares the 8-bit name with strcmp, so case and any extra spaces must match exactly. When
// several categories share the name, the first in load order wins.
uint16_t FindPluginDataCategory() {
  FCCategoryDefs categories;
  categories.LoadAll();
  FCString name;
  for (int32_t i = 0; i < categories.GetCount(); ++i) {
    categories.GetItemAt(i)->GetName(&name);
    if (std::strcmp(name.GetCStr(), kDataCategoryName) == 0) {
      return static_cast<uint16_t>(categories.GetItemAt(i)->GetID());
    }
  }
  return kNoDataCategory;
}

void MakeStaffSetMarker(FCString* out, int32_t set) {
  out->SetCStr(kStaffSetMarkerStart);
  out->AppendInteger(set);
  out->AppendCStr(":");
}

namespace {

// The first definition of the category whose description starts with set n's marker.
FCTextExpressionDef* FindStaffSetDefinitionIn(FCTextExpressionDefs* definitions, int32_t set, uint16_t category) {
  FCString marker;
  MakeStaffSetMarker(&marker, set);
  FCString description;
  // Definitions are scanned in collection order, so when two share a marker the earlier one is
  // found.
  for (int32_t i = 0; i < definitions->GetCount(); ++i) {
    FCTextExpressionDef* definition = definitions->GetItemAt(i);
    if ((definition->GetCategoryWord() & kDefinitionCategoryBits) != (category & kDefinitionCategoryBits)) continue;
    definition->GetDescription(&description);
    if (StartsWithMarker(description, marker)) return definition;
  }
  return nullptr;
}

}  // namespace

FCTextExpressionDef* FindStaffSetDefinition(FCTextExpressionDefs* definitions, int32_t set) {
  const uint16_t category = FindPluginDataCategory();
  return category == kNoDataCategory ? nullptr : FindStaffSetDefinitionIn(definitions, set, category);
}

// The marker is removed wherever it appears, not only at the start: the description "QV Quendle
// 2:Strings" gives "Strings".
void GetStaffSetNameOf(FCTextExpressionDef* definition, int32_t set, FCString* out) {
  definition->GetDescription(out);
  FCString marker;
  MakeStaffSetMarker(&marker, set);
  out->ReplaceCStr(marker.GetCStr(), "");
}

// Without the category or a matching definition, out keeps what it held, so callers clear it
// first.
void ReadStaffSetName(FCString* out, int32_t set) {
  const uint16_t category = FindPluginDataCategory();
  if (category == kNoDataCategory) return;
  FCTextExpressionDefs definitions;
  definitions.LoadAll();
  FCTextExpressionDef* definition = FindStaffSetDefinitionIn(&definitions, set, category);
  if (definition) GetStaffSetNameOf(definition, set, out);
}

// A set with no definition, or a document without the category, counts as success. The text block
// is deleted only after the deep delete succeeds, since && stops at the first failure.
bool ClearStaffSetName(int32_t set) {
  FCTextExpressionDefs definitions;
  definitions.LoadAll();
  FCTextExpressionDef* definition = FindStaffSetDefinition(&definitions, set);
  return !definition || (definition->DeepDelete() && definition->DeleteTextBlock());
}

}  // namespace quendle
