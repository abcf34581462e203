// Tests with live dialogs: a fresh host per test, and every test ends with no dialog open and
// its script of message boxes and modal dialogs used up.
#ifndef QV_TESTS_WINDOWFIXTURE_H
#define QV_TESTS_WINDOWFIXTURE_H

#include <gtest/gtest.h>

#include "hostfixture.h"
#include "testhost/dialogs.h"
#include "testhost/driver.h"

class WindowHostTest : public HostTest {
 protected:
  void TearDown() override {
    testhost::user::PumpMessages();
    EXPECT_EQ(testhost::OpenDialogCount(), 0) << "a dialog was left open";
    testhost::CloseAllDialogs();
    EXPECT_EQ(testhost::user::PendingSteps(), 0) << "scripted steps were not used";
    for (const std::string& error : testhost::user::TakeScriptErrors()) ADD_FAILURE() << error;
    HostTest::TearDown();
  }
};

#endif
