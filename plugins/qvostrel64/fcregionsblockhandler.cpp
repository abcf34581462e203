#include "fcregionsblockhandler.h"

#include <algorithm>
#include <vector>

#include "fcctrledit.h"
#include "fcctrlstatic.h"
#include "fcfontinfo.h"
#include "fcmeasurenumberregion.h"
#include "fcmusicregion.h"
#include "fcpart.h"
#include "fcprefs.h"
#include "fcseparatemeasurenumber.h"
#include "fcstring.h"
#include "fctaskcontrolinfo.h"
#include "fctaskwindow.h"
#include "fcui.h"
#include "hostbinding.h"
#include "ostrelsettings.h"
#include "ostreltasks.h"

namespace {

// A default region that reaches the document's end runs on to at least this measure, so that
// measures added later are numbered too.
constexpr int16_t kOpenEndLastMeasure = 999;
// View flags of a new region's blocks: numbers on the top staff, and two of the host's own.
constexpr uint16_t kNewViewFlags = FCMeasureNumberRegion::kTopStaff | 0x0040 | 0x0100;
// Region flags of a new region in the 88-byte layout: the top staff and two of the host's own.
constexpr uint16_t kNewOldLayoutFlags = FCMeasureNumberRegion::kOldTopStaff | 0x8000 | 0x1000;
constexpr int16_t kNewPositionWord = 44;
constexpr uint16_t kNewEnclosureShape = 1;

// The range of each task's number.
constexpr int32_t kStartNumberRange[] = {1, 10000};
constexpr int32_t kOffsetRange[] = {-100, 100};
constexpr int32_t kNumberRange[] = {1, 20000};

// The measure after the selection shows this number in a region that holds the selection.
int32_t ContinuationNumber(const FCMeasureNumberRegion* region, int16_t selectionEnd) {
  return region->GetNumberOffset() + 1 + (selectionEnd - region->GetStartMeasure() + 1);
}

// A new region takes a region number that neither a region nor a number placed by hand
// carries: a deleted region leaves its numbers placed by hand, which would otherwise move, show
// or hide the new region's numbers.
template <typename Collection>
int16_t LargestRegionNumber(const Collection& items, int16_t largest) {
  for (int32_t i = 0; i < items.GetCount(); ++i) {
    largest = std::max(largest, static_cast<int16_t>(items.GetItemAt(i)->GetRegionNumber()));
  }
  return largest;
}

template <typename Collection>
bool HasRegionNumber(const Collection& items, uint16_t number) {
  for (int32_t i = 0; i < items.GetCount(); ++i) {
    if (items.GetItemAt(i)->GetRegionNumber() == number) return true;
  }
  return false;
}

// One more than the largest region number in use (compared as signed values, from 0).
uint16_t NextRegionNumber(const FCMeasureNumberRegions& regions, const FCSeparateMeasureNumbers& numbers) {
  return static_cast<uint16_t>(LargestRegionNumber(numbers, LargestRegionNumber(regions, 0)) + 1);
}

// The whole document's last measure; 0 without measures.
int16_t DocumentEndMeasure() {
  FCMusicRegion document;
  document.SetFullDocument();
  return document.GetEndMeasure();
}

// The whole document as the score lays it out, from measure from to measure to.
void ScoreArea(FCMusicRegion* area, int16_t from, int16_t to) {
  FCPart score(0);
  score.SwitchTo();
  area->SetFullDocument();
  score.SwitchBack();
  area->SetStartMeasure(from);
  area->SetEndMeasure(to);
}

// Loads the document's hand-placed numbers on first use, so that a task that relinks none
// reads none.
class DocumentNumbers {
 public:
  FCSeparateMeasureNumbers* Get() {
    if (!mLoaded) LoadDocumentMeasureNumbers(&mNumbers);
    mLoaded = true;
    return &mNumbers;
  }

 private:
  FCSeparateMeasureNumbers mNumbers;
  bool mLoaded = false;
};

bool Relink(DocumentNumbers* numbers, FCMusicRegion* area, uint16_t from, uint16_t to) {
  if (from == to) return true;
  FCPart score(0);
  score.SwitchTo();
  const bool saved = RelinkSeparateMeasureNumbers(numbers->Get(), area, from, to);
  score.SwitchBack();
  return saved;
}

}  // namespace

void LoadDocumentMeasureNumbers(FCSeparateMeasureNumbers* numbers) {
  numbers->ClearAll();
  // One walk over the tag: asking every cell of a long area would cost a call per cell.
  FCSeparateMeasureNumber walker;
  while (walker.__FCBaseData::LoadNext()) numbers->Add(walker.Clone());
}

