/*
 * Runs four sequence tasks on the current selection: a two-state note-count pattern, numbering by
 * measures, numbering by steps, and deleting number expressions. Each task places window controls
 * found by id, and its choices live in settings. The numbering tasks keep both a category index
 * and the category's name, so CategoriesChanged can find the chosen category again after the list
 * changes. For the numbering and delete tasks, Execute may delete existing number expressions
 * before creating new ones, and it reports false whenever a store was refused. The numbering runs
 * work out their measure runs or steps once, then create expressions staff by staff.
 */
#include "fcsequencesblockhandler.h"

#include <map>
#include <utility>
#include <vector>

#include "fccategorydef.h"
#include "fcctrlcheckbox.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcexpression.h"
#include "fcmorvanewindow.h"
#include "fcmusicregion.h"
#include "fcnumbercollection.h"
#include "fcnumbercreator.h"
#include "fcstring.h"
#include "fctaskcontrolinfo.h"
#include "fctextexpressiondef.h"
#include "fcui.h"
#include "hostbinding.h"
#include "morvanesettings.h"
#include "numberingruns.h"
#include "numbersettingsprofiles.h"
#include "twostatesequencehandler.h"

namespace {

// Popup rows for the two-state task; their values are the choices stored in the settings.
constexpr FCPopupTableRow kSequenceTypes[] = {{0, "ABBBBBB"}, {1, "AAAAAAB"}, {2, "ABBBBBA"}};
constexpr FCPopupTableRow kGroupings[] = {
    {0, "Beam to Time Signature"}, {1, "Beam to Sequence Groups"}, {2, "Rebar to Sequence Groups"}};
constexpr FCPopupTableRow kRestHandlings[] = {
    {0, "Don't Affect Rest Durations"}, {1, "Group to Time Signature"}, {2, "Group to Sequence Groups"}};
// The values are the step-method constants that RunNumberedSteps, UpdateControlStates and Validate
// compare against.
constexpr FCPopupTableRow kStepMethods[] = {{kStepBeats, "Beat in measure"},
                                            {kStepAfterDoubleBarlines, "After Double Barlines"},
                                            {kStepAfterFinalBarlines, "After Final Barlines"},
                                            {kStepMeasureGroups, "Measures in Groups of:"}};

// The row count comes from the array's own length, so it always matches the table.
template <int32_t N>
void FillPopup(FCCtrlPopup* popup, const FCPopupTableRow (&rows)[N], int32_t current) {
  FillPopupFromTable(popup, N, rows, current);
}

// One control placement: the control is picked from the handler's controls by id.
struct ControlPlacement {
  // Control id looked up through the window when registering; an id the window cannot find is
  // skipped.
  int16_t id;
  int32_t x;
  int32_t width;
  int32_t y;
};

// Markers passed to AddInfo in place of a y offset.
constexpr int32_t kBelow = -1;
constexpr int32_t kSameRow = -2;

// Placements per task, added in table order. Id 118 is the control that HandleButton answers by
// opening the profile editor.
constexpr ControlPlacement kTwoStatePlacements[] = {{103, 0, 60, 5},   {106, 0, 60, kBelow}, {105, 65, 35, 5},
                                             {104, 65, 35, kBelow}, {112, 0, 60, 25},  {110, 0, 60, kBelow},
                                             {114, 0, 60, 45},  {113, 0, 60, kBelow}};
constexpr ControlPlacement kMeasuresPlacements[] = {{103, 0, 70, 0},      {104, 0, 70, kBelow},   {105, 0, 70, 20},
                                             {110, 0, 70, kBelow}, {118, 75, 25, kSameRow}, {107, 0, 80, 40}};
constexpr ControlPlacement kStepsPlacements[] = {{103, 0, 50, 0},        {104, 0, 50, kBelow},  {106, 55, 15, kSameRow},
                                          {105, 0, 70, 20},       {110, 0, 70, kBelow},  {112, 0, 70, 40},
                                          {113, 0, 70, kBelow},   {118, 75, 25, kSameRow}, {107, 0, 80, 60}};

// Shown by Validate when the step method is by beat and the category's alignment value is refused.
constexpr const char* kAlignmentMessage =
    "The Horizontal Alignment setting for the chosen category can't be used to placed expression on different "
    "positions in a measure.\nPlease select another category.";
constexpr const char* kRebarRegionMessage =
    "When the 'Rebar to Sequence Groups' option is used, the region must start at the beginning of a measure.";
// Index of the category value that Validate reads as the horizontal alignment.
constexpr int32_t kHorizontalAlignmentValue = 1;

// Index clamped to the popup's items: -1 for an empty popup.
void ClampIndex(int32_t* index, int32_t count) {
  if (*index >= count) *index = count - 1;
  if (*index < 0) *index = count > 0 ? 0 : -1;
}

// The settings a numbering task keeps its choices in.
struct NumberingSettings {
  MorvaneSetting categoryIndex;
  MorvaneSetting categoryName;
  MorvaneSetting profile;
  MorvaneSetting replace;
};

constexpr NumberingSettings kMeasuresSettings = {
    MorvaneSetting::SequencesNumMeasuresCategoryIdx, MorvaneSetting::SequencesNumMeasuresCategoryName,
    MorvaneSetting::SequencesNumMeasuresProfile, MorvaneSetting::SequencesNumMeasuresReplace};
constexpr NumberingSettings kStepsSettings = {
    MorvaneSetting::SequencesNumStepsCategoryIdx, MorvaneSetting::SequencesNumStepsCategoryName,
    MorvaneSetting::SequencesNumStepsProfile, MorvaneSetting::SequencesNumStepsReplace};

// Null for the two-state and delete tasks, which store no category or profile.
const NumberingSettings* SettingsOf(int32_t taskId) {
  if (taskId == FCSequencesBlockHandler::kNumberedMeasures) return &kMeasuresSettings;
  if (taskId == FCSequencesBlockHandler::kNumberedSteps) return &kStepsSettings;
  return nullptr;
}

// The profile, the freshly loaded category and the document's definitions a numbering run
// uses; false when the profile or category is missing or the category does not load.
bool LoadRunChoices(FCMorvaneWindow* window, const NumberingSettings& settings, FCNumberSettingsProfile** profile,
                    FCCategoryDef* category, FCTextExpressionDefs* definitions) {
  FCNumberSettingsProfiles* profiles = window->GetProfiles();
  const int32_t profileIndex = GetSettingInt(settings.profile);
  const int32_t categoryIndex = GetSettingInt(settings.categoryIndex);
  FCCategoryDefs* categories = window->GetCategories();
  // Stored indices out of range end the run before any category is loaded.
  if (profileIndex < 0 || profileIndex >= profiles->GetCount()) return false;
  if (categoryIndex < 0 || categoryIndex >= categories->GetCount()) return false;
  *profile = profiles->GetItemAt(profileIndex);
  // The category is loaded fresh by its item number rather than taken from the window's list
  // object.
  if (!category->LoadItem(static_cast<uint16_t>(categories->GetItemAt(categoryIndex)->GetItemNo()))) return false;
  definitions->LoadAll();
  return true;
}

}  // namespace

