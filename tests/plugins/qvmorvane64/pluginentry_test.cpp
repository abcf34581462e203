// The entry-point template: the menu records, version and init, and the lifetime of the
// user-interface object and the window across invoke and terminate, in both variants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fcpluginentry.h"
#include "fcresourcewindow.h"
#include "fcui.h"
#include "fxentrypoints.h"
#include "hostfixture.h"

namespace {

// Records each window construction, close, deletion and settings save in call order; SetUp clears
// it, so every test reads only its own entries.
std::vector<std::string> gLog;

// This is the window the test definitions create. It logs its lifetime so tests can check which of
// create, close, save and delete a terminate performs, and in what order.
class LoggingWindow : public FCResourceWindow {
 public:
  // InvokeMakesOneWindowAndTerminateSavesAndFreesIt expects this resource id as the first argument
  // of the host's FX_Dialog call.
  LoggingWindow() : FCResourceWindow(20128) { gLog.push_back("create"); }
  ~LoggingWindow() override { gLog.push_back("delete"); }
  // Logs first, then forwards to the base so the window still closes as usual.
  void CloseWindow() override {
    gLog.push_back("close");
    FCResourceWindow::CloseWindow();
  }
};

// Ignores ui and returns a new window. The entry code deletes it on terminate, as the log's
// "delete" shows.
FCResourceWindow* MakeWindow(FCUI* ui) { return new LoggingWindow; }
// Logs "save" only when a window pointer arrives, so tests can tell a save that got the window
// from one that did not.
void Save(const __FCUserWindow* window) { gLog.push_back(window ? "save" : "save without window"); }

// Exactly 64 characters plus the terminating zero make 65 bytes, which the static_assert keeps.
// The text fills a whole 64-byte menu field, so a cut to 63 characters can be seen.
const char kLongText[] = "A menu text of exactly sixty-four characters, to fill the field!";
static_assert(sizeof kLongText == 65, "64 characters");

const FCPluginDefinition kPlugin = {"Test...", "Tests the template.", "Test", MakeWindow, Save, nullptr};
// The empty description lets the test see the zero at byte 64 that starts the next field.
const FCPluginDefinition kLongPlugin = {kLongText, "", "Short", MakeWindow, Save, nullptr};

class PluginEntry : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    gLog.clear();
  }
};

// PluginVersion keeps the host's version in gHostVersion and answers with its own. PluginInit sets
// bit 0 and keeps the other bits, so 0xF0F0 becomes 0xF0F1.
TEST_F(PluginEntry, VersionAndInit) {
  EXPECT_EQ(PluginVersion(0x1A000000), 0x0F000000u);
  EXPECT_EQ(gHostVersion, 0x1A000000u);
  uint32_t flags = 0xF0F0;
  EXPECT_EQ(PluginInit(&flags), 1);
  EXPECT_EQ(flags, 0xF0F1u);
  EXPECT_EQ(PluginGetMenuStatus(), 1);
}

// Index 0 and every negative index tried here, down to -32768, yield the record. Positive indexes
// return 0 and leave the buffer untouched.
TEST_F(PluginEntry, TheEightBitRecordByIndex) {
  const struct {
    int16_t index;
    int32_t result;
  } cases[] = {{0, 1}, {-1, 1}, {-32768, 1}, {1, 0}, {2, 0}};
  for (const auto& c : cases) {
    unsigned char record[fxentry::kMenuRecordSize];
    // Filling with 0x5A makes any byte the call skips visible.
    std::memset(record, 0x5A, sizeof record);
    EXPECT_EQ(PluginEnumerate(kPlugin, c.index, record), c.result) << c.index;
    if (c.result == 0) {
      EXPECT_EQ(record[0], 0x5A) << "nothing written for index " << c.index;
      continue;
    }
    // The record holds three 64-byte text fields at offsets 0, 64 and 128, then a 4-byte zero flag
    // at 192.
    EXPECT_STREQ(reinterpret_cast<char*>(record), "Test...");
    EXPECT_STREQ(reinterpret_cast<char*>(record + 64), "Tests the template.");
    EXPECT_STREQ(reinterpret_cast<char*>(record + 128), "Test");
    EXPECT_EQ(record[63], 0) << "zeros to the end of the field";
    EXPECT_EQ(std::memcmp(record + 192, "\0\0\0\0", 4), 0) << "region flag";
  }
}

TEST_F(PluginEntry, ATextOfSixtyFourCharactersKeepsItsZeroInsideItsField) {
  unsigned char record[fxentry::kMenuRecordSize];
  std::memset(record, 0x5A, sizeof record);
  ASSERT_EQ(PluginEnumerate(kLongPlugin, 0, record), 1);
  // Only 63 characters are copied and byte 63 holds the zero, so the text never runs into the
  // description at byte 64.
  EXPECT_EQ(std::memcmp(record, kLongText, 63), 0);
  EXPECT_EQ(record[63], 0) << "the text is cut to 63 characters and its zero";
  EXPECT_EQ(record[64], 0) << "the empty description follows";
  EXPECT_STREQ(reinterpret_cast<char*>(record + 128), "Short");
}

