// FCNumberSettingsProfile: how the sequence tasks write a number as text (digits, Roman
// numerals or letters, brackets, the maximum value beside it) and where their sequences start
// and restart; FCNumberSettingsProfiles: the user's named profiles, kept in the XML settings store.
#ifndef QV_NUMBERSETTINGSPROFILES_H
#define QV_NUMBERSETTINGSPROFILES_H

#include <cstdint>

#include "fcbase.h"
#include "fccollectiontinyxml.h"
#include "fcstring.h"

// One row per bit of a profile's options: the editor's label, the bit, its XML attribute and
// whether it is set when the attribute is missing.
struct FCNumberSettingsOption {
  const char* label;
  uint32_t mask;
  const char* attribute;
  bool defaultOn;
};

inline constexpr FCNumberSettingsOption kNumberSettingsOptions[] = {
    {"Always at end of region", 0x01, "AlwaysEndOfRegion", true},
    {"Always at start of system", 0x02, "AlwaysStartOfSystem", false},
    {"Always at end of system", 0x04, "AlwaysEndOfSystem", false},
    {"Restart sequence after double barline", 0x08, "RestartDoubleBarline", false},
    {"Restart sequence after final barline", 0x10, "RestartFinalBarline", true},
    {"Restart sequence after solid barline", 0x20, "RestartSolidBarline", false},
    {"Restart sequence after rehearsal mark", 0x40, "RestartRehearsalMark", false},
    {"Max value as Italics", 0x80, "MaxItalics", true},
};

// The range the profile editor gives Steps and StartAt, and a value held to it.
constexpr int32_t kLowestProfileStep = 1;
constexpr int32_t kHighestProfileStep = 1000;
int32_t LimitProfileStep(int32_t value);

class FCNumberSettingsProfile : public __FCBase {
 public:
  enum : int32_t { kStyleDigits = 0, kStyleRoman = 1, kStyleCapitals = 2, kStyleSmallLetters = 3 };
  static constexpr uint32_t kOptionMaxItalics = 0x80;
  static constexpr uint32_t kBarlineRestartOptions = 0x08 | 0x10 | 0x20;

  FCNumberSettingsProfile();

  const FCString* GetName() const { return &mName; }
  // Null gives an empty name.
  void SetName(const FCString* name);
  int32_t GetNumberStyle() const { return mNumberStyle; }
  void SetNumberStyle(int32_t style) { mNumberStyle = style; }
  // 0 the number alone; 1 to 3 in (), [] or {}; 4 to 10 with the maximum value, as in
  // "3 (12)", "3 [12]", "3 {12}", "3-12", "3/12", "3 - 12" and "3 / 12".
  int32_t GetFormatting() const { return mFormatting; }
  void SetFormatting(int32_t formatting) { mFormatting = formatting; }
  uint32_t GetOptions() const { return mOptions; }
  void SetOptions(uint32_t options) { mOptions = options; }
  int32_t GetSteps() const { return mSteps; }
  void SetSteps(int32_t steps) { mSteps = steps; }
  int32_t GetStartAt() const { return mStartAt; }
  void SetStartAt(int32_t startAt) { mStartAt = startAt; }
  // The maximum value 0, 2, 4 or 6 points smaller than the number (0 to 3).
  int32_t GetMaxValuePtDiff() const { return mMaxValuePtDiff; }
  void SetMaxValuePtDiff(int32_t diff) { mMaxValuePtDiff = diff; }
  // 0 score and parts, 1 score only, 2 parts only, 3 whichever is in view.
  int32_t GetScorePartAssignment() const { return mScorePartAssignment; }
  void SetScorePartAssignment(int32_t assignment) { mScorePartAssignment = assignment; }
  // The point size the number text will be set in; 0 when not known. Never stored.
  int32_t GetFontSize() const { return mFontSize; }
  void SetFontSize(int32_t size) { mFontSize = size; }

  // Any of the restart options after a double, final or solid barline is set.
  bool HasBarlineRestart() const { return (mOptions & kBarlineRestartOptions) != 0; }

  // Every field, the name and the font size included.
  void CopyValues(const FCNumberSettingsProfile* other);
  // The text of number in this profile's style and formatting, with max beside it where the
  // formatting shows it.
  void FormatNumberText(int32_t number, int32_t max, FCString* out) const;
  // The text commands that set the maximum value apart: italics, a smaller size.
  void AppendMaxValueStyle(FCString* out) const;

  void SaveToXML(tinyxml2::XMLElement* element) override;
  // False, with nothing changed, without a non-empty "Name"; missing values take their
  // defaults and a step below 1 reads as 1. The font size is kept.
  bool LoadFromXML(tinyxml2::XMLElement* element) override;

 private:
  void AppendNumber(FCString* out, int32_t number) const;

  FCString mName;
  int32_t mNumberStyle = kStyleDigits;
  int32_t mFormatting = 0;
  uint32_t mOptions = 0x91;
  int32_t mSteps = 1;
  int32_t mStartAt = 1;
  int32_t mMaxValuePtDiff = 0;
  int32_t mScorePartAssignment = 0;
  int32_t mFontSize = 0;
};

class FCNumberSettingsProfiles : public __FCCollectionTinyXML {
 public:
  FCNumberSettingsProfiles();

  FCNumberSettingsProfile* GetItemAt(int32_t index) const;
  __FCBase* NewElement() override;
  // This list becomes a copy of other's profiles.
  void CopyFrom(const FCNumberSettingsProfiles* other);
};

// The number in capital Roman numerals, subtractive form, one M per thousand; nothing for 0
// and below.
void AppendRomanNumeral(FCString* out, int32_t number);

#endif
