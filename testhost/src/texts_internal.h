// The test host's fonts, for Reset().
#ifndef QV_TESTHOST_TEXTS_INTERNAL_H
#define QV_TESTHOST_TEXTS_INTERNAL_H

#include "testhost/records.h"

namespace testhost {
void ResetTexts();
}

#endif
