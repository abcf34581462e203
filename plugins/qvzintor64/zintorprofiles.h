// FCSettingsProfile: one named set of choices that steers the accidentals scan (the checks
// that run, where an added accidental goes in parentheses, how far back a courtesy reaches and
// how ties over system breaks are scanned); FCSettingsProfiles: the user's profiles, kept in
// the XML settings store.
#ifndef QV_ZINTORPROFILES_H
#define QV_ZINTORPROFILES_H

#include <cstdint>

#include "fcbase.h"
#include "fccollectiontinyxml.h"
#include "fcstring.h"

// One row per bit of a profile's option sets: the editor's label, the bit, its XML attribute
// and whether it is set when the attribute is missing.
struct FCZintorOption {
  const char* label;
  uint32_t mask;
  const char* attribute;
  bool defaultOn;
};

// The checks of the scan.
namespace zcheck {
constexpr uint32_t kCrossStave = 0x001;
constexpr uint32_t kLayeredInstruments = 0x002;
constexpr uint32_t kChordLineInstruments = 0x004;
constexpr uint32_t kGrandStaff = 0x008;
constexpr uint32_t kIndependentOctavesSame = 0x010;
constexpr uint32_t kIndependentOctavesCross = 0x020;
constexpr uint32_t kKeySigRestate = 0x040;
constexpr uint32_t kNoCourtesyAfterMeasureRest = 0x080;
constexpr uint32_t kRestateAfterGrace = 0x100;
}  // namespace zcheck

// The situations after which an added accidental goes in parentheses.
namespace zparen {
constexpr uint32_t kSameBeat = 0x01;
constexpr uint32_t kSameMeasure = 0x02;
constexpr uint32_t kNextMeasure = 0x04;
constexpr uint32_t kSecondMeasure = 0x08;
constexpr uint32_t kKeySig = 0x10;
constexpr uint32_t kAfterGraceNote = 0x20;
constexpr uint32_t kSystemBreaks = 0x40;
}  // namespace zparen

inline constexpr FCZintorOption kCheckOptions[] = {
    {"Cross-Stave Checks", zcheck::kCrossStave, "CrossStaveChecks", true},
    {"Layers as Independent Instruments", zcheck::kLayeredInstruments, "LayeredInstruments", true},
    {"Chord Lines as Independent Instruments", zcheck::kChordLineInstruments, "ChordLineInstruments", true},
    {"Grand Staff as 1 Instrument", zcheck::kGrandStaff, "GrandStaff", true},
    {"Independent Octaves on Same Instrument", zcheck::kIndependentOctavesSame, "IndependentOctavesSame", true},
    {"Independent Octaves on Cross-Instrument", zcheck::kIndependentOctavesCross, "IndependentOctavesCross", false},
    {"Restate Differences After Key Sig Change", zcheck::kKeySigRestate, "KeySigRestate", true},
    {"No Courtesy after 1 Measure Rest", zcheck::kNoCourtesyAfterMeasureRest, "NoCourtesyAfterMeasureRest", true},
    {"Restate After Grace Note Accidental", zcheck::kRestateAfterGrace, "RestateAfterGrace", true},
};

inline constexpr FCZintorOption kParenthesisOptions[] = {
    {"On Same Beat", zparen::kSameBeat, "ParenSameBeat", true},
    {"In Same Measure", zparen::kSameMeasure, "ParenSameMeasure", false},
    {"In Next Measure", zparen::kNextMeasure, "ParenNextMeasure", false},
    {"In 2nd Measure and Forward", zparen::kSecondMeasure, "ParenSecondMeasure", false},
    {"After Key Sig Change", zparen::kKeySig, "ParenKeySig", true},
    {"After Grace Note", zparen::kAfterGraceNote, "ParenAfterGraceNote", true},
    {"Over System Breaks", zparen::kSystemBreaks, "ParenSystemBreaks", false},
};

// The bits of the rows that are on by default.
template <size_t N>
constexpr uint32_t DefaultOptionBits(const FCZintorOption (&rows)[N]) {
  uint32_t bits = 0;
  for (const FCZintorOption& row : rows) {
    if (row.defaultOn) bits |= row.mask;
  }
  return bits;
}

constexpr uint32_t kDefaultCheckOptions = DefaultOptionBits(kCheckOptions);
constexpr uint32_t kDefaultParenOptions = DefaultOptionBits(kParenthesisOptions);
static_assert(kDefaultCheckOptions == 0x1DF && kDefaultParenOptions == 0x31, "the default sets");

// The courtesy span: 0 the same measure only, 1 to 5 measures back, kInfiniteCourtesyRange no limit.
constexpr int32_t kDefaultCourtesyMeasureRange = 2;
constexpr int32_t kInfiniteCourtesyRange = 6;

class FCSettingsProfile : public __FCBase {
 public:
  FCSettingsProfile();

  const FCString* GetName() const { return &mName; }
  void SetName(const FCString* name);
  uint32_t GetChecks() const { return mChecks; }
  void SetChecks(uint32_t checks) { mChecks = checks; }
  uint32_t GetParentheses() const { return mParentheses; }
  void SetParentheses(uint32_t parentheses) { mParentheses = parentheses; }
  int32_t GetCourtesyMeasureRange() const { return mCourtesyMeasureRange; }
  void SetCourtesyMeasureRange(int32_t range) { mCourtesyMeasureRange = range; }
  // Read by nothing but the editor: its only mode is "Traditional".
  int32_t GetNotationMode() const { return mNotationMode; }
  void SetNotationMode(int32_t mode) { mNotationMode = mode; }
  int32_t GetSystemTieMode() const { return mSystemTieMode; }
  void SetSystemTieMode(int32_t mode) { mSystemTieMode = mode; }

  // The name, both bit sets and the three integers.
  void CopyValues(const FCSettingsProfile* other);

  void SaveToXML(tinyxml2::XMLElement* element) override;
  // False without "Name": the caller drops the profile. Missing values take their defaults.
  bool LoadFromXML(tinyxml2::XMLElement* element) override;

 private:
  FCString mName;
  uint32_t mChecks = kDefaultCheckOptions;
  uint32_t mParentheses = kDefaultParenOptions;
  int32_t mCourtesyMeasureRange = kDefaultCourtesyMeasureRange;
  int32_t mNotationMode = 0;
  int32_t mSystemTieMode = 0;
};

class FCSettingsProfiles : public __FCCollectionTinyXML {
 public:
  FCSettingsProfiles();

  FCSettingsProfile* GetItemAt(int32_t index) const;
  __FCBase* NewElement() override;
  // This list becomes a copy of other's profiles.
  void CopyFrom(const FCSettingsProfiles* other);
};

#endif
