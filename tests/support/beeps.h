// The warning beeps a window test heard: the platform layer counts them in the native build;
// under Windows they sound and are not counted.
#ifndef QV_TESTS_BEEPS_H
#define QV_TESTS_BEEPS_H

#ifndef _WIN32
#include "qvplatform.h"
#endif

inline int BeepCount() {
#ifndef _WIN32
  return static_cast<int>(qvplatform::Beeps().size());
#else
  return 0;
#endif
}

#endif
