/*
 * Carries out three tuplet tasks on the selection: joining adjacent tuplets of one ratio into a
 * single tuplet, splitting a tuplet into two or three equal ones, and merging runs of rests inside
 * a tuplet. Execute walks each measure, staff slot and shown layer of the selection, loads the
 * layer's entries, skips locked cells, and hands the entries to the tuplets function for the task.
 * When that function reports a change, the cell's unlocked frames are saved. One rhythm::RunState
 * gathers the outcome of every host save and whether anything changed, and Execute returns its
 * verdict. The rest task can also respace the selected measures afterwards.
 */
#include "fctupletsblockhandler.h"

#include <cstring>

#include "cadrillosettings.h"
#include "cadrillotaskcontrols.h"
#include "fcbeamstemmods.h"
#include "fcbytes.h"
#include "fccell.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcrespace.h"
#include "fctaskcontrolinfo.h"
#include "fctimesignature.h"
#include "fctuplet.h"
#include "hostbinding.h"
#include "restcombining.h"
#include "rhythmwalk.h"

namespace {

// Task IDs, matched against GetTaskID in Execute and used as the first field of each control row.
enum TupletTask : int32_t { kMergeTuplets = 1501, kSplitTuplets = 1502, kTupletRests = 1503 };

constexpr FCPopupTableRow kMergeCountRows[] = {
    {2, "2 Adjacent Tuplets"}, {3, "3 Adjacent Tuplets"}, {4, "4 Adjacent Tuplets"}};
// The value of each row is stored in tupletsSplitType and matched against the type of kSplitRules;
// 0 accepts any size.
constexpr FCPopupTableRow kSplitTypeRows[] = {{0, "Any"},
                                              {1, "4-tuplets Only"},
                                              {2, "6-tuplet Only"},
                                              {3, "8-tuplet Only"},
                                              {4, "9-tuplet Only (as 3 groups)"},
                                              {5, "10-tuplets Only"}};
constexpr FCPopupTableRow kBreakRows[] = {
    {0, "Don't Break"}, {1, "Secondary Beams Only"}, {2, "All Beams"}, {3, "Secondary Beams or Eighths"}};
constexpr FCPopupTableRow kTupletsRestsModeRows[] = {{0, "Merge Adjacent"}};

constexpr int32_t kTupletsBelow = FCTaskControlInfo::kNextRow;
constexpr int32_t kTupletsBeside = FCTaskControlInfo::kSameRow;

using O = CadrilloOptions;

// One table serves all three tasks: each row names its task, and the Register, Setup and Store
// calls are given the whole table along with the handler's task ID.
constexpr FCTaskControlRow kTupletsControls[] = {
    TaskLabel(kMergeTuplets, 103, "Join:", 0, 25, 5),
    TaskPopup(kMergeTuplets, 104, PopupTable(kMergeCountRows), 25, 60, kTupletsBeside, &O::tupletsMergeCount),
    TaskCheck(kMergeTuplets, 106, "Start Only on Beats", 0, 100, 30, &O::tupletsMergeBeatsOnly),
    TaskCheck(kMergeTuplets, 107, "Rebeam Result", 0, 100, 45, &O::tupletsMergeBeam),
    TaskCheck(kMergeTuplets, 108, "Keep Secondary Beaming", 0, 100, 60, &O::tupletsMergeKeepSecondary),
    TaskLabel(kSplitTuplets, 103, "Tuplets to Split:", 0, 70, 5),
    TaskPopup(kSplitTuplets, 104, PopupTable(kSplitTypeRows), 0, 70, kTupletsBelow, &O::tupletsSplitType),
    TaskLabel(kSplitTuplets, 105, "Break Beam Method:", 0, 80, 40),
    TaskPopup(kSplitTuplets, 110, PopupTable(kBreakRows), 0, 80, kTupletsBelow, &O::tupletsSplitBreak),
    TaskLabel(kTupletRests, 103, "Mode:", 0, 60, 5),
    TaskPopup(kTupletRests, 104, PopupTable(kTupletsRestsModeRows), 0, 60, kTupletsBelow, &O::tupletsRestsMode),
};
constexpr int32_t kTupletsControlCount = static_cast<int32_t>(sizeof kTupletsControls / sizeof kTupletsControls[0]);

// The split count of each split type: its tuplet size (0: any) and the count for it.
struct SplitRule {
  int32_t type;
  int32_t notes;
  int32_t count;
};
// For example, type 4 accepts only 9-tuplets and splits them in 3; every other type accepts one
// size and splits it in 2.
constexpr SplitRule kSplitRules[] = {{1, 4, 2}, {2, 6, 2}, {3, 8, 2}, {4, 9, 3}, {5, 10, 2}};
constexpr int32_t kSplitAny = 0;

// The beam-start flag change these tasks mark in the second flags word.
constexpr uint16_t kBeamChanged = 0x1000;
// Compared with GetDuration values: MergeTuplets treats entries shorter than kQuarter as beamed
// together, and BreakBeamsAtSplit treats notes shorter than kEighth as carrying secondary beams.
constexpr int32_t kQuarter = 1024;
constexpr int32_t kEighth = 512;
// The break flags of a secondary beam break record.
constexpr size_t kBreakFlagBytes = 9;

// The values match the rows of kBreakRows.
enum BreakMethod : int32_t { kDontBreak = 0, kSecondaryOnly = 1, kAllBeams = 2, kSecondaryOrEighths = 3 };
constexpr int32_t kMergeRestsMode = 0;

// The entry's one tuplet, loaded into the entry's collection; null when it has none, or more
// than one.
FCTuplet* LoadOnlyTuplet(FCNoteEntry* entry, FCTuplets* all) {
  // The entry must carry the tuplet flag before loading, and a count from LoadAll other than 1
  // rejects it. The tuplet belongs to all, so the caller must keep that collection alive while it
  // uses the tuplet.
  if ((entry->GetEntryFlags() & FCTuplet::kEntryFlag) == 0 || all->LoadAll() != 1) return nullptr;
  return all->GetItemAt(0);
}

// Both sides of the ratio must match, so that multiplying both numbers by the merge count gives
// one tuplet with the same ratio.
bool SameRatio(FCTuplet* a, FCTuplet* b) {
  return a->GetReferenceUnit() == b->GetReferenceUnit() && a->GetReferenceNumber() == b->GetReferenceNumber() &&
         a->GetUnit() == b->GetUnit() && a->GetNumber() == b->GetNumber();
}

// marked also sets kBeamChanged in the second flags word; the plain beam start of a merged group
// is left unmarked.
void StartBeam(FCNoteEntry* entry, bool marked) {
  entry->SetEntryFlags(entry->GetEntryFlags() | tgf::kBeamStart);
  if (marked) entry->SetEntryFlags2(entry->GetEntryFlags2() | kBeamChanged);
}

// The entry the walk from first reaches once the notated durations before it add up to sum;
// null when it reaches last first or runs out.
FCNoteEntry* FindEntryAtSum(FCNoteEntry* first, FCNoteEntry* last, int32_t target) {
  // Example: durations 256, 256, 512 with target 512 pass sums 0 and 256 and then return the third
  // entry. A target of 0 returns first, and last itself is returned if the sum reaches the target
  // there.
  int32_t sum = 0;
  for (FCNoteEntry* entry = first; entry; entry = entry->GetNext()) {
    if (sum == target) return entry;
    if (entry == last) return nullptr;
    sum += entry->GetDuration();
  }
  return nullptr;
}

// Saves the cell's loaded frames that are not locked.
void SaveCellFrames(FCNoteEntryCell* cell, rhythm::RunState* state) {
  // Only the frames that are loaded and not locked are saved, and each save's outcome is recorded
  // in state.
  for (int32_t layer = 0; layer < FCNoteEntryCell::kFrameSlots; ++layer) {
    void* frame = cell->GetFrame(layer);
    if (frame && tgf::GetSigned(frame, tgf::kLock) == 0) state->Took(FX_SaveTGF(frame) != 0);
  }
}

}  // namespace

