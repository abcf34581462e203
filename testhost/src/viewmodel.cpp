// The test host's document windows: one view per document, and the scrolls asked of them.
#include "viewmodel.h"

#include <cstring>
#include <map>

#include "dialogservice.h"
#include "fcbytes.h"
#include "fcwindowinfo.h"
#include "pagelayout.h"
#include "recordstore.h"
#include "scorelayout.h"

namespace testhost {

namespace {

using namespace score;


// One View per document number, plus every scroll request in the order asked, including requests
// that changed no view.
struct Views {
  std::map<int16_t, View> byDocument;
  std::vector<Scroll> scrolls;
};

// A function-local static, so the state exists from first use and lasts until ResetViews replaces
// it with an empty Views.
Views& TheViews() {
  static Views views;
  return views;
}

// The page of the part in view whose systems hold the measure; 0 when the document's systems
// or pages do not tell.
uint16_t PageOfMeasure(int16_t measure) {
  // The system is the key of the last system record, in the order RecordKeys gives, whose range
  // first <= measure < end holds the measure; with first 5 and end 9 that is measures 5 to 8, not
  // 9. It stays 0 when none does.
  int64_t system = 0;
  for (const RecordKey& key : RecordKeys(layout::kSystemTag)) {
    const RecordBytes bytes = *GetRecord(layout::kSystemTag, key);
    // A record too short to hold the end word is skipped rather than read past its end.
    if (bytes.size() < layout::kSystemEnd + 2) continue;
    const auto first = static_cast<int16_t>(WordAt(bytes, layout::kSystemFirst));
    const auto end = static_cast<int16_t>(WordAt(bytes, layout::kSystemEnd));
    if (first > 0 && first <= measure && measure < end) system = key[0];
  }
  uint16_t page = 0;
  for (const RecordKey& key : RecordKeys(layout::kPageTag)) {
    const RecordBytes bytes = *GetRecord(layout::kPageTag, key);
    if (bytes.size() < layout::kPageFirstSystem + 2) continue;
    const auto first = static_cast<int16_t>(WordAt(bytes, layout::kPageFirstSystem));
    // The page is the last page record seen whose first system is at or before the found system;
    // with no system found, the page stays 0.
    if (system > 0 && first > 0 && first <= system) page = static_cast<uint16_t>(key[0]);
  }
  return page;
}

}  // namespace

void ResetViews() { TheViews() = Views{}; }

// operator[] inserts a default View for a document not seen before, so this both returns and
// stores that default.
View CurrentView() { return TheViews().byDocument[CurrentDocument()]; }
void SetCurrentView(const View& view) { TheViews().byDocument[CurrentDocument()] = view; }
const std::vector<Scroll>& Scrolls() { return TheViews().scrolls; }

void ScrollView(int16_t measure, int16_t staff) {
  // The scroll is logged before any check, so Scrolls() also lists requests that moved nothing.
  TheViews().scrolls.push_back({CurrentDocument(), measure, staff});
  // A measure below 1, or one with no measure record, leaves the view as it was.
  if (measure < 1 || !GetRecord(kMeasureTag, {measure})) return;
  View& view = TheViews().byDocument[CurrentDocument()];
  view.measure = static_cast<uint16_t>(measure);
  // The page moves only in page view and only when a nonzero page is found; otherwise the earlier
  // page stays.
  if (const uint16_t page = view.pageView ? PageOfMeasure(measure) : 0) view.page = page;
}

int16_t FillWindowInfo(void* record) {
  // A null record writes nothing and answers 0.
  if (!record) return 0;
  auto* bytes = static_cast<uint8_t*>(record);
  const View view = CurrentView();
  HWND window = dialogs::CurrentWindow();
  std::memcpy(bytes + windowinfo::kWindowHandle, &window, sizeof window);
  SetRecordWord(bytes, windowinfo::kDocument, static_cast<uint16_t>(CurrentDocument()));
  SetRecordWord(bytes, windowinfo::kPageView, view.pageView ? 1 : 0);
  SetRecordWord(bytes, windowinfo::kViewPercent, view.percent);
  SetRecordWord(bytes, windowinfo::kViewPage, view.page);
  SetRecordWord(bytes, windowinfo::kViewMeasure, view.measure);
  return 1;
}

}  // namespace testhost
