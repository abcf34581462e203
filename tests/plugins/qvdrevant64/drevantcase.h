// The documents of the copy's run cases, which the test programs read too: "copy", three linked
// parts whose layouts differ, and "copy-into-larger-part", a part whose layout has more of
// everything than the source's.
#ifndef QV_TESTS_DREVANT_DREVANTCASE_H
#define QV_TESTS_DREVANT_DREVANTCASE_H

#include <fstream>
#include <sstream>
#include <string>

#include "sourcepaths.h"

inline std::string ReadDrevantCaseDocument(const char* name = "copy") {
  std::ifstream in(std::string(PluginCasesFolder()) + "/" + name + "/before.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

#endif
