// The texts of a plug-in's menu records as FINALE.EXE run --print-menu prints them: each up to
// its first zero within its field, a field without one quoted whole and named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "fxentrypoints.h"
#include "testhost/menus.h"

namespace {

TEST(MenuRecords, EachTextEndsAtItsZeroWithinItsField) {
  unsigned char record8[fxentry::kMenuRecordSize];
  std::memset(record8, 0x5A, sizeof record8);
  std::memcpy(record8, "Menu...", 8);
  std::memset(record8 + fxentry::kMenuTextField, 'd', fxentry::kMenuTextField);
  std::memcpy(record8 + 2 * fxentry::kMenuTextField, "Caf\xE9", 5);
  EXPECT_EQ(testhost::DescribeMenuRecord(record8, false),
            "FinaleExtensionEnumerate: menu text \"Menu...\", description \"" + std::string(64, 'd') +
                "\" (no zero in its 64 bytes), short name \"Caf\xC3\xA9\"");

  char16_t record16[fxentry::kMenuRecordSize16 / 2];
  std::fill(std::begin(record16), std::end(record16), u'x');
  std::memcpy(record16, u"M\u00FC \"1\"", 14);
  record16[fxentry::kMenuUnitsField] = 0;
  EXPECT_EQ(testhost::DescribeMenuRecord(record16, true),
            "FinaleExtensionEnumerate_UTF16: menu text \"M\xC3\xBC \\\"1\\\"\", description \"\", short name \"" +
                std::string(128, 'x') + "\" (no zero in its 128 units)");
}

}  // namespace
