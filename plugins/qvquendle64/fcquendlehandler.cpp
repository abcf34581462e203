/*
 * Carries out one staff-set operation, chosen by mOperation, on set mSet: move up or down, delete
 * or rename, and, given a music region, create a set from it or add or remove its staves. Sets are
 * read through LoadStaffSet and written through WriteStaffSet as FCSystemStaves lists whose
 * vertical positions are relative to the top staff at 0, and the count that LoadStaffSet returned
 * is passed back when writing. A set's name lives in a text expression definition in the plug-in's
 * data category, whose description is the set's marker followed by the name.
 */
#include "fcquendlehandler.h"

#include <memory>
#include <vector>

#include "fcmusicregion.h"
#include "fcstaffsystem.h"
#include "fctextexpressiondef.h"
#include "fcui.h"
#include "hostbinding.h"
#include "staffsetnames.h"
#include "staffsets.h"

namespace quendle {

namespace {

constexpr const char* kMissingCategoryTitle = "Category doesn't exist";
// The category-word bits that WriteStaffSetName replaces with the data category's id; the other
// bits are kept.
constexpr uint16_t kNameCategoryBits = 0x3FFF;

// The index of the staff in the list; -1 when it is not there.
int32_t FindStaffIndex(const FCSystemStaves& staves, uint16_t staffId) {
  // Linear search that answers the first matching index.
  for (int32_t i = 0; i < staves.GetCount(); ++i) {
    if (staves.GetItemAt(i)->GetStaff() == staffId) return i;
  }
  return -1;
}

// Moves every staff from index `from` on by the distance.
void ShiftStavesFrom(FCSystemStaves* staves, int32_t from, int32_t distance) {
  // Each staff from `from` to the end gets the distance added to its vertical position.
  for (int32_t i = from; i < staves->GetCount(); ++i) {
    FCSystemStaff* staff = staves->GetItemAt(i);
    staff->SetVerticalPos(staff->GetVerticalPos() + distance);
  }
}

// The staves of the current selection, in staff-list order.
void LoadSelectedStaves(FCSystemStaves* staves) {
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  staves->LoadInRegion(&selection);
}

// The ids of the selection's staves in staff-list order. With the score in view and the
// selection in its staff list, that list is the score's, which the caller has read already.
std::vector<uint16_t> SelectedStaffIds(const FCSystemStaves& scoreList) {
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  std::vector<uint16_t> ids;
  // Only a selection in the score's own staff list, with the score in view, takes its order from
  // scoreList. Otherwise the selection's staves are loaded.
  if (selection.GetStartContext() == 0 && FX_GetCurrentPartID() == 0) {
    for (int32_t i = 0; i < scoreList.GetCount(); ++i) {
      const uint16_t staff = scoreList.GetItemAt(i)->GetStaff();
      if (selection.IsStaffInRegion(staff)) ids.push_back(staff);
    }
    return ids;
  }
  FCSystemStaves selected;
  selected.LoadInRegion(&selection);
  for (int32_t i = 0; i < selected.GetCount(); ++i) ids.push_back(selected.GetItemAt(i)->GetStaff());
  return ids;
}

}  // namespace

FCQuendleHandler::FCQuendleHandler(const FCString* name, uint32_t set, FCUI* ui, FCMusicRegion* region)
    : mUI(ui), mSet(set), mRegion(region) {
  // A null name leaves mName empty, so StoreName clears the set's name.
  if (name) mName.SetString(name);
}

bool FCQuendleHandler::Execute() {
  // Set 0 is the score's own staff list, which no operation may touch.
  const auto isSet = [](uint32_t set) { return set >= 1 && set <= static_cast<uint32_t>(kStaffSetCount); };
  // Operations are refused for set 0 and for any set past kStaffSetCount.
  if (!isSet(mSet)) return false;
  switch (mOperation) {
    case kMoveSetUpOperation:
      // The unsigned arithmetic makes moving set 1 up give 0, and moving the last set down give
      // kStaffSetCount + 1; isSet refuses both.
      return isSet(mSet - 1) && MoveStaffSet(mSet, mSet - 1);
    case kMoveSetDownOperation:
      return isSet(mSet + 1) && MoveStaffSet(mSet, mSet + 1);
    case kDeleteSetOperation:
      return DeleteStaffSet(mSet);
    case kRenameSetOperation:
      return StoreName();
    default:
      break;
  }
  // The moves, delete and rename run without a region; only the remaining operations need one.
  if (!mRegion) return false;
  switch (mOperation) {
    case kCreateSetOperation:
      // The name is stored only after the staves were written.
      return CreateSetFromRegion(mSet) && StoreName();
    case kAddStavesOperation:
      return AddRegionStavesToSet(mSet);
    case kRemoveStavesOperation:
      return RemoveRegionStavesFromSet(mSet);
    default:
      return false;
  }
}

bool FCQuendleHandler::StoreName() {
  // An empty name clears the stored name rather than writing an empty one.
  return mName.IsEmpty() ? ClearStaffSetName(static_cast<int32_t>(mSet)) : WriteStaffSetName(&mName, mSet);
}

bool FCQuendleHandler::CreateSetFromRegion(uint32_t set) {
  const int16_t context = mRegion->GetStartContext();
  FCSystemStaves list;
  list.LoadAllForItem(static_cast<uint16_t>(context));
  // The top staff is the one at the region's start slot, found in the context's staff list; when
  // it is missing, nothing is written.
  const int32_t top = FindStaffIndex(list, static_cast<uint16_t>(FX_SlotToInst(mRegion->GetStartSlot(), context)));
  if (top < 0) return false;
  // The offset moves the top staff to 0 and keeps the others' spacing, so positions -300 and -600
  // become 0 and -300.
  const int32_t offset = -list.GetItemAt(top)->GetVerticalPos();
  FCSystemStaves staves;
  int32_t k = 0;
  for (int32_t slot = mRegion->GetStartSlot(); slot <= mRegion->GetEndSlot(); ++slot, ++k) {
    const auto staffId = static_cast<uint16_t>(FX_SlotToInst(static_cast<int16_t>(slot), context));
    auto* staff = new FCSystemStaff(staffId);
    const int32_t inList = FindStaffIndex(list, staffId);
    // A staff missing from the list gets a position from its index k instead.
    staff->SetVerticalPos(inList >= 0 ? list.GetItemAt(inList)->GetVerticalPos() + offset : -kStaffStep * (k + 1));
    staves.Add(staff);
  }
  return WriteStaffSet(static_cast<int32_t>(set), &staves);
}

bool FCQuendleHandler::AddRegionStavesToSet(uint32_t set) {
  FCSystemStaves scoreList, staves;
  // The score's list, set 0, gives both the selection order and each staff's place in the score.
  LoadStaffSet(0, &scoreList);
  const std::vector<uint16_t> selected = SelectedStaffIds(scoreList);
  const int32_t oldCount = LoadStaffSet(static_cast<int32_t>(set), &staves);
  // A set with no staves cannot be added to.
  if (oldCount == 0) return false;
  bool added = false;
  for (const uint16_t staffId : selected) {
    if (FindStaffIndex(staves, staffId) >= 0) continue;
    const int32_t inScore = FindStaffIndex(scoreList, staffId);
    // A selected staff missing from the score's list stops the call before anything is written.
    if (inScore < 0) return false;
    // The first staff of the set at or below this one in score order.
    int32_t anchor = -1;
    for (int32_t s = inScore; s < scoreList.GetCount() && anchor < 0; ++s) {
      anchor = FindStaffIndex(staves, scoreList.GetItemAt(s)->GetStaff());
    }
    auto* staff = new FCSystemStaff(staffId);
    if (anchor >= 0) {
      // The new staff goes one step below the staff above the anchor, or to 0 when the anchor is
      // the top, and the anchor and every staff after it move down one step. For example,
      // positions 0 and -S with anchor 1 become 0, -S (new) and -2S.
      staff->SetVerticalPos(anchor >= 1 ? staves.GetItemAt(anchor - 1)->GetVerticalPos() - kStaffStep : 0);
      staves.InsertItemAt(staff, anchor);
      ShiftStavesFrom(&staves, anchor + 1, -kStaffStep);
    } else {
      // With no set staff below it in score order, the new staff is appended one step below the
      // last one, which exists because the count was not 0.
      staff->SetVerticalPos(staves.GetItemAt(staves.GetCount() - 1)->GetVerticalPos() - kStaffStep);
      staves.Add(staff);
    }
    added = true;
  }
  // The set is written only when at least one staff was added.
  return added && WriteStaffSet(static_cast<int32_t>(set), &staves, oldCount);
}

bool FCQuendleHandler::RemoveRegionStavesFromSet(uint32_t set) {
  FCSystemStaves selected;
  LoadSelectedStaves(&selected);
  FCSystemStaves staves;
  const int32_t oldCount = LoadStaffSet(static_cast<int32_t>(set), &staves);
  bool removed = false;
  for (int32_t r = 0; r < selected.GetCount(); ++r) {
    const int32_t k = FindStaffIndex(staves, selected.GetItemAt(r)->GetStaff());
    // Selected staves that are not in the set are skipped.
    if (k < 0) continue;
    // The staves below close the space above the removed one; a new top staff goes to 0.
    int32_t shift = 0;
    if (k >= 1) {
      // Removing index 1 from 0, -S, -2S gives shift 0 - (-S) = S, so the staff at -2S moves to
      // -S.
      shift = staves.GetItemAt(k - 1)->GetVerticalPos() - staves.GetItemAt(k)->GetVerticalPos();
    } else if (staves.GetCount() > 1) {
      // When the top staff is removed, the new top moves to 0.
      shift = -staves.GetItemAt(1)->GetVerticalPos();
    }
    staves.DeleteItemAt(k);
    ShiftStavesFrom(&staves, k, shift);
    removed = true;
  }
  if (!removed) return false;
  if (!WriteStaffSet(static_cast<int32_t>(set), &staves, oldCount)) return false;
  // A set left with no staves also has its name cleared.
  return staves.GetCount() > 0 || ClearStaffSetName(static_cast<int32_t>(set));
}

bool FCQuendleHandler::MoveStaffSet(uint32_t set, uint32_t other) {
  const auto first = static_cast<int32_t>(set);
  const auto second = static_cast<int32_t>(other);
  FCTextExpressionDefs definitions;
  definitions.LoadAll();
  FCTextExpressionDef* firstName = FindStaffSetDefinition(&definitions, first);
  FCTextExpressionDef* secondName = FindStaffSetDefinition(&definitions, second);
  // Both names are read before either definition changes.
  FCString firstText, secondText;
  if (firstName) GetStaffSetNameOf(firstName, first, &firstText);
  if (secondName) GetStaffSetNameOf(secondName, second, &secondText);
  // Each definition keeps its record and takes the other set's marker.
  const auto rename = [](FCTextExpressionDef* definition, const FCString& name, int32_t to) {
    if (!definition) return true;
    FCString description;
    // The description is rebuilt as the other set's marker followed by the name read before.
    MakeStaffSetMarker(&description, to);
    description.AppendString(&name);
    definition->SetDescription(&description);
    return definition->Save();
  };
  if (!rename(firstName, firstText, second) || !rename(secondName, secondText, first)) return false;
  FCSystemStaves firstStaves, secondStaves;
  // Both sets are loaded before either is written, and each is written with the count the set it
  // replaces had.
  const int32_t firstCount = LoadStaffSet(first, &firstStaves);
  const int32_t secondCount = LoadStaffSet(second, &secondStaves);
  return WriteStaffSet(second, &firstStaves, secondCount) && WriteStaffSet(first, &secondStaves, firstCount);
}

bool FCQuendleHandler::DeleteStaffSet(uint32_t set) {
  // When clearing the name fails, the staves are left as they were.
  if (!ClearStaffSetName(static_cast<int32_t>(set))) return false;
  FCSystemStaves staves, none;
  const int32_t count = LoadStaffSet(static_cast<int32_t>(set), &staves);
  // The set is written as an empty list, with its old count.
  return WriteStaffSet(static_cast<int32_t>(set), &none, count);
}

bool FCQuendleHandler::CheckDataCategory() {
  if (FindPluginDataCategory() != kNoDataCategory) return true;
  FCString text("To be able to save the staff set name to the document, an expression category named '");
  text.AppendCStr(kDataCategoryName);
  text.AppendCStr("' (exact name, without the quotes) needs to be created MANUALLY first, such as:\n\n");
  text.AppendCStr("1. Select 'Document/Category Designer...' in Finale\n");
  text.AppendCStr("2. Create a duplicate of any category and name the duplicate '");
  text.AppendCStr(kDataCategoryName);
  text.AppendCStr("'.");
  FCString title(kMissingCategoryTitle);
  // Without a user-interface object, the call fails with no message.
  if (mUI) mUI->ShowInfo(&text, &title);
  return false;
}

bool FCQuendleHandler::WriteStaffSetName(const FCString* name, uint32_t set) {
  if (!CheckDataCategory()) return false;
  FCTextExpressionDefs definitions;
  definitions.LoadAll();
  FCTextExpressionDef* definition = FindStaffSetDefinition(&definitions, static_cast<int32_t>(set));
  std::unique_ptr<FCTextExpressionDef> created;
  // When the set has no name definition yet, a new text block and definition are saved, owned by
  // created until the function returns.
  if (!definition) {
    created = std::make_unique<FCTextExpressionDef>();
    const FCString text(kNameDefinitionText);
    if (!created->SaveNewTextBlock(&text)) return false;
    // Only the low bits of the category word are replaced, with the data category's id, and the
    // other bits stay as they were.
    created->SetCategoryWord(static_cast<uint16_t>((created->GetCategoryWord() & ~kNameCategoryBits) |
                                                   (FindPluginDataCategory() & kNameCategoryBits)));
    if (!created->SaveNew()) return false;
    definition = created.get();
  }
  FCString description;
  // The description takes the same marker-plus-name form that MoveStaffSet writes.
  MakeStaffSetMarker(&description, static_cast<int32_t>(set));
  description.AppendString(name);
  definition->SetDescription(&description);
  return definition->Save();
}

}  // namespace quendle
