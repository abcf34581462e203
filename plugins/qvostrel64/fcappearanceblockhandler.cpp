/*
 * Carries out the Appearance tasks on the measure number regions that the selection covers, and
 * lays out, fills and reads back each task's controls. Execute walks every loaded region, skips
 * those that IsCoveredBySelection rejects, and hands the rest to the current task's Apply method.
 * Font tasks go through the scoped lambda, which calls an Apply method once for each view block
 * the scope picks. Each Apply method changes fonts through ChangeFonts and ends in SaveRegion,
 * whose refusal is kept in mSaveFailed and stops the walk before the next region.
 * RegisterControls, SetupControls and StoreControls switch on the same task ids and must name the
 * same controls for each task.
 */
#include "fcappearanceblockhandler.h"

#include <iterator>

#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcfontinfo.h"
#include "fcmeasurenumberregion.h"
#include "fcmusicregion.h"
#include "fcprefs.h"
#include "fcstring.h"
#include "fctaskcontrolinfo.h"
#include "fctaskwindow.h"
#include "ostrelsettings.h"
#include "ostreltasks.h"

namespace {

// Row values 0 to 4 are stored as the region's numbering style. ApplyNumberingStyle rejects any
// setting outside the table's size.
constexpr FCPopupTableRow kNumberingStyleRows[] = {
    {0, "1, 2, 3, 4"},
    {1, "a, b, c...aa, bb, cc"},
    {2, "A, B, C...AA, BB, CC"},
    {3, "a, b, c...aa, ab, ac"},
    {4, "A, B, C...AA, AB, AC"},
};
// Which view blocks a task changes.
constexpr int32_t kScopeScore = 1;
constexpr int32_t kScopeParts = 2;
// Value 0 changes both views, kScopeScore only the score's and kScopeParts only the linked parts'.
// The code tests with !=, so any other stored value also changes both.
constexpr FCPopupTableRow kStyleScopeRows[] = {
    {0, "Score and Linked Parts"},
    {kScopeScore, "Score"},
    {kScopeParts, "Linked Parts"},
};
constexpr int32_t kChoiceNo = 0;
constexpr int32_t kChoiceYes = 1;
constexpr int32_t kChoiceKeep = 2;
// kChoiceKeep leaves that effect bit as it is. ApplyFontStyle does nothing at all when both popups
// hold it.
constexpr FCPopupTableRow kFontStyleChoiceRows[] = {
    {kChoiceNo, "No"},
    {kChoiceYes, "Yes"},
    {kChoiceKeep, "Don't Affect"},
};

// Bits within FCFontInfo's effects word that SetEffect turns on or off.
constexpr uint16_t kBold = 0x0001;
constexpr uint16_t kItalic = 0x0002;
// Lowest and highest values passed to Clamped: the first pair for an absolute or scaled font size,
// the second for the percent setting.
constexpr int32_t kFontSizeRange[] = {4, 48};
constexpr int32_t kRelativeSizeRange[] = {40, 300};

// Ors the bit in or ands it out, so every other effect bit is kept. For example, effects 0x0003
// with kBold turned off become 0x0002.
void SetEffect(FCFontInfo* font, uint16_t effect, bool on) {
  font->SetEffects(static_cast<uint16_t>(on ? font->GetEffects() | effect : font->GetEffects() & ~effect));
}

// The fonts a task changes in a block: the first two (the third stays), or the single one.
int ChangedFonts(const FCMeasureNumberRegion* region) { return region->HasViewBlocks() ? 2 : 1; }

}  // namespace

template <typename Change>
void FCAppearanceBlockHandler::ChangeFonts(FCMeasureNumberRegion* region, bool parts, Change change) {
  // ChangedFonts is evaluated on each pass, giving fonts 0 and 1 for a view-block layout and only
  // font 0 otherwise.
  for (int which = 0; which < ChangedFonts(region); ++which) {
    FCFontInfo font;
    // Each font is read and written back under the same parts flag and index, so the view that is
    // not picked and any further font stay as they were.
    region->GetFontInfo(&font, parts, which);
    change(&font);
    region->SetFontInfo(&font, parts, which);
  }
}

// Always returns true, so callers count the region as changed even when its save is refused.
// Execute checks mSaveFailed instead, stops before the next region and returns false.
bool FCAppearanceBlockHandler::SaveRegion(FCMeasureNumberRegion* region) {
  if (!region->Save()) mSaveFailed = true;
  return true;
}

