// The test host's document windows: one view per document, and the scrolls asked of them.
#include "viewmodel.h"

#include <cstring>
#include <map>

#include "dialogservice.h"
#include "fcbytes.h"
#include "fcwindowinfo.h"
#include "recordstore.h"
#include "scorelayout.h"

namespace testhost {

namespace {

using namespace score;

constexpr uint32_t kSystemTag = Tag("SOSS");
constexpr size_t kSystemFirstMeasure = 8;
constexpr size_t kSystemEndMeasure = 12;  // the measure after the system's last
constexpr uint32_t kPageTag = Tag("SOPS");
constexpr size_t kPageFirstSystem = 8;

struct Views {
  std::map<int16_t, View> byDocument;
  std::vector<Scroll> scrolls;
};

Views& State() {
  static Views views;
  return views;
}

// The page of the part in view whose systems hold the measure; 0 when the document's systems
// or pages do not tell.
uint16_t PageOfMeasure(int16_t measure) {
  int64_t system = 0;
  for (const RecordKey& key : RecordKeys(kSystemTag)) {
    const RecordBytes bytes = *GetRecord(kSystemTag, key);
    if (bytes.size() < kSystemEndMeasure + 2) continue;
    const auto first = static_cast<int16_t>(WordAt(bytes, kSystemFirstMeasure));
    const auto end = static_cast<int16_t>(WordAt(bytes, kSystemEndMeasure));
    if (first > 0 && first <= measure && measure < end) system = key[0];
  }
  uint16_t page = 0;
  for (const RecordKey& key : RecordKeys(kPageTag)) {
    const RecordBytes bytes = *GetRecord(kPageTag, key);
    if (bytes.size() < kPageFirstSystem + 2) continue;
    const auto first = static_cast<int16_t>(WordAt(bytes, kPageFirstSystem));
    if (system > 0 && first > 0 && first <= system) page = static_cast<uint16_t>(key[0]);
  }
  return page;
}

}  // namespace

void ResetViews() { State() = Views{}; }

View CurrentView() { return State().byDocument[CurrentDocument()]; }
void SetCurrentView(const View& view) { State().byDocument[CurrentDocument()] = view; }
const std::vector<Scroll>& Scrolls() { return State().scrolls; }

void ScrollView(int16_t measure, int16_t staff) {
  State().scrolls.push_back({CurrentDocument(), measure, staff});
  if (measure < 1 || !GetRecord(kMeasureTag, {measure})) return;
  View& view = State().byDocument[CurrentDocument()];
  view.measure = static_cast<uint16_t>(measure);
  if (const uint16_t page = view.pageView ? PageOfMeasure(measure) : 0) view.page = page;
}

int16_t FillWindowInfo(void* record) {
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
