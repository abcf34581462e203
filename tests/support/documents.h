// Documents in the test host's text form: load one, and compare the current document with an
// expected text, printing both in full when they differ.
#ifndef QV_TESTS_DOCUMENTS_H
#define QV_TESTS_DOCUMENTS_H

#include <gtest/gtest.h>

#include <cstdint>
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

// Measures 1 to `measures` of one time signature on staves 1 to `staves`, all selected, every
// cell's layer 1 holding the same entries.
inline std::string UniformScore(int32_t measures, int32_t staves, const std::string& time, const std::string& cell) {
  std::string document = "measure 1 time " + time + " key C\n";
  for (int32_t m = 2; m <= measures; ++m) document += "measure " + std::to_string(m) + "\n";
  document += "select slots 1-" + std::to_string(staves) + " m1-m" + std::to_string(measures) + "\n\npart 0 staves";
  for (int32_t s = 1; s <= staves; ++s) document += " " + std::to_string(s);
  document += "\n";
  for (int32_t s = 1; s <= staves; ++s) {
    document += "\nstaff " + std::to_string(s) + "\n";
    for (int32_t m = 1; m <= measures; ++m) document += "  m" + std::to_string(m) + ": " + cell + "\n";
  }
  return document;
}

#endif