bool FCAppearanceBlockHandler::Execute() {
  FCMusicRegion selection;
  if (!selection.SetCurrentSelection()) return false;
  FCMeasureNumberRegions regions;
  regions.LoadAll();
  // Computed once and passed to every region's coverage test.
  const bool reachesEnd = SelectionReachesDocumentEnd(&selection);
  bool changed = false;
  // Scope rows name the blocks a font task leaves alone: the score block first, then the parts.
  // The 88-byte layout's single font serves every scope, and is changed once.
  const auto scoped = [this](FCMeasureNumberRegion* region, TaskSetting scope,
                             bool (FCAppearanceBlockHandler::*apply)(FCMeasureNumberRegion*, bool)) {
    // Without view blocks there is one font set, so apply runs once with parts false, whatever the
    // scope says.
    if (!region->HasViewBlocks()) return (this->*apply)(region, false);
    bool any = false;
    const int32_t value = GetTaskSetting(scope);
    // apply is written before || so it always runs. With the operands swapped, a true any would
    // skip the parts block.
    if (value != kScopeParts) any = (this->*apply)(region, false) || any;
    if (value != kScopeScore) any = (this->*apply)(region, true) || any;
    return any;
  };
  // After a refused save, no further region is touched.
  for (int32_t i = 0; i < regions.GetCount() && !mSaveFailed; ++i) {
    FCMeasureNumberRegion* region = regions.GetItemAt(i);
    if (!region->IsCoveredBySelection(&selection, reachesEnd)) continue;
    switch (GetTaskID()) {
      case kTaskNumberingStyle: changed = ApplyNumberingStyle(region) || changed; break;
      case kTaskPrefixSuffix:
        region->SetPrefix(&GetTaskSettingText(TaskSetting::Prefix));
        region->SetSuffix(&GetTaskSettingText(TaskSetting::Suffix));
        // SaveRegion always returns true, so this plain assignment still leaves changed true once
        // any covered region has been handled.
        changed = SaveRegion(region);
        break;
      case kTaskDefaultFont: changed = ApplyDefaultFont(region) || changed; break;
      case kTaskFontSize:
        changed = scoped(region, TaskSetting::FontSizeStyleScope, &FCAppearanceBlockHandler::ApplyFontSize) || changed;
        break;
      case kTaskRelativeFontSize:
        changed = scoped(region, TaskSetting::RelativeFontSizeStyleScope,
                         &FCAppearanceBlockHandler::ApplyRelativeFontSize) ||
                  changed;
        break;
      case kTaskFontStyle:
        changed =
            scoped(region, TaskSetting::FontStyleStyleScope, &FCAppearanceBlockHandler::ApplyFontStyle) || changed;
        break;
      // An unknown task id ends the walk and reports no change.
      default: return false;
    }
  }
  return changed && !mSaveFailed;
}

bool FCAppearanceBlockHandler::ApplyNumberingStyle(FCMeasureNumberRegion* region) {
  const int32_t style = GetTaskSetting(TaskSetting::NumberingStyle);
  // An out-of-range setting leaves the region unsaved and uncounted.
  if (style < 0 || style >= static_cast<int32_t>(std::size(kNumberingStyleRows))) return false;
  region->SetNumberingStyle(style);
  return SaveRegion(region);
}

bool FCAppearanceBlockHandler::ApplyDefaultFont(FCMeasureNumberRegion* region) {
  FCFontPrefs prefs;
  FCFontInfo font;
  // If the document's measure number font cannot be read, the region is left untouched.
  if (!prefs.LoadPrefs(kMeasureNumberFontPrefs) || !prefs.GetFontInfo(&font)) return false;
  const int32_t scope = GetTaskSetting(TaskSetting::DefaultFontStyleScope);
  // Unlike the font tasks, a region without view blocks also gets the parts call here when the
  // scope allows it, but only for font 0.
  for (int which = 0; which < ChangedFonts(region); ++which) {
    if (scope != kScopeParts) region->SetFontInfo(&font, false, which);
    if (scope != kScopeScore) region->SetFontInfo(&font, true, which);
  }
  return SaveRegion(region);
}

bool FCAppearanceBlockHandler::ApplyFontSize(FCMeasureNumberRegion* region, bool parts) {
  // StoreControls has already passed this value through Clamped against 4 to 48, so the narrowing
  // to int16_t keeps it intact.
  const auto size = static_cast<int16_t>(GetTaskSetting(TaskSetting::FontSize));
  ChangeFonts(region, parts, [size](FCFontInfo* font) { font->SetSize(size); });
  return SaveRegion(region);
}

