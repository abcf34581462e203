// Lengths as text in the user's units and decimal separator.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "decimalseparator.h"
#include "fcbytes.h"
#include "fcstring.h"
#include "hostfixture.h"
#include "testhost/records.h"

namespace {

using testhost::RecordBytes;
using testhost::Tag;

class Measurement : public HostTest {
 protected:
  // The machine's own separator is saved, then "." is forced so every expected text holds on any
  // machine; TearDown puts the saved one back before HostTest's own teardown runs.
  void SetUp() override {
    HostTest::SetUp();
    mSeparator = UserDecimalSeparator();
    SetUserDecimalSeparator(".");
  }
  void TearDown() override {
    SetUserDecimalSeparator(mSeparator);
    HostTest::TearDown();
  }

  // The document's default unit, in its general preferences.
  static void SetDocumentUnit(int16_t unit) {
    // A zeroed 66-byte general-preferences record that carries only the unit, as the word at
    // offset 30, stored under key 1; a failed ASSERT here ends only this helper, not the calling
    // test.
    RecordBytes general(66, 0);
    SetRecordWord(general.data(), 30, static_cast<uint16_t>(unit));
    ASSERT_TRUE(testhost::PutRecord(Tag("pfgp"), {1}, general));
  }

  std::string mSeparator;
};

// Writes value, given in EVPUs, as text in unit; an unknown unit leaves the text empty.
std::string Written(float value, int16_t unit) {
  FCString text;
  text.SetMeasurement(value, unit);
  return text.GetCStr();
}

// Reads text back to EVPUs; unit applies only when the text carries no unit word of its own.
float Read(const char* text, int16_t unit) { return FCString(text).GetMeasurement(unit); }

TEST_F(Measurement, WritesEachUnit) {
  struct Case {
    float value;
    int16_t unit;
    const char* text;
  };
  // Worked from the cases: an inch is 288 EVPUs, so 100 gives 0.347222, cut rather than rounded to
  // 0.34722; a pica is 48 EVPUs and a point 4, so 600 = 12 × 48 + 6 × 4 gives "12p6" and -30 gives
  // "-0p7.5"; a space is 24, so 10 gives 0.41666; EVPUs keep two cut decimals, so 10.5678 gives
  // "10.56".
  const Case cases[] = {
      {288, kUnitInches, "1"},         {100, kUnitInches, "0.34722"},   {10.5678f, kUnitEVPUs, "10.56"},
      {288, kUnitEVPUs, "288"},        {-5, kUnitEVPUs, "-5"},          {600, kUnitPicas, "12p6"},
      {480, kUnitPicas, "10p0"},       {-60, kUnitPicas, "-1p3"},       {-30, kUnitPicas, "-0p7.5"},
      {288, kUnitCentimeters, "2.54"}, {10, kUnitPoints, "2.5"},        {48, kUnitSpaces, "2"},
      {10, kUnitSpaces, "0.41666"},    {1134, kUnitMillimeters, "100.01249"}, {288, 7, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Written(c.value, c.unit), c.text) << c.value << " in unit " << c.unit;
}

TEST_F(Measurement, ReadsEachUnitAndUnitWord) {
  struct Case {
    const char* text;
    int16_t unit;  // the unit asked for
    float evpus;
  };
  // Every expectation is in EVPUs: "1,5cm" is 1.5 × 113.4 = 170.1, so a comma reads as a decimal
  // point even while "." is the user's separator; "12p3" asked in EVPUs gives only 12, while a
  // trailing unit word as in "3p6p" makes it picas, 3 × 48 + 6 × 4 = 168; "1p-3" gives 48 − 12 =
  // 36; unreadable text and unit 7 give 0.
  const Case cases[] = {
      {"2in", kUnitEVPUs, 576},          {"2 inches", kUnitEVPUs, 576},   {"2in.", kUnitEVPUs, 576},
      {"2''", kUnitEVPUs, 576},          {"1.5", kUnitInches, 432},       {"1,5cm", kUnitEVPUs, 170.1f},
      {"3p6", kUnitPicas, 168},          {"3p6p", kUnitEVPUs, 168},       {"3", kUnitPicas, 144},
      {"12pt", kUnitEVPUs, 48},          {"10mm", kUnitEVPUs, 113.4f},    {"abc", kUnitEVPUs, 0},
      {"10Evpus", kUnitEVPUs, 240},      {"12p3", kUnitEVPUs, 12},        {" 3 e ", kUnitInches, 3},
      {"2 sp", kUnitEVPUs, 48},          {"2", 7, 0},                     {"2 EVPUs.", kUnitInches, 2},
      {"-1p3", kUnitPicas, -60},         {"-0p7.5", kUnitPicas, -30},     {"1p-3", kUnitPicas, 36},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Read(c.text, c.unit), c.evpus) << c.text;
}

TEST_F(Measurement, ExtractingTheUnitTakesOffItsWord) {
  FCString text("12 cm.");
  // The unit its word names is returned, and the word is cut off along with its dot and the blank
  // before it; without a word, the unit passed in comes back.
  EXPECT_EQ(text.ExtractMeasurementUnit(kUnitEVPUs), kUnitCentimeters);
  EXPECT_STREQ(text.GetCStr(), "12");
  FCString plain("12 ");
  EXPECT_EQ(plain.ExtractMeasurementUnit(kUnitSpaces), kUnitSpaces);
  EXPECT_STREQ(plain.GetCStr(), "12 ") << "a text without a unit word is left as it is";
  FCString reading("1 inch");
  reading.GetMeasurement(kUnitEVPUs);
  EXPECT_STREQ(reading.GetCStr(), "1 inch") << "reading leaves the text as it is";
}

TEST_F(Measurement, UnitZeroIsTheDocumentsUnit) {
  // kUnitDefault takes whichever unit SetDocumentUnit last stored, for writing and for reading
  // alike.
  SetDocumentUnit(kUnitInches);
  EXPECT_EQ(Written(144, kUnitDefault), "0.5");
  EXPECT_FLOAT_EQ(Read("0.5", kUnitDefault), 144);
  EXPECT_FLOAT_EQ(Read("6pt", kUnitDefault), 24) << "a unit word still wins";
  SetDocumentUnit(kUnitPicas);
  EXPECT_FLOAT_EQ(Read("3p6", kUnitDefault), 168);
  SetDocumentUnit(kUnitMillimeters);
  // Reading 10 mm gives 113.4, yet writing divides by 11.338583 EVPUs per millimetre, so 113.4
  // writes as a little over ten.
  EXPECT_EQ(Written(113.4f, kUnitDefault), "10.00124");

  // Without general preferences no unit applies.
  testhost::RefuseRecordCall(testhost::RecordCall::kLoad, Tag("pfgp"));
  // With the preferences load refused there is no unit: writing gives empty text and reading gives
  // 0, as for unit 7.
  EXPECT_EQ(Written(144, kUnitDefault), "");
  EXPECT_FLOAT_EQ(Read("0.5", kUnitDefault), 0);
}

TEST_F(Measurement, TheUsersSeparatorIsWrittenAndBothAreRead) {
  SetUserDecimalSeparator(",");
  EXPECT_EQ(Written(100, kUnitInches), "0,34722");
  // 0.34722 × 288 = 99.99936: the digits of 100 / 288 that were cut off when writing are lost.
  EXPECT_FLOAT_EQ(Read("0,34722", kUnitInches), 99.99936f) << "inch texts do not round-trip exactly";
  EXPECT_EQ(Written(-30, kUnitPicas), "-0p7,5");
  EXPECT_EQ(Written(288, kUnitEVPUs), "288");
}

TEST_F(Measurement, EveryUnitRoundTripsWithEitherSeparator) {
  const int16_t units[] = {kUnitEVPUs, kUnitInches, kUnitCentimeters, kUnitPoints, kUnitPicas, kUnitSpaces,
                           kUnitMillimeters};
  const float values[] = {0, 288, 100, -60, 10.5f, 1234.75f};
  // Both separators, every unit that has a conversion, and values that include zero, a negative
  // and fractions.
  for (const char* separator : {".", ","}) {
    SetUserDecimalSeparator(separator);
    for (int16_t unit : units) {
      for (float value : values) {
        FCString text;
        text.SetMeasurement(value, unit);
        // Centimetres and millimetres are written with 113.38583 EVPUs to the centimetre
        // and read with 113.4; the other units lose only the cut decimals.
        const float tolerance = unit == kUnitCentimeters || unit == kUnitMillimeters
                                    ? 0.01f + std::fabs(value) * 1.3e-4f
                                    : 0.05f;
        // For 1234.75 EVPUs in centimetres the text is about 10.88987, which reads back as about
        // 1234.90: off by 0.15, against a tolerance of 0.01 + 1234.75 × 1.3e-4 ≈ 0.17.
        EXPECT_NEAR(text.GetMeasurement(unit), value, tolerance)
            << value << " in unit " << unit << " as '" << text.GetCStr() << "'";
      }
    }
  }
}

}  // namespace
