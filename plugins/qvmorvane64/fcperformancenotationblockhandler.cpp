/*
 * Puts performance markings on the current selection for two tasks: articulations picked by a
 * placement style, or phrase slurs picked by a slur style. Execute walks every selected slot and
 * layer. ArticulateLayer filters a layer's notes into a list and passes it to one placement
 * routine. SlurLayer alternates FindSlurStart and FindSlurEnd, and IsSlurBreak decides where a
 * phrase stops. The group styles share a counter held in mCounterMeasure and mCounterBeat, which
 * SlurLayer seeds at the selection start before each layer's walk. Beat questions go through a
 * per-handler cache of loaded measures, and kTaskControls ties the generic controls to each task's
 * settings.
 */
#include "fcperformancenotationblockhandler.h"

#include <algorithm>
#include <utility>

#include "articulationengine.h"
#include "fcarticulation.h"
#include "fcctrlcheckbox.h"
#include "fcctrledit.h"
#include "fcctrlstatic.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fctaskcontrolinfo.h"
#include "fctimesignature.h"
#include "hostbinding.h"
#include "morvanesettings.h"
#include "slurengine.h"

// Row values equal the Placement enumerators that ArticulateLayer switches on. Rows with a blank
// also read the digit edit (values 1 to 3) or the duration popup (values 8 to 10), and
// UpdateControlStates shows those controls only for those values.
const FCPopupTableRow kPerformancePlacements[kPerformancePlacementCount] = {
    {0, "All Notes"},
    {1, "First __ note(s) of beat"},
    {2, "Last __ note(s) of beat"},
    {3, "First note of beat __"},
    {4, "Slurred Notes"},
    {5, "Non-Slurred Notes"},
    {6, "Slur Start"},
    {7, "Slur End"},
    {8, "Notes of duration __"},
    {9, "Durations shorter than __"},
    {10, "Durations longer than __"},
    {11, "Solitary Note"},
};

// Row values equal the SlurStyle enumerators. Value 0 has no enumerator, so it reaches the default
// branches: FindSlurStart takes the first candidate note and IsSlurBreak never breaks. Only
// FindSlurEnd's own stops, such as a rest, then end a phrase.
const FCPopupTableRow kPerformanceSlurStyles[kPerformanceSlurStyleCount] = {
    {0, "Full Phrase (Until Rest)"},
    {1, "By beat"},
    {2, "Group by __ measure(s)"},
    {3, "Group by __ beat(s)"},
    {4, "Group by __ notes"},
    {5, "Group first __ beat(s) in measure"},
    {6, "Group last __ beat(s) in measure"},
    {7, "Consecutive durations of __"},
    {8, "Durations shorter than __"},
    {9, "Durations longer than __"},
    {10, "Grace note(s) to full"},
};

// The row value is the choice stored in the duration settings and indexes kDurationEdus, so both
// tables must keep the same order and length.
const FCPopupTableRow kPerformanceDurations[kPerformanceDurationCount] = {
    {0, "32nd"},         {1, "Dotted 32nd"}, {2, "16th"},    {3, "Dotted 16th"},    {4, "8th"},
    {5, "Dotted 8th"},   {6, "Quarter"},     {7, "Dotted Quarter"}, {8, "Half"},    {9, "Dotted Half"},
};