bool RelinkSeparateMeasureNumbers(FCSeparateMeasureNumbers* numbers, FCMusicRegion* area, uint16_t from,
                                  uint16_t to) {
  std::vector<int32_t> staves;
  for (int32_t slot = area->GetStartSlot(); slot <= area->GetEndSlot(); ++slot) {
    staves.push_back(FX_SlotToInst(static_cast<int16_t>(slot), area->GetStartContext()));
  }
  for (int32_t i = numbers->GetCount() - 1; i >= 0; --i) {
    FCSeparateMeasureNumber* number = numbers->GetItemAt(i);
    const auto measure = static_cast<int16_t>(number->GetMeasure());
    if (number->GetRegionNumber() != from || measure < area->GetStartMeasure() || measure > area->GetEndMeasure() ||
        std::find(staves.begin(), staves.end(), number->GetStaff()) == staves.end()) {
      continue;
    }
    number->SetRegionNumber(to);
    if (!number->Save()) return false;
  }
  return true;
}

bool CreateDefaultRegion(FCMusicRegion* selection, const FCMeasureNumberRegions& regions,
                         const FCSeparateMeasureNumbers& numbers) {
  FCFontInfo font;
  FCFontPrefs prefs;
  if (prefs.LoadPrefs(kMeasureNumberFontPrefs)) prefs.GetFontInfo(&font);

  FCMeasureNumberRegion region;
  // Hand-placed numbers find their region by this number: it must be the new region's alone.
  const bool oneInUse = HasRegionNumber(regions, 1) || HasRegionNumber(numbers, 1);
  region.SetRegionNumber(oneInUse ? NextRegionNumber(regions, numbers) : 1);
  region.SetStartMeasure(selection->GetStartMeasure());
  int32_t last = selection->GetEndMeasure();
  if (last == DocumentEndMeasure()) last = std::max<int32_t>(last, kOpenEndLastMeasure);
  region.SetEndMeasure(last);
  region.SetNumberOffset(static_cast<int16_t>(GetTaskSetting(TaskSetting::CreateStartNumber) - 1));
  region.SetNumberingStyle(0);
  if (region.HasViewBlocks()) {
    region.SetRegionFlags(region.GetRegionFlags() | FCMeasureNumberRegion::kPartsUseScoreView);
    for (bool parts : {false, true}) {
      region.SetViewFlags(parts, kNewViewFlags);
      region.SetPositionWord(parts, 0, kNewPositionWord);
      region.SetPositionWord(parts, 1, kNewPositionWord);
      for (int which = 0; which < FCMeasureNumberRegion::kFontCount; ++which) region.SetFontInfo(&font, parts, which);
    }
  } else {
    region.SetRegionFlags(region.GetRegionFlags() | kNewOldLayoutFlags);
    region.SetPositionWord(false, 0, kNewPositionWord);
    region.SetFontInfo(&font, false);
  }
  for (int i = 0; i < FCMeasureNumberRegion::kEnclosureCount; ++i) region.GetEnclosure(i)->SetShape(kNewEnclosureShape);
  return region.SaveNew();
}

bool FCRegionsBlockHandler::Execute() {
  FCMusicRegion selection;
  if (!selection.SetCurrentSelection()) return false;
  switch (GetTaskID()) {
    case kTaskCreate: return CreateRegion(&selection);
    case kTaskJoinAdjacent: return JoinAdjacent(&selection);
    case kTaskInheritAdjacent: return InheritAdjacentSettings(&selection);
    case kTaskDelete: return DeleteRegions(&selection);
    case kTaskCoverHoles: return CoverHoles(&selection);
    case kTaskOffsetNumbering: return OffsetNumbering(&selection);
    case kTaskOffsetLocation: return OffsetLocation(&selection);
    case kTaskSelectPrevious: return SelectAdjacentRegion(&selection, false);
    case kTaskSelectNext: return SelectAdjacentRegion(&selection, true);
    default: return false;
  }
}

void FCRegionsBlockHandler::RegisterControls(FCTaskControlInfos* infos) {
  switch (GetTaskID()) {
    case kTaskCreate:
      infos->AddInfo(mControls.static103, 0, 55, 10);
      infos->AddInfo(mControls.edit106, 55, 30, FCTaskControlInfo::kSameRow);
      break;
    case kTaskOffsetNumbering:
      infos->AddInfo(mControls.static103, 0, 45, 10);
      infos->AddInfo(mControls.edit106, 45, 25, FCTaskControlInfo::kSameRow);
      break;
    case kTaskOffsetLocation:
      infos->AddInfo(mControls.static103, 0, 90, 10);
      infos->AddInfo(mControls.edit106, 0, 25, FCTaskControlInfo::kNextRow);
      break;
    default: break;
  }
}

