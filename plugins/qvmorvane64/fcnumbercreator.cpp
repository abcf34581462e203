/*
 * Builds the number expressions of a numbering run and reuses definitions where it can. Each
 * number's text is a font command followed by the profile's formatted number. Before a new
 * definition is saved, the list is searched for a number definition with the same category id and
 * assigned bit, and the same text once its font command is stripped. Per-index caches read each
 * definition's description check and compare text at most once. Definitions made during the run
 * are appended to the list and to the caches, and any refused save sets a flag the caller reads
 * afterwards.
 */
#include "fcnumbercreator.h"

#include "fccategorydef.h"
#include "fccell.h"
#include "fcexpression.h"
#include "fcfontinfo.h"
#include "fcstring.h"
#include "fctextexpressiondef.h"
#include "hostbinding.h"
#include "numbersettingsprofiles.h"

namespace {

constexpr uint32_t kCategoryHostVersion = 0x11000000;
// The category word holds the category id in its low 14 bits, with the two flags above it.
constexpr uint16_t kNumberCategoryIDBits = 0x3FFF;
constexpr uint16_t kCategoryDefaultsBit = 0x4000;
constexpr uint16_t kCategoryAssignedBit = 0x8000;
// The category flag that makes the number use the category's text font.
constexpr uint16_t kUseCategoryTextFont = 0x0001;
// The formatting values that show a maximum: only these may clear the assigned bit below.
constexpr int32_t kFirstMaxFormat = 4;
constexpr int32_t kLastMaxFormat = 10;

}  // namespace

bool FCNumberCreator::IsNumberDefinition(const FCTextExpressionDef* definition) {
  FCString description;
  definition->GetDescription(&description);
  FCString expected(kNumberDescription);
  return description.IsEqual(&expected);
}

// Example: "^fontTxt(Times,12)12" gives "12". Text with no "^font", or with no ")" after it, is
// copied unchanged, and only the first command is removed.
void FCNumberCreator::GetCompareText(const FCString* text, FCString* out) {
  out->SetString(text);
  const int32_t start = text->FindCStr("^font");
  if (start < 0) return;
  // The search for ")" starts at the last letter of "^font", inside the command.
  const int32_t close = text->FindCStrFrom(")", start + 4);
  if (close < 0) return;
  out->SetCStr("");
  for (int32_t i = 0; i < static_cast<int32_t>(text->GetLength()); ++i) {
    if (i < start || i > close) out->AppendCharacter(text->GetCharacterAt(i));
  }
}

// The three caches grow together, so an index valid for one is valid for all. New slots hold an
// empty text, are marked not loaded and have state -1.
void FCNumberCreator::ReserveCacheFor(int32_t index) {
  while (mCompareTexts.GetCount() <= index) {
    mCompareTexts.Add(new FCString);
    mCompareTextLoaded.push_back(false);
    mNumberStates.push_back(-1);
  }
}

bool FCNumberCreator::IsNumberAt(int32_t index) {
  ReserveCacheFor(index);
  int8_t& state = mNumberStates[static_cast<size_t>(index)];
  // The first read fixes the state to 1 or 0; later calls answer from the cache.
  if (state < 0) state = IsNumberDefinition(mDefinitions->GetItemAt(index)) ? 1 : 0;
  return state == 1;
}

const FCString* FCNumberCreator::CompareTextAt(int32_t index) {
  ReserveCacheFor(index);
  FCString* cached = mCompareTexts.GetItemAt(index);
  if (!mCompareTextLoaded[static_cast<size_t>(index)]) {
    // CreateTextString returns a new string, which is deleted here once its compare text has been
    // copied into the cache.
    FCString* text = mDefinitions->GetItemAt(index)->CreateTextString();
    GetCompareText(text, cached);
    delete text;
    mCompareTextLoaded[static_cast<size_t>(index)] = true;
  }
  return cached;
}

FCTextExpressionDef* FCNumberCreator::FindEqualDefinition(const FCTextExpressionDef* definition,
                                                          const FCString* compareText) {
  // Older hosts keep no mark of a definition that took its category's values.
  if (gHostVersion < kCategoryHostVersion) return nullptr;
  const uint16_t word = definition->GetCategoryWord();
  // The first match in list order wins. The bit tests run before IsNumberAt and CompareTextAt, so
  // only candidates that share the id and assigned bit and carry the defaults bit have their
  // caches filled.
  for (int32_t i = 0; i < mDefinitions->GetCount(); ++i) {
    FCTextExpressionDef* candidate = mDefinitions->GetItemAt(i);
    const uint16_t candidateWord = candidate->GetCategoryWord();
    if ((candidateWord & kNumberCategoryIDBits) != (word & kNumberCategoryIDBits)) continue;
    if ((candidateWord & kCategoryAssignedBit) != (word & kCategoryAssignedBit)) continue;
    if (!(candidateWord & kCategoryDefaultsBit)) continue;
    if (!IsNumberAt(i)) continue;
    if (CompareTextAt(i)->IsEqual(compareText)) return candidate;
  }
  return nullptr;
}