namespace {

// EDUs per duration choice, read only through GetDurationOfChoice: choice 6, Quarter, gives 1024,
// and choice 7, Dotted Quarter, gives 1536.
constexpr int32_t kDurationEdus[kPerformanceDurationCount] = {128, 192, 256, 384, 512, 768, 1024, 1536, 2048, 3072};

constexpr int32_t kPerformanceNext = FCTaskControlInfo::kNextRow;
constexpr int32_t kPerformanceSame = FCTaskControlInfo::kSameRow;
// StoreControls clamps the digit edit into kDigitMin..kPerformanceDigitMax before saving it, so an
// entered 0 is stored as 1 and 25 as 10.
constexpr int32_t kDigitMin = 1;
constexpr int32_t kPerformanceDigitMax = 10;

// The generic controls the two tasks use, in the order RegisterControls lists them.
enum class Generic { kLabel1, kLabel2, kPopup1, kPopup2, kPopup3, kEdit1, kCheck1, kCheck2, kCheck3 };

// Position of a control in GetGeneric's array, which lists the controls in the same order as
// Generic.
int Index(Generic control) { return static_cast<int>(control); }

// Where RegisterControls puts one generic control for one task. y is either an offset or one of
// FCTaskControlInfo's row markers, and it is passed on to AddInfo unchanged.
struct ControlPlace {
  int32_t task;
  Generic control;
  int32_t x;
  int32_t width;
  int32_t y;
};

// RegisterControls adds a task's rows in this table's order. The articulation rows lead with label
// 2 and popup 3, and the slur rows with label 1 and popup 1, matching the popup that holds each
// task's style in kTaskControls.
constexpr ControlPlace kControlPlaces[] = {
    {kPerformanceArticulationsTask, Generic::kLabel2, 0, 60, 5},
    {kPerformanceArticulationsTask, Generic::kPopup3, 0, 60, kPerformanceNext},
    {kPerformanceArticulationsTask, Generic::kEdit1, 65, 15, kPerformanceSame},
    {kPerformanceArticulationsTask, Generic::kPopup2, 65, 35, kPerformanceSame},
    {kPerformanceArticulationsTask, Generic::kLabel1, 0, 40, 25},
    {kPerformanceArticulationsTask, Generic::kPopup1, 0, 40, kPerformanceNext},
    {kPerformanceArticulationsTask, Generic::kCheck1, 0, 60, 50},
    {kPerformanceArticulationsTask, Generic::kCheck2, 10, 60, 60},
    {kPerformanceArticulationsTask, Generic::kCheck3, 0, 60, 70},
    {kPerformanceSlursTask, Generic::kLabel1, 0, 60, 10},
    {kPerformanceSlursTask, Generic::kPopup1, 0, 60, kPerformanceNext},
    {kPerformanceSlursTask, Generic::kEdit1, 65, 15, kPerformanceSame},
    {kPerformanceSlursTask, Generic::kPopup2, 65, 35, kPerformanceSame},
    {kPerformanceSlursTask, Generic::kLabel2, 0, 40, 30},
    {kPerformanceSlursTask, Generic::kPopup3, 0, 40, kPerformanceNext},
    {kPerformanceSlursTask, Generic::kCheck1, 0, 60, 55},
    {kPerformanceSlursTask, Generic::kCheck2, 0, 60, 65},
    {kPerformanceSlursTask, Generic::kCheck3, 0, 60, 75},
};

// A popup with its caption, its rows and its setting.
struct PopupControls {
  Generic label;
  const char* caption;
  Generic popup;
  const FCPopupTableRow* rows;
  int32_t rowCount;
  MorvaneSetting setting;
};

// Caption and bool setting for one checkbox.
struct CheckControls {
  const char* caption;
  MorvaneSetting setting;
};

// What each task's controls show and store; the edit and popup 2 hold the style's number and
// duration.
struct TaskControls {
  int32_t task;
  PopupControls style;
  // Settings behind the digit edit and the duration popup; the chosen style decides whether either
  // is read during a run.
  MorvaneSetting digit;
  MorvaneSetting duration;
  // The second popup: articulation type for one task, slur shape for the other, each filled from
  // its own table.
  PopupControls kind;
  // Shown in mCheck1, mCheck2 and mCheck3, in this order, by SetupControls and stored back in the
  // same order.
  CheckControls checks[3];
};

// Articulations keep the style in popup 3 and the type in popup 1, while slurs keep the style in
// popup 1 and the shape in popup 3. UpdateControlStates reads mPopup3 or mPopup1 directly, so it
// must agree with these rows.
constexpr TaskControls kTaskControls[] = {
    {kPerformanceArticulationsTask,
     {Generic::kLabel2, "Placement style:", Generic::kPopup3, kPerformancePlacements, kPerformancePlacementCount,
      MorvaneSetting::PerformanceArticPlacementStyle},
     MorvaneSetting::PerformanceArticStyleDigit,
     MorvaneSetting::PerformanceArticDuration,
     {Generic::kLabel1, "Articulation type:", Generic::kPopup1, kArticulationTypes, kArticulationTypeCount,
      MorvaneSetting::PerformanceArticType},
     {{"Keep existing articulations", MorvaneSetting::PerformanceArticKeep},
      {"Merge if possible", MorvaneSetting::PerformanceArticMerge},
      {"Use tied duration", MorvaneSetting::PerformanceArticTiedDuration}}},
    {kPerformanceSlursTask,
     {Generic::kLabel1, "Slur placement style:", Generic::kPopup1, kPerformanceSlurStyles, kPerformanceSlurStyleCount,
      MorvaneSetting::PerformanceSlurStyle},
     MorvaneSetting::PerformanceSlurStyleDigit,
     MorvaneSetting::PerformanceSlurDuration,
     {Generic::kLabel2, "Shape:", Generic::kPopup3, kSlurShapes, kSlurShapeCount,
      MorvaneSetting::PerformanceSlurShape},
     {{"Break at identical pitch", MorvaneSetting::PerformanceSlurIdenticalPitch},
      {"Break at articulation", MorvaneSetting::PerformanceSlurArticulation},
      {"Keep Existing Slurs", MorvaneSetting::PerformanceSlurKeepExisting}}},
};

// Null for any task without a row; SetupControls and StoreControls then do nothing.
const TaskControls* FindTaskControls(int32_t task) {
  for (const TaskControls& controls : kTaskControls) {
    if (controls.task == task) return &controls;
  }
  return nullptr;
}

// Placement style values as stored in PerformanceArticPlacementStyle, matching the rows of
// kPerformancePlacements.
enum Placement : int32_t {
  kAllNotes = 0,
  kFirstOfBeat = 1,
  kLastOfBeat = 2,
  kFirstNoteOfBeat = 3,
  kSlurred = 4,
  kNonSlurred = 5,
  kSlurStart = 6,
  kSlurEnd = 7,
  kDurationOf = 8,
  kShorterThan = 9,
  kLongerThan = 10,
  kSolitary = 11,
};

// Slur style values as stored in PerformanceSlurStyle; style 0 is handled by the default branches.
enum SlurStyle : int32_t {
  kByBeat = 1,
  kByMeasures = 2,
  kByBeats = 3,
  kByNotes = 4,
  kFirstBeats = 5,
  kLastBeats = 6,
  kDurationsOf = 7,
  kDurationsShorter = 8,
  kDurationsLonger = 9,
  kGraceToFull = 10,
};

// A missing control is skipped here, as it is in Enable.
void Show(FCControl* control, bool on) {
  if (control) control->SetVisible(on);
}

void Enable(FCControl* control, bool on) {
  if (control) control->SetEnabled(on);
}


// A digit read from a settings file may be 0: the group arithmetic divides by at least 1.
int32_t Divisor(int32_t digit) { return digit < 1 ? 1 : digit; }

// The raw slur digit, which may be 0. Only the divisions pass it through Divisor; comparisons use
// it as it is.
int32_t SlurDigit() { return GetSettingInt(MorvaneSetting::PerformanceSlurStyleDigit); }

}  // namespace