bool FCAppearanceBlockHandler::ApplyRelativeFontSize(FCMeasureNumberRegion* region, bool parts) {
  const int32_t percent = GetTaskSetting(TaskSetting::RelativeFontSize);
  ChangeFonts(region, parts, [percent](FCFontInfo* font) {
    // Integer arithmetic truncates before Clamped is applied. For example, size 12 at 150 percent
    // gives 1800 / 100 = 18, and size 9 at 40 percent gives 360 / 100 = 3.
    font->SetSize(static_cast<int16_t>(Clamped(font->GetSize() * percent / 100, kFontSizeRange)));
  });
  return SaveRegion(region);
}

bool FCAppearanceBlockHandler::ApplyFontStyle(FCMeasureNumberRegion* region, bool parts) {
  const int32_t bold = GetTaskSetting(TaskSetting::FontStyleUseBold);
  const int32_t italic = GetTaskSetting(TaskSetting::FontStyleUseItalic);
  if (bold == kChoiceKeep && italic == kChoiceKeep) return false;
  // Bold and italic are applied in separate passes. Each pass reads, changes and writes back every
  // changed font, so the italic pass sees the bold result.
  if (bold != kChoiceKeep) {
    ChangeFonts(region, parts, [bold](FCFontInfo* font) { SetEffect(font, kBold, bold == kChoiceYes); });
  }
  if (italic != kChoiceKeep) {
    ChangeFonts(region, parts, [italic](FCFontInfo* font) { SetEffect(font, kItalic, italic == kChoiceYes); });
  }
  return SaveRegion(region);
}

// For the current task, registers the controls that SetupControls captions and fills and that
// StoreControls reads, each with its own placement values.
void FCAppearanceBlockHandler::RegisterControls(FCTaskControlInfos* infos) {
  const FCOstrelTaskControls& c = mControls;
  switch (GetTaskID()) {
    case kTaskNumberingStyle:
      infos->AddInfo(c.static103, 0, 90, 10);
      infos->AddInfo(c.popup104, 0, 90, FCTaskControlInfo::kNextRow);
      break;
    case kTaskPrefixSuffix:
      infos->AddInfo(c.static103, 0, 35, 10);
      infos->AddInfo(c.edit106, 35, 30, FCTaskControlInfo::kSameRow);
      infos->AddInfo(c.static105, 0, 35, 30);
      infos->AddInfo(c.edit111, 35, 30, FCTaskControlInfo::kSameRow);
      break;
    case kTaskDefaultFont:
      infos->AddInfo(c.static103, 0, 100, 10);
      infos->AddInfo(c.popup104, 0, 100, FCTaskControlInfo::kNextRow);
      break;
    case kTaskFontSize:
      infos->AddInfo(c.static103, 0, 40, 10);
      infos->AddInfo(c.edit106, 40, 25, FCTaskControlInfo::kSameRow);
      infos->AddInfo(c.static105, 0, 100, 40);
      infos->AddInfo(c.popup104, 0, 100, FCTaskControlInfo::kNextRow);
      break;
    case kTaskRelativeFontSize:
      infos->AddInfo(c.static103, 0, 70, 10);
      infos->AddInfo(c.edit106, 0, 25, 20);
      infos->AddInfo(c.static105, 28, 15, FCTaskControlInfo::kSameRow);
      infos->AddInfo(c.static112, 0, 100, 50);
      infos->AddInfo(c.popup104, 0, 100, FCTaskControlInfo::kNextRow);
      break;
    case kTaskFontStyle:
      infos->AddInfo(c.static103, 0, 40, 10);
      infos->AddInfo(c.popup104, 40, 60, FCTaskControlInfo::kSameRow);
      infos->AddInfo(c.static105, 0, 40, 30);
      infos->AddInfo(c.popup110, 40, 60, FCTaskControlInfo::kSameRow);
      infos->AddInfo(c.static112, 0, 100, 70);
      infos->AddInfo(c.popup113, 0, 100, FCTaskControlInfo::kNextRow);
      break;
    default: break;
  }
}

