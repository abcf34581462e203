/*
 * Turns a number into text in a profile's style and formatting, and moves profiles to and from the
 * XML settings store. FormatNumberText picks a row of kNumberFormats and writes the number through
 * AppendNumber. For rows that show the maximum, it puts AppendMaxValueStyle's commands before the
 * bracketed maximum. LoadFromXML fills every stored field from its attribute or a default and
 * holds Steps and StartAt to the editor's range; the font size is never written or read. CopyFrom
 * rebuilds a list profile by profile through CopyValues.
 */
#include "numbersettingsprofiles.h"

#include <tinyxml2.h>

#include <iterator>

#include "fcsettings.h"

namespace {

struct RomanDigit {
  int32_t value;
  const char* text;
};

// Values run largest first, with subtractive pairs, so 1994 gives M, CM, XC, IV.
constexpr RomanDigit kRomanDigits[] = {
    {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
    {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"},
};

// The formattings, by number: the text before and after the number and, for those that show
// the maximum, the text around the maximum (the style commands come before all of it).
struct NumberFormat {
  const char* before;
  const char* after;
  bool showsMax;
  const char* beforeMax;
  const char* afterMax;
};

// Rows are indexed by formatting value 0 to 10, matching the examples at GetFormatting.
constexpr NumberFormat kNumberFormats[] = {
    {"", "", false, "", ""},   {"(", ")", false, "", ""}, {"[", "]", false, "", ""},
    {"{", "}", false, "", ""}, {"", " ", true, "(", ")"}, {"", " ", true, "[", "]"},
    {"", " ", true, "{", "}"}, {"", "-", true, "", ""},   {"", "/", true, "", ""},
    {"", " - ", true, "", ""}, {"", " / ", true, "", ""},
};

// This is the floor for the maximum's point size: font 10 with difference 3 gives 4, which is
// raised to 6.
constexpr int32_t kSmallestMaxSize = 6;

// What the profile loads when an attribute is missing.
constexpr int32_t kDefaultSteps = 1;
constexpr int32_t kDefaultStartAt = 1;

// Each pass adds the same letter, so 28 gives BB, not AB; a number of 0 appends nothing.
void AppendLetters(FCString* out, int32_t number, char16_t first) {
  // 1 is A, 26 Z, 27 AA, 52 ZZ, 53 AAA; nothing below 1.
  for (int64_t i = static_cast<int64_t>(number) - 1; i >= 0; i -= 26) {
    out->AppendCharacter(static_cast<char16_t>(first + i % 26));
  }
}

// The fallback is set before the read, so it stays unless the read writes a value.
void ReadInt(const tinyxml2::XMLElement* element, const char* name, int32_t fallback, int32_t* value) {
  *value = fallback;
  ReadXMLIntAttribute(element, name, value);
}

}  // namespace

// Example: 0 becomes 1, 5000 becomes 1000, and 37 stays 37.
int32_t LimitProfileStep(int32_t value) {
  if (value < kLowestProfileStep) return kLowestProfileStep;
  return value > kHighestProfileStep ? kHighestProfileStep : value;
}

FCNumberSettingsProfile::FCNumberSettingsProfile() : mName("Profile Name") {}

void FCNumberSettingsProfile::SetName(const FCString* name) {
  if (name) {
    mName.SetString(name);
  } else {
    mName.SetCStr("");
  }
}

void FCNumberSettingsProfile::CopyValues(const FCNumberSettingsProfile* other) {
  mName.SetString(&other->mName);
  mNumberStyle = other->mNumberStyle;
  mFormatting = other->mFormatting;
  mOptions = other->mOptions;
  mSteps = other->mSteps;
  mStartAt = other->mStartAt;
  mMaxValuePtDiff = other->mMaxValuePtDiff;
  mScorePartAssignment = other->mScorePartAssignment;
  mFontSize = other->mFontSize;
}

// An unknown style appends nothing, so only the format's surrounding text remains.
void FCNumberSettingsProfile::AppendNumber(FCString* out, int32_t number) const {
  switch (mNumberStyle) {
    case kStyleDigits:
      out->AppendInteger(number);
      break;
    case kStyleRoman:
      AppendRomanNumeral(out, number);
      break;
    case kStyleCapitals:
      AppendLetters(out, number, u'A');
      break;
    case kStyleSmallLetters:
      AppendLetters(out, number, u'a');
      break;
    default:
      break;
  }
}

// A formatting outside the table uses row 0. Example: formatting 9 in digits for 3 of 12 gives "3
// - ", then the style commands, then "12".
void FCNumberSettingsProfile::FormatNumberText(int32_t number, int32_t max, FCString* out) const {
  out->SetCStr("");
  const bool known = mFormatting >= 0 && mFormatting < static_cast<int32_t>(std::size(kNumberFormats));
  const NumberFormat& format = kNumberFormats[known ? mFormatting : 0];
  out->AppendCStr(format.before);
  AppendNumber(out, number);
  out->AppendCStr(format.after);
  if (!format.showsMax) return;
  AppendMaxValueStyle(out);
  out->AppendCStr(format.beforeMax);
  AppendNumber(out, max);
  out->AppendCStr(format.afterMax);
}

void FCNumberSettingsProfile::AppendMaxValueStyle(FCString* out) const {
  if (mOptions & kOptionMaxItalics) out->AppendCStr("^nfx(2)");
  // Without a known font size or a difference there is no size command. A difference outside 1 to
  // 3 only applies the floor.
  if (mFontSize == 0 || mMaxValuePtDiff == 0) return;
  int32_t size = mFontSize;
  if (mMaxValuePtDiff >= 1 && mMaxValuePtDiff <= 3) size -= 2 * mMaxValuePtDiff;
  if (size < kSmallestMaxSize) size = kSmallestMaxSize;
  if (size == mFontSize) return;
  out->AppendCStr("^size(");
  out->AppendInteger(size);
  out->AppendCStr(")");
}

// The font size is not written, and each option bit gets its own attribute.
void FCNumberSettingsProfile::SaveToXML(tinyxml2::XMLElement* element) {
  element->SetAttribute("Name", mName.GetUTF8());
  element->SetAttribute("NumberStyle", mNumberStyle);
  element->SetAttribute("Formatting", mFormatting);
  element->SetAttribute("Steps", mSteps);
  element->SetAttribute("StartAt", mStartAt);
  element->SetAttribute("MaxValuePtDiff", mMaxValuePtDiff);
  element->SetAttribute("ScorePartAssignment", mScorePartAssignment);
  // "1" or "0": only a value that reads as the number 1 loads as set.
  for (const FCNumberSettingsOption& option : kNumberSettingsOptions) {
    element->SetAttribute(option.attribute, (mOptions & option.mask) ? 1 : 0);
  }
}

bool FCNumberSettingsProfile::LoadFromXML(tinyxml2::XMLElement* element) {
  const char* name = element->Attribute("Name");
  if (!name || !*name) return false;
  mName.SetUTF8(name);
  ReadInt(element, "NumberStyle", kStyleDigits, &mNumberStyle);
  ReadInt(element, "Formatting", 0, &mFormatting);
  ReadInt(element, "Steps", kDefaultSteps, &mSteps);
  ReadInt(element, "StartAt", kDefaultStartAt, &mStartAt);
  ReadInt(element, "MaxValuePtDiff", 0, &mMaxValuePtDiff);
  ReadInt(element, "ScorePartAssignment", 0, &mScorePartAssignment);
  // A numbering run shows every Steps-th element: below 1 it would never advance.
  if (mSteps < 1) mSteps = 1;
  // The first numbered element as the editor allows it: never below 1, where nothing would
  // be numbered, nor so far that counting to it overflows.
  mStartAt = LimitProfileStep(mStartAt);
  // Options are rebuilt from nothing, so a missing attribute takes its row's default, not the old
  // bit.
  mOptions = 0;
  for (const FCNumberSettingsOption& option : kNumberSettingsOptions) {
    bool set = option.defaultOn;
    ReadXMLBoolAttribute(element, option.attribute, &set);
    if (set) mOptions |= option.mask;
  }
  return true;
}

FCNumberSettingsProfiles::FCNumberSettingsProfiles()
    : __FCCollectionTinyXML("QVMorvane", "NumberSettingsProfiles", "NumberSettingsProfile") {}

FCNumberSettingsProfile* FCNumberSettingsProfiles::GetItemAt(int32_t index) const {
  return static_cast<FCNumberSettingsProfile*>(__FCCollection::GetItemAt(index));
}

__FCBase* FCNumberSettingsProfiles::NewElement() { return new FCNumberSettingsProfile; }

// ClearAll first makes this a replacement rather than an append. Each profile is a new object
// filled by CopyValues, so the two lists share no profile.
void FCNumberSettingsProfiles::CopyFrom(const FCNumberSettingsProfiles* other) {
  ClearAll();
  for (int32_t i = 0; i < other->GetCount(); ++i) {
    auto* profile = new FCNumberSettingsProfile;
    profile->CopyValues(other->GetItemAt(i));
    Add(profile);
  }
}

void AppendRomanNumeral(FCString* out, int32_t number) {
  for (const RomanDigit& digit : kRomanDigits) {
    for (; number >= digit.value; number -= digit.value) out->AppendCStr(digit.text);
  }
}