// Measures keep the category in popup 1 and the profile in popup 2. Steps shift both down by one
// because popup 1 holds the step method. Other tasks get null.
FCCtrlPopup* FCSequencesBlockHandler::ProfilePopup() const {
  if (mTaskID == kNumberedMeasures) return mPopup2;
  if (mTaskID == kNumberedSteps) return mPopup3;
  return nullptr;
}

FCCtrlPopup* FCSequencesBlockHandler::CategoryPopup() const {
  if (mTaskID == kNumberedMeasures) return mPopup1;
  if (mTaskID == kNumberedSteps) return mPopup2;
  return nullptr;
}

void FCSequencesBlockHandler::RegisterControls(FCTaskControlInfos* infos) {
  const ControlPlacement* placements = nullptr;
  int32_t count = 0;
  // Unknown task ids register nothing.
  switch (mTaskID) {
    case kTwoStatePattern:
      placements = kTwoStatePlacements;
      count = static_cast<int32_t>(std::size(kTwoStatePlacements));
      break;
    case kNumberedMeasures:
      placements = kMeasuresPlacements;
      count = static_cast<int32_t>(std::size(kMeasuresPlacements));
      break;
    case kNumberedSteps:
      placements = kStepsPlacements;
      count = static_cast<int32_t>(std::size(kStepsPlacements));
      break;
    default:
      return;
  }
  for (int32_t i = 0; i < count; ++i) {
    if (FCControl* control = mWindow->FindControl(placements[i].id)) {
      infos->AddInfo(control, placements[i].x, placements[i].width, placements[i].y);
    }
  }
}

