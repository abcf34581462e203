/*
 * Writes and refreshes, for one region, the text expressions that mark each instrument-changing
 * staff style. ProcessInstrumentChanges walks the region's staves in slot order. For each staff,
 * RemoveStaleInstrumentChanges first drops the marked expressions that no starting style explains.
 * CreateInstrumentChangeExpression then writes one at each style's start and at the measure after
 * its end. Expression lists, style facts, marked definitions and font commands are cached for the
 * run. MarkChanged drops a measure's list after a deletion, so the next ExpressionsOf reloads it.
 * Any refused write sets mRefused, and every loop checks it and stops.
 */
#include "fcinstrumentchanges.h"

#include <memory>
#include <utility>

#include "fccell.h"
#include "fcexpression.h"
#include "fcfontinfo.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "fcstaff.h"
#include "fcstaffstyleassign.h"
#include "fcstaffstyledef.h"
#include "fcstring.h"
#include "fctextblock.h"
#include "fctextexpressiondef.h"
#include "fozzicktexts.h"
#include "hostbinding.h"

namespace {

// The text font of an expression without a category.
constexpr const char* kDefaultFontCommands = "^fontTxt(Times New Roman,4096)^size(12)^nfx(2)";
constexpr uint16_t kCategoryFontFlag = 0x0400;
constexpr int16_t kNoEnd = -1;

// The instrument listing the staff among its staves; null for none.
FCMultiStaffInstrument* InstrumentOfStaff(FCMultiStaffInstruments* instruments, uint16_t staff) {
  // Staff 0 is the empty entry in an instrument's staff list (OuterStaves skips it), so without
  // this test it would match any instrument with a free entry.
  if (staff == 0) return nullptr;
  for (int32_t i = 0; i < instruments->GetCount(); ++i) {
    FCMultiStaffInstrument* instrument = instruments->GetItemAt(i);
    for (int32_t s = 0; s < FCMultiStaffInstrument::kMaxStaves; ++s) {
      // The first instrument that lists the staff wins.
      if (instrument->GetStaff(s) == staff) return instrument;
    }
  }
  return nullptr;
}

// The instrument's staves with the smallest and the largest slot (staves without a slot left
// out); 0 when none has one.
void OuterStaves(const FCMultiStaffInstrument* instrument, int16_t context, uint16_t* top, uint16_t* bottom) {
  int32_t topSlot = 0, bottomSlot = 0;
  *top = *bottom = 0;
  for (int32_t s = 0; s < FCMultiStaffInstrument::kMaxStaves; ++s) {
    const uint16_t staff = instrument->GetStaff(s);
    if (staff == 0) continue;
    // A staff that has no slot in this context gets 0 and is skipped. For example, staves 3 and 4
    // at slots 2 and 3 give top 3 and bottom 4.
    const int32_t slot = FX_InstToSlot(static_cast<int16_t>(staff), context);
    if (slot == 0) continue;
    // A top of 0 means no staff has been taken yet, so the first staff with a slot sets both ends.
    if (*top == 0 || slot < topSlot) {
      topSlot = slot;
      *top = staff;
    }
    if (*bottom == 0 || slot > bottomSlot) {
      bottomSlot = slot;
      *bottom = staff;
    }
  }
}

}  // namespace