void FCRegionsBlockHandler::SetupControls() {
  switch (GetTaskID()) {
    case kTaskCreate:
      SetControlCaption(mControls.static103, "Start number:");
      mControls.edit106->SetInteger(GetTaskSetting(TaskSetting::CreateStartNumber));
      break;
    case kTaskOffsetNumbering:
      SetControlCaption(mControls.static103, "+/- offset:");
      mControls.edit106->SetInteger(GetTaskSetting(TaskSetting::NumberingOffset));
      break;
    case kTaskOffsetLocation:
      SetControlCaption(mControls.static103, "Location measure +/- offset:");
      mControls.edit106->SetInteger(GetLocationOffset());
      break;
    default: break;
  }
}

void FCRegionsBlockHandler::StoreControls() {
  switch (GetTaskID()) {
    case kTaskCreate:
      SetTaskSetting(TaskSetting::CreateStartNumber, Clamped(mControls.edit106->GetInteger(), kStartNumberRange));
      break;
    case kTaskOffsetNumbering:
      SetTaskSetting(TaskSetting::NumberingOffset, Clamped(mControls.edit106->GetInteger(), kOffsetRange));
      break;
    case kTaskOffsetLocation: SetLocationOffset(Clamped(mControls.edit106->GetInteger(), kOffsetRange)); break;
    default: break;
  }
}

bool FCRegionsBlockHandler::CreateRegion(FCMusicRegion* selection) {
  const int16_t from = selection->GetStartMeasure();
  const int16_t to = selection->GetEndMeasure();
  FCMeasureNumberRegions regions;
  regions.LoadAll();
  bool overlapped = false;
  for (int32_t i = 0; i < regions.GetCount() && !overlapped; ++i) {
    const FCMeasureNumberRegion* region = regions.GetItemAt(i);
    overlapped = region->GetStartMeasure() <= to && region->GetEndMeasure() >= from;
  }
  DocumentNumbers numbers;
  if (!overlapped) return CreateDefaultRegion(selection, regions, *numbers.Get());

  FCMusicRegion inside;
  FCMusicRegion after;
  ScoreArea(&inside, from, to);
  ScoreArea(&after, static_cast<int16_t>(to + 1), DocumentEndMeasure());
  const auto startOffset = static_cast<int16_t>(GetTaskSetting(TaskSetting::CreateStartNumber) - 1);
  // A selection up to the document's end leaves no measure after it: the part of a region
  // beyond the document stays with the selection's piece, which keeps numbering measures added
  // later, rather than becoming a region that starts past the last measure.
  const bool reachesEnd = SelectionReachesDocumentEnd(selection);
  uint16_t newNumber = NextRegionNumber(regions, *numbers.Get());
  bool split = false;
  // The pieces a split makes never hold the selection and reach beyond it, so one walk over
  // the regions as loaded finds every region to split, in list order.
  const int32_t count = regions.GetCount();
  for (int32_t i = 0; i < count; ++i) {
    FCMeasureNumberRegion* region = regions.GetItemAt(i);
    const int16_t first = region->GetStartMeasure();
    const int32_t stored = region->GetEndMeasure();
    // The last measure of the part after the selection, a region of its own when it lies past
    // the selection.
    const int32_t last = reachesEnd && stored > to ? to : stored;
    const int32_t pieceLast = reachesEnd ? stored : to;
    if (first > from || to > stored || (first == from && stored == to)) continue;
    const uint16_t oldNumber = region->GetRegionNumber();
    const int32_t continuation = ContinuationNumber(region, to);
    // The part after the selection goes on with the region's numbers; when its number offset
    // word cannot hold them, the task fails.
    if (last > to && continuation - 1 > INT16_MAX) return false;
    if (first < from) {
      // The record keeps the measures before the selection; the selection's piece is new.
      region->SetEndMeasure(from - 1);
      if (!region->Save()) return false;
      region->SetRegionNumber(newNumber);
      region->SetNumberOffset(startOffset);
      region->SetStartMeasure(from);
      region->SetEndMeasure(pieceLast);
      if (!region->SaveNew() || !Relink(&numbers, &inside, oldNumber, newNumber)) return false;
      ++newNumber;
    } else {
      // The region starts with the selection and becomes its piece.
      region->SetEndMeasure(pieceLast);
      region->SetNumberOffset(startOffset);
      if (!region->Save()) return false;
    }
    if (last > to) {
      region->SetRegionNumber(newNumber);
      region->SetNumberOffset(static_cast<int16_t>(continuation - 1));
      region->SetStartMeasure(static_cast<int16_t>(to + 1));
      region->SetEndMeasure(last);
      if (!region->SaveNew() || !Relink(&numbers, &after, oldNumber, newNumber)) return false;
      ++newNumber;
    }
    split = true;
  }
  return split;
}

