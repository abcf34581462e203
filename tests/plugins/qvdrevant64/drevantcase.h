// The document of the copy's run cases, which the test programs read too: three linked parts
// whose layouts differ.
#ifndef QV_TESTS_DREVANT_DREVANTCASE_H
#define QV_TESTS_DREVANT_DREVANTCASE_H

#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadDrevantCaseDocument() {
  std::ifstream in(QV_PLUGIN_CASES "/copy/before.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

#endif
