/*
 * Runs the Diagnostics tasks, which compare the measure number regions with the selected measures
 * and report in message boxes. Execute dispatches on the task id. CountRegions sorts regions into
 * full and partial against the selection. FindHole and FindOverlap give SelectFirstRun a test
 * built on RegionsAt and narrow the selection to the first matching run. Every message is skipped
 * when GetUI returns null.
 */
#include "fcdiagnosticsblockhandler.h"

#include "fcmeasure.h"
#include "fcmeasurenumberregion.h"
#include "fcmusicregion.h"
#include "fcstring.h"
#include "fcui.h"
#include "ostreltasks.h"

namespace {

constexpr const char* kNoRegionsCaption = "No measure number regions";

// Counts the regions whose IsMeasureIncluded accepts the measure: 0 marks a hole, and 2 or more
// marks an overlap.
int32_t RegionsAt(const FCMeasureNumberRegions& regions, int32_t measure) {
  int32_t count = 0;
  for (int32_t i = 0; i < regions.GetCount(); ++i) {
    if (regions.GetItemAt(i)->IsMeasureIncluded(measure)) ++count;
  }
  return count;
}

// Measure 1 and each measure record after it.
int32_t CountMeasures() {
  FCMeasure measure;
  // Returns 0 when measure 1 cannot be loaded. Otherwise LoadNext advances until it fails.
  if (!measure.LoadItem(1)) return 0;
  int32_t count = 1;
  while (measure.LoadNext()) ++count;
  return count;
}

}  // namespace

bool FCDiagnosticsBlockHandler::Execute() {
  FCMusicRegion selection;
  if (!selection.SetCurrentSelection()) return false;
  switch (GetTaskID()) {
    // Always reported as no change, since counting only shows a message.
    case kTaskCountRegions: CountRegions(&selection); return false;
    case kTaskFindHole: return FindHole(&selection);
    case kTaskFindOverlap: return FindOverlap(&selection);
    default: return false;
  }
}

void FCDiagnosticsBlockHandler::CountRegions(FCMusicRegion* selection) {
  const int32_t measures = CountMeasures();
  FCMeasureNumberRegions regions;
  regions.LoadAll();
  const int32_t from = selection->GetStartMeasure();
  const int32_t to = selection->GetEndMeasure();
  int32_t full = 0;
  int32_t partial = 0;
  for (int32_t i = 0; i < regions.GetCount(); ++i) {
    const FCMeasureNumberRegion* region = regions.GetItemAt(i);
    const int32_t first = region->GetStartMeasure();
    const int32_t last = region->GetEndMeasure();
    // A region is full when it starts inside the selection and also ends inside it, or when the
    // selection runs to the last measure. For example, with selection 5–10, region 6–8 is full,
    // while region 3–12 is partial because it includes measure 5.
    if (first >= from && first <= to && (to == measures || (last >= from && last <= to))) {
      ++full;
    } else if (region->IsMeasureIncluded(from) || region->IsMeasureIncluded(to)) {
      ++partial;
    }
  }
  FCUI* ui = GetUI();
  if (!ui) return;
  if (full == 0 && partial == 0) {
    ui->ShowMessageC("The selection contains no measure number regions.", kNoRegionsCaption);
    return;
  }
  FCString text;
  // With only partial regions the message begins with the partial count; otherwise the full count
  // comes first, with the partial count added after it.
  if (partial > 0 && full == 0) {
    text.SetCStr("The selection partially covers ");
  } else {
    text.SetCStr("The selection fully contains ");
    text.AppendInteger(full);
    text.AppendCStr(" measure number region(s).");
    if (partial > 0) text.AppendCStr("\n\nThe selection also partially covers ");
  }
  if (partial > 0) {
    text.AppendInteger(partial);
    text.AppendCStr(" measure number region(s).");
  }
  FCString caption("Measure number region report");
  ui->ShowMessage(&text, &caption);
}

template <typename Holds>
bool FCDiagnosticsBlockHandler::SelectFirstRun(FCMusicRegion* selection, Holds holds) {
  int32_t first = 0;
  int32_t last = 0;
  for (int32_t m = selection->GetStartMeasure(); m <= selection->GetEndMeasure(); ++m) {
    if (holds(m)) {
      // Zero means no run has started yet, because measures are numbered from 1. The first failing
      // measure after a run ends the search.
      if (first == 0) first = m;
      last = m;
    } else if (first != 0) {
      break;
    }
  }
  if (first == 0) return false;
  // The run replaces the selection's measure range and is then selected.
  selection->SetStartMeasure(static_cast<int16_t>(first));
  selection->SetEndMeasure(static_cast<int16_t>(last));
  SelectMeasures(selection, true);
  return true;
}

bool FCDiagnosticsBlockHandler::FindHole(FCMusicRegion* selection) {
  FCMeasureNumberRegions regions;
  // With no regions at all, every measure would be a hole, so the search is skipped and a message
  // is shown.
  if (regions.LoadAll() == 0) {
    if (GetUI()) GetUI()->ShowMessageC("The document contains no measure number regions.", kNoRegionsCaption);
    return false;
  }
  if (SelectFirstRun(selection, [&regions](int32_t m) { return RegionsAt(regions, m) == 0; })) return true;
  if (GetUI()) GetUI()->ShowInfoC("No measure number region holes were found in the selected measures.", "No holes found");
  return false;
}

bool FCDiagnosticsBlockHandler::FindOverlap(FCMusicRegion* selection) {
  FCMeasureNumberRegions regions;
  // An overlap needs two regions on one measure, so the search is skipped below two.
  if (regions.LoadAll() < 2) {
    if (GetUI()) {
      GetUI()->ShowMessageC("There are less than 2 regions in the document, which would never lead to region overlaps.",
                            "Too few number regions");
    }
    return false;
  }
  if (SelectFirstRun(selection, [&regions](int32_t m) { return RegionsAt(regions, m) >= 2; })) return true;
  if (GetUI()) {
    GetUI()->ShowInfoC("No sections with measure number region overlaps were found in the selected measures.",
                       "No overlaps found");
  }
  return false;
}
