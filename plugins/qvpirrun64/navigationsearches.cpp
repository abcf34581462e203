/*
 * Carries out the panel's measure searches as walks from a starting measure by a step, loading one
 * measure or system at a time and stopping at the first hit or at the first measure that does not
 * load. The text and rehearsal-mark searches build a NavigationTextCache for each call, so every
 * definition, text block and custom line text is read, stripped and lower-cased at most once per
 * walk. LoadSystemOf finds the staff system that holds a measure by loading systems from 1 upward.
 * The system-start search, GetScrollStaff and GoToMeasure all rely on it, and only GoToMeasure
 * acts on the view.
 */
#include "navigationsearches.h"

#include <cstdlib>
#include <map>
#include <memory>

#include "fccustomsmartlinedef.h"
#include "fcexpression.h"
#include "fckeysignature.h"
#include "fcmeasure.h"
#include "fcmeasurenumberregion.h"
#include "fcmeasuretext.h"
#include "fcmusicregion.h"
#include "fcsmartshape.h"
#include "fcsmartshapemark.h"
#include "fcstaffsystem.h"
#include "fcstring.h"
#include "fctextexpressiondef.h"
#include "fctimesignature.h"
#include "fcview.h"
#include "hostbinding.h"

namespace pirrun {

namespace {

// Walks stop past this number, which keeps every measure number inside the int16_t and uint16_t
// casts below.
constexpr int32_t kLastSearchMeasure = 32767;
constexpr int32_t kDoubleBarlineStyle = 2;
constexpr int32_t kFinalBarlineStyle = 5;
// Compared with GetCategoryID, so an expression of this category counts as a rehearsal mark even
// without an automatic mark.
constexpr uint16_t kRehearsalCategory = 6;
// Passed to FCCustomSmartLineDef::CreateTextString and packed into the low 8 bits of the cache
// key, so each must stay below 256.
constexpr int kCustomLineStartText = 0;
constexpr int kCustomLineEndText = 2;
// Up to this zoom a page view scrolls through the whole system of the target.
constexpr uint16_t kWholeSystemPercent = 150;

// What a walk over many measures reads only once: the text expression definitions, and the
// texts of definitions, text blocks and custom lines, with their commands removed and, when
// the search ignores case, lower-cased. A text that does not load is kept as null.
class NavigationTextCache {
 public:
  // The case mode is fixed for the cache's life because every text is stored already lower-cased
  // or not, so one cache serves only walks of one case mode.
  explicit NavigationTextCache(bool caseSensitive) : mCaseSensitive(caseSensitive) {}

  // The definition the expression names; null for a shape expression or one that does not load.
  FCTextExpressionDef* Definition(FCExpression* expression) {
    // Shape expressions have no text definition, so they are neither looked up nor stored.
    if (expression->IsShape()) return nullptr;
    const uint16_t number = expression->GetDefinitionNumber();
    auto found = mDefinitions.find(number);
    // The first lookup of a definition number stores whatever creation gives, null included, so a
    // definition that fails to load is not tried again during the walk.
    if (found == mDefinitions.end()) {
      found = mDefinitions.emplace(number, std::unique_ptr<FCTextExpressionDef>(expression->CreateTextExpressionDef())).first;
    }
    // The map owns the definition, and std::map nodes do not move on insert, so the pointer stays
    // valid while the cache lives.
    return found->second.get();
  }
  const FCString* DefinitionText(FCExpression* expression) {
    FCTextExpressionDef* definition = Definition(expression);
    if (!definition) return nullptr;
    // Keyed by definition number, so expressions that share a definition share one stored text,
    // and the lambda runs only on the first miss.
    return Kept(&mDefinitionTexts, expression->GetDefinitionNumber(), [definition] { return definition->CreateTextString(); });
  }
  const FCString* BlockText(FCMeasureText* text) {
    // Keyed by text block number, so a block used in many measures is read once.
    return Kept(&mBlockTexts, text->GetTextBlockNumber(), [text] { return text->CreateTextString(); });
  }
  // which: the line's start or end text.
  const FCString* LineText(uint16_t line, int which) {
    return Kept(&mLineTexts, uint32_t{line} << 8 | static_cast<uint32_t>(which), [line, which]() -> FCString* {
      FCCustomSmartLineDef definition;
      return definition.LoadItem(line) ? definition.CreateTextString(which) : nullptr;
    });
  }

