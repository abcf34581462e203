// The test host's document windows: what each document's window shows (page or scroll view,
// zoom, the page and the measure in view), behind FX_GetCurrentWindowInfo and FX_ScrollTo.
// docs/testhost.md gives the choices made.
#ifndef QV_TESTHOST_VIEW_H
#define QV_TESTHOST_VIEW_H

#include <cstdint>
#include <vector>

namespace testhost {

struct View {
  bool pageView = false;
  uint16_t percent = 100;
  uint16_t page = 1;     // shown in page view
  uint16_t measure = 1;  // shown in scroll view
};

// The window of the current document; a document not shown yet has the View defaults.
View CurrentView();
void SetCurrentView(const View& view);

// One FX_ScrollTo, as the plug-in asked it.
struct Scroll {
  int16_t document;
  int16_t measure;
  int16_t staff;
};
// Every scroll since Reset(), in order.
const std::vector<Scroll>& Scrolls();

}  // namespace testhost

#endif