bool FCRegionsBlockHandler::JoinAdjacent(FCMusicRegion* selection) {
  const int16_t from = selection->GetStartMeasure();
  const int16_t to = selection->GetEndMeasure();
  FCMusicRegion whole;
  ScoreArea(&whole, 1, DocumentEndMeasure());
  DocumentNumbers numbers;
  bool joined = false;
  // Each pass deletes a region, so the passes end.
  while (true) {
    FCMeasureNumberRegions regions;
    regions.LoadAll();
    FCMeasureNumberRegion* earlier = nullptr;
    FCMeasureNumberRegion* later = nullptr;
    for (int32_t a = 0; a < regions.GetCount() && !later; ++a) {
      earlier = regions.GetItemAt(a);
      const int32_t last = earlier->GetEndMeasure();
      if (last < from || last > to) continue;
      for (int32_t b = 0; b < regions.GetCount() && !later; ++b) {
        FCMeasureNumberRegion* candidate = regions.GetItemAt(b);
        const int16_t first = candidate->GetStartMeasure();
        if (first >= from && first <= to && first == last + 1) later = candidate;
      }
    }
    if (!later) return joined;
    if (!Relink(&numbers, &whole, later->GetRegionNumber(), earlier->GetRegionNumber())) return false;
    earlier->SetEndMeasureWord(later->GetEndMeasureWord());
    if (!earlier->Save() || !later->DeleteData()) return false;
    joined = true;
  }
}

bool FCRegionsBlockHandler::InheritAdjacentSettings(FCMusicRegion* selection) {
  FCMeasureNumberRegions regions;
  regions.LoadAll();
  bool changed = false;
  for (int32_t m = selection->GetStartMeasure(); m < selection->GetEndMeasure(); ++m) {
    for (int32_t a = 0; a < regions.GetCount(); ++a) {
      FCMeasureNumberRegion* earlier = regions.GetItemAt(a);
      if (earlier->GetEndMeasure() != m) continue;
      for (int32_t b = 0; b < regions.GetCount(); ++b) {
        FCMeasureNumberRegion* later = regions.GetItemAt(b);
        if (later->GetStartMeasure() != m + 1) continue;
        later->CopyViewSettingsFrom(earlier);
        if (!later->Save()) return false;
        changed = true;
      }
    }
  }
  return changed;
}

bool FCRegionsBlockHandler::DeleteRegions(FCMusicRegion* selection) {
  const int16_t from = selection->GetStartMeasure();
  const int16_t to = selection->GetEndMeasure();
  FCMeasureNumberRegions regions;
  regions.LoadAll();
  const int16_t documentEnd = DocumentEndMeasure();
  bool deleted = false;
  for (int32_t i = regions.GetCount() - 1; i >= 0; --i) {
    FCMeasureNumberRegion* region = regions.GetItemAt(i);
    const int16_t first = region->GetStartMeasure();
    const int32_t last = region->GetEndMeasure();
    if (first < from || first > to || last < from || last > to) continue;
    if (first == 1 && last == documentEnd) continue;
    if (!region->DeleteData()) return false;
    deleted = true;
  }
  return deleted;
}

bool FCRegionsBlockHandler::CoverHoles(FCMusicRegion* selection) {
  FCMeasureNumberRegions regions;
  if (regions.LoadAll() == 0) return false;
  std::vector<bool> grown(static_cast<size_t>(regions.GetCount()), false);
  int32_t covered = 0;
  int32_t uncovered = 0;
  int32_t current = -1;
  for (int32_t m = selection->GetStartMeasure(); m <= selection->GetEndMeasure(); ++m) {
    int32_t holder = -1;
    for (int32_t i = 0; i < regions.GetCount() && holder < 0; ++i) {
      if (regions.GetItemAt(i)->IsMeasureIncluded(m)) holder = i;
    }
    if (holder >= 0) {
      current = holder;
    } else if (current >= 0) {
      regions.GetItemAt(current)->SetEndMeasure(m);
      grown[static_cast<size_t>(current)] = true;
      ++covered;
    } else {
      ++uncovered;
    }
  }
  // Only the regions that grew are written; a refused one fails the task, and the report
  // that would tell of it is not shown.
  for (int32_t i = 0; i < regions.GetCount(); ++i) {
    if (grown[static_cast<size_t>(i)] && !regions.GetItemAt(i)->Save()) return false;
  }
  FCString text;
  if (covered > 0) {
    text.SetInteger(covered);
    text.AppendCStr(" measure(s) in the selection have been covered with extended measure number regions.");
  } else {
    text.SetCStr(uncovered == 0 ? "No holes were found in the selected region." : "No holes could be covered.");
  }
  if (uncovered > 0) {
    text.AppendCStr("\n");
    text.AppendInteger(uncovered);
    text.AppendCStr(" measure(s) in the selection could not be covered, since a region to extend wasn't found.");
  }
  FCString caption("Cover Hole Info");
  if (GetUI()) GetUI()->ShowInfo(&text, &caption);
  return covered > 0;
}

