// The message boxes a check showed, as the platform layer of the native build records them.
#ifndef QV_TESTS_MESSAGEBOXES_H
#define QV_TESTS_MESSAGEBOXES_H

#ifndef _WIN32
#include <gtest/gtest.h>

#include "qvplatform.h"

// No box was shown (a null caption), or exactly one with that caption; the record is cleared.
inline ::testing::AssertionResult ShowedOnly(const char16_t* caption) {
  const auto boxes = qvplatform::MessageBoxes();
  qvplatform::ClearMessageBoxes();
  if (!caption) {
    if (boxes.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << boxes.size() << " message boxes, none expected";
  }
  if (boxes.size() != 1) return ::testing::AssertionFailure() << boxes.size() << " message boxes, one expected";
  if (boxes[0].caption == caption) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "a message box with another caption";
}
#endif

#endif
