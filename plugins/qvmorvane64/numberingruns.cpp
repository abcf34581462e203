/*
 * Places the sequences tasks' numbers. NumberBeats numbers each beat of each measure itself. The
 * other step methods fill an FCNumberCollection with CollectBarlineSteps or CollectGroupSteps and
 * pass it to NumberSteps, which splits it into runs at each restart mark and asks IsNumberedPlace
 * which places get a number. Restarts follow the profile's option bits. LoadPartSystemsForRegion
 * must fill the lists before ApplyPartVisibility reads them by part index.
 */
#include "numberingruns.h"

#include "fccategorydef.h"
#include "fccell.h"
#include "fcexpression.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "fcnumbercollection.h"
#include "fcnumbercreator.h"
#include "fcstaffsystem.h"
#include "fctextexpressiondef.h"
#include "fctimesignature.h"
#include "hostbinding.h"
#include "numbersettingsprofiles.h"

namespace {

// These are the same masks as kNumberSettingsOptions; when no restart bit is set, FindRunEnd skips
// its scan.
constexpr uint32_t kAlwaysAtEndOfRegion = 0x01;
constexpr uint32_t kAlwaysAtStartOfSystem = 0x02;
constexpr uint32_t kAlwaysAtEndOfSystem = 0x04;
constexpr uint32_t kRestartDoubleBarline = 0x08;
constexpr uint32_t kRestartFinalBarline = 0x10;
constexpr uint32_t kRestartSolidBarline = 0x20;
constexpr uint32_t kRestartRehearsalMark = 0x40;
constexpr uint32_t kRestartOptions =
    kRestartDoubleBarline | kRestartFinalBarline | kRestartSolidBarline | kRestartRehearsalMark;

constexpr int32_t kDoubleBarline = 2;
constexpr int32_t kSolidBarline = 4;
constexpr int32_t kFinalBarline = 5;

// The barline of measure i asks the profile for a restart after it.
bool IsRestartBarline(uint32_t options, int32_t style) {
  return (style == kDoubleBarline && (options & kRestartDoubleBarline)) ||
         (style == kFinalBarline && (options & kRestartFinalBarline)) ||
         (style == kSolidBarline && (options & kRestartSolidBarline));
}

bool MeasureHasRehearsalMark(int32_t measure) {
  FCExpressions expressions;
  expressions.LoadAllForItem(static_cast<uint16_t>(measure));
  return HasRehearsalMark(&expressions);
}

// A measure that fails to load gives 0, which matches no restart or step style.
int32_t BarlineStyleOf(int32_t measure) {
  FCMeasure record;
  return record.LoadItem(static_cast<uint16_t>(measure)) ? record.GetBarlineStyle() : 0;
}

}  // namespace

// Index i belongs to part i, because LoadPartSystemsForRegion adds one list per part, in order.
FCStaffSystems* FCPartSystemLists::SystemsAt(int32_t index) const {
  return static_cast<FCStaffSystems*>(systems.GetItemAt(index));
}

// Example: StartAt 3 and Steps 4 in a run of 12 give first 2, so places 2, 6 and 10 get numbers,
// and place 11 does too when the end-of-region option is set.
bool IsNumberedPlace(FCNumberSettingsProfile* profile, int32_t k, int32_t length) {
  if ((profile->GetOptions() & kAlwaysAtEndOfRegion) && k == length - 1) return true;
  // A step below 1 would never move on: it counts as 1.
  const int32_t steps = profile->GetSteps() < 1 ? 1 : profile->GetSteps();
  const int32_t first = profile->GetStartAt() - 1;
  return k >= first && (k - first) % steps == 0;
}

// A restart barline ends the run at its own measure, while a rehearsal mark ends it one measure
// earlier, except on start itself. The end measure is not scanned, so the region's end closes the
// last run.
int32_t FindRunEnd(FCMusicRegion* region, FCNumberSettingsProfile* profile, int32_t start) {
  const uint32_t options = profile->GetOptions();
  const int32_t end = region->GetEndMeasure();
  if (!(options & kRestartOptions)) return end;
  for (int32_t i = start; i < end; ++i) {
    if (profile->HasBarlineRestart() && i != 0 && IsRestartBarline(options, BarlineStyleOf(i))) return i;
    if ((options & kRestartRehearsalMark) && i > start && MeasureHasRehearsalMark(i)) return i - 1;
  }
  return end;
}

// Shape expressions are skipped. A definition that cannot be created counts as no mark, and each
// created one is deleted here.
bool HasRehearsalMark(FCExpressions* expressions) {
  for (int32_t i = 0; i < expressions->GetCount(); ++i) {
    FCExpression* expression = expressions->GetItemAt(i);
    if (expression->IsShape()) continue;
    FCTextExpressionDef* definition = expression->CreateTextExpressionDef();
    const bool mark = definition && definition->GetRehearsalMark() != 0;
    delete definition;
    if (mark) return true;
  }
  return false;
}

// Every part gets a list, left empty when none of its staves is a region staff, so indices match
// parts. Region staves load once, before any switch, and a part is switched back only if SwitchTo
// succeeded.
void LoadPartSystemsForRegion(FCPartSystemLists* lists, FCMusicRegion* region) {
  FCSystemStaves regionStaves;
  regionStaves.LoadInRegion(region);
  for (int32_t i = 0; i < lists->parts.GetCount(); ++i) {
    FCPart* part = lists->parts.GetItemAt(i);
    auto* systems = new FCStaffSystems;
    lists->systems.Add(systems);
    const bool switched = part->SwitchTo();
    FCSystemStaves partStaves;
    partStaves.LoadAllForItem(0);
    bool shows = false;
    for (int32_t s = 0; s < partStaves.GetCount() && !shows; ++s) {
      for (int32_t r = 0; r < regionStaves.GetCount() && !shows; ++r) {
        shows = partStaves.GetItemAt(s)->GetStaff() == regionStaves.GetItemAt(r)->GetStaff();
      }
    }
    if (shows) {
      FX_UpdateLayout(1, 0);
      systems->LoadAll();
    }
    if (switched) part->SwitchBack();
  }
}