bool FCTupletsBlockHandler::Execute() {
  const int32_t task = GetTaskID();
  FCMusicRegion region;
  region.SetCurrentSelection();
  rhythm::RunState state;
  const int32_t layers = rhythm::MaxLayers();
  // An empty selection stops the walk before its first measure.
  for (int32_t measure = region.GetStartMeasure(); measure <= region.GetEndMeasure() && !region.IsEmpty(); ++measure) {
    for (int32_t slot = region.GetStartSlot(); slot <= region.GetEndSlot(); ++slot) {
      // The slot is turned into a staff through the region's start context.
      const auto staff = static_cast<int16_t>(FX_SlotToInst(static_cast<int16_t>(slot), region.GetStartContext()));
      FCCell cell(measure, staff);
      // Layers run from 1 for SetLayerMode, while FX_GetShowLayer takes a zero-based layer.
      for (int32_t layer = 1; layer <= layers; ++layer) {
        // Hidden music is left as it is, as the rhythm tasks leave it.
        if (FX_GetShowLayer(static_cast<int16_t>(layer - 1)) == 0) continue;
        FCNoteEntryCell entries(static_cast<int16_t>(measure), staff);
        entries.SetLayerMode(layer);
        entries.SetLoadFlag(true);
        // A locked cell keeps its music, its tuplets with it.
        if (!entries.Load() || (entries.GetCount() > 0 && entries.GetItemAt(0)->IsInLockedFrame())) continue;
        bool changed = false;
        switch (task) {
          case kMergeTuplets: changed = tuplets::MergeTuplets(&entries, &region, &cell, &state); break;
          case kSplitTuplets: changed = tuplets::SplitTuplets(&entries, &region, &state); break;
          case kTupletRests: changed = tuplets::MergeTupletRests(&entries, &region, &state); break;
          default: break;
        }
        if (!changed) continue;
        // The frames are saved only when the task reports a change. state.changed is set even when
        // a save is refused, because the refusal is already recorded by Took.
        SaveCellFrames(&entries, &state);
        state.changed = true;
      }
    }
  }
  // Only the rest task respaces, only when some cell changed, and only when the option is on. The
  // region given holds only the selected measures.
  if (task == kTupletRests && state.changed && gCadrilloOptions.respaceIfNecessary) {
    FCMusicRegion measures;
    measures.SetStartMeasure(region.GetStartMeasure());
    measures.SetEndMeasure(region.GetEndMeasure());
    RespaceRegion(true, &measures);
  }
  return state.Succeeded();
}

