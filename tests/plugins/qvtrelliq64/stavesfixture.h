// The fixture of the staves tasks' tests: the settings at their defaults before and after each
// test, and every clip file disposed of at its end.
#ifndef QV_TESTS_STAVESFIXTURE_H
#define QV_TESTS_STAVESFIXTURE_H

#include <gtest/gtest.h>

#include "hostfixture.h"
#include "testhost/clipboard.h"
#include "trelliqsettings.h"

class StavesTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    InitSettings();
  }
  void TearDown() override {
    EXPECT_EQ(testhost::OpenClipFiles(), 0) << "clip files not disposed";
    InitSettings();
    HostTest::TearDown();
  }
};

#endif