void FCSequencesBlockHandler::SetupControls() {
  switch (mTaskID) {
    case kTwoStatePattern: {
      SetCaption(mLabel1, "Note counts in groups:");
      // The edit holds the raw note-count text, which Validate parses before any run.
      mEdit1->SetText(&GetSettingText(MorvaneSetting::SequencesTwoStatesNumberString));
      SetCaption(mLabel2, "Sequence type:");
      FillPopup(mPopup1, kSequenceTypes, GetSettingInt(MorvaneSetting::SequencesTwoStatesType));
      SetCaption(mLabel3, "Groups:");
      FillPopup(mPopup2, kGroupings, GetSettingInt(MorvaneSetting::SequencesTwoStatesGrouping));
      SetCaption(mLabel4, "Rests:");
      FillPopup(mPopup3, kRestHandlings, GetSettingInt(MorvaneSetting::SequencesTwoStatesRest));
      return;
    }
    case kNumberedMeasures:
    case kNumberedSteps: {
      // Not null here, since both numbering tasks have settings.
      const NumberingSettings& settings = *SettingsOf(mTaskID);
      const bool steps = mTaskID == kNumberedSteps;
      if (steps) {
        SetCaption(mLabel1, "Step Method:");
        FillPopup(mPopup1, kStepMethods, GetSettingInt(MorvaneSetting::SequencesNumStepsMethod));
        mEdit1->SetInteger(GetSettingInt(MorvaneSetting::SequencesNumStepsMethodNumber));
      }
      SetCaption(steps ? mLabel2 : mLabel1, "Category:");
      // Fills the category popup and reselects the stored category, by name when the index no
      // longer matches.
      CategoriesChanged(mWindow->GetCategories());
      SetCaption(steps ? mLabel3 : mLabel2, "Profile:");
      // The stored profile index is clamped to the popup's items and written back, so an
      // out-of-range stored value is corrected at setup.
      int32_t profile = GetSettingInt(settings.profile);
      ProfilesEdited(mWindow->GetProfiles(), &profile);
      SetSettingInt(settings.profile, profile);
      SetCaption(mTaskButton, "Profiles...");
      SetCaption(mCheck1, "Replace Existing Numbers");
      mCheck1->SetCheck(GetSettingBool(settings.replace) ? 1 : 0);
      return;
    }
    default:
      return;
  }
}

void FCSequencesBlockHandler::UpdateControlStates() {
  if (mTaskID != kNumberedSteps) return;
  // The number edit is enabled only for measure groups.
  mEdit1->SetEnabled(GetPopupTableValue(mPopup1, kStepMethods) == kStepMeasureGroups);
}

void FCSequencesBlockHandler::StoreControls() {
  if (mTaskID == kTwoStatePattern) {
    FCString text;
    mEdit1->GetText(&text);
    SetSettingText(MorvaneSetting::SequencesTwoStatesNumberString, text);
    SetSettingInt(MorvaneSetting::SequencesTwoStatesType, GetPopupTableValue(mPopup1, kSequenceTypes));
    SetSettingInt(MorvaneSetting::SequencesTwoStatesGrouping, GetPopupTableValue(mPopup2, kGroupings));
    SetSettingInt(MorvaneSetting::SequencesTwoStatesRest, GetPopupTableValue(mPopup3, kRestHandlings));
    return;
  }
  const NumberingSettings* settings = SettingsOf(mTaskID);
  if (!settings) return;
  if (mTaskID == kNumberedSteps) {
    SetSettingInt(MorvaneSetting::SequencesNumStepsMethod, GetPopupTableValue(mPopup1, kStepMethods));
    SetSettingInt(MorvaneSetting::SequencesNumStepsMethodNumber, mEdit1->GetInteger());
  }
  // Both the index and the name are stored so that CategoriesChanged can find the category again
  // after the list changes. The name stays empty when nothing is selected.
  const int32_t categoryIndex = CategoryPopup()->GetSelectedItem();
  SetSettingInt(settings->categoryIndex, categoryIndex);
  FCString name;
  FCCategoryDefs* categories = mWindow->GetCategories();
  if (categoryIndex >= 0 && categoryIndex < categories->GetCount()) categories->GetItemAt(categoryIndex)->GetName(&name);
  SetSettingText(settings->categoryName, name);
  SetSettingInt(settings->profile, ProfilePopup()->GetSelectedItem());
  SetSettingBool(settings->replace, mCheck1->GetCheck() != 0);
}