FCExpression* FCNumberCreator::CreateNumberExpression(int32_t measure, int32_t staff, int32_t number) {
  FCFontInfo font;
  // Without the category's text font flag, the font keeps its default values; that size is still
  // handed to the profile before formatting.
  if (mCategory->GetFlags() & kUseCategoryTextFont) {
    font.SetNameByFontID(mCategory->GetTextFontID());
    font.SetSize(mCategory->GetTextFontSize());
    font.SetEffects(mCategory->GetTextFontEffects());
  }
  mProfile->SetFontSize(font.GetSize());

  FCString numberText;
  mProfile->FormatNumberText(number, mMaxValue, &numberText);
  FCString command("^fontTxt");
  FCString text;
  font.BuildFontCommandText(&text, &command);
  text.AppendString(&numberText);

  auto* definition = new FCTextExpressionDef;
  FCString description(kNumberDescription);
  definition->SetDescription(&description);
  definition->AssignToCategory(mCategory);
  const int32_t formatting = mProfile->GetFormatting();
  const bool styledMax = (mProfile->GetOptions() & FCNumberSettingsProfile::kOptionMaxItalics) != 0 ||
                         mProfile->GetMaxValuePtDiff() != 0;
  // Example: formatting 7 with italic maximum on a new enough host clears the assigned bit. The
  // number then matches only definitions whose assigned bit is also clear.
  if (formatting >= kFirstMaxFormat && formatting <= kLastMaxFormat && styledMax &&
      gHostVersion >= kCategoryHostVersion) {
    definition->SetCategoryWord(static_cast<uint16_t>(definition->GetCategoryWord() & ~kCategoryAssignedBit));
  }

  FCString compareText;
  // Comparing without the font command lets numbers that differ only in that command share a
  // definition.
  GetCompareText(&text, &compareText);
  // The text is stored only for a definition that is made: a number found again needs none.
  FCTextExpressionDef* used = FindEqualDefinition(definition, &compareText);
  if (used) {
    delete definition;
  } else {
    // A refused save still adds the definition to the list and uses it, leaving the failure in
    // mSaveFailed.
    if (!definition->SaveNewTextBlock(&text)) mSaveFailed = true;
    if (!definition->SaveNew()) mSaveFailed = true;
    mDefinitions->Add(definition);
    // The list keeps growing; its compare texts stay aligned by index.
    const int32_t index = mDefinitions->GetCount() - 1;
    // When the caches are shorter than the list, this slot is left for ReserveCacheFor to fill on
    // first use.
    if (mCompareTexts.GetCount() == index) {
      mCompareTexts.AddCopy(&compareText);
      mCompareTextLoaded.push_back(true);
      mNumberStates.push_back(1);
    }
    used = definition;
  }

  auto* expression = new FCExpression;
  // An item number of 0 leaves the expression's definition number untouched.
  if (used->GetItemNo() != 0) expression->SetDefinitionNumber(used->GetItemNo());
  uint16_t flags = static_cast<uint16_t>(expression->GetFlags() & ~FCExpression::kShape);
  // The shape flag is cleared first. Assignment 1 gives score only and 2 parts only. For 3, a
  // current part id of 0 gives score only and any other id parts only. 0 or any other value sets
  // neither flag.
  switch (mProfile->GetScorePartAssignment()) {
    case 1: flags |= FCExpression::kScoreOnly; break;
    case 2: flags |= FCExpression::kPartsOnly; break;
    case 3: flags |= FX_GetCurrentPartID() == 0 ? FCExpression::kScoreOnly : FCExpression::kPartsOnly; break;
    default: break;
  }
  expression->SetFlags(flags);
  // Placing the expression marks its measure as having expressions; marking it once more
  // would save the measure unchanged.
  FCCell cell(measure, staff);
  // The expression is returned even when this save fails.
  if (!expression->SaveNewInCell(&cell)) mSaveFailed = true;
  return expression;
}