TEST_F(PluginEntry, TheUTF16RecordAnswersIndexZeroOnly) {
  // Unlike the 8-bit record, negative indexes also get 0 here, and the buffer keeps every 0x5A
  // byte.
  for (int16_t index : {1, -1, 5}) {
    unsigned char record[fxentry::kMenuRecordSize16];
    std::memset(record, 0x5A, sizeof record);
    EXPECT_EQ(PluginEnumerateUTF16(kPlugin, index, record), 0);
    EXPECT_TRUE(std::all_of(record, record + sizeof record, [](unsigned char b) { return b == 0x5A; })) << index;
  }
  unsigned char record[fxentry::kMenuRecordSize16];
  std::memset(record, 0x5A, sizeof record);
  ASSERT_EQ(PluginEnumerateUTF16(kLongPlugin, 0, record), 1);
  // Reads units up to the first zero; each 8-bit character became one UTF-16 unit.
  std::u16string menu(reinterpret_cast<const char16_t*>(record));
  EXPECT_EQ(menu, std::u16string(kLongText, kLongText + 63)) << "the 8-bit record's text, widened";
  // The 63 units and their zero fill bytes 0 to 127, so byte 128 is the first unit after the zero.
  // The UTF-16 call does not clear the rest of the field.
  EXPECT_EQ(record[128], 0x5A) << "units after the zero stay as they were";
  // Fields are 256 bytes here, so the third text starts at byte 512 and the flag at 768.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(record + 512)), u"Short");
  EXPECT_EQ(std::memcmp(record + 768, "\0\0\0\0", 4), 0);
}

TEST_F(PluginEntry, InvokeMakesOneWindowAndTerminateSavesAndFreesIt) {
  PluginTerminate(kPlugin);
  EXPECT_TRUE(gLog.empty()) << "terminate without invoke writes no settings";

  HWND host = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(PluginInvoke(kPlugin, host), 0);
  FCResourceWindow* first = gPluginWindow;
  FCUI* ui = gPluginUI;
  // A second invoke reuses both objects and repeats only the dialog call, which makes two
  // FX_Dialog calls.
  EXPECT_EQ(PluginInvoke(kPlugin, reinterpret_cast<HWND>(0x5678)), 0);
  EXPECT_EQ(gPluginWindow, first);
  EXPECT_EQ(gPluginUI, ui);
  EXPECT_EQ(ui->GetHostWindow(), host) << "the first host window stays the owner";
  EXPECT_EQ(testhost::CallsOf("FX_Dialog").size(), 2u);
  EXPECT_EQ(testhost::CallsOf("FX_Dialog")[0].args[0], 20128);

  PluginTerminate(kPlugin);
  // A window that is not showing is not closed again.
  EXPECT_EQ(gLog, (std::vector<std::string>{"create", "save", "delete"}));
  EXPECT_EQ(gPluginWindow, nullptr);
  EXPECT_EQ(gPluginUI, nullptr);
}

// A plug-in that writes no settings and keeps its user-interface object for the next invoke.
TEST_F(PluginEntry, ATerminateOfChosenSteps) {
  // The save function is null, so terminate has nothing to call for settings.
  const FCPluginDefinition noSettings = {"Test...", "", "Test", MakeWindow, nullptr, nullptr};
  PluginInvoke(noSettings, reinterpret_cast<HWND>(0x1234));
  FCUI* ui = gPluginUI;
  // With {true, true, false} the window goes but the user-interface object stays, and the next
  // invoke keeps that object's first host window.
  PluginTerminateWith(noSettings, {true, true, false});
  EXPECT_EQ(gLog, (std::vector<std::string>{"create", "delete"})) << "nothing to save with";
  EXPECT_EQ(gPluginWindow, nullptr);
  EXPECT_EQ(gPluginUI, ui);
  PluginInvoke(kPlugin, reinterpret_cast<HWND>(0x5678));
  EXPECT_EQ(gPluginUI->GetHostWindow(), reinterpret_cast<HWND>(0x1234));
  // With {false, false, true} the window is still deleted and the user-interface object is freed.
  // No save is logged, although kPlugin has Save.
  PluginTerminateWith(kPlugin, {false, false, true});
  EXPECT_EQ(gLog, (std::vector<std::string>{"create", "delete", "create", "delete"}));
  EXPECT_EQ(gPluginUI, nullptr);
}

TEST_F(PluginEntry, TheStaticVariantKeepsItsUserInterfaceObject) {
  PluginTerminateStaticUI(kPlugin);
  EXPECT_TRUE(gLog.empty());
  PluginInvokeStaticUI(kPlugin, reinterpret_cast<HWND>(0x1234));
  PluginInvokeStaticUI(kPlugin, reinterpret_cast<HWND>(0x5678));
  // StaticPluginUI(nullptr) returns the one object both invokes used, and it kept the first host
  // window.
  EXPECT_EQ(StaticPluginUI(nullptr)->GetHostWindow(), reinterpret_cast<HWND>(0x1234));
  PluginTerminateStaticUI(kPlugin);
  EXPECT_EQ(gLog, (std::vector<std::string>{"create", "save", "delete"}));
  EXPECT_EQ(gPluginWindow, nullptr);
  EXPECT_EQ(StaticPluginUI(nullptr)->GetHostWindow(), reinterpret_cast<HWND>(0x1234)) << "lives on";
}

}  // namespace