bool FCSequencesBlockHandler::Validate() {
  if (mTaskID == kTwoStatePattern) {
    // For the two-state task only the text parse is checked, and the parser's message is shown on
    // failure.
    FCTwoStateSequenceHandler parser(mUI);
    FCString text;
    mEdit1->GetText(&text);
    FCString message;
    if (parser.ParseGroupCounts(&text, &message)) return true;
    FCString caption("Input Error");
    if (mUI) mUI->ShowError(&message, &caption);
    return false;
  }
  // Only the by-beat step method needs the category check.
  if (mTaskID != kNumberedSteps || GetPopupTableValue(mPopup1, kStepMethods) != kStepBeats) return true;
  const int32_t index = mPopup2->GetSelectedItem();
  FCCategoryDefs* categories = mWindow->GetCategories();
  if (index < 0 || index >= categories->GetCount()) return false;
  FCCategoryDef category;
  if (!category.LoadItem(static_cast<uint16_t>(categories->GetItemAt(index)->GetItemNo()))) return false;
  // Negative values, 3 and values above 6 pass; 0 to 2 and 4 to 6 are refused with a message.
  const int16_t alignment = category.GetCategoryValue(kHorizontalAlignmentValue);
  if (alignment < 0 || alignment == 3 || alignment > 6) return true;
  if (mUI) mUI->ShowInfoC(kAlignmentMessage, "Incompatible Category Setting");
  return false;
}

void FCSequencesBlockHandler::HandleButton(FCControl* control) {
  FCCtrlPopup* popup = ProfilePopup();
  // Only control 118 reacts, and only for the two numbering tasks.
  if (!popup || !control || control->GetControlID() != 118) return;
  mWindow->OpenNumberProfileEditor(popup->GetSelectedItem());
}

int32_t FCSequencesBlockHandler::GetProfileIndex() {
  FCCtrlPopup* popup = ProfilePopup();
  return popup ? popup->GetSelectedItem() : -1;
}

// Rebuilds the profile names, then clamps and selects the given index, which is updated in place
// for the caller.
void FCSequencesBlockHandler::ProfilesEdited(FCNumberSettingsProfiles* profiles, int32_t* profileIndex) {
  FCCtrlPopup* popup = ProfilePopup();
  if (!popup || !profiles || !profileIndex) return;
  popup->Clear();
  for (int32_t i = 0; i < profiles->GetCount(); ++i) {
    FCString name;
    name.SetString(profiles->GetItemAt(i)->GetName());
    popup->AddItem(&name);
  }
  UseProfile(profileIndex);
}

void FCSequencesBlockHandler::UseProfile(int32_t* profileIndex) {
  FCCtrlPopup* popup = ProfilePopup();
  if (!popup || !profileIndex) return;
  ClampIndex(profileIndex, popup->GetItemCount());
  popup->SetSelectedItem(*profileIndex);
}

void FCSequencesBlockHandler::CategoriesChanged(FCCategoryDefs* categories) {
  FCCtrlPopup* popup = CategoryPopup();
  const NumberingSettings* settings = SettingsOf(mTaskID);
  if (!popup || !settings || !categories) return;
  popup->Clear();
  for (int32_t i = 0; i < categories->GetCount(); ++i) {
    FCString name;
    categories->GetItemAt(i)->GetName(&name);
    popup->AddItem(&name);
  }
  // Starts from the stored index clamped to the new list. If the name there differs from the
  // stored name, a category with the stored name wins when one exists, so a category stored at
  // index 2 that now sits at index 4 is selected at 4.
  int32_t index = GetSettingInt(settings->categoryIndex);
  ClampIndex(&index, popup->GetItemCount());
  const FCString& stored = GetSettingText(settings->categoryName);
  FCString name;
  if (index >= 0) categories->GetItemAt(index)->GetName(&name);
  if (!name.IsEqual(&stored)) {
    if (FCCategoryDef* found = categories->FindByName(&stored)) {
      for (int32_t i = 0; i < categories->GetCount(); ++i) {
        if (categories->GetItemAt(i) == found) index = i;
      }
    }
  }
  // The name is reset and read again for the final index. With no categories, the stored index
  // becomes -1 and the stored name empty.
  name.SetCStr("");
  if (index >= 0) categories->GetItemAt(index)->GetName(&name);
  SetSettingInt(settings->categoryIndex, index);
  SetSettingText(settings->categoryName, name);
  popup->SetSelectedItem(index);
}