bool FCInstrumentChanges::ProcessInstrumentChanges() {
  // Each stale change's definition goes with the block and raw text nothing else names.
  const FCTextUsersHold textUsers;
  mInstruments.LoadAll();
  mGroups.LoadAll();
  bool changed = false;
  const int16_t context = mRegion->GetStartContext();
  for (int32_t slot = mRegion->GetStartSlot(); slot <= mRegion->GetEndSlot() && !mRefused; ++slot) {
    // Slots are turned into staff numbers in the region's start context, the same context
    // OuterStaves uses.
    const auto staff = static_cast<uint16_t>(FX_SlotToInst(static_cast<int16_t>(slot), context));
    FCStaffStyleAssigns assignments;
    assignments.LoadAllForItem(staff);
    // Stale removal runs before the top-staff test, so every staff of the region loses its stale
    // expressions, including the lower staves of a multi-staff instrument.
    if (RemoveStaleInstrumentChanges(&assignments, staff)) changed = true;
    if (mRefused) break;

    // Only the top staff of a multi-staff instrument gets expressions.
    FCMultiStaffInstrument* instrument = InstrumentOfStaff(&mInstruments, staff);
    uint16_t top = 0, bottom = 0;
    if (instrument) {
      OuterStaves(instrument, context, &top, &bottom);
      // A multi-staff instrument whose staves have no slot leaves top at 0, so none of its staves
      // gets expressions.
      if (top != staff) continue;
    }
    for (int32_t i = 0; i < assignments.GetCount() && !mRefused; ++i) {
      FCStaffStyleAssign* assignment = assignments.GetItemAt(i);
      if (!IsInstrumentChangeAssignment(assignment)) continue;
      // A group is only looked for on multi-staff instruments. It must span exactly the
      // instrument's outer staves and start at the style's start measure, and its name then
      // replaces the style's name.
      FCGroup* group = instrument ? FindGroup(top, bottom, assignment->GetStartMeasure()) : nullptr;
      // The start expression is only written when the style starts inside the region.
      if (mRegion->IsMeasurePosInRegion(assignment->GetStartMeasure(), assignment->GetStartMeasurePos())) {
        std::unique_ptr<FCString> name(group ? group->CreateNameString() : CreateStyleNameString(assignment));
        if (CreateInstrumentChangeExpression(assignment->GetStartMeasure(), staff, name.get())) changed = true;
      }
      if (mRefused) break;
      const int16_t end = assignment->GetEndMeasure();
      FCMeasure after;
      // The return expression goes in measure end+1. It needs a style with an end, an end inside
      // the region, and a measure end+1 that loads, so a style ending at the document's last
      // measure gets none. For example, a style over measures 5–8 gets its return at 9.
      if (end == kNoEnd || !mRegion->IsMeasurePosInRegion(end, assignment->GetEndMeasurePos()) ||
          !after.LoadItem(static_cast<uint16_t>(end + 1))) {
        continue;
      }
      std::unique_ptr<FCString> name;
      if (group) {
        // The name to return to is the instrument's own group's name, or an empty text when that
        // group is not found.
        FCGroup* own = FindGroupNumber(instrument->GetGroupID());
        name.reset(own ? own->CreateNameString() : new FCString);
      } else {
        FCStaff own;
        // A single staff returns to the staff's full name, or to an empty text when the staff does
        // not load.
        name.reset(own.LoadItem(staff) ? own.CreateFullNameString() : new FCString);
      }
      if (CreateInstrumentChangeExpression(static_cast<int16_t>(end + 1), staff, name.get())) changed = true;
    }
  }
  for (const uint16_t measure : mFlagsToJudge) {
    if (mRefused) break;
    // Runs once the whole region is done, because a later staff may still place an expression in a
    // measure a stale one left. Failing to clear a flag counts as a refusal.
    if (!FCExpression::UnflagMeasureIfEmpty(measure)) Refused();
  }
  return changed;
}

bool FCInstrumentChanges::RemoveStaleInstrumentChanges(FCStaffStyleAssigns* assignments, uint16_t staff) {
  bool deleted = false;
  for (int32_t measure = mRegion->GetStartMeasure(); measure <= mRegion->GetEndMeasure(); ++measure) {
    FCExpressions* expressions = ExpressionsOf(measure);
    for (int32_t i = 0; i < expressions->GetCount(); ++i) {
      FCExpression* expression = expressions->GetItemAt(i);
      if (expression->GetStaff() != staff) continue;
      FCTextExpressionDef* definition = MarkedDefinitionOf(expression);
      // Kept for the creation pass, which updates this expression in place.
      if (!definition || InstrumentChangeStartsAt(assignments, static_cast<int16_t>(measure))) continue;
      // The creation pass may place this staff's expression here again: the measure's flag is
      // judged at the end of the run.
      const bool gone = expression->DeleteLeavingMeasureFlag();
      // Only a measure whose expression really went is judged at the end.
      if (gone) mFlagsToJudge.insert(static_cast<uint16_t>(measure));
      // The later incidents of the measure may have moved down.
      MarkChanged(measure);
      // MarkChanged ran first, so the whole-document scan reloads this measure without the deleted
      // expression. With the old list the definition would look used and never go. A failed
      // deletion or cleanup stops the run with false.
      if (!gone || !DeleteDefinitionIfUnused(definition)) return Refused();
      deleted = true;
      // MarkChanged has destroyed the list that expressions points at, so the loop must not go on
      // over it. That is also why at most one expression per measure goes.
      break;
    }
  }
  return deleted;
}

bool FCInstrumentChanges::IsInstrumentChangeAssignment(const FCStaffStyleAssign* assignment) {
  const uint16_t number = assignment->GetStyleID();
  auto known = mStyles.find(number);
  if (known != mStyles.end()) return known->second.changing;
  // The entry is made before loading, so a style that fails to load is also remembered as not
  // changing and is not loaded again.
  StyleInfo& info = mStyles[number];
  FCStaffStyleDef style;
  info.changing = style.LoadItemIfDefined(number) && style.IsInstrumentChange();
  // Only changing styles keep a name, and CreateStyleNameString reads only those.
  if (info.changing) info.name.reset(style.CreateFullNameString());
  return info.changing;
}