// Choice 4 gives 512; -1 or 10 gives 0.
int32_t GetDurationOfChoice(int32_t choice) {
  return choice >= 0 && choice < kPerformanceDurationCount ? kDurationEdus[choice] : 0;
}

bool HasArticulation(FCNoteEntry* entry) {
  // The entry flag is tested first, so an entry without that flag loads no articulation record.
  if (!entry || (entry->GetEntryFlags() & tgf::kArticulations) == 0) return false;
  FCArticulation articulation;
  articulation.SetNoteEntry(entry);
  return articulation.LoadEntryInci(entry->GetEntryNumber(), 0);
}

bool IsIdenticalPitchRepeat(FCNoteEntry* q, FCNoteEntry* r) {
  // A rest or grace note as q, a grace note as r, or a q that starts a tie never counts as a
  // repeat. Only q's first note is looked up in r, so for chords one shared pitch is enough.
  if (!q || !r || q->IsRest() || q->IsGraceNote() || r->IsGraceNote() || q->HasTieStart()) return false;
  FCNote* first = q->GetItemAt(0);
  return first && r->FindPitch(first) != nullptr;
}

int32_t CountNotesBetween(FCNoteEntry* from, FCNoteEntry* to) {
  int32_t count = 0;
  // Walks forward from from and stops before to, or at the end of the chain when to never comes.
  // Rests are counted, and a tied pair counts once, by its last note. For example, quarter A, then
  // B tied to C, then to gives 2.
  for (FCNoteEntry* entry = from; entry && entry != to; entry = entry->GetNext()) {
    if (entry->IsGraceNote() || (entry->IsNote() && entry->HasTieStart())) continue;
    ++count;
  }
  return count;
}

FCPerformanceNotationBlockHandler::FCPerformanceNotationBlockHandler(int32_t taskId, FCUI* ui,
                                                                     FCMorvaneWindow* window)
    : FCBeamedGroupsBlockHandler(taskId, ui, window) {}

bool FCPerformanceNotationBlockHandler::Execute() {
  // Any other task id changes nothing and reports false.
  const bool articulate = mTaskID == kPerformanceArticulationsTask;
  if (!articulate && mTaskID != kPerformanceSlursTask) return false;
  FCMusicRegion region;
  region.SetCurrentSelection();
  // An articulation run sees one measure beyond the selection on each side, for the
  // neighbours of a solitary note.
  const int32_t reach = articulate ? 1 : 0;
  const auto first = static_cast<int16_t>(region.GetStartMeasure() - reach);
  const auto last = static_cast<int16_t>(region.GetEndMeasure() + reach);
  const int32_t layers = FX_GetMaxLayers();
  bool changed = false;
  for (int32_t slot = region.GetStartSlot(); slot <= region.GetEndSlot(); ++slot) {
    // The slot is turned into a staff number in the region's start context.
    const auto staff = static_cast<int16_t>(FX_SlotToInst(slot, region.GetStartContext()));
    for (int32_t index = 0; index < layers; ++index) {
      FCNoteEntryLayer layer(static_cast<int16_t>(index), staff, first, last);
      // A layer that fails to load is skipped, and the remaining layers still run.
      if (!layer.Load()) continue;
      // Every layer is processed even after one has changed, and changed stays true once any layer
      // reports a change.
      if (articulate ? ArticulateLayer(&layer, &region) : SlurLayer(&layer, &region)) changed = true;
    }
  }
  // Anything the host refused to store is no success: the run's edit block puts all back.
  return changed && !mSaveFailed && !mArticulation.saveFailed;
}

// Only the rows of the running task are added; a null list is ignored.
void FCPerformanceNotationBlockHandler::RegisterControls(FCTaskControlInfos* infos) {
  if (!infos) return;
  for (const ControlPlace& place : kControlPlaces) {
    if (place.task == mTaskID) infos->AddInfo(GetGeneric(Index(place.control)), place.x, place.width, place.y);
  }
}