bool FCSequencesBlockHandler::IsNumberExpression(FCExpression* expression) {
  // Shape expressions are never numbers.
  if (!expression || expression->IsShape()) return false;
  // The definition is created only for this check and deleted right after it.
  FCTextExpressionDef* definition = expression->CreateTextExpressionDef();
  if (!definition) return false;
  const bool number = FCNumberCreator::IsNumberDefinition(definition);
  delete definition;
  return number;
}

bool FCSequencesBlockHandler::DeleteNumberExpressions(FCMusicRegion* region, bool* deleteFailed) {
  bool deleted = false;
  // Many expressions name one definition, which deleting expressions leaves as it is: each
  // definition is judged once per run.
  std::map<uint16_t, bool> numberDefinitions;
  // The staves of a measure's expressions alternate: each staff's place is asked once.
  std::map<uint16_t, bool> stavesInRegion;
  for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
    FCExpressions expressions;
    expressions.LoadAllForItem(static_cast<uint16_t>(m));
    for (int32_t i = expressions.GetCount() - 1; i >= 0; --i) {
      FCExpression* expression = expressions.GetItemAt(i);
      const uint16_t staff = expression->GetStaff();
      const auto place = stavesInRegion.find(staff);
      const bool inRegion =
          place != stavesInRegion.end() ? place->second : (stavesInRegion[staff] = region->IsStaffInRegion(staff));
      if (!inRegion) continue;
      if (expression->IsShape()) continue;
      const auto known = numberDefinitions.find(expression->GetDefinitionNumber());
      const bool number = known != numberDefinitions.end()
                              ? known->second
                              : (numberDefinitions[expression->GetDefinitionNumber()] = IsNumberExpression(expression));
      if (!number) continue;
      // A refused delete is recorded only when deleteFailed is given; deleted reports actual
      // deletions only.
      if (expression->DeleteData()) {
        deleted = true;
      } else if (deleteFailed) {
        *deleteFailed = true;
      }
    }
  }
  return deleted;
}

bool FCSequencesBlockHandler::Execute() {
  FCMusicRegion region;
  region.SetCurrentSelection();
  // An empty selection changes nothing for any task.
  if (region.IsEmpty()) return false;
  switch (mTaskID) {
    case kTwoStatePattern:
      return RunTwoStatePattern(&region);
    case kNumberedMeasures: {
      // Deletion runs before creation, so only numbers that existed before the run are removed.
      // Any refused store turns the result false, even when something changed.
      const bool deleted =
          GetSettingBool(MorvaneSetting::SequencesNumMeasuresReplace) && DeleteNumberExpressions(&region, &mSaveFailed);
      const bool created = RunNumberedMeasures(&region);
      return !mSaveFailed && (deleted || created);
    }
    case kNumberedSteps: {
      const bool deleted =
          GetSettingBool(MorvaneSetting::SequencesNumStepsReplace) && DeleteNumberExpressions(&region, &mSaveFailed);
      const bool created = RunNumberedSteps(&region);
      return !mSaveFailed && (deleted || created);
    }
    case kDeleteNumbers:
      return DeleteNumberExpressions(&region, &mSaveFailed) && !mSaveFailed;
    default:
      return false;
  }
}

bool FCSequencesBlockHandler::RunTwoStatePattern(FCMusicRegion* region) {
  // Rebarring to sequence groups needs a region that starts at a measure's beginning.
  if (GetSettingInt(MorvaneSetting::SequencesTwoStatesGrouping) == kGroupingRebar && region->GetStartMeasurePos() != 0) {
    if (mUI) mUI->ShowErrorC(kRebarRegionMessage, "Region Selection Error");
    return false;
  }
  FCTwoStateSequenceHandler engine(mUI);
  FCString message;
  // The first Run, given true, must succeed before the second, given false, runs. Only a failure
  // of the first shows its message; a failing second run just returns false.
  if (engine.Run(region, true, &message)) return engine.Run(region, false, &message);
  FCString caption("Region Error");
  if (mUI) mUI->ShowError(&message, &caption);
  return false;
}