void FCTupletsBlockHandler::RegisterControls(FCTaskControlInfos* infos) {
  RegisterTaskControls(kTupletsControls, kTupletsControlCount, GetTaskID(), mControls, infos);
}

void FCTupletsBlockHandler::SetupControls() { SetupTaskControls(kTupletsControls, kTupletsControlCount, GetTaskID(), mControls); }

void FCTupletsBlockHandler::StoreControls() { StoreTaskControls(kTupletsControls, kTupletsControlCount, GetTaskID(), mControls); }

namespace tuplets {

// Works on each in-region entry that starts exactly one tuplet, optionally only on a beat. It
// gathers the n−1 tuplets that follow, each starting right after the previous one ends, all in the
// region and of the same ratio. If exactly n are found, the first tuplet's ratio is scaled by n
// and the others are deleted.
bool MergeTuplets(FCNoteEntryCell* entries, const FCMusicRegion* region, FCCell* cell, rhythm::RunState* state) {
  const CadrilloOptions& o = gCadrilloOptions;
  const int32_t n = o.tupletsMergeCount;
  bool merged = false;
  for (int32_t i = 0; i < entries->GetCount(); ++i) {
    FCNoteEntry* e = entries->GetItemAt(i);
    FCTuplets firstTuplets(e);
    FCTuplet* first = region->IsEntryInRegion(e) ? LoadOnlyTuplet(e, &firstTuplets) : nullptr;
    if (!first) continue;
    if (o.tupletsMergeBeatsOnly && !cell->GetCachedTimeSignature()->IsBeatStart(e->GetMeasurePos())) continue;
    FCNoteEntry* end = e->FindTupletEndEntry(first);
    // A count below 2 leaves nothing to join.
    if (!end || n < 2) continue;
    // The starts of the tuplets that follow, each right after the end of the one before.
    FCNoteEntry* starts[4] = {};
    int32_t found = 1;
    for (; found < n && found < 4; ++found) {
      FCNoteEntry* start = end->GetNext();
      if (!start || !region->IsEntryInRegion(start)) break;
      FCTuplets nextTuplets(start);
      FCTuplet* next = LoadOnlyTuplet(start, &nextTuplets);
      if (!next) break;
      end = start->FindTupletEndEntry(next);
      if (!end || !region->IsEntryInRegion(end) || !SameRatio(first, next)) break;
      starts[found] = start;
    }
    // Fewer matching tuplets than the count leaves this one as it is.
    if (found != n) continue;
    // Example: 3 in the time of 2, joined with n = 3, becomes 9 in the time of 6.
    first->SetRatio(static_cast<int16_t>(first->GetNumber() * n), first->GetUnit(),
                    static_cast<int16_t>(first->GetReferenceNumber() * n), first->GetReferenceUnit());
    state->Took(first->Save());
    for (int32_t k = 1; k < n; ++k) {
      FCNoteEntry* start = starts[k];
      FCTuplets merged(start);
      if (FCTuplet* next = LoadOnlyTuplet(start, &merged)) state->Took(rhythm::DeleteTuplet(next, start));
      FCNoteEntry* before = start->GetPrevious();
      // A follower's beam start is removed, and marked, only when it and the entry before it are
      // both shorter than a quarter, so that the joined group can beam through.
      if (o.tupletsMergeBeam && start->IsBeamStart() && start->GetDuration() < kQuarter && before &&
          before->GetDuration() < kQuarter) {
        start->SetEntryFlags(start->GetEntryFlags() & ~tgf::kBeamStart);
        start->SetEntryFlags2(start->GetEntryFlags2() | kBeamChanged);
      }
    }
    // The joined group starts a beam, and the entry after it starts a new one marked as changed.
    if (o.tupletsMergeBeam) {
      StartBeam(e, false);
      if (FCNoteEntry* after = end->GetNext()) StartBeam(after, true);
    }
    if (!o.tupletsMergeKeepSecondary) RemoveSecondaryBeamBreaks(e, end, state);
    merged = true;
  }
  return merged;
}

// With Any, an even tuplet larger than 3 splits in 2 (6 becomes 3 + 3), while 9 and 15 split in 3;
// any other size gives 0, which means no split.
int32_t GetTupletSplitCount(FCTuplet* tuplet) {
  const int32_t type = gCadrilloOptions.tupletsSplitType;
  const int32_t notes = tuplet->GetNumber();
  if (type == kSplitAny) {
    if (notes > 3 && notes % 2 == 0) return 2;
    return notes == 9 || notes == 15 ? 3 : 0;
  }
  for (const SplitRule& rule : kSplitRules) {
    if (rule.type == type) return notes == rule.notes ? rule.count : 0;
  }
  return 0;
}

bool SplitTuplets(FCNoteEntryCell* entries, const FCMusicRegion* region, rhythm::RunState* state) {
  bool split = false;
  for (int32_t i = 0; i < entries->GetCount(); ++i) {
    FCNoteEntry* e = entries->GetItemAt(i);
    FCTuplets all(e);
    FCTuplet* tuplet = region->IsEntryInRegion(e) ? LoadOnlyTuplet(e, &all) : nullptr;
    if (!tuplet) continue;
    const int32_t k = GetTupletSplitCount(tuplet);
    FCNoteEntry* end = k == 0 ? nullptr : e->FindTupletEndEntry(tuplet);
    if (!end) continue;
    // Span in the tuplet's units. Example: 6 notes of unit 256 give 1536, so with k = 2 the second
    // tuplet must start where the notated durations reach 768.
    const int32_t span = tuplet->GetNumber() * tuplet->GetUnit();
    if (span % k != 0) continue;
    // The notes must divide exactly where the new tuplets start.
    FCNoteEntry* starts[2] = {FindEntryAtSum(e, end, span / k), nullptr};
    if (k == 3) starts[1] = FindEntryAtSum(e, end, 2 * span / 3);
    if (!starts[0] || (k == 3 && !starts[1])) continue;
    // The reference side is divided through its number when that divides evenly (6:4 by 2 gives
    // 3:2), and otherwise through its unit.
    const bool byNumber = tuplet->GetReferenceNumber() % k == 0;
    tuplet->SetRatio(static_cast<int16_t>(tuplet->GetNumber() / k), tuplet->GetUnit(),
                     static_cast<int16_t>(byNumber ? tuplet->GetReferenceNumber() / k : tuplet->GetReferenceNumber()),
                     static_cast<int16_t>(byNumber ? tuplet->GetReferenceUnit() : tuplet->GetReferenceUnit() / k));
    // The same tuplet object is saved with its new ratio and then attached to each new start with
    // SaveNew, so every part gets the same ratio.
    state->Took(tuplet->Save());
    for (FCNoteEntry* start : starts) {
      if (!start) continue;
      tuplet->SetNoteEntry(start);
      state->Took(tuplet->SaveNew());
      BreakBeamsAtSplit(start, state);
    }
    split = true;
  }
  return split;
}

// Applies the break method chosen for splits at the entry that starts a new tuplet. All Beams
// always starts a new beam here.
void BreakBeamsAtSplit(FCNoteEntry* entry, rhythm::RunState* state) {
  const int32_t method = gCadrilloOptions.tupletsSplitBreak;
  if (method == kDontBreak) return;
  if (method == kAllBeams) {
    StartBeam(entry, true);
    return;
  }
  FCNoteEntry* before = entry->GetPrevious();
  // A secondary beam runs across the split only when the entry continues a beam and both it and
  // the entry before it are notes shorter than an eighth.
  const bool secondary = !entry->IsBeamStart() && entry->IsNote() && entry->GetDuration() < kEighth && before &&
                         before->IsNote() && before->GetDuration() < kEighth;
  if (!secondary) {
    // Where there is no secondary beam, only the "or Eighths" method breaks the beam, and it
    // breaks every level.
    if (method == kSecondaryOrEighths) StartBeam(entry, true);
    return;
  }
  FCSecondaryBeamBreakMod breaks;
  const bool loaded = breaks.LoadEntryInci(entry->GetEntryNumber(), 0);
  // Every break flag byte is set to 1, whether the record was loaded or is about to be created.
  std::memset(breaks.GetDataPtr(), 1, kBreakFlagBytes);
  if (loaded) {
    state->Took(breaks.Save());
  } else {
    breaks.SetNoteEntry(entry);
    state->Took(breaks.SaveNew());
  }
}

void RemoveSecondaryBeamBreaks(FCNoteEntry* first, FCNoteEntry* last, rhythm::RunState* state) {
  for (FCNoteEntry* entry = first; entry; entry = entry->GetNext()) {
    if ((entry->GetEntryFlags() & tgf::kSecondaryBeamBreak) != 0) {
      FCSecondaryBeamBreakMod breaks;
      // An entry whose breaks the host keeps keeps their flag.
      if (!breaks.LoadEntryInci(entry->GetEntryNumber(), 0) || state->Took(breaks.DeleteData())) {
        entry->SetEntryFlags(entry->GetEntryFlags() & ~tgf::kSecondaryBeamBreak);
      }
    }
    // The walk includes last and stops there.
    if (entry == last) return;
  }
}

// Finds runs of mergeable rests inside the tuplet from first to last. Each run is shortened until
// IsNotatableDuration accepts its length. The first rest of the run takes the summed duration and
// the rests it absorbs are set to 0, for the caller to delete. Example: three rests whose combined
// length is not notatable but whose first two are become one rest of two durations plus a
// zero-length third, and the scan resumes after the second.
bool MergeRestRunsInTuplet(FCNoteEntry* first, FCNoteEntry* last) {
  bool merged = false;
  // A rest with an articulation keeps it: it neither starts nor joins a run.
  auto mergeable = [](FCNoteEntry* entry) { return entry->IsRest() && !EntryHasArticulations(entry); };
  for (FCNoteEntry* from = first; from;) {
    FCNoteEntry* rest = from;
    while (rest && rest != last && !mergeable(rest)) rest = rest->GetNext();
    if (!rest || !mergeable(rest)) return merged;
    int32_t count = 1;
    for (FCNoteEntry* entry = rest; entry != last;) {
      entry = entry->GetNext();
      // A grace note or a non-mergeable entry ends the run.
      if (!entry || !mergeable(entry) || entry->IsGraceNote()) break;
      ++count;
    }
    // A single rest ends the examination of the tuplet.
    while (count > 1 && !IsNotatableDuration(rest, count)) --count;
    if (count == 1) return merged;
    int32_t total = rest->GetDuration();
    FCNoteEntry* runLast = rest;
    for (int32_t k = 1; k < count; ++k) {
      runLast = runLast->GetNext();
      total += runLast->GetDuration();
      runLast->SetDuration(0);
    }
    rest->SetDuration(static_cast<int16_t>(total));
    merged = true;
    // The scan never passes the tuplet's last entry.
    from = runLast == last ? nullptr : runLast->GetNext();
  }
  return merged;
}

bool MergeTupletRests(FCNoteEntryCell* entries, const FCMusicRegion* region, rhythm::RunState* state) {
  // Merge Adjacent is the only mode; any other value leaves the cell unchanged.
  if (gCadrilloOptions.tupletsRestsMode != kMergeRestsMode) return false;
  bool merged = false;
  for (int32_t i = 0; i < entries->GetCount(); ++i) {
    FCNoteEntry* e = entries->GetItemAt(i);
    FCTuplets all(e);
    FCTuplet* tuplet = region->IsEntryInRegion(e) ? LoadOnlyTuplet(e, &all) : nullptr;
    FCNoteEntry* end = tuplet ? e->FindTupletEndEntry(tuplet) : nullptr;
    if (end && MergeRestRunsInTuplet(e, end)) merged = true;
  }
  // The zero-length rests are removed once per cell, after every tuplet has been merged.
  if (merged) state->Took(entries->DeleteZeroDurationEntries());
  return merged;
}

}  // namespace tuplets
