// The writes a run made, counted as the test host's RefuseWriteAt counts them, so that a test can
// refuse each of them alone.
#ifndef QV_TESTS_WRITEPLACES_H
#define QV_TESTS_WRITEPLACES_H

#include "testhost/testhost.h"

// The writes logged since the host's last Reset.
inline int WritesMade() {
  int writes = 0;
  for (const testhost::Call& call : testhost::Calls()) writes += testhost::IsWriteCall(call.function) ? 1 : 0;
  return writes;
}

#endif