void FCPerformanceNotationBlockHandler::SetupControls() {
  const TaskControls* t = FindTaskControls(mTaskID);
  if (!t) return;
  // Style popup first, then the type or shape popup, each with its caption, its rows and its
  // stored choice.
  for (const PopupControls* p : {&t->style, &t->kind}) {
    SetCaption(GetGeneric(Index(p->label)), p->caption);
    auto* popup = static_cast<FCCtrlPopup*>(GetGeneric(Index(p->popup)));
    FillPopupFromTable(popup, p->rowCount, p->rows, GetSettingInt(p->setting));
  }
  // The edit shows the stored digit as it is; clamping happens only in StoreControls.
  if (mEdit1) mEdit1->SetInteger(GetSettingInt(t->digit));
  // Popup 2 always lists the durations, whichever task runs.
  FillPopupFromTable(mPopup2, kPerformanceDurationCount, kPerformanceDurations, GetSettingInt(t->duration));
  FCCtrlCheckbox* const boxes[] = {mCheck1, mCheck2, mCheck3};
  for (int i = 0; i < 3; ++i) {
    SetCaption(boxes[i], t->checks[i].caption);
    SetChecked(boxes[i], GetSettingBool(t->checks[i].setting));
  }
}

void FCPerformanceNotationBlockHandler::UpdateControlStates() {
  if (mTaskID == kPerformanceArticulationsTask) {
    const int32_t v = GetPopupTableValue(mPopup3, kPerformancePlacements);
    const bool byDuration = v >= kDurationOf && v <= kLongerThan;
    // The digit edit is shown for the three beat styles and the duration popup for the three
    // duration styles. The tied-duration box is enabled only for those duration styles, and merge
    // only while existing articulations are kept.
    Show(mEdit1, v >= kFirstOfBeat && v <= kFirstNoteOfBeat);
    Show(mPopup2, byDuration);
    Enable(mCheck3, byDuration);
    Enable(mCheck2, IsChecked(mCheck1));
  } else if (mTaskID == kPerformanceSlursTask) {
    // Here popup 1 holds the slur style. The edit shows for the group styles 2 to 6, the duration
    // popup for 7 to 9, and grace-to-full disables all three checkboxes.
    const int32_t v = GetPopupTableValue(mPopup1, kPerformanceSlurStyles);
    Show(mEdit1, v >= kByMeasures && v <= kLastBeats);
    Show(mPopup2, v >= kDurationsOf && v <= kDurationsLonger);
    for (FCCtrlCheckbox* box : {mCheck1, mCheck2, mCheck3}) Enable(box, v != kGraceToFull);
  }
}

void FCPerformanceNotationBlockHandler::StoreControls() {
  const TaskControls* t = FindTaskControls(mTaskID);
  if (!t) return;
  for (const PopupControls* p : {&t->style, &t->kind}) {
    auto* popup = static_cast<FCCtrlPopup*>(GetGeneric(Index(p->popup)));
    SetSettingInt(p->setting, GetPopupTableValue(popup, p->rowCount, p->rows));
  }
  // The digit is clamped to 1..10 before storing, so 0 becomes 1 and 25 becomes 10; without an
  // edit, 1 is stored.
  SetSettingInt(t->digit, std::clamp(mEdit1 ? mEdit1->GetInteger() : kDigitMin, kDigitMin, kPerformanceDigitMax));
  SetSettingInt(t->duration, GetPopupTableValue(mPopup2, kPerformanceDurations));
  FCCtrlCheckbox* const boxes[] = {mCheck1, mCheck2, mCheck3};
  for (int i = 0; i < 3; ++i) SetSettingBool(t->checks[i].setting, IsChecked(boxes[i]));
}

FCControl* FCPerformanceNotationBlockHandler::GetGeneric(int index) const {
  // index must lie in 0..8. The array follows Generic's order, so Index(Generic::kEdit1), which is
  // 5, gives mEdit1.
  FCControl* const controls[] = {mLabel1, mLabel2, mPopup1, mPopup2, mPopup3, mEdit1, mCheck1, mCheck2, mCheck3};
  return controls[index];
}

