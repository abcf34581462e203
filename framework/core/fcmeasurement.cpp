// FCString's measurement operations: lengths in EVPUs as text in the user's units and back.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "fcprefs.h"
#include "fcstring.h"

namespace {

// A unit word as it may end typed text, with the unit it names.
struct UnitWord {
  const char* word;
  int16_t unit;
};

// In matching order: the first word that ends the text wins.
constexpr UnitWord kUnitWords[] = {
    {"EVPUs", kUnitEVPUs},  {"evpus", kUnitEVPUs},         {"inches", kUnitInches},
    {"inch", kUnitInches},  {"in", kUnitInches},           {"centimeters", kUnitCentimeters},
    {"cm", kUnitCentimeters}, {"millimeters", kUnitMillimeters}, {"mm", kUnitMillimeters},
    {"picas", kUnitPicas},  {"points", kUnitPoints},       {"pts", kUnitPoints},
    {"spaces", kUnitSpaces}, {"sp", kUnitSpaces},          {"e", kUnitEVPUs},
    {"i", kUnitInches},     {"''", kUnitInches},           {"c", kUnitCentimeters},
    {"pt", kUnitPoints},    {"p", kUnitPicas},             {"s", kUnitSpaces},
};

// EVPUs = value x readMultiplier / readDivisor; text = EVPUs x writeMultiplier / writeDivisor,
// cut to `decimals` digits after the point. Centimetres are read and written with slightly
// different factors; millimetres are written as centimetres are, ten to the centimetre.
struct Unit {
  int16_t unit;
  float readMultiplier;
  float readDivisor;
  float writeMultiplier;
  float writeDivisor;
  int decimals;
};

// One row per unit, found by FindUnit: 1.5 inches read as 1.5 x 288 / 1 = 432 EVPUs, and 432 EVPUs
// are written back as 1.5; 3 points read as 12 EVPUs.
constexpr Unit kUnits[] = {
    {kUnitEVPUs, 1, 1, 1, 1, 2},
    {kUnitInches, 288, 1, 1, 288, 5},
    {kUnitCentimeters, 1134, 10, 100000, 11338583, 5},
    {kUnitPoints, 4, 1, 0.25f, 1, 2},
    {kUnitPicas, 48, 1, 1, 48, 2},
    {kUnitSpaces, 24, 1, 1, 24, 5},
    {kUnitMillimeters, 1134, 100, 1000000, 11338583, 5},
};

constexpr float kEVPUsPerPica = 48;
constexpr float kPointsPerEVPU = 0.25f;
constexpr float kEVPUsPerPoint = 4;

// Null for a unit with no row; SetMeasurement then leaves the text empty and GetMeasurement
// returns 0.
const Unit* FindUnit(int16_t unit) {
  for (const Unit& u : kUnits) {
    if (u.unit == unit) return &u;
  }
  return nullptr;
}

// Uses the measurement unit from general prefs 1, or kUnitDefault when those prefs do not load.
int16_t DocumentUnit() {
  FCGeneralPrefs prefs;
  return prefs.LoadPrefs(1) ? prefs.GetMeasurementUnit() : static_cast<int16_t>(kUnitDefault);
}

// The standard library's "%f" form.
void AppendFixed(FCString* text, float value) {
  char buffer[64];
  // %f gives six decimals, as in 1.500000; CutDecimals trims them later.
  std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
  text->AppendCStr(buffer);
}

bool EndsWith(const char* text, size_t length, const char* word, size_t wordLength) {
  return length >= wordLength && std::memcmp(text + length - wordLength, word, wordLength) == 0;
}

// At most `decimals` digits after the first ".", no trailing zeros and no "." at the end.
void CutDecimals(FCString* text, int decimals) {
  // Text without a point, such as the output of SetInteger, stays as it is.
  const int32_t point = text->FindCStr(".");
  if (point < 0) return;
  FCString cut;
  // With 5 decimals, 1.500000 is cut to 1.50000 and its zeros go, leaving 1.5, while 2.000000 ends
  // as 2. The zero loop stops at the point, because the point is not a zero.
  const uint64_t keep = std::min<uint64_t>(text->GetLength(), static_cast<uint64_t>(point) + 1 + decimals);
  uint64_t end = keep;
  while (end > 0 && text->GetCharacterAt(static_cast<int64_t>(end - 1)) == u'0') --end;
  if (end > 0 && text->GetCharacterAt(static_cast<int64_t>(end - 1)) == u'.') --end;
  for (uint64_t i = 0; i < end; ++i) cut.AppendCharacter(text->GetCharacterAt(static_cast<int64_t>(i)));
  text->SetString(&cut);
}

void UseUserDecimalSeparator(FCString* text) {
  char separator[8] = {};
  // On failure the point is kept; the last byte is zeroed so that the buffer always ends.
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) == 0) return;
  separator[sizeof separator - 1] = 0;
  // An empty separator would drop the point altogether.
  if (separator[0] && std::strcmp(separator, ".") != 0) text->ReplaceCStr(".", separator);
}

