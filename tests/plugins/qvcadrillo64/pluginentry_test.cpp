// The plug-in's texts and the lifetime of its window and its function-static user-interface
// object across invoke and terminate.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cadrilloplugin.h"
#include "cadrillosettings.h"
#include "fccadrillowindow.h"
#include "fcui.h"
#include "hostfixture.h"
#include "settingsfolder.h"

namespace {

// Each test ends by terminating the static UI and resetting the settings, so a window or option
// left by one test never reaches the next.
class CadrilloEntry : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
  }
  void TearDown() override {
    PluginTerminateStaticUI(kCadrilloPlugin);
    InitSettings();
    HostTest::TearDown();
  }
};

TEST_F(CadrilloEntry, TheMenuTexts) {
  // The record holds three 64-byte texts and four more bytes. Filling it with 0x55 means each text
  // must be written with its terminator, and the last four bytes must be zeroed rather than left
  // as they were.
  unsigned char record[3 * 64 + 4];
  std::memset(record, 0x55, sizeof record);
  ASSERT_EQ(PluginEnumerate(kCadrilloPlugin, 0, record), 1);
  EXPECT_STREQ(reinterpret_cast<char*>(record), "QV Cadrillo...");
  EXPECT_STREQ(reinterpret_cast<char*>(record + 64), "Changes the metric and/or rhythmic feel of a section.");
  EXPECT_STREQ(reinterpret_cast<char*>(record + 128), "Cadrillo");
  EXPECT_EQ(record[192] | record[193] | record[194] | record[195], 0);
}

TEST_F(CadrilloEntry, TerminateSavesAndFreesTheWindowButKeepsTheUserInterfaceObject) {
  PluginInvokeStaticUI(kCadrilloPlugin, reinterpret_cast<HWND>(0x1234));
  ASSERT_NE(gPluginWindow, nullptr);
  FCUI* ui = static_cast<FCCadrilloWindow*>(gPluginWindow)->GetUI();
  EXPECT_EQ(ui->GetHostWindow(), reinterpret_cast<HWND>(0x1234));
  // The task is changed just before terminate, so the prefs file can only hold 1503 if terminate
  // saves the options.
  gCadrilloOptions.task = 1503;
  PluginTerminateStaticUI(kCadrilloPlugin);
  EXPECT_EQ(gPluginWindow, nullptr);
  const std::string file = settingsfolder::Read(u"qvpluginprefs.txt");
  EXPECT_NE(file.find("QVCD_TASK=1503\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("QVCD_WINDOWX=-1\r\n"), std::string::npos) << "no placement was ever recorded";

  // The next invoke makes a new window over the same object, which keeps its first host window.
  PluginInvokeStaticUI(kCadrilloPlugin, reinterpret_cast<HWND>(0x5678));
  ASSERT_NE(gPluginWindow, nullptr);
  // The new window reuses the UI object from the first invoke. The next check shows that the
  // second HWND is not taken.
  EXPECT_EQ(static_cast<FCCadrilloWindow*>(gPluginWindow)->GetUI(), ui);
  EXPECT_EQ(ui->GetHostWindow(), reinterpret_cast<HWND>(0x1234));
}

}  // namespace
