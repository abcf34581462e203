// The host calls a run made, counted by function and, for record functions, by tag: what the
// benchmarks print.
#ifndef QV_TESTS_HOSTCALLS_H
#define QV_TESTS_HOSTCALLS_H

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "testhost/testhost.h"

// A tag as its four characters in quotes, or in hexadecimal when one is not printable.
inline std::string TagName(uint32_t tag) {
  std::string name;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>(tag >> shift);
    if (c < 0x20 || c > 0x7E) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08X", tag);
      return hex;
    }
    name += c;
  }
  return "'" + name + "'";
}

// The logged calls by function, the record functions ("...EData") also by their tag.
inline std::map<std::string, int> CountCallsByTag() {
  std::map<std::string, int> calls;
  for (const testhost::Call& call : testhost::Calls()) {
    std::string key = call.function;
    if (call.function.find("EData") != std::string::npos && !call.args.empty()) {
      key += " " + TagName(static_cast<uint32_t>(call.args[0]));
    }
    ++calls[key];
  }
  return calls;
}

#endif
