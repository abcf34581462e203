// The document of the copy's run cases, which the test programs read too: three linked parts
// whose layouts differ.
#ifndef QV_TESTS_DREVANT_DREVANTCASE_H
#define QV_TESTS_DREVANT_DREVANTCASE_H

#include <fstream>
#include <sstream>
#include <string>

#include "sourcepaths.h"

inline std::string ReadDrevantCaseDocument() {
  std::ifstream in(std::string(PluginCasesFolder()) + "/copy/before.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

#endif