 private:
  using Texts = std::map<uint32_t, std::unique_ptr<FCString>>;

  template <typename Create>
  const FCString* Kept(Texts* texts, uint32_t key, Create create) {
    // A hit returns the stored text, null included, without calling create again.
    auto found = texts->find(key);
    if (found != texts->end()) return found->second.get();
    std::unique_ptr<FCString> text(create());
    // Commands are stripped and case is lowered once, at store time, so callers compare against
    // text prepared the same way as their search text.
    if (text) {
      text->StripTextCommands();
      if (!mCaseSensitive) text->ToLowerCase();
    }
    return texts->emplace(key, std::move(text)).first->second.get();
  }

  const bool mCaseSensitive;
  std::map<uint16_t, std::unique_ptr<FCTextExpressionDef>> mDefinitions;
  Texts mDefinitionTexts;
  Texts mBlockTexts;
  Texts mLineTexts;
};

// A rehearsal mark's text matches the search text as it is, or, ignoring case, in lower case.
bool MarkMatches(const FCString& mark, const FCString& text, const FCString& lowered, bool caseSensitive) {
  // An exact match is the only test in a case-sensitive search.
  if (mark.Equals(text)) return true;
  if (caseSensitive) return false;
  // Otherwise the mark is copied and lower-cased and then compared with the search text that the
  // caller lowered once. For example, mark "A" and search "a" fail the exact test, but "a" equals
  // "a".
  FCString lowerMark;
  lowerMark.SetString(&mark);
  lowerMark.ToLowerCase();
  return lowerMark.Equals(lowered);
}

// The text a rehearsal-mark definition shows at the measure, its commands removed.
FCString* CreateMarkText(FCTextExpressionDef* definition, int32_t measure) {
  // The caller owns the returned string.
  FCString* shown = definition->CreateTextString();
  if (!shown) return nullptr;
  // For an automatic mark, the "^rehearsal()" command is replaced by the mark the definition gives
  // for this measure, so the search compares against the text shown there.
  if (definition->GetRehearsalMark() != 0) {
    FCString mark;
    definition->GetAutoRehearsalText(&mark, measure);
    shown->ReplaceCStr("^rehearsal()", mark.GetCStr());
  }
  // Stripping comes after the replacement, so the inserted mark stays in the text.
  shown->StripTextCommands();
  return shown;
}

// Whether one of the measure's expressions is a rehearsal mark (reading the text when given).
bool MeasureHasRehearsalMark(int32_t measure, const FCString* text, const FCString& lowered, bool caseSensitive,
                             NavigationTextCache* cache) {
  FCExpressions expressions;
  expressions.LoadAllForItem(static_cast<uint16_t>(measure));
  for (int32_t i = 0; i < expressions.GetCount(); ++i) {
    FCTextExpressionDef* definition = cache->Definition(expressions.GetItemAt(i));
    if (!definition) continue;
    // Skips definitions that have neither an automatic rehearsal mark nor the rehearsal category.
    if (definition->GetRehearsalMark() == 0 && definition->GetCategoryID() != kRehearsalCategory) continue;
    // Without a search text, any rehearsal mark is a hit and its text is never read.
    if (!text) return true;
    // The shown text depends on the measure, so it is built for each expression and not cached.
    std::unique_ptr<FCString> shown(CreateMarkText(definition, measure));
    if (shown && MarkMatches(*shown, *text, lowered, caseSensitive)) return true;
  }
  return false;
}

// The found text holds the search text (both already lower-cased when the search ignores case).
bool TextHolds(const FCString* found, const FCString& search) {
  // An empty search matches any text that loaded, but a null text never matches.
  return found && (search.IsEmpty() || found->ContainsString(&search));
}

bool ExpressionsHold(int32_t measure, const FCMusicRegion& region, const FCString& search, NavigationTextCache* cache) {
  FCExpressions expressions;
  expressions.LoadAllForItem(static_cast<uint16_t>(measure));
  for (int32_t i = 0; i < expressions.GetCount(); ++i) {
    FCExpression* expression = expressions.GetItemAt(i);
    if (expression->IsShape()) continue;
    // Expressions with staff 0 skip the slot test and are always checked.
    if (expression->GetStaff() != 0) {
      // The staff is turned into its slot in the region's start context. A slot below 1, or one
      // outside the region's slot range, leaves the expression out.
      const int32_t slot = static_cast<int16_t>(FX_InstToSlot(static_cast<int16_t>(expression->GetStaff()), region.GetStartContext()));
      if (slot < 1 || slot < region.GetStartSlot() || slot > region.GetEndSlot()) continue;
    }
    if (TextHolds(cache->DefinitionText(expression), search)) return true;
  }
  return false;
}

bool MeasureTextsHold(FCMusicRegion* region, const FCString& search, NavigationTextCache* cache) {
  FCMeasureTexts texts;
  texts.LoadAllInRegion(region);
  for (int32_t i = 0; i < texts.GetCount(); ++i) {
    // The texts come from the one-measure region that FindText sets up.
    if (TextHolds(cache->BlockText(static_cast<FCMeasureText*>(texts.GetItemAt(i))), search)) return true;
  }
  return false;
}

// A custom line starting (its text 0) or ending (its text 2) in the measure.
bool CustomLinesHold(int32_t measure, const FCString& search, NavigationTextCache* cache) {
  FCSmartShapeMeasureMarks marks;
  marks.LoadAllForItem(static_cast<uint16_t>(measure));
  for (int32_t i = 0; i < marks.GetCount(); ++i) {
    // The shape is owned here, and one that is not created or is not a custom line is passed over.
    std::unique_ptr<FCSmartShape> shape(marks.GetItemAt(i)->CreateSmartShape(false));
    if (!shape || shape->GetShapeType() != FCSmartShape::kCustomLine) continue;
    const uint16_t line = shape->GetCustomLineID();
    // A line is tested only in its start measure, against its start text, and in its end measure,
    // against its end text, so the measures in between never hit. When both ends lie in the same
    // measure, the start text is tried first.
    if (shape->GetStartSegment()->GetMeasure() == measure && TextHolds(cache->LineText(line, kCustomLineStartText), search)) {
      return true;
    }
    if (shape->GetEndSegment()->GetMeasure() == measure && TextHolds(cache->LineText(line, kCustomLineEndText), search)) {
      return true;
    }
  }
  return false;
}

// The system holding the measure, loaded into system; its number, 0 when the measure comes
// before a system or the systems run out.
int32_t LoadSystemOf(int32_t measure, FCStaffSystem* system) {
  // Systems load in order from 1 until one fails. A measure before the loaded system's first
  // measure therefore lies before every later system as well, and ends the walk with 0.
  for (int32_t number = 1; number <= kLastSearchMeasure && system->LoadItem(static_cast<uint16_t>(number)); ++number) {
    if (measure < system->GetFirstMeasure()) return 0;
    // A system spans its first measure up to GetNextSysMeasure() - 1, so with first 9 and next 13,
    // measures 9 to 12 answer this system's number. When the answer is 0, system may still hold an
    // unrelated system.
    if (measure <= system->GetNextSysMeasure() - 1) return number;
  }
  return 0;
}

// The region text "N:..." read as a region number: blanks and line ends around N dropped,
// then strtol of its 8-bit form; 16-bit.
int32_t ReadRegionNumber(const FCString& text, int32_t colon) {
  FCString number;
  // The text before the colon is trimmed, then parsed by strtol, so " 3 :12" gives 3 and a
  // non-numeric prefix gives 0.
  text.GetSubstring(0, colon, &number);
  number.TrimWhitespace();
  return static_cast<int16_t>(std::strtol(number.GetCStr(), nullptr, 10));
}

}  // namespace

bool MeasureExists(int32_t measure) {
  // Numbers outside 1 to 32767 are refused without loading, which is what ends the backward walks
  // at measure 0.
  if (measure < 1 || measure > kLastSearchMeasure) return false;
  FCMeasure loaded;
  return loaded.LoadItem(static_cast<uint16_t>(measure));
}

int32_t FindBarline(int32_t from, bool doubleBarline, bool finalBarline, int32_t step) {
  // The walk begins one step away from `from`, so the starting measure is never tested.
  for (int32_t m = from + step; m >= 1 && m <= kLastSearchMeasure; m += step) {
    FCMeasure measure;
    // The first measure that does not load ends the walk with 0.
    if (!measure.LoadItem(static_cast<uint16_t>(m))) return 0;
    const int32_t style = measure.GetBarlineStyle();
    // The barline belongs to the end of measure m, so the answer is the next measure: a double
    // barline on measure 8 gives 9.
    if ((doubleBarline && style == kDoubleBarlineStyle) || (finalBarline && style == kFinalBarlineStyle)) return m + 1;
  }
  return 0;
}

int32_t FindRehearsalMark(int32_t from, const FCString* text, int32_t step, bool caseSensitive) {
  FCString lowered;
  // The lowered copy is made only for a case-insensitive text search; otherwise it stays empty and
  // unused.
  if (text && !caseSensitive) {
    lowered.SetString(text);
    lowered.ToLowerCase();
  }
  NavigationTextCache cache(caseSensitive);
  // The walk ends at the first measure outside 1 to 32767 or one that does not load.
  for (int32_t m = from + step; MeasureExists(m); m += step) {
    if (MeasureHasRehearsalMark(m, text, lowered, caseSensitive, &cache)) return m;
  }
  return 0;
}

int32_t FindDefinedMeasureNumber(int32_t from, const FCString* text, int32_t step) {
  FCString match;
  // text is dereferenced, so it must not be null. By default the whole text is the number to
  // match.
  match.SetString(text);
  FCMeasureNumberRegions regions;
  // For "2:12" the colon is at index 1, only region 2 is searched, and because 2 < 4 the part
  // after the colon, "12", becomes the match. When nothing follows the colon, match stays the
  // whole text.
  if (text->ContainsColon()) {
    const int32_t colon = text->FindCStr(":");
    auto* region = new FCMeasureNumberRegion;
    // A region that does not load holds no measure.
    if (!region->LoadItem(static_cast<uint16_t>(ReadRegionNumber(*text, colon)))) {
      delete region;
      region = new FCMeasureNumberRegion;
    }
    regions.Add(region);
    if (static_cast<uint64_t>(colon) + 1 < text->GetLength()) {
      text->GetSubstring(colon + 1, static_cast<int32_t>(text->GetLength()) - colon - 1, &match);
    }
  } else {
    // Without a colon every region is loaded once before the walk.
    regions.LoadAll();
  }
  for (int32_t m = from + step; MeasureExists(m); m += step) {
    for (int32_t i = 0; i < regions.GetCount(); ++i) {
      // Each region's number string for the measure is owned per test; the first measure that any
      // region renders as the match is the hit.
      std::unique_ptr<FCString> number(regions.GetItemAt(i)->CreateMeasureNumberString(m));
      if (number && number->Equals(match)) return m;
    }
  }
  return 0;
}

int32_t FindRegionStart(int32_t from, int32_t step) {
  FCMeasureNumberRegions regions;
  // Loaded once; each measure in the walk is compared against every region's start.
  regions.LoadAll();
  for (int32_t m = from + step; MeasureExists(m); m += step) {
    for (int32_t i = 0; i < regions.GetCount(); ++i) {
      if (regions.GetItemAt(i)->GetStartMeasure() == m) return m;
    }
  }
  return 0;
}

namespace {

// The signature change walk shared by keys and times: Same compares a measure's signature
// with the reference measure's.
template <typename Same>
int32_t FindSignatureChange(int32_t reference, int32_t step, Same same) {
  // Reference 0 means no known measure, so measure 1 is used.
  if (reference == 0) reference = 1;
  FCMeasure referenceMeasure;
  // A reference that does not load gives 0 before any walk.
  if (reference < 1 || reference > kLastSearchMeasure || !referenceMeasure.LoadItem(static_cast<uint16_t>(reference))) return 0;
  for (int32_t m = reference + step; m >= 1 && m <= kLastSearchMeasure; m += step) {
    FCMeasure measure;
    if (!measure.LoadItem(static_cast<uint16_t>(m))) return 0;
    // Every measure is compared with the reference, not with its neighbour. Forward, the first
    // differing measure is the hit; backward, the measure after it is. For example, with reference
    // 20 and measure 14 differing, the walk reads 19 down to 14 and answers 15.
    if (!same(&referenceMeasure, &measure)) return step > 0 ? m : m + 1;
  }
  return 0;
}

}  // namespace

int32_t FindKeyChange(int32_t reference, int32_t step) {
  return FindSignatureChange(reference, step, [](FCMeasure* a, FCMeasure* b) {
    return a->GetKeySignature()->IsIdentical(b->GetKeySignature());
  });
}

int32_t FindTimeChange(int32_t reference, int32_t step) {
  return FindSignatureChange(reference, step, [](FCMeasure* a, FCMeasure* b) {
    return a->GetTimeSignature()->IsIdentical(b->GetTimeSignature());
  });
}

int32_t GetSystemFirstMeasure(int32_t system) {
  // Out-of-range numbers answer 0 without loading.
  if (system < 1 || system > kLastSearchMeasure) return 0;
  FCStaffSystem loaded;
  return loaded.LoadItem(static_cast<uint16_t>(system)) ? loaded.GetFirstMeasure() : 0;
}

int32_t FindSystemStart(int32_t measure, int32_t step) {
  // With no measure in view, the first measure is the answer whichever way the step goes.
  if (measure == 0) return 1;
  FCStaffSystem system;
  const int32_t number = LoadSystemOf(measure, &system);
  // From measure 12 in system 3, step -1 gives system 2's first measure. From system 1, number +
  // step is 0, which GetSystemFirstMeasure turns into 0.
  return number == 0 ? 0 : GetSystemFirstMeasure(number + step);
}

int32_t FindText(int32_t from, const FCString* text, int32_t step, bool caseSensitive) {
  FCString search;
  // text must not be null. The search text is lowered once, matching how the cache prepares the
  // texts it compares against.
  search.SetString(text);
  if (!caseSensitive) search.ToLowerCase();
  NavigationTextCache cache(caseSensitive);
  FCMusicRegion region;
  // The region covers all staves, and its start and end are moved to each measure, so the slot
  // test and the measure texts see one measure at a time.
  region.SetFullDocument();
  for (int32_t m = from + step; MeasureExists(m); m += step) {
    region.SetStartMeasure(static_cast<int16_t>(m));
    region.SetEndMeasure(static_cast<int16_t>(m));
    // Expressions are tried first, then measure texts, then custom lines, and the first that holds
    // the text ends the walk.
    if (ExpressionsHold(m, region, search, &cache) || MeasureTextsHold(&region, search, &cache) ||
        CustomLinesHold(m, search, &cache)) {
      return m;
    }
  }
  return 0;
}

int32_t GetScrollStaff(int32_t measure) {
  // Outside page view, and when the measure's system is not found, the answer is 0.
  if (!IsPageView()) return 0;
  FCStaffSystem system;
  if (LoadSystemOf(measure, &system) == 0) return 0;
  std::unique_ptr<FCSystemStaves> staves(system.CreateSystemStaves());
  if (!staves || staves->GetCount() == 0) return 0;
  // The middle index is count / 2, so 5 staves give index 2 and 4 staves also give index 2.
  return staves->GetItemAt(staves->GetCount() / 2)->GetStaff();
}

void GoToMeasure(int32_t measure, int32_t staff) {
  // Only page view at 150 percent or less tries to bring the whole system into view.
  if (IsPageView() && GetViewPercent() <= kWholeSystemPercent) {
    FCStaffSystem system;
    if (LoadSystemOf(measure, &system) != 0) {
      // The system's first and then its last measure are scrolled to before the target, so the
      // target's scroll comes last and decides the final position.
      ScrollToMeasure(static_cast<int16_t>(system.GetFirstMeasure()), staff);
      ScrollToMeasure(static_cast<int16_t>(system.GetNextSysMeasure() - 1), staff);
    }
  }
  ScrollToMeasure(static_cast<int16_t>(measure), staff);
}

}  // namespace pirrun
