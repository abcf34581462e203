// Documents in the test host's text form: load one, and compare the current document with an
// expected text, printing both in full when they differ.
#ifndef QV_TESTS_DOCUMENTS_H
#define QV_TESTS_DOCUMENTS_H

#include <gtest/gtest.h>

#include <string>

#include "testhost/document.h"

inline ::testing::AssertionResult DocumentLoads(const std::string& text) {
  std::string error;
  if (testhost::LoadDocument(text, &error)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the document does not load: " << error;
}

// The current document equals the expected one, compared in their written form.
inline ::testing::AssertionResult DocumentIs(const std::string& expected) {
  const std::string want = testhost::CanonicalDocument(expected);
  const std::string have = testhost::WriteDocument();
  if (want == have) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the document differs.\n--- expected\n" << want << "--- actual\n"
                                       << have << "---";
}

#endif