void FCAppearanceBlockHandler::SetupControls() {
  const FCOstrelTaskControls& c = mControls;
  // Shared by the four tasks that offer a scope popup.
  constexpr const char* kScopeLabel = "Number Style Scope:";
  switch (GetTaskID()) {
    case kTaskNumberingStyle:
      SetControlCaption(c.static103, "Style:");
      // The popup is filled from the table with the stored setting as its current choice.
      FillPopupFromTable(c.popup104, kNumberingStyleRows, GetTaskSetting(TaskSetting::NumberingStyle));
      break;
    case kTaskPrefixSuffix:
      SetControlCaption(c.static103, "Prefix:");
      c.edit106->SetText(&GetTaskSettingText(TaskSetting::Prefix));
      SetControlCaption(c.static105, "Suffix:");
      c.edit111->SetText(&GetTaskSettingText(TaskSetting::Suffix));
      break;
    case kTaskDefaultFont:
      SetControlCaption(c.static103, kScopeLabel);
      FillPopupFromTable(c.popup104, kStyleScopeRows, GetTaskSetting(TaskSetting::DefaultFontStyleScope));
      break;
    case kTaskFontSize:
      SetControlCaption(c.static103, "Font Size:");
      c.edit106->SetInteger(GetTaskSetting(TaskSetting::FontSize));
      SetControlCaption(c.static105, kScopeLabel);
      FillPopupFromTable(c.popup104, kStyleScopeRows, GetTaskSetting(TaskSetting::FontSizeStyleScope));
      break;
    case kTaskRelativeFontSize:
      SetControlCaption(c.static103, "Relative Font Size:");
      c.edit106->SetInteger(GetTaskSetting(TaskSetting::RelativeFontSize));
      SetControlCaption(c.static105, "%");
      SetControlCaption(c.static112, kScopeLabel);
      FillPopupFromTable(c.popup104, kStyleScopeRows, GetTaskSetting(TaskSetting::RelativeFontSizeStyleScope));
      break;
    case kTaskFontStyle:
      SetControlCaption(c.static103, "Bold:");
      FillPopupFromTable(c.popup104, kFontStyleChoiceRows, GetTaskSetting(TaskSetting::FontStyleUseBold));
      SetControlCaption(c.static105, "Italic:");
      FillPopupFromTable(c.popup110, kFontStyleChoiceRows, GetTaskSetting(TaskSetting::FontStyleUseItalic));
      SetControlCaption(c.static112, kScopeLabel);
      FillPopupFromTable(c.popup113, kStyleScopeRows, GetTaskSetting(TaskSetting::FontStyleStyleScope));
      break;
    default: break;
  }
}

void FCAppearanceBlockHandler::StoreControls() {
  const FCOstrelTaskControls& c = mControls;
  // Leading and trailing whitespace is trimmed off before the text is stored, so Execute writes
  // the trimmed prefix and suffix.
  const auto trimmed = [](FCControl* edit, TaskSetting setting) {
    FCString text;
    edit->GetText(&text);
    text.TrimWhitespace();
    SetTaskSettingText(setting, text);
  };
  switch (GetTaskID()) {
    case kTaskNumberingStyle:
      SetTaskSetting(TaskSetting::NumberingStyle, GetPopupTableValue(c.popup104, kNumberingStyleRows));
      break;
    case kTaskPrefixSuffix:
      trimmed(c.edit106, TaskSetting::Prefix);
      trimmed(c.edit111, TaskSetting::Suffix);
      break;
    case kTaskDefaultFont:
      SetTaskSetting(TaskSetting::DefaultFontStyleScope, GetPopupTableValue(c.popup104, kStyleScopeRows));
      break;
    case kTaskFontSize:
      // Typed sizes are passed through Clamped against their range when they are stored, so the
      // Apply methods only read values within it.
      SetTaskSetting(TaskSetting::FontSize, Clamped(c.edit106->GetInteger(), kFontSizeRange));
      SetTaskSetting(TaskSetting::FontSizeStyleScope, GetPopupTableValue(c.popup104, kStyleScopeRows));
      break;
    case kTaskRelativeFontSize:
      SetTaskSetting(TaskSetting::RelativeFontSize, Clamped(c.edit106->GetInteger(), kRelativeSizeRange));
      SetTaskSetting(TaskSetting::RelativeFontSizeStyleScope, GetPopupTableValue(c.popup104, kStyleScopeRows));
      break;
    case kTaskFontStyle:
      SetTaskSetting(TaskSetting::FontStyleUseBold, GetPopupTableValue(c.popup104, kFontStyleChoiceRows));
      SetTaskSetting(TaskSetting::FontStyleUseItalic, GetPopupTableValue(c.popup110, kFontStyleChoiceRows));
      SetTaskSetting(TaskSetting::FontStyleStyleScope, GetPopupTableValue(c.popup113, kStyleScopeRows));
      break;
    default: break;
  }
}
