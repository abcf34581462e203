// The menu records read from the plug-in's string table: the 65-character description is cut
// to 63 characters and its zero in both records.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "fxentrypoints.h"
#include "hostfixture.h"
#include "lubdaneplugin.h"
#include "startup.h"

namespace {

// The description as the narrow record holds it: cut to 63 characters so that its terminating zero
// fits in the field.
constexpr char kLubdaneDescription63[] = "Spaces empty rests and multi-measure rests according to duratio";

using LubdaneEntry = HostTest;

TEST_F(LubdaneEntry, MenuRecordsComeFromTheStringTable) {
#ifndef _WIN32
  GTEST_SKIP() << "the native build links no resources";
#endif
  // The test program carries the plug-in's resources.
  FCSetLibraryModule(GetModuleHandleA(nullptr));
  unsigned char record[fxentry::kMenuRecordSize];
  // Filling with 0x5A makes each string check fail unless the enumeration wrote that field's
  // terminating zero.
  std::memset(record, 0x5A, sizeof record);
  // Index 0 is the only menu item: it returns 1, and index 1 returns 0.
  ASSERT_EQ(LubdaneEnumerate(kLubdanePlugin, 0, record), 1);
  EXPECT_STREQ(reinterpret_cast<char*>(record), "QV Lubdane...");
  EXPECT_STREQ(reinterpret_cast<char*>(record + 64), kLubdaneDescription63);
  EXPECT_STREQ(reinterpret_cast<char*>(record + 128), "Lubdane");
  EXPECT_EQ(LubdaneEnumerate(kLubdanePlugin, 1, record), 0);

  unsigned char record16[fxentry::kMenuRecordSize16];
  std::memset(record16, 0x5A, sizeof record16);
  ASSERT_EQ(LubdaneEnumerateUTF16(kLubdanePlugin, 0, record16), 1);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(record16)), u"QV Lubdane...");
  // The wide record's fields lie 256 bytes apart, yet its description is still cut to 63
  // characters.
  const std::u16string description(reinterpret_cast<const char16_t*>(record16 + 256));
  EXPECT_EQ(description.size(), 63u);
  EXPECT_EQ(description.substr(0, 6), u"Spaces");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(record16 + 512)), u"Lubdane");
  // Sets the library module back to null so the tests after this one do not keep this program's
  // resources.
  FCSetLibraryModule(nullptr);
}

}  // namespace
