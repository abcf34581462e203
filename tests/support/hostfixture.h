// A fresh test host and a fresh binding for every test.
#ifndef QV_TESTS_HOSTFIXTURE_H
#define QV_TESTS_HOSTFIXTURE_H

#include <gtest/gtest.h>

#include "hostbinding.h"
#include "testhost/testhost.h"

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testhost::Reset();
    FXBindingResetForTests(&testhost::Lookup);
    gHostVersion = 0x19000000;
  }
  void TearDown() override { gHostVersion = 0x19000000; }
};

#endif