bool FCPerformanceNotationBlockHandler::ArticulateLayer(FCNoteEntryLayer* layer, FCMusicRegion* region) {
  // The settings are read again for each layer into the shared context that AddArticulations uses.
  mArticulation.styleDigit = GetSettingInt(MorvaneSetting::PerformanceArticStyleDigit);
  mArticulation.merge = GetSettingBool(MorvaneSetting::PerformanceArticMerge);
  mArticulation.keep = GetSettingBool(MorvaneSetting::PerformanceArticKeep);
  mArticulation.type = GetSettingInt(MorvaneSetting::PerformanceArticType);
  // Again for every layer, so that definitions made for an earlier layer are found.
  PrepareArticulationContext(&mArticulation);

  FCNoteEntries list;
  // Only notes in the region that are neither grace notes nor tie continuations are listed. The
  // extra measures of the widened layer stay out of the list but remain reachable through
  // GetPrevious and GetNext.
  for (int32_t i = 0; i < layer->GetCount(); ++i) {
    FCNoteEntry* entry = layer->GetItemAt(i);
    // The host keeps a locked frame as it is: its entries take no articulations.
    if (region->IsEntryInRegion(entry) && !entry->IsInLockedFrame() && entry->IsNote() && !entry->IsGraceNote() &&
        !entry->CalcTiedFromPrevious()) {
      list.Add(entry);
    }
  }
  const int32_t n = list.GetCount();
  // With no listed notes, nothing is deleted and the layer is not saved.
  if (n == 0) return false;

  bool changed = false;
  // Unless existing articulations are kept, DeleteTypedArticulations first clears the span from
  // the first to the last listed note. A refused store is kept in mArticulation.saveFailed.
  if (!mArticulation.keep &&
      DeleteTypedArticulations(list.GetItemAt(0), list.GetItemAt(n - 1), &mArticulation.saveFailed)) {
    changed = true;
  }
  bool added = false;
  // Styles 1 to 3 share one routine and styles 8 to 10 share another, and each routine reads the
  // style again. An unknown stored style adds nothing.
  switch (GetSettingInt(MorvaneSetting::PerformanceArticPlacementStyle)) {
    case kAllNotes:
      added = AddArticulations(&mArticulation, &list, 0, n);
      break;
    case kFirstOfBeat:
    case kLastOfBeat:
    case kFirstNoteOfBeat:
      added = ArticulateBeats(&list);
      break;
    case kSlurred:
    case kNonSlurred:
      added = AddArticulationsBySlurState(&mArticulation, &list,
                                          GetSettingInt(MorvaneSetting::PerformanceArticPlacementStyle) == kSlurred);
      break;
    case kSlurStart:
    case kSlurEnd:
      added = AddArticulationsAtSlurEnds(&mArticulation, &list,
                                         GetSettingInt(MorvaneSetting::PerformanceArticPlacementStyle) == kSlurEnd);
      break;
    case kDurationOf:
    case kShorterThan:
    case kLongerThan:
      added = ArticulateByDuration(&list);
      break;
    case kSolitary:
      // A note counts as solitary when each neighbour is missing, a rest, or more than one measure
      // away. For example, a note in measure 5 whose previous entry sits in measure 3 is alone on
      // that side, because 3 < 5 - 1. Grace notes count as neighbours like any other entry.
      for (int32_t i = 0; i < n; ++i) {
        FCNoteEntry* entry = list.GetItemAt(i);
        const FCNoteEntry* before = entry->GetPrevious();
        const FCNoteEntry* after = entry->GetNext();
        const bool aloneBefore = !before || before->IsRest() || before->GetMeasure() < entry->GetMeasure() - 1;
        const bool aloneAfter = !after || after->IsRest() || after->GetMeasure() > entry->GetMeasure() + 1;
        if (aloneBefore && aloneAfter && AddArticulations(&mArticulation, &list, i, 1)) added = true;
      }
      break;
    default:
      break;
  }
  if (added) changed = true;
  // The layer is saved only after a change. A refused save is remembered so that Execute reports
  // failure.
  if (changed && !layer->Save()) mSaveFailed = true;
  return changed;
}

bool FCPerformanceNotationBlockHandler::ArticulateBeats(FCNoteEntries* list) {
  const int32_t style = GetSettingInt(MorvaneSetting::PerformanceArticPlacementStyle);
  const int32_t digit = mArticulation.styleDigit;
  bool added = false;
  // Only an entry on a beat start opens a group. Other entries advance i by one, and a group moves
  // i past every entry it took.
  for (int32_t i = 0; i < list->GetCount();) {
    FCNoteEntry* p = list->GetItemAt(i);
    if (!IsOnBeat(p)) {
      ++i;
      continue;
    }
    // Beat indices count from 0, so for the first-note-of-beat style, digit 3 picks on-beat notes
    // whose beat index is 2.
    const int32_t beat = GetEntryBeatIndex(p);
    if (style == kFirstNoteOfBeat) {
      if (beat + 1 == digit && AddArticulations(&mArticulation, list, i, 1)) added = true;
      ++i;
      continue;
    }
    FCNoteEntries beatList;
    // Gathers the listed entries that follow p in the same measure and beat, off-beat ones
    // included.
    int32_t j = i;
    while (j < list->GetCount() && list->GetItemAt(j)->GetMeasure() == p->GetMeasure() &&
           GetEntryBeatIndex(list->GetItemAt(j)) == beat) {
      beatList.Add(list->GetItemAt(j));
      ++j;
    }
    // The first-notes style starts at 0. The last-notes style starts digit entries from the end,
    // so 3 notes in the beat with digit 2 give indices 1 and 2.
    const int32_t first = style == kFirstOfBeat ? 0 : beatList.GetCount() - digit;
    if (AddArticulations(&mArticulation, &beatList, first, digit)) added = true;
    i = j;
  }
  return added;
}