void WritePicas(FCString* text, float value) {
  FCString picas;
  // 60 EVPUs give 1.250000 picas, of which only the digits before the point, 1, are written, then
  // 'p', then the remaining 12 EVPUs as 3.000000 points; CutDecimals later leaves 1p3.
  AppendFixed(&picas, value / kEVPUsPerPica);
  const int32_t point = picas.FindCStr(".");
  for (int32_t i = 0; i < point; ++i) text->AppendCharacter(picas.GetCharacterAt(i));
  text->AppendCStr("p");
  const float points = (value - std::trunc(value / kEVPUsPerPica) * kEVPUsPerPica) * kPointsPerEVPU;
  FCString rest;
  AppendFixed(&rest, points);
  // Only the whole picas carry the sign.
  if (rest.GetCharacterAt(0) == u'-') rest.ReplaceCStr("-", "");
  text->AppendString(&rest);
}

}  // namespace

void FCString::SetMeasurement(float value, int16_t unit) {
  if (unit == kUnitDefault) unit = DocumentUnit();
  SetCStr("");
  const Unit* u = FindUnit(unit);
  if (!u) return;
  // Whole EVPU values are written as integers while they fit a 32-bit int.
  if (unit == kUnitEVPUs && value == std::trunc(value) && std::fabs(value) < 2147483520.0f) {
    SetInteger(static_cast<int32_t>(value));
  } else if (unit == kUnitPicas) {
    WritePicas(this, value);
  } else {
    AppendFixed(this, value * u->writeMultiplier / u->writeDivisor);
  }
  // For picas the first point is the one in the points part, so the decimals limit applies there.
  CutDecimals(this, u->decimals);
  // Runs last, after the point has been used for cutting.
  UseUserDecimalSeparator(this);
}

int16_t FCString::ExtractMeasurementUnit(int16_t defaultUnit) {
  const char* text = GetCStr();
  const size_t length = std::strlen(text);
  // Matching is exact and case-sensitive, working from the end of the text. Longer words come
  // before their endings, so '3 inches' is taken as 'inches' and not as 's'.
  for (const UnitWord& w : kUnitWords) {
    const size_t n = std::strlen(w.word);
    size_t drop = 0;
    if (EndsWith(text, length, w.word, n)) {
      drop = n;
    } else if (length > n && text[length - 1] == '.' && EndsWith(text, length - 1, w.word, n)) {
      drop = n + 1;
    }
    if (!drop) continue;
    FCString rest;
    for (size_t i = 0; i < length - drop; ++i) rest.AppendCharacter(GetCharacterAt(static_cast<int64_t>(i)));
    SetString(&rest);
    TrimWhitespace();
    return w.unit;
  }
  // Text that ends in no known word, such as '1p3' or '12', keeps the given unit and stays
  // unchanged.
  return defaultUnit;
}

float FCString::GetMeasurement(int16_t unit) const {
  FCString copy;
  copy.SetString(this);
  // Commas become points before reading, so '2,5 cm' reads as 2.5 x 1134 / 10 = 283.5 EVPUs.
  copy.ReplaceCStr(",", ".");
  copy.TrimWhitespace();
  if (unit == kUnitDefault) unit = DocumentUnit();
  unit = copy.ExtractMeasurementUnit(unit);
  const Unit* u = FindUnit(unit);
  if (!u) return 0;
  // '1p3' is read as picas only when picas is the unit passed or the document's unit, because it
  // ends in a digit. Text without a 'p', such as '2' in picas, falls through to 2 x 48 = 96.
  if (unit == kUnitPicas) {
    const int32_t p = copy.FindCStr("p");
    if (p >= 0) {
      FCString picas;
      FCString points;
      for (int32_t i = 0; i < p; ++i) picas.AppendCharacter(copy.GetCharacterAt(i));
      for (uint64_t i = static_cast<uint64_t>(p) + 1; i < copy.GetLength(); ++i) {
        points.AppendCharacter(copy.GetCharacterAt(static_cast<int64_t>(i)));
      }
      // The sign written before the whole picas holds for the points too.
      picas.TrimWhitespace();
      const float sign = picas.GetCharacterAt(0) == u'-' ? -1.0f : 1.0f;
      // 1p3 gives 48 + 3 x 4 = 60 and -1p3 gives -48 - 12 = -60, matching what WritePicas writes.
      return picas.GetFloat() * kEVPUsPerPica + sign * points.GetFloat() * kEVPUsPerPoint;
    }
  }
  return copy.GetFloat() * u->readMultiplier / u->readDivisor;
}
