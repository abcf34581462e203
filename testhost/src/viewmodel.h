// The document windows behind testhost/view.h.
#ifndef QV_TESTHOST_VIEWMODEL_H
#define QV_TESTHOST_VIEWMODEL_H

#include <cstdint>

#include "testhost/view.h"

namespace testhost {

void ResetViews();
// FX_ScrollTo: recorded; a measure the document has comes into view, in page view on the page
// whose systems hold it when the document has its pages and systems.
void ScrollView(int16_t measure, int16_t staff);
// FX_GetCurrentWindowInfo: the fields of the current document's window; 1.
int16_t FillWindowInfo(void* record);

}  // namespace testhost

#endif