bool FCSequencesBlockHandler::RunNumberedMeasures(FCMusicRegion* region) {
  FCNumberSettingsProfile* profile = nullptr;
  FCCategoryDef category;
  FCTextExpressionDefs definitions;
  if (!LoadRunChoices(mWindow, kMeasuresSettings, &profile, &category, &definitions)) return false;
  // When the profile has either of these option bits, the parts and their systems are loaded so
  // that measures IsSystemMeasure accepts can also get numbers.
  const uint32_t systemOptions = 0x02 | 0x04;
  const bool systemNumbers = (profile->GetOptions() & systemOptions) != 0;
  FCPartSystemLists parts;
  if (systemNumbers) {
    parts.parts.LoadAll();
    LoadPartSystemsForRegion(&parts, region);
  }
  // The runs lie in the measures' barlines and rehearsal marks alone, which numbering leaves as
  // they are: found once, then numbered on every staff.
  std::vector<std::pair<int32_t, int32_t>> runs;
  for (int32_t c = region->GetStartMeasure(); c <= region->GetEndMeasure();) {
    // Each run spans from c to the measure FindRunEnd returns, so a run from 1 to 4 moves c to 5.
    const int32_t e = FindRunEnd(region, profile, c);
    runs.emplace_back(c, e);
    // A run always moves on: FindRunEnd never answers a measure before its start.
    c = e < c ? c + 1 : e + 1;
  }
  bool created = false;
  FCNumberCreator creator(&category, &definitions, profile);
  const int16_t context = region->GetStartContext();
  // Every selected staff is numbered with the same runs.
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const int32_t staff = FX_SlotToInst(static_cast<int16_t>(slot), context);
    for (const auto& [c, e] : runs) {
      // The creator is told each run's length before that run is numbered.
      creator.SetMaxValue(e - c + 1);
      for (int32_t i = c; i <= e; ++i) {
        const int32_t k = i - c;
        bool systemNumber = false;
        // k counts from 0 within the run and the number written is k + 1. A place that
        // IsNumberedPlace rejects is still numbered when any part's systems mark the measure, and
        // part visibility is then applied to it.
        if (!IsNumberedPlace(profile, k, e - c + 1)) {
          for (int32_t p = 0; p < parts.systems.GetCount() && !systemNumber; ++p) {
            systemNumber = IsSystemMeasure(parts.SystemsAt(p), i, profile);
          }
          if (!systemNumber) continue;
        }
        FCExpression* expression = creator.CreateNumberExpression(i, staff, k + 1);
        if (systemNumber && !ApplyPartVisibility(expression, &parts, i, profile)) mSaveFailed = true;
        // The created expression is deleted here once it has been used.
        delete expression;
        created = true;
      }
    }
  }
  // Store failures inside the creator also turn the task's result false.
  if (creator.HasSaveFailed()) mSaveFailed = true;
  return created;
}

bool FCSequencesBlockHandler::RunNumberedSteps(FCMusicRegion* region) {
  FCNumberSettingsProfile* profile = nullptr;
  FCCategoryDef category;
  FCTextExpressionDefs definitions;
  if (!LoadRunChoices(mWindow, kStepsSettings, &profile, &category, &definitions)) return false;
  const int32_t method = GetSettingInt(MorvaneSetting::SequencesNumStepsMethod);
  // The steps lie in the measures alone: collected once for every staff.
  FCNumberCollection steps;
  // Measure groups and barline methods collect their steps once; the by-beat method numbers each
  // staff on its own instead.
  if (method == kStepMeasureGroups) {
    CollectGroupSteps(region, GetSettingInt(MorvaneSetting::SequencesNumStepsMethodNumber), &steps);
  } else if (method != kStepBeats) {
    CollectBarlineSteps(region, method, profile, &steps);
  }
  bool result = false;
  FCNumberCreator creator(&category, &definitions, profile);
  const int16_t context = region->GetStartContext();
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const int32_t staff = FX_SlotToInst(static_cast<int16_t>(slot), context);
    if (method == kStepBeats) {
      if (NumberBeats(region, staff, profile, &category, &definitions, &mSaveFailed)) result = true;
      continue;
    }
    NumberSteps(&creator, staff, profile, &steps);
    // result becomes true whenever any steps were collected, so it does not depend on the
    // expressions being created.
    if (steps.GetCount() > 0) result = true;
  }
  if (creator.HasSaveFailed()) mSaveFailed = true;
  return result;
}