// A system starting at 5 whose next system starts at 9 ends at 8.
bool IsSystemMeasure(FCStaffSystems* systems, int32_t measure, FCNumberSettingsProfile* profile) {
  const uint32_t options = profile->GetOptions();
  for (int32_t i = 0; i < systems->GetCount(); ++i) {
    const FCStaffSystem* system = systems->GetItemAt(i);
    if ((options & kAlwaysAtStartOfSystem) && system->GetFirstMeasure() == measure) return true;
    if ((options & kAlwaysAtEndOfSystem) && system->GetNextSysMeasure() - 1 == measure) return true;
  }
  return false;
}

// A refused save makes the result false, but the remaining parts are still switched to and saved.
bool ApplyPartVisibility(FCExpression* expression, FCPartSystemLists* lists, int32_t measure,
                         FCNumberSettingsProfile* profile) {
  bool saved = true;
  for (int32_t i = 0; i < lists->parts.GetCount(); ++i) {
    FCPart* part = lists->parts.GetItemAt(i);
    const bool belongs = IsSystemMeasure(lists->SystemsAt(i), measure, profile);
    const bool switched = part->SwitchTo();
    uint16_t flags = expression->GetFlags();
    flags = static_cast<uint16_t>(belongs ? flags & ~FCExpression::kVisibilityPerPart
                                          : flags | FCExpression::kVisibilityPerPart);
    expression->SetFlags(flags);
    if (!expression->Save()) saved = false;
    if (switched) part->SwitchBack();
  }
  return saved;
}

// Beat starts are collected until the next start stops moving forward. The creator's maximum is
// the measure's beat count, so a measure of three beats gets 1 to 3, each with maximum 3.
bool NumberBeats(FCMusicRegion* region, int32_t staff, FCNumberSettingsProfile* profile, FCCategoryDef* category,
                 FCTextExpressionDefs* definitions, bool* saveFailed) {
  bool created = false;
  FCNumberCreator creator(category, definitions, profile);
  for (int32_t d = region->GetStartMeasure(); d <= region->GetEndMeasure(); ++d) {
    FCCell cell(d, staff);
    FCTimeSignature* signature = cell.GetTimeSignature();
    FCNumberCollection beats;
    int32_t position = 0;
    beats.AddInt(position);
    for (int32_t next = signature->GetNextBeatStart(position); next > position;
         next = signature->GetNextBeatStart(position)) {
      position = next;
      beats.AddInt(position);
    }
    creator.SetMaxValue(beats.GetCount());
    for (int32_t j = 0; j < beats.GetCount(); ++j) {
      FCExpression* expression = creator.CreateNumberExpression(d, staff, j + 1);
      expression->SetMeasurePos(beats.GetItemAt(j)->GetInt());
      if (!expression->Save()) *saveFailed = true;
      delete expression;
      created = true;
    }
  }
  if (creator.HasSaveFailed()) *saveFailed = true;
  return created;
}

// Barlines of measures start-1 to end-1 that lie above 0 are read, and any restart seen since the
// last step marks the next one. Example: region 1 to 10 with final barlines after 4 and 8 and
// restart after final barline set gives steps 5 and 9, both marked.
void CollectBarlineSteps(FCMusicRegion* region, int32_t method, FCNumberSettingsProfile* profile,
                         FCNumberCollection* steps) {
  const uint32_t options = profile->GetOptions();
  const int32_t wanted = method == kStepAfterDoubleBarlines ? kDoubleBarline : kFinalBarline;
  bool restart = false;
  for (int32_t i = region->GetStartMeasure() - 1; i <= region->GetEndMeasure() - 1; ++i) {
    if (i <= 0) continue;
    const int32_t style = BarlineStyleOf(i);
    if (IsRestartBarline(options, style)) restart = true;
    if ((options & kRestartRehearsalMark) && MeasureHasRehearsalMark(i + 1)) restart = true;
    if (style == wanted) {
      steps->AddStep(i + 1, restart);
      restart = false;
    }
  }
}

// Example: region 3 to 10 in groups of 3 gives steps 3, 6 and 9.
void CollectGroupSteps(FCMusicRegion* region, int32_t groupSize, FCNumberCollection* steps) {
  const int32_t size = groupSize < 1 ? 1 : groupSize;
  for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); m += size) steps->AddStep(m, false);
}

// A run reaches up to the next marked step; the first step's mark is not checked, since it starts
// a run anyway. Each run sets the creator's maximum to its length, and the returned expression is
// deleted at once.
bool NumberSteps(FCNumberCreator* creator, int32_t staff, FCNumberSettingsProfile* profile,
                 FCNumberCollection* steps) {
  bool created = false;
  int32_t runStart = 0;
  while (runStart < steps->GetCount()) {
    int32_t runEnd = runStart + 1;
    while (runEnd < steps->GetCount() && !static_cast<FCStepNumber*>(steps->GetItemAt(runEnd))->GetRestart()) {
      ++runEnd;
    }
    const int32_t length = runEnd - runStart;
    creator->SetMaxValue(length);
    for (int32_t k = 0; k < length; ++k) {
      if (!IsNumberedPlace(profile, k, length)) continue;
      delete creator->CreateNumberExpression(steps->GetItemAt(runStart + k)->GetInt(), staff, k + 1);
      created = true;
    }
    runStart = runEnd;
  }
  return created;
}
