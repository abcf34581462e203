// A fresh test host and a fresh binding for every test.
#ifndef QV_TESTS_HOSTFIXTURE_H
#define QV_TESTS_HOSTFIXTURE_H

#include <gtest/gtest.h>

#include "hostbinding.h"
#include "testhost/entries.h"
#include "testhost/testhost.h"

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testhost::Reset();
    FXBindingResetForTests(&testhost::Lookup);
    gHostVersion = 0x19000000;
  }
  // Whatever the framework borrowed from the host went back.
  void TearDown() override {
    gHostVersion = 0x19000000;
    EXPECT_EQ(testhost::OpenFrames(), 0) << "frames of note entries not freed";
    EXPECT_EQ(testhost::TakeFrameErrors(), 0) << "frame calls with a pointer that was no frame";
    EXPECT_EQ(testhost::OpenEntryMetrics(), 0) << "entry metrics not freed";
  }
};

// A host test whose plug-in settings record starts and ends at its defaults (Init sets them).
template <void (*Init)()>
class SettingsHostTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Init();
  }
  void TearDown() override {
    Init();
    HostTest::TearDown();
  }
};

#endif