FCString* FCInstrumentChanges::CreateStyleNameString(const FCStaffStyleAssign* assignment) {
  auto* name = new FCString;
  // The call fills mStyles for this style when needed. A style that does not change the instrument
  // gives an empty text.
  if (IsInstrumentChangeAssignment(assignment)) name->SetString(mStyles[assignment->GetStyleID()].name.get());
  return name;
}

bool FCInstrumentChanges::InstrumentChangeStartsAt(FCStaffStyleAssigns* assignments, int16_t measure) {
  for (int32_t i = 0; i < assignments->GetCount(); ++i) {
    FCStaffStyleAssign* assignment = assignments->GetItemAt(i);
    if (assignment->GetStartMeasure() == measure && IsInstrumentChangeAssignment(assignment)) return true;
  }
  return false;
}

FCExpressions* FCInstrumentChanges::ExpressionsOf(int32_t measure) {
  // operator[] makes an empty slot on first use, which is then loaded. A slot erased by
  // MarkChanged is loaded fresh the same way.
  std::unique_ptr<FCExpressions>& expressions = mExpressions[measure];
  if (!expressions) {
    expressions = std::make_unique<FCExpressions>();
    expressions->LoadAllForItem(static_cast<uint16_t>(measure));
  }
  return expressions.get();
}

FCTextExpressionDef* FCInstrumentChanges::MarkedDefinitionOf(FCExpression* expression) {
  // Shapes are neither cached nor treated as marked.
  if (expression->IsShape()) return nullptr;
  const uint16_t number = expression->GetDefinitionNumber();
  auto known = mMarkedDefinitions.find(number);
  if (known == mMarkedDefinitions.end()) {
    // A null result is cached too, so each unmarked definition number is examined only once per
    // run.
    std::unique_ptr<FCTextExpressionDef> definition(expression->CreateInstrumentChangeDef());
    known = mMarkedDefinitions.emplace(number, std::move(definition)).first;
  }
  return known->second.get();
}

bool FCInstrumentChanges::DeleteDefinitionIfUnused(FCTextExpressionDef* definition) {
  // mDocumentLastMeasure starts at -1, which marks the document's measure range as not yet found.
  // It is then found once for the run.
  if (mDocumentLastMeasure < 0) {
    FCMusicRegion document;
    document.SetFullDocument();
    mDocumentFirstMeasure = document.GetStartMeasure();
    mDocumentLastMeasure = document.GetEndMeasure();
  }
  for (int32_t measure = mDocumentFirstMeasure; measure <= mDocumentLastMeasure; ++measure) {
    FCExpressions* expressions = ExpressionsOf(measure);
    for (int32_t i = 0; i < expressions->GetCount(); ++i) {
      const FCExpression* expression = expressions->GetItemAt(i);
      // Any remaining text expression with this number keeps the definition, and true is returned
      // without deleting.
      if (!expression->IsShape() && expression->GetDefinitionNumber() == definition->GetItemNo()) return true;
    }
  }
  // The enclosure and definition go first, then the text block. A failure in either returns false,
  // which the caller treats as a refusal.
  if (!definition->DeepDelete() || !definition->DeleteTextBlock()) return false;
  // Erasing destroys the cached definition object, so callers must not touch the pointer
  // afterwards.
  mMarkedDefinitions.erase(definition->GetItemNo());
  return true;
}

