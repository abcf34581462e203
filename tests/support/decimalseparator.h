// The user's decimal separator, as GetLocaleInfoA answers it: the platform layer's in the
// native build, the user's locale settings under Windows (shared by every process of the
// wine prefix, so the tests that change it run alone).
#ifndef QV_TESTS_DECIMALSEPARATOR_H
#define QV_TESTS_DECIMALSEPARATOR_H

#include <windows.h>

#include <string>

#ifndef _WIN32
#include "qvplatform.h"
#endif

inline std::string UserDecimalSeparator() {
  char separator[8] = {};
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator);
  return separator;
}

inline void SetUserDecimalSeparator(const std::string& separator) {
#ifdef _WIN32
  SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator.c_str());
#else
  qvplatform::SetDecimalSeparator(separator.c_str());
#endif
}

#endif