bool FCPerformanceNotationBlockHandler::ArticulateByDuration(FCNoteEntries* list) {
  const int32_t style = GetSettingInt(MorvaneSetting::PerformanceArticPlacementStyle);
  // wanted is 0 when the stored choice lies outside the duration table.
  const int32_t wanted = GetDurationOfChoice(GetSettingInt(MorvaneSetting::PerformanceArticDuration));
  const bool tied = GetSettingBool(MorvaneSetting::PerformanceArticTiedDuration);
  bool added = false;
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    FCNoteEntry* entry = list->GetItemAt(i);
    int32_t duration = entry->GetDuration();
    // With tied durations, a chain is judged once, at its first note, by its summed length. A
    // quarter (1024) tied to an eighth (512) gives 1536, which matches Dotted Quarter. The sum
    // stops at a missing entry, a rest or a grace note.
    if (tied) {
      if (entry->CalcTiedFromPrevious()) continue;
      for (FCNoteEntry* at = entry; at->HasTieStart();) {
        FCNoteEntry* next = at->GetNext();
        if (!next || !next->IsNote() || next->IsGraceNote()) break;
        duration += next->GetDuration();
        at = next;
      }
    }
    // Any style other than kDurationOf and kShorterThan is compared as longer-than.
    const bool match = style == kDurationOf     ? duration == wanted
                       : style == kShorterThan ? duration < wanted
                                               : duration > wanted;
    if (match && AddArticulations(&mArticulation, list, i, 1)) added = true;
  }
  return added;
}

bool FCPerformanceNotationBlockHandler::SlurLayer(FCNoteEntryLayer* layer, FCMusicRegion* region) {
  const int32_t style = GetSettingInt(MorvaneSetting::PerformanceSlurStyle);
  // first and last bound every region entry outside a locked frame, rests included, and limit all
  // slur searches below.
  FCNoteEntry* first = nullptr;
  FCNoteEntry* last = nullptr;
  for (int32_t i = 0; i < layer->GetCount(); ++i) {
    FCNoteEntry* entry = layer->GetItemAt(i);
    if (!region->IsEntryInRegion(entry) || entry->IsInLockedFrame()) continue;
    if (!first) first = entry;
    last = entry;
  }
  if (!first) return false;

  bool changed = false;
  // Unless existing slurs are kept, AdjustSlursToRange runs over that span before any new slur is
  // added.
  if (!GetSettingBool(MorvaneSetting::PerformanceSlurKeepExisting) &&
      AdjustSlursToRange(first, last, false, style == kGraceToFull, &mSaveFailed)) {
    changed = true;
  }
  if (style == kGraceToFull) {
    if (SlurGraceNotes(first, last)) changed = true;
  } else {
    const bool solid = GetSettingInt(MorvaneSetting::PerformanceSlurShape) == 0;
    // The group counter starts at the selection's first measure and at the beat holding its start
    // position; an empty region starts it at measure 0.
    mCounterMeasure = region->IsEmpty() ? 0 : region->GetStartMeasure();
    mCounterBeat = GetEntryBeatIndex(mCounterMeasure, region->GetStartMeasurePos());
    // FindSlurStart always runs before FindSlurEnd, so the counter it moves is current when
    // IsSlurBreak reads it.
    FCNoteEntry* p = FindSlurStart(first, last, true);
    FCNoteEntry* r = FindSlurEnd(p, last);
    while (p) {
      if (r) {
        if (AddSlur(p, r, solid, &mSaveFailed)) changed = true;
        // A found end becomes the point after which the next start is searched, so phrases never
        // overlap. Without an end, the search moves on from the start itself.
        p = r;
      }
      p = FindSlurStart(p, last, false);
      r = FindSlurEnd(p, last);
    }
  }
  if (changed && !layer->Save()) mSaveFailed = true;
  return changed;
}

FCNoteEntry* FCPerformanceNotationBlockHandler::FindSlurStart(FCNoteEntry* entry, FCNoteEntry* last,
                                                              bool includeFirst) {
  // Past the selection's last entry no phrase starts.
  if (!entry || (!includeFirst && entry == last)) return nullptr;
  const int32_t style = GetSettingInt(MorvaneSetting::PerformanceSlurStyle);
  const int32_t digit = SlurDigit();
  const int32_t wanted = GetDurationOfChoice(GetSettingInt(MorvaneSetting::PerformanceSlurDuration));
  const bool articulationBreaks = GetSettingBool(MorvaneSetting::PerformanceSlurArticulation);
  // The first call may return entry itself; later calls look only after it. A candidate is a note
  // that is not a grace note, lies outside a locked frame, and has no articulation when
  // articulations break phrases.
  for (FCNoteEntry* c = includeFirst ? entry : entry->GetNext(); c; c = c->GetNext()) {
    if (c->IsNote() && !c->IsGraceNote() && !c->IsInLockedFrame() && !(articulationBreaks && HasArticulation(c))) {
      switch (style) {
        case kByMeasures:
          // The counter moves to the group holding the note. With counter 1, digit 2 and the note
          // in measure 4, the counter becomes 1 + 2 * (3 / 2) = 3.
          mCounterMeasure += Divisor(digit) * ((c->GetMeasure() - mCounterMeasure) / Divisor(digit));
          return c;
        case kByBeats:
          AdvanceBeatCounter(c);
          return c;
        case kFirstBeats:
          // Only notes within the first digit beats of a measure start a phrase, so digit 2 allows
          // beat indices 0 and 1.
          if (GetEntryBeatIndex(c) < digit) return c;
          break;
        case kLastBeats:
          if (IsInLastBeats(c)) return c;
          break;
        case kDurationsOf:
          if (c->GetDuration() == wanted) return c;
          break;
        case kDurationsShorter:
          if (c->GetDuration() < wanted) return c;
          break;
        case kDurationsLonger:
          if (c->GetDuration() > wanted) return c;
          break;
        // Full phrase, by beat and by notes all start at the first candidate.
        default:
          return c;
      }
    }
    // The search ends at last, even when last itself was not a candidate.
    if (c == last) return nullptr;
  }
  return nullptr;
}