bool FCInstrumentChanges::CreateInstrumentChangeExpression(int16_t measure, uint16_t staff, FCString* name) {
  FCCell cell(measure, staff);
  FCExpressions* expressions = ExpressionsOf(measure);
  FCExpression* marked = nullptr;
  FCTextExpressionDef* definition = nullptr;
  // Only the cell's first marked expression on this staff is reused. Later ones on the same staff
  // stay as they are.
  for (int32_t i = 0; i < expressions->GetCount() && !marked; ++i) {
    FCExpression* expression = expressions->GetItemAt(i);
    if (expression->GetStaff() != staff) continue;
    definition = MarkedDefinitionOf(expression);
    if (definition) marked = expression;
  }
  // Owned by the measure's expressions once stored.
  std::unique_ptr<FCExpression> added(marked ? nullptr : new FCExpression);
  FCExpression* expression = marked ? marked : added.get();
  const bool reused = marked != nullptr;
  std::unique_ptr<FCTextExpressionDef> created(reused ? nullptr : new FCTextExpressionDef);
  if (!reused) definition = created.get();
  // The reused definition's old text block is noted, so that it can be removed once the new one is
  // saved.
  const uint16_t oldBlock = reused ? definition->GetTextBlockNumber() : 0;

  FCCategoryDef* category = nullptr;
  FCString text;
  // The text is font commands, then prefix, name and suffix. With the default texts and the name
  // "Flute" that is the font commands followed by "To Flute:".
  text.SetString(FontCommands(&category));
  if (category) {
    definition->AssignToCategory(category);
    // The category and this flag bit are only set when the chosen category was found; the other
    // flags are kept.
    definition->SetFlags(definition->GetFlags() | kCategoryFontFlag);
  }
  text.AppendString(&FozzickPrefix());
  text.AppendString(name);
  FCString plainName;
  plainName.SetString(name);
  // The description takes the name without its text commands, e.g. "Change to Flute " followed by
  // the marker. The marker is what MarkedDefinitionOf later recognizes.
  plainName.StripTextCommands();
  FCString description("Change to ");
  description.AppendString(&plainName);
  description.AppendCStr(" ");
  description.AppendCStr(FCString::kInstrumentChangeMarker);
  text.AppendString(&FozzickSuffix());

  // A new block is saved every time, even for a reused definition.
  if (!definition->SaveNewTextBlock(&text)) return Refused();
  definition->SetDescription(&description);
  if (!(reused ? definition->Save() : definition->SaveNew())) return Refused();
  // The block the definition showed before goes, unless another definition shows it too.
  if (reused && oldBlock != definition->GetTextBlockNumber() && !definition->DeleteReplacedTextBlock(oldBlock)) {
    return Refused();
  }
  // A stored definition must have a number of at least 1 for the expression to point at.
  if (definition->GetItemNo() < 1) return Refused();
  // Clearing the shape bit makes the expression refer to a text expression definition.
  const uint16_t flags = static_cast<uint16_t>(expression->GetFlags() & ~FCExpression::kShape);
  // An expression that already shows the definition needs no save.
  if (marked && marked->GetDefinitionNumber() == definition->GetItemNo() && marked->GetFlags() == flags) return true;
  expression->SetDefinitionNumber(definition->GetItemNo());
  expression->SetFlags(flags);
  // Saving an existing expression returns true, or records the refusal and returns false.
  if (marked) return marked->Save() || Refused();
  // A measure that shows expressions already has the host's flag for them.
  if (!(expressions->GetCount() > 0 ? added->SaveNewInMarkedCell(&cell) : added->SaveNewInCell(&cell))) {
    return Refused();
  }
  // The measure shows an expression again, so its flag no longer needs judging.
  mFlagsToJudge.erase(static_cast<uint16_t>(measure));
  // A new incident comes after the measure's others, which stay where they are.
  expressions->Add(added.release());
  return true;
}

const FCString* FCInstrumentChanges::FontCommands(FCCategoryDef** category) {
  if (!mFontCommands) {
    mCategories.LoadAll();
    // The chosen category is looked up by id in the freshly loaded list, and the first match is
    // taken.
    for (int32_t i = 0; i < mCategories.GetCount() && !mCategory; ++i) {
      if (mCategories.GetItemAt(i)->GetID() == mCategoryID) mCategory = mCategories.GetItemAt(i);
    }
    // The default commands stay when the category is not found. Otherwise the category's text
    // font, size and effects are built into the same string.
    mFontCommands = std::make_unique<FCString>(kDefaultFontCommands);
    if (mCategory) {
      FCFontInfo font;
      font.SetNameByFontID(mCategory->GetTextFontID());
      font.SetSize(mCategory->GetTextFontSize());
      font.SetEffects(mCategory->GetTextFontEffects());
      font.BuildFontCommand(mFontCommands.get());
    }
  }
  *category = mCategory;
  return mFontCommands.get();
}

FCGroup* FCInstrumentChanges::FindGroup(uint16_t first, uint16_t last, int16_t startMeasure) const {
  for (int32_t i = 0; i < mGroups.GetCount(); ++i) {
    FCGroup* group = mGroups.GetItemAt(i);
    if (group->GetStartStaff() == first && group->GetEndStaff() == last &&
        group->GetStartMeasure() == static_cast<uint16_t>(startMeasure)) {
      return group;
    }
  }
  return nullptr;
}

FCGroup* FCInstrumentChanges::FindGroupNumber(uint16_t number) const {
  for (int32_t i = 0; i < mGroups.GetCount(); ++i) {
    if (mGroups.GetItemAt(i)->GetGroupNumber() == number) return mGroups.GetItemAt(i);
  }
  return nullptr;
}