bool FCRegionsBlockHandler::OffsetNumbering(FCMusicRegion* selection) {
  FCMeasureNumberRegions regions;
  regions.LoadAll();
  const bool reachesEnd = SelectionReachesDocumentEnd(selection);
  const int32_t offset = GetTaskSetting(TaskSetting::NumberingOffset);
  bool changed = false;
  for (int32_t i = 0; i < regions.GetCount(); ++i) {
    FCMeasureNumberRegion* region = regions.GetItemAt(i);
    if (!region->IsCoveredBySelection(selection, reachesEnd)) continue;
    const int32_t number = region->GetNumberOffset() + 1;
    const int32_t renumbered = Clamped(number + offset, kNumberRange);
    if (renumbered == number) continue;
    region->SetNumberOffset(static_cast<int16_t>(renumbered - 1));
    if (!region->Save()) return false;
    changed = true;
  }
  return changed;
}

bool FCRegionsBlockHandler::OffsetLocation(FCMusicRegion* selection) {
  FCMeasureNumberRegions regions;
  regions.LoadAll();
  const bool reachesEnd = SelectionReachesDocumentEnd(selection);
  const int32_t offset = GetLocationOffset();
  bool changed = false;
  for (int32_t i = 0; i < regions.GetCount(); ++i) {
    FCMeasureNumberRegion* region = regions.GetItemAt(i);
    if (!region->IsCoveredBySelection(selection, reachesEnd)) continue;
    const int32_t first = region->GetStartMeasure() + offset;
    const int32_t last = region->GetEndMeasure() + offset;
    // A start outside the measures a region can hold is refused; an end past them is held at
    // the latest, as a region running on past the document often ends far beyond it.
    if (first < 1 || first > FCMeasureNumberRegion::kLatestLastMeasure || first == region->GetStartMeasure()) {
      continue;
    }
    region->SetStartMeasure(static_cast<int16_t>(first));
    region->SetEndMeasure(last);
    if (!region->Save()) return false;
    changed = true;
  }
  return changed;
}

bool FCRegionsBlockHandler::SelectAdjacentRegion(FCMusicRegion* selection, bool next) {
  FCMeasureNumberRegions regions;
  const int32_t count = regions.LoadAll();
  if (count == 0) return false;
  const bool reachesEnd = SelectionReachesDocumentEnd(selection);
  const int16_t documentEnd = DocumentEndMeasure();
  int32_t match = -1;
  for (int32_t i = 0; i < count && match < 0; ++i) {
    const FCMeasureNumberRegion* region = regions.GetItemAt(i);
    const int32_t last = region->GetEndMeasure();
    if (region->GetStartMeasure() != selection->GetStartMeasure()) continue;
    if ((last <= documentEnd && last == selection->GetEndMeasure()) || (last > documentEnd && reachesEnd)) match = i;
  }
  // A region that holds no measure of the document (moved past its end, or the document's
  // tail deleted) cannot be selected: the browse goes on past it in its direction.
  const auto selectable = [&regions, documentEnd](int32_t i) {
    const FCMeasureNumberRegion* region = regions.GetItemAt(i);
    return region->GetStartMeasure() <= std::min<int32_t>(region->GetEndMeasure(), documentEnd);
  };
  const int32_t step = match >= 0 && !next ? count - 1 : 1;
  int32_t target = match < 0 ? 0 : (match + step) % count;
  for (int32_t tried = 1; tried < count && !selectable(target); ++tried) target = (target + step) % count;
  if (!selectable(target)) return false;
  const FCMeasureNumberRegion* region = regions.GetItemAt(target);
  selection->SetStartMeasure(region->GetStartMeasure());
  selection->SetStartMeasurePos(0);
  // A region often runs on far past the document; the selection stops at its last measure.
  selection->SetEndMeasure(static_cast<int16_t>(std::min<int32_t>(region->GetEndMeasure(), documentEnd)));
  SelectMeasures(selection, match < 0);
  return true;
}