FCNoteEntry* FCPerformanceNotationBlockHandler::FindSlurEnd(FCNoteEntry* start, FCNoteEntry* last) {
  // A slur from the selection's last entry would end outside it.
  if (!start || start == last) return nullptr;
  const bool identicalBreaks = GetSettingBool(MorvaneSetting::PerformanceSlurIdenticalPitch);
  const bool articulationBreaks = GetSettingBool(MorvaneSetting::PerformanceSlurArticulation);
  // q trails r as the last non-grace entry before it. A grace start leaves q null, so neither the
  // measure gap nor the repeat test applies until a note is seen.
  FCNoteEntry* q = start->IsGraceNote() ? nullptr : start;
  for (FCNoteEntry* r = start->GetNext(); r; r = r->GetNext()) {
    // In this order: the break test moves the group counter only when nothing before it stopped.
    // A locked frame ends the phrase as a rest does: the host would keep no slur end there.
    const bool stop = r->IsRest() || r->IsInLockedFrame() || (q && r->GetMeasure() - q->GetMeasure() > 1) ||
                      (identicalBreaks && IsIdenticalPitchRepeat(q, r)) || IsSlurBreak(r, start) ||
                      (articulationBreaks && HasArticulation(r));
    // A stop right after start gives no slur. Otherwise the slur ends on the note before the
    // stopping entry, so start C, notes D and E, then a rest give C to E.
    if (stop) return q == start ? nullptr : q;
    // Reaching last without a stop ends the phrase on last.
    if (r == last) return r;
    if (!r->IsGraceNote()) q = r;
  }
  return nullptr;
}

bool FCPerformanceNotationBlockHandler::IsSlurBreak(FCNoteEntry* entry, FCNoteEntry* start) {
  // An entry that starts a tie never begins a new phrase.
  if (entry->IsGraceNote() || entry->HasTieStart()) return false;
  const int32_t digit = SlurDigit();
  const int32_t wanted = GetDurationOfChoice(GetSettingInt(MorvaneSetting::PerformanceSlurDuration));
  // Each case answers whether entry begins a new phrase relative to start.
  switch (GetSettingInt(MorvaneSetting::PerformanceSlurStyle)) {
    case kByBeat:
      // A new measure or a new beat index ends a by-beat phrase.
      return entry->GetMeasure() != start->GetMeasure() || GetEntryBeatIndex(entry) != GetEntryBeatIndex(start);
    case kByMeasures:
      // Breaks once entry lies digit or more measures past the counter, then moves the counter to
      // that group. With counter 3, digit 2 and entry in measure 5, the phrase breaks and the
      // counter becomes 5.
      if (entry->GetMeasure() - mCounterMeasure < digit) return false;
      mCounterMeasure += Divisor(digit) * ((entry->GetMeasure() - mCounterMeasure) / Divisor(digit));
      return true;
    case kByBeats:
      // The same rule in beats, through GetBeatsSinceCounter and AdvanceBeatCounter.
      if (GetBeatsSinceCounter(entry) < digit) return false;
      AdvanceBeatCounter(entry);
      return true;
    case kByNotes:
      // With digit 4, the fifth counted note from start breaks, so each phrase holds four notes.
      return CountNotesBetween(start, entry) == digit;
    case kFirstBeats:
      return GetEntryBeatIndex(entry) >= digit;
    case kLastBeats:
      return !IsInLastBeats(entry);
    case kDurationsOf:
      // The duration styles break at the first note that no longer fits the chosen length.
      return entry->GetDuration() != wanted;
    case kDurationsShorter:
      return entry->GetDuration() >= wanted;
    case kDurationsLonger:
      return entry->GetDuration() <= wanted;
    default:
      return false;
  }
}

