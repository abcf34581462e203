#include "articulationengine.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "fcarticulation.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fcprefs.h"
#include "fcsmartshape.h"
#include "fcsmartshapemark.h"
#include "slurengine.h"

namespace {

using Def = FCArticulationDef;

// The font preference that holds the articulation font.
constexpr uint16_t kArticulationFontPref = 27;

// Characters of the articulation font.
constexpr uint32_t kTenutoDash = 45;
constexpr uint32_t kStaccatoDot = 46;
constexpr uint32_t kAccent = 62;
constexpr uint32_t kGraveAccent = 94;
constexpr uint32_t kGraveAccentBelow = 118;
constexpr uint32_t kTenutoAccent = 138;
constexpr uint32_t kStaccatoGrave = 172;
constexpr uint32_t kStaccatoTenuto = 248;
constexpr uint32_t kStaccatoAccent = 249;

// The characters shown above that the engine works with.
constexpr uint32_t kUsableChars[] = {kTenutoDash,    kStaccatoDot,    kAccent,         kGraveAccent,
                                     kTenutoAccent,  kStaccatoGrave,  kStaccatoTenuto, kStaccatoAccent};

// The main symbol characters of each articulation type; the combined symbols count for both.
// Unused slots are 0, which is no symbol.
struct TypeRow {
  int16_t type;
  uint32_t chars[4];
};
constexpr TypeRow kTypes[] = {
    {0, {kStaccatoDot, kStaccatoGrave, kStaccatoTenuto, kStaccatoAccent}},
    {1, {kTenutoDash, kTenutoAccent, kStaccatoTenuto}},
    {2, {kAccent, kTenutoAccent, kStaccatoAccent}},
    {3, {kGraveAccent, kStaccatoGrave}},
};

// An existing symbol (above, below) that gains the type becomes the combined symbol; searched
// in order.
struct MergeRow {
  uint32_t above;
  uint32_t below;
  int32_t type;
  uint32_t newAbove;
  uint32_t newBelow;
};
constexpr MergeRow kMerges[] = {
    {46, 46, 1, 248, 60},  {45, 45, 0, 248, 60},  {46, 46, 2, 249, 223}, {62, 62, 0, 249, 223},
    {46, 46, 3, 172, 232}, {94, 118, 0, 172, 232}, {45, 45, 2, 138, 137}, {62, 62, 1, 138, 137},
};

// Flag and option bits of a definition the engine sets.
constexpr uint16_t kPlacementCode = 0x000F;
constexpr uint16_t kPlacementAboveOrBelow = 0x000C;
constexpr uint16_t kFlag0010 = 0x0010;
constexpr uint16_t kFlag0200 = 0x0200;
constexpr uint16_t kFlag1000 = 0x1000;
constexpr uint8_t kOption01 = 0x01;

// A new definition of each type, in the order of the types: its characters and what it changes
// of the common setup.
struct SetupRow {
  uint32_t above;
  uint32_t below;
  uint16_t setFlags;
  uint16_t clearFlags;
  uint8_t setOptions;
  uint8_t clearOptions;
  // Placement values A to H; only those in the mask are written.
  uint8_t valueMask;
  int16_t values[Def::kValueCount];
};
constexpr uint8_t Bit(int value) { return static_cast<uint8_t>(1u << value); }
constexpr SetupRow kSetups[] = {
    {kStaccatoDot, kStaccatoDot, kFlag0200, kFlag1000, 0x01 | 0x20, 0,
     Bit(Def::kValueB) | Bit(Def::kValueC) | Bit(Def::kValueE) | Bit(Def::kValueF), {0, -4, 16, 0, 40, 40, 0, 0}},
    {kTenutoDash, kTenutoDash, kFlag0200, kFlag1000, 0x01, 0, Bit(Def::kValueC) | Bit(Def::kValueD),
     {0, 0, 14, -16, 0, 0, 0, 0}},
    {kAccent, kAccent, Def::kAltSecond | kFlag1000, kFlag0200, 0x08, kOption01,
     Bit(Def::kValueB) | Bit(Def::kValueC) | Bit(Def::kValueD) | Bit(Def::kValueG) | Bit(Def::kValueH),
     {0, -4, 14, -23, 0, 0, 125, 125}},
    // The grave accent's placement code is 0x0A.
    {kGraveAccent, kGraveAccentBelow, 0x0002 | 0x0008 | Def::kAltSecond | kFlag1000, 0x0001 | 0x0004 | kFlag0200, 0x08,
     kOption01, Bit(Def::kValueB) | Bit(Def::kValueC) | Bit(Def::kValueD) | Bit(Def::kValueG) | Bit(Def::kValueH),
     {0, -8, 16, -32, 0, 0, 140, 140}},
};
static_assert(std::size(kSetups) == std::size(kTypes));

// What a new articulation adds to value A of its definition, by the character shown above.
struct CharOffset {
  uint32_t character;
  int16_t offset;
};
constexpr CharOffset kAboveOffsets[] = {{kTenutoDash, 2}, {kStaccatoDot, 7}, {kGraveAccent, 4}};

template <typename T, size_t N>
bool Contains(const T (&table)[N], T value) {
  return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

bool IsStandardType(int32_t type) { return type >= 0 && type < static_cast<int32_t>(std::size(kTypes)); }

// The definition an articulation shows; false when it does not load.
bool LoadDefinition(const FCArticulation* articulation, FCArticulationDef* def) {
  return def->LoadItem(articulation->GetDefinitionNumber());
}

bool IsOfAnyType(FCArticulationDef* def) {
  for (const TypeRow& row : kTypes) {
    if (IsArticulationOfType(def, row.type)) return true;
  }
  return false;
}

// The entries from first to last following the next links (up to the end when last is not
// reached), each with its index in the list, or -1 when the list does not hold it (a rest).
struct ChainEntry {
  FCNoteEntry* entry;
  int32_t index;
};
std::vector<ChainEntry> ChainOf(FCNoteEntries* list) {
  std::vector<ChainEntry> chain;
  if (list->GetCount() == 0) return chain;
  std::unordered_map<const FCNoteEntry*, int32_t> indices;
  for (int32_t i = list->GetCount() - 1; i >= 0; --i) indices[list->GetItemAt(i)] = i;
  const EntryRangeIndex range(list->GetItemAt(0), list->GetItemAt(list->GetCount() - 1));
  for (FCNoteEntry* e : range.Entries()) {
    const auto it = indices.find(e);
    chain.push_back({e, it == indices.end() ? -1 : it->second});
  }
  return chain;
}

// Where one slur of the list's range starts and ends in the chain: positions, -1 when outside.
struct SlurEnds {
  int32_t start;
  int32_t finish;
};

// The entry-attached slurs that touch the measures of the chain, each once, with the places of
// their ends in it.
std::vector<SlurEnds> ScanSlurs(const std::vector<ChainEntry>& chain) {
  std::vector<SlurEnds> slurs;
  if (chain.empty()) return slurs;
  const EntryRangeIndex range(chain.front().entry, chain.back().entry);
  FCSmartShapeMeasureMarks marks;
  for (int32_t m = chain.front().entry->GetMeasure(); m <= chain.back().entry->GetMeasure(); ++m) {
    marks.AppendAllForItem(static_cast<uint16_t>(m));
  }
  marks.RemoveDuplicateShapes();
  for (int32_t i = 0; i < marks.GetCount(); ++i) {
    const uint16_t number = marks.GetItemAt(i)->GetShapeNumber();
    if (number == 0) continue;
    FCSmartShape shape;
    if (!shape.LoadItem(number) || !IsEntrySlur(&shape)) continue;
    slurs.push_back({range.Position(shape.GetStartSegment()->GetEntryNumber()),
                     range.Position(shape.GetEndSegment()->GetEntryNumber())});
  }
  return slurs;
}

// A mark for each list item, set through the places of the chain.
class ListMarks {
 public:
  explicit ListMarks(const std::vector<ChainEntry>& chain, int32_t count)
      : mChain(chain), mMarks(static_cast<size_t>(count), false) {}
  // Marks the item at the chain's place; nothing for a rest.
  void Mark(int32_t place) {
    const int32_t index = mChain[static_cast<size_t>(place)].index;
    if (index >= 0) mMarks[static_cast<size_t>(index)] = true;
  }
  // Articulates every list item whose mark equals value.
  bool Articulate(ArticulationContext* context, FCNoteEntries* list, bool value) const {
    bool added = false;
    for (size_t i = 0; i < mMarks.size(); ++i) {
      if (mMarks[i] == value && AddArticulations(context, list, static_cast<int32_t>(i), 1)) added = true;
    }
    return added;
  }

 private:
  const std::vector<ChainEntry>& mChain;
  std::vector<bool> mMarks;
};

// The entry's flag tells whether it has articulations: one without needs no look.
bool MayHaveArticulations(const FCNoteEntry* entry) {
  return entry && (entry->GetEntryFlags() & FCArticulation::kEntryFlag) != 0;
}

// Clears the articulation flag of an entry none of whose articulations is left.
void ClearFlagIfNoArticulations(FCNoteEntry* entry) {
  FCArticulations articulations(entry);
  if (articulations.LoadAll() == 0) entry->SetEntryFlags(entry->GetEntryFlags() & ~FCArticulation::kEntryFlag);
}

}  // namespace

void PrepareArticulationContext(ArticulationContext* context) {
  if (!context) return;
  FCFontPrefs prefs;
  if (prefs.LoadPrefs(kArticulationFontPref)) prefs.GetFontInfo(&context->font);
  FCArticulationDefs& defs = context->definitions;
  context->typeDefinition = nullptr;
  defs.LoadAll();
  for (int32_t i = defs.GetCount() - 1; i >= 0; --i) {
    FCArticulationDef* def = defs.GetItemAt(i);
    if (def->UsesShapeSymbol() || !IsUsableArticulationChar(def)) defs.DeleteItemAt(i);
  }
}

bool IsUsableArticulationChar(FCArticulationDef* def) { return def && Contains(kUsableChars, def->GetCharAbove()); }

bool IsArticulationOfType(FCArticulationDef* def, int16_t type) {
  if (!def || def->IsMainSymbolShape()) return false;
  const auto row = std::find_if(std::begin(kTypes), std::end(kTypes), [type](const TypeRow& r) { return r.type == type; });
  const uint32_t character = def->GetMainSymbolChar();
  return row != std::end(kTypes) && character != 0 && Contains(row->chars, character);
}

bool HasArticulationOfType(FCNoteEntry* entry, int32_t type) {
  if (!MayHaveArticulations(entry) || !IsStandardType(type)) return false;
  FCArticulations articulations(entry);
  articulations.LoadAll();
  for (int32_t i = 0; i < articulations.GetCount(); ++i) {
    FCArticulationDef def;
    if (LoadDefinition(articulations.GetItemAt(i), &def) && IsArticulationOfType(&def, static_cast<int16_t>(type))) {
      return true;
    }
  }
  return false;
}

bool DeleteTypedArticulations(FCNoteEntry* first, FCNoteEntry* last, bool* failed) {
  bool deleted = false;
  for (FCNoteEntry* e = first; e; e = e == last ? nullptr : e->GetNext()) {
    // The host keeps a locked frame as it is, articulation flags included.
    if (e->IsInLockedFrame() || !MayHaveArticulations(e)) continue;
    FCArticulations articulations(e);
    articulations.LoadAll();
    bool deletedHere = false;
    for (int32_t i = articulations.GetCount() - 1; i >= 0; --i) {
      FCArticulationDef def;
      if (!LoadDefinition(articulations.GetItemAt(i), &def) || !IsOfAnyType(&def)) continue;
      if (articulations.GetItemAt(i)->DeleteData()) {
        deleted = deletedHere = true;
      } else if (failed) {
        *failed = true;
      }
    }
    if (deletedHere) ClearFlagIfNoArticulations(e);
  }
  return deleted;
}

void SetupArticulationDef(ArticulationContext* context, FCArticulationDef* def) {
  if (!context || !def) return;
  def->SetMainSymbolFont(&context->font);
  def->SetAltSymbolFont(&context->font);
  uint16_t flags = def->GetFlags() & ~(Def::kAltFirst | Def::kAltSecond | kPlacementCode);
  flags |= kPlacementAboveOrBelow | kFlag0010;
  if (!IsStandardType(context->type)) {
    def->SetFlags(flags);
    return;
  }
  const SetupRow& row = kSetups[context->type];
  def->SetFlags(static_cast<uint16_t>((flags & ~row.clearFlags) | row.setFlags));
  def->SetOptions(static_cast<uint8_t>((def->GetOptions() & ~row.clearOptions) | row.setOptions));
  for (int v = 0; v < Def::kValueCount; ++v) {
    if (row.valueMask & Bit(v)) def->SetPlacementValue(v, row.values[v]);
  }
  def->SetCharAbove(row.above);
  def->SetCharBelow(row.below);
}

FCArticulationDef* FindOrCreateArticulationDef(ArticulationContext* context, FCArticulationDef* model) {
  if (!context || !model) return nullptr;
  FCArticulationDefs& defs = context->definitions;
  for (const bool full : {true, false}) {
    for (int32_t i = 0; i < defs.GetCount(); ++i) {
      if (defs.GetItemAt(i)->IsIdentical(model, full)) return defs.GetItemAt(i);
    }
  }
  auto* def = new FCArticulationDef;
  def->CopyDataFrom(model);
  if (!def->SaveNew()) {
    delete def;
    context->saveFailed = true;
    return nullptr;
  }
  defs.Add(def);
  return def;
}

bool MergeArticulation(ArticulationContext* context, FCNoteEntry* entry) {
  if (!context || !MayHaveArticulations(entry)) return false;
  FCArticulations articulations(entry);
  articulations.LoadAll();
  for (int32_t i = 0; i < articulations.GetCount(); ++i) {
    FCArticulation* articulation = articulations.GetItemAt(i);
    FCArticulationDef def;
    if (!LoadDefinition(articulation, &def) || def.IsMainSymbolShape()) continue;
    const uint32_t above = def.GetCharAbove();
    const uint32_t below = def.GetCharBelow();
    const auto row = std::find_if(std::begin(kMerges), std::end(kMerges), [&](const MergeRow& r) {
      return r.above == above && r.below == below && r.type == context->type;
    });
    if (row == std::end(kMerges)) continue;
    uint16_t flags = def.GetFlags() & ~Def::kAltFirst;
    flags = row->newAbove == row->newBelow ? flags & ~Def::kAltSecond : flags | Def::kAltSecond;
    def.SetFlags(flags);
    def.SetCharAbove(row->newAbove);
    def.SetCharBelow(row->newBelow);
    // Every combined symbol shares these bits; only staccato-tenuto keeps 0x0200.
    flags = def.GetFlags() | kFlag1000;
    def.SetFlags(row->newAbove == kStaccatoTenuto ? flags | kFlag0200 : flags & ~kFlag0200);
    def.SetOptions(def.GetOptions() & ~kOption01);
    FCArticulationDef* merged = FindOrCreateArticulationDef(context, &def);
    if (merged) {
      articulation->SetDefinitionNumber(merged->GetItemNo());
      if (!articulation->Save()) context->saveFailed = true;
    }
    return true;
  }
  return false;
}

bool AddArticulations(ArticulationContext* context, FCNoteEntries* list, int32_t first, int32_t count) {
  if (!context || !list) return false;
  bool added = false;
  const int32_t end = std::min(first + count - 1, list->GetCount() - 1);
  for (int32_t i = std::max(first, 0); i <= end; ++i) {
    FCNoteEntry* entry = list->GetItemAt(i);
    if (HasArticulationOfType(entry, context->type)) continue;
    if (context->merge && MergeArticulation(context, entry)) {
      added = true;
      continue;
    }
    if (!context->typeDefinition) {
      FCArticulationDef blank;
      SetupArticulationDef(context, &blank);
      context->typeDefinition = FindOrCreateArticulationDef(context, &blank);
    }
    FCArticulationDef* def = context->typeDefinition;
    added = true;
    if (!def) continue;
    const uint32_t above = def->GetCharAbove();
    const auto offset = std::find_if(std::begin(kAboveOffsets), std::end(kAboveOffsets),
                                     [above](const CharOffset& o) { return o.character == above; });
    FCArticulation articulation;
    articulation.SetNoteEntry(entry);
    articulation.SetDefinitionNumber(def->GetItemNo());
    articulation.SetOffset(0, static_cast<int16_t>(def->GetPlacementValue(Def::kValueA) +
                                                   (offset != std::end(kAboveOffsets) ? offset->offset : 0)));
    articulation.SetOffset(1, static_cast<int16_t>(def->GetPlacementValue(Def::kValueC) +
                                                   def->GetPlacementValue(Def::kValueB)));
    if (!articulation.SaveNew()) context->saveFailed = true;
  }
  return added;
}

bool AddArticulationsBySlurState(ArticulationContext* context, FCNoteEntries* list, bool slurred) {
  if (!context || !list) return false;
  const std::vector<ChainEntry> chain = ChainOf(list);
  ListMarks marks(chain, list->GetCount());
  const auto last = static_cast<int32_t>(chain.size()) - 1;
  for (const SlurEnds& slur : ScanSlurs(chain)) {
    if (slur.start < 0 && slur.finish < 0) continue;
    // A slur end on a rest of the group: the notes between its ends count as slurred.
    const int32_t to = slur.finish < 0 ? last : slur.finish;
    for (int32_t p = slur.start < 0 ? 0 : slur.start; p <= to; ++p) marks.Mark(p);
  }
  return marks.Articulate(context, list, slurred);
}

bool AddArticulationsAtSlurEnds(ArticulationContext* context, FCNoteEntries* list, bool atEnd) {
  if (!context || !list) return false;
  const std::vector<ChainEntry> chain = ChainOf(list);
  ListMarks marks(chain, list->GetCount());
  for (const SlurEnds& slur : ScanSlurs(chain)) {
    const int32_t place = atEnd ? slur.finish : slur.start;
    if (place >= 0) marks.Mark(place);
  }
  return marks.Articulate(context, list, true);
}
