// FCNumberCreator: writes the number expressions of one numbering run: each number a text
// expression in the chosen category's font, its definition shared by every later number of
// the same text, category and style.
#ifndef QV_FCNUMBERCREATOR_H
#define QV_FCNUMBERCREATOR_H

#include <cstdint>
#include <set>
#include <vector>

#include "fcbase.h"
#include "fccollection.h"

class FCCategoryDef;
class FCExpression;
class FCNumberSettingsProfile;
class FCString;
class FCTextExpressionDef;
class FCTextExpressionDefs;

// The description that marks a definition as one of the plug-in's numbers.
inline constexpr const char* kNumberDescription = "QV Morvane: Number";

class FCNumberCreator : public __FCBase {
 public:
  // None of the three is owned; new definitions are appended to definitions.
  FCNumberCreator(FCCategoryDef* category, FCTextExpressionDefs* definitions, FCNumberSettingsProfile* profile)
      : mCategory(category), mDefinitions(definitions), mProfile(profile) {}

  // The number of places in the run, shown by the formats that show a maximum.
  int32_t GetMaxValue() const { return mMaxValue; }
  void SetMaxValue(int32_t max) { mMaxValue = max; }

  // A new expression of the number in cell (measure, staff); the caller deletes it. It is
  // returned also when the host refused a save (HasSaveFailed tells).
  FCExpression* CreateNumberExpression(int32_t measure, int32_t staff, int32_t number);

  // The definition's description is the number description.
  static bool IsNumberDefinition(const FCTextExpressionDef* definition);
  // A record the host refused to save or delete since the creator was made: the run must not
  // report success over a half-written document.
  bool HasSaveFailed() const { return mSaveFailed; }

  // The text with its first font command ("^font..." up to its ")") removed.
  static void GetCompareText(const FCString* text, FCString* out);

 private:
  // The first definition of the list that is a number of the same category, style bit and
  // compare text as definition, or null.
  FCTextExpressionDef* FindEqualDefinition(const FCTextExpressionDef* definition, const FCString* compareText);
  // The compare text of the definition at index, loaded once per run.
  const FCString* CompareTextAt(int32_t index);
  // Whether the definition at index carries the number description, read once per run.
  bool IsNumberAt(int32_t index);
  // Grows the per-definition caches to hold index.
  void ReserveCacheFor(int32_t index);

  int32_t mMaxValue = 0;
  bool mSaveFailed = false;
  FCCategoryDef* mCategory;
  FCTextExpressionDefs* mDefinitions;
  FCNumberSettingsProfile* mProfile;
  // By definition index, each read at most once per run: the compare text, and whether the
  // definition is a number (-1 not yet known), so that a search over many numbers stays cheap.
  FCStrings mCompareTexts;
  std::vector<bool> mCompareTextLoaded;
  std::vector<int8_t> mNumberStates;
  // Measures this creator has placed a number in: marked as having expressions already.
  std::set<int32_t> mMarkedMeasures;
};

#endif