bool FCPerformanceNotationBlockHandler::SlurGraceNotes(FCNoteEntry* first, FCNoteEntry* last) {
  const bool solid = GetSettingInt(MorvaneSetting::PerformanceSlurShape) == 0;
  bool made = false;
  // The music after the selection's last entry is not the task's to change.
  for (FCNoteEntry* entry = first; entry; entry = entry == last ? nullptr : entry->GetNext()) {
    // Rests, grace notes and entries in locked frames are never a slur's target note.
    if (!entry->IsNote() || entry->IsGraceNote() || entry->IsInLockedFrame()) continue;
    FCNoteEntry* g = nullptr;
    // Walks back over the grace notes just before the main note in the same frame. g ends at the
    // earliest of them, so one slur covers the whole run.
    for (FCNoteEntry* before = entry->GetPrevious();
         before && before->IsGraceNote() && before->GetFrame() == entry->GetFrame(); before = before->GetPrevious()) {
      g = before;
    }
    if (g && AddSlur(g, entry, solid, &mSaveFailed)) made = true;
  }
  return made;
}

FCTimeSignature* FCPerformanceNotationBlockHandler::TimeSignatureOf(int32_t measure) {
  // Each measure is loaded at most once per handler. A measure numbered below 1, or one that fails
  // to load, is cached as null and never tried again.
  auto it = mMeasures.find(measure);
  if (it == mMeasures.end()) {
    auto record = std::make_unique<FCMeasure>();
    if (measure < 1 || !record->LoadItem(static_cast<uint16_t>(measure))) record.reset();
    it = mMeasures.emplace(measure, std::move(record)).first;
  }
  return it->second ? it->second->GetTimeSignature() : nullptr;
}

int32_t FCPerformanceNotationBlockHandler::GetMeasureBeats(int32_t measure) {
  FCTimeSignature* signature = TimeSignatureOf(measure);
  return signature ? signature->CountBeats() : 0;
}

int32_t FCPerformanceNotationBlockHandler::GetEntryBeatIndex(int32_t measure, int32_t position) {
  FCTimeSignature* signature = TimeSignatureOf(measure);
  if (!signature) return -1;
  // A position inside a beat is first moved to that beat's start.
  if (!signature->IsBeatStart(position)) position = signature->GetBeatStart(position);
  return signature->GetBeatIndex(position);
}

int32_t FCPerformanceNotationBlockHandler::GetEntryBeatIndex(const FCNoteEntry* entry) {
  return GetEntryBeatIndex(entry->GetMeasure(), entry->GetMeasurePos());
}

bool FCPerformanceNotationBlockHandler::IsOnBeat(int32_t measure, int32_t position) {
  FCTimeSignature* signature = TimeSignatureOf(measure);
  return signature && signature->IsBeatStart(position);
}

bool FCPerformanceNotationBlockHandler::IsOnBeat(const FCNoteEntry* entry) {
  return IsOnBeat(entry->GetMeasure(), entry->GetMeasurePos());
}

bool FCPerformanceNotationBlockHandler::IsInLastBeats(const FCNoteEntry* entry) {
  // With 4 beats and digit 2, indices 2 and 3 count as the last beats.
  return GetEntryBeatIndex(entry) >= GetMeasureBeats(entry->GetMeasure()) - SlurDigit();
}

int32_t FCPerformanceNotationBlockHandler::GetBeatsSinceCounter(const FCNoteEntry* entry) {
  const int32_t measure = entry->GetMeasure();
  // Counts beats from the counter's position to the entry's beat. With the counter at measure 3
  // beat 2, four beats per measure, and the entry in measure 5 at beat index 1, the result is (4 -
  // 2) + 4 + 1 = 7.
  if (measure == mCounterMeasure) return GetEntryBeatIndex(entry) - mCounterBeat;
  int32_t beats = GetMeasureBeats(mCounterMeasure) - mCounterBeat;
  for (int32_t m = mCounterMeasure + 1; m < measure; ++m) beats += GetMeasureBeats(m);
  return beats + GetEntryBeatIndex(entry);
}

void FCPerformanceNotationBlockHandler::AdvanceBeatCounter(const FCNoteEntry* entry) {
  const int32_t digit = Divisor(SlurDigit());
  // b is the number of beats since the counter, rounded down to whole groups, and the walk moves
  // the counter that far. Counter at measure 3 beat 2, four beats per measure, digit 3 and 7 beats
  // give b = 6. Two beats finish measure 3, four more end measure 4, and the counter lands on
  // measure 5 beat 0.
  int32_t b = digit * (GetBeatsSinceCounter(entry) / digit);
  while (b > 0) {
    const int32_t n = GetMeasureBeats(mCounterMeasure);
    const int32_t o = mCounterBeat;
    // The counter never passes the entry's measure, so measures without beats end the walk.
    if (n - o < b && mCounterMeasure < entry->GetMeasure()) {
      // A measure with fewer beats than the counter's beat adds nothing rather than a negative
      // count.
      b -= std::max(n - o, 0);
      ++mCounterMeasure;
      mCounterBeat = 0;
      continue;
    }
    mCounterBeat = o + b;
    // Landing exactly at a measure's end moves the counter to the first beat of the next measure.
    if (mCounterBeat == n) {
      ++mCounterMeasure;
      mCounterBeat = 0;
    }
    b = 0;
  }
}
