#include "fcbeamedgroupsblockhandler.h"

#include <cstdlib>
#include <ctime>
#include <iterator>
#include <utility>
#include <vector>

#include "fccell.h"
#include "fcchord.h"
#include "fcctrlcheckbox.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fcnotepitchsorter.h"
#include "fcrespace.h"
#include "fcstring.h"
#include "fctaskcontrolinfo.h"
#include "fctuplet.h"
#include "hostbinding.h"
#include "morvanesettings.h"
#include "slurengine.h"

const FCPopupTableRow kArticulationTypes[kArticulationTypeCount] = {
    {0, "Staccato Dot"}, {1, "Tenuto Dash"}, {2, "Accent"}, {3, "Grave Accent"},
};
const FCPopupTableRow kSlurShapes[kSlurShapeCount] = {{0, "Slur"}, {1, "Dashed Curve"}};

const FCPopupTableRow kReorderStyles[kReorderStyleCount] = {
    {0, "Ascending"},        {1, "Descending"},        {2, "Staircase - Ascending"}, {3, "Staircase - Descending"},
    {4, "Wave - Ascending"}, {5, "Wave - Descending"}, {6, "Base+Descending"},       {7, "Top+Descending"},
    {8, "Rotate Left"},      {9, "Rotate Right"},      {10, "Randomize"},
};

namespace {

constexpr FCPopupTableRow kArticulationPlacements[] = {
    {0, "All Notes in Group"},
    {1, "First __ Note(s)"},
    {2, "Last __ Note(s)"},
    {3, "First and Last __ Note(s)"},
    {4, "__ Note(s), Starting on 2nd note"},
    {5, "__ Note(s), Starting on 3rd note"},
    {6, "Slurred Notes"},
    {7, "Non-Slurred Notes"},
    {8, "Slur Start"},
    {9, "Slur End"},
};
constexpr FCPopupTableRow kSlurPlacements[] = {
    {0, "Full"},
    {1, "First __ Notes"},
    {2, "Last __ Notes"},
    {3, "First and Last __ Notes"},
    {4, "Patterns of __"},
    {5, "First __ Notes, Remaining Slurred"},
    {6, "Last __ Notes, Remaining Slurred"},
    {7, "__ Notes, Starting on 2nd note"},
    {8, "__ Notes, Starting on 3rd note"},
};

// The work of each articulation placement style over the group's n notes, b being the style
// digit.
using PlacementWork = bool (*)(ArticulationContext* c, FCNoteEntries* notes, int32_t n, int32_t b);
constexpr PlacementWork kPlacementWork[] = {
    [](ArticulationContext* c, FCNoteEntries* notes, int32_t n, int32_t) { return AddArticulations(c, notes, 0, n); },
    [](ArticulationContext* c, FCNoteEntries* notes, int32_t, int32_t b) { return AddArticulations(c, notes, 0, b); },
    [](ArticulationContext* c, FCNoteEntries* notes, int32_t n, int32_t b) {
      return AddArticulations(c, notes, n - b, b);
    },
    [](ArticulationContext* c, FCNoteEntries* notes, int32_t n, int32_t b) {
      const bool first = AddArticulations(c, notes, 0, b);
      return AddArticulations(c, notes, n - b, b) || first;
    },
    [](ArticulationContext* c, FCNoteEntries* notes, int32_t, int32_t b) { return AddArticulations(c, notes, 1, b); },
    [](ArticulationContext* c, FCNoteEntries* notes, int32_t, int32_t b) { return AddArticulations(c, notes, 2, b); },
    [](ArticulationContext* c, FCNoteEntries* notes, int32_t n, int32_t) {
      return n > 0 && AddArticulationsBySlurState(c, notes, true);
    },
    [](ArticulationContext* c, FCNoteEntries* notes, int32_t n, int32_t) {
      return n > 0 && AddArticulationsBySlurState(c, notes, false);
    },
    [](ArticulationContext* c, FCNoteEntries* notes, int32_t n, int32_t) {
      return n > 0 && AddArticulationsAtSlurEnds(c, notes, false);
    },
    [](ArticulationContext* c, FCNoteEntries* notes, int32_t n, int32_t) {
      return n > 0 && AddArticulationsAtSlurEnds(c, notes, true);
    },
};
static_assert(std::size(kPlacementWork) == std::size(kArticulationPlacements));

// The slurs of each slur style over the group's n entries, b being the style digit: pairs of
// entry indexes, first to last.
using SlurSpans = std::vector<std::pair<int32_t, int32_t>>;
using SlurWork = SlurSpans (*)(int32_t n, int32_t b);
constexpr SlurWork kSlurWork[] = {
    [](int32_t n, int32_t) { return SlurSpans{{0, n - 1}}; },
    [](int32_t n, int32_t b) { return b <= n ? SlurSpans{{0, b - 1}} : SlurSpans{}; },
    [](int32_t n, int32_t b) { return b <= n ? SlurSpans{{n - b, n - 1}} : SlurSpans{}; },
    [](int32_t n, int32_t b) { return 2 * b <= n ? SlurSpans{{0, b - 1}, {n - b, n - 1}} : SlurSpans{}; },
    // Pairs of entries, as long as a group of b entries starting at the pair fits.
    [](int32_t n, int32_t b) {
      SlurSpans pairs;
      for (int32_t k = 0; b <= n && 2 * k + b - 1 < n && 2 * k + 2 <= n; ++k) pairs.push_back({2 * k, 2 * k + 1});
      return pairs;
    },
    [](int32_t n, int32_t b) {
      if (b > n) return SlurSpans{};
      return b < n ? SlurSpans{{0, b - 1}, {b, n - 1}} : SlurSpans{{0, b - 1}};
    },
    [](int32_t n, int32_t b) {
      if (b > n) return SlurSpans{};
      return b < n ? SlurSpans{{n - b, n - 1}, {0, n - b - 1}} : SlurSpans{{n - b, n - 1}};
    },
    [](int32_t n, int32_t b) { return b + 1 <= n ? SlurSpans{{1, b}} : SlurSpans{}; },
    [](int32_t n, int32_t b) { return b + 2 <= n ? SlurSpans{{2, b + 1}} : SlurSpans{}; },
};
static_assert(std::size(kSlurWork) == std::size(kSlurPlacements));

constexpr int16_t kShortBelow = 1024;
constexpr uint32_t kNotesAddedBelow = 0x12000000;
constexpr size_t kAnalyzeWorkSize = 64;
constexpr size_t kChordNotesOffset = 8;
constexpr uint16_t kChordAltBass = 0x0040;
constexpr int32_t kEndOfMeasure = 0x7FFFFFFF;
constexpr int32_t kArticulationDigitMin = 1;
constexpr int32_t kSlurDigitMin = 2;
constexpr int32_t kDigitMax = 10;
constexpr int32_t kRotateLeft = 8;
constexpr int32_t kRotateRight = 9;
int32_t ClampedInteger(FCCtrlEdit* edit, int32_t low, int32_t high) {
  const int32_t value = edit ? edit->GetInteger() : low;
  return value < low ? low : value > high ? high : value;
}

bool Leaves(const FCNoteEntry* entry, const FCNoteEntry* next) {
  return next->GetMeasure() != entry->GetMeasure() || next->GetLayerIndex() != entry->GetLayerIndex();
}

// The group that starts at first: up to the entry that ends it, or the layer's last in the cell.
std::vector<FCNoteEntry*> GroupFrom(FCNoteEntry* first) {
  std::vector<FCNoteEntry*> group;
  for (FCNoteEntry* e = first; e; e = e->GetNext()) {
    group.push_back(e);
    if (EndsBeamedGroup(e) || !e->GetNext() || Leaves(e, e->GetNext())) break;
  }
  return group;
}

// The entry of the reordered group's output position b takes the pitches of source s.
int32_t ReorderSource(int32_t style, int32_t b, int32_t n) {
  const int32_t h = (n + 1) / 2;
  const int32_t staircase = b < h ? 2 * b : 2 * (b - h) + 1;
  switch (style) {
    case 1: return n - b - 1;
    case 2: return staircase;
    case 3: return n - 1 - staircase;
    case 4: return b < h ? 2 * b : 2 * (n - b) - 1;
    case 5: return b < h ? 2 * (h - b) - 2 : 2 * (b - h) + 1;
    case 6: return b == 0 ? 0 : n - b;
    case 7: return b == 0 ? n - 1 : b - 1;
    case kRotateLeft: return b == n - 1 ? 0 : b + 1;
    case kRotateRight: return b == 0 ? n - 1 : b - 1;
    default: return b;
  }
}

// The entries a merge joins: the group's from its first that is no grace note up to the next
// grace note, which keeps its place before the entry it ornaments.
std::vector<FCNoteEntry*> MergedRun(const std::vector<FCNoteEntry*>& group) {
  std::vector<FCNoteEntry*> run;
  for (FCNoteEntry* entry : group) {
    if (!entry->IsGraceNote()) {
      run.push_back(entry);
    } else if (!run.empty()) {
      break;
    }
  }
  return run;
}

// True when the run starts or ends inside a tuplet of its frame, whose share of the tuplet's
// time no note value has. A whole tuplet inside the run is no edge.
bool CrossesTupletEdge(const std::vector<FCNoteEntry*>& run) {
  const void* frame = run.front()->GetFrame();
  const int32_t first = run.front()->GetIndexInFrame();
  const int32_t last = run.back()->GetIndexInFrame();
  for (int32_t g = 0; g < tgf::TupletCount(frame); ++g) {
    const uint8_t* group = tgf::TupletAt(frame, g);
    const int32_t from = tgf::GetSigned(group, tgf::kGroupFirst);
    const int32_t to = tgf::GetSigned(group, tgf::kGroupLast);
    if ((from < first && first <= to) || (from <= last && last < to)) return true;
  }
  return false;
}

// Clears the chord's tie starts whose pitch the entry after the merged run (the first of the
// layer's next measure when the run ends its own) does not hold.
void KeepContinuedTies(FCNoteEntry* chord, FCNoteEntry* last) {
  if (!chord->HasTieStart()) return;
  FCNoteEntry* next = last->GetNext();
  FCNoteEntryCell following(static_cast<int16_t>(chord->GetMeasure() + 1), chord->GetStaff());
  if (!next) {
    following.SetLayerMode(chord->GetLayerIndex() + 1);
    if (following.Load()) next = following.GetItemAt(0);
  }
  for (int32_t i = 0; i < chord->GetCount(); ++i) {
    FCNote* note = chord->GetItemAt(i);
    if (note->IsTieStart() && !(next && next->FindPitch(note))) note->SetTieStart(false);
  }
}

// Saves the frame unless the host locked it; false when the host refused it.
bool SaveFrame(void* frame) { return tgf::GetSigned(frame, tgf::kLock) != 0 || FX_SaveTGF(frame) != 0; }

// A group lies in one frame, the only one its task changes. Articulations and slurs change
// nothing the rest of the cell's walk reads back from the host, so their frames are stored
// once the cell is done; the other tasks store a group's frame before the walk asks the host
// about the next entries (the stems of reordered or merged notes, a chord symbol's scratch).
bool StoredWhenCellIsDone(int32_t task) { return task == kArticulationsTask || task == kSlursTask; }

}  // namespace

bool EndsBeamedGroup(FCNoteEntry* entry) {
  if (entry->CalcBeamStart()) return false;
  if (entry->IsRest()) return entry->CalcRestBeamEnd();
  FCNoteEntry* next = entry->GetNext();
  return !next || Leaves(entry, next) || next->GetDuration() >= kShortBelow || next->IsBeamStart() ||
         next->CalcBeamStart();
}

bool StartsBeamedGroup(FCNoteEntry* entry) {
  if (entry->CalcUnbeamed()) return false;
  FCNoteEntry* q = entry;
  while (q->GetPrevious() && !q->IsBeamStart()) {
    FCNoteEntry* before = q->GetPrevious();
    // A group end before it (never a beam start) closes the group before this one.
    if (before->CalcUnbeamed() || EndsBeamedGroup(before)) break;
    q = before;
  }
  return q == entry;
}

FCBeamedGroupsBlockHandler::FCBeamedGroupsBlockHandler(int32_t taskId, FCUI* ui, FCMorvaneWindow* window)
    : FCMorvaneTaskBlockHandler(taskId, ui, window) {}

FCBeamedGroupsBlockHandler::~FCBeamedGroupsBlockHandler() = default;

bool FCBeamedGroupsBlockHandler::Execute() {
  switch (mTaskID) {
    case kReorderNotesTask:
    case kArticulationsTask:
    case kSlursTask:
    case kChordSymbolsTask:
      return ProcessBeamedGroups();
    case kMergeToChordTask:
      if (!ProcessBeamedGroups()) return false;
      if (GetSettingBool(MorvaneSetting::RespaceIfNecessary)) RespaceParts();
      return true;
    default:
      return false;
  }
}

void FCBeamedGroupsBlockHandler::RegisterControls(FCTaskControlInfos* infos) {
  if (!infos) return;
  switch (mTaskID) {
    case kReorderNotesTask:
      infos->AddInfo(mLabel1, 0, 50, 10);
      infos->AddInfo(mPopup1, 0, 50, -1);
      break;
    case kArticulationsTask:
      infos->AddInfo(mLabel2, 0, 60, 5);
      infos->AddInfo(mPopup2, 0, 60, -1);
      infos->AddInfo(mEdit1, 65, 15, -2);
      infos->AddInfo(mLabel1, 0, 40, 25);
      infos->AddInfo(mPopup1, 0, 40, -1);
      infos->AddInfo(mCheck1, 0, 60, 50);
      infos->AddInfo(mCheck2, 10, 60, 60);
      break;
    case kSlursTask:
      infos->AddInfo(mLabel1, 0, 70, 10);
      infos->AddInfo(mPopup1, 0, 70, -1);
      infos->AddInfo(mEdit1, 75, 15, -2);
      infos->AddInfo(mLabel2, 0, 40, 30);
      infos->AddInfo(mPopup2, 0, 40, -1);
      break;
    case kChordSymbolsTask:
      infos->AddInfo(mCheck1, 0, 70, 10);
      infos->AddInfo(mCheck2, 0, 70, 20);
      break;
    default:
      break;
  }
}

void FCBeamedGroupsBlockHandler::SetupControls() {
  switch (mTaskID) {
    case kReorderNotesTask:
      SetCaption(mLabel1, "Style:");
      FillPopupFromTable(mPopup1, kReorderStyleCount, kReorderStyles,
                         GetSettingInt(MorvaneSetting::BeamedGroupsReorderStyle));
      break;
    case kArticulationsTask:
      SetCaption(mLabel2, "Placement style:");
      FillPopupFromTable(mPopup2, kArticulationPlacements, GetSettingInt(MorvaneSetting::BeamedGroupsArticPlacement));
      if (mEdit1) mEdit1->SetInteger(GetSettingInt(MorvaneSetting::BeamedGroupsArticStyleDigit));
      SetCaption(mLabel1, "Articulation type:");
      FillPopupFromTable(mPopup1, kArticulationTypes, GetSettingInt(MorvaneSetting::BeamedGroupsArticType));
      SetCaption(mCheck1, "Keep existing articulations");
      SetChecked(mCheck1, GetSettingBool(MorvaneSetting::BeamedGroupsArticKeep));
      SetCaption(mCheck2, "Merge if possible");
      SetChecked(mCheck2, GetSettingBool(MorvaneSetting::BeamedGroupsArticMerge));
      break;
    case kSlursTask:
      SetCaption(mLabel1, "Slur placement style:");
      FillPopupFromTable(mPopup1, kSlurPlacements, GetSettingInt(MorvaneSetting::BeamedGroupsSlurStyle));
      if (mEdit1) mEdit1->SetInteger(GetSettingInt(MorvaneSetting::BeamedGroupsSlurStyleDigit));
      SetCaption(mLabel2, "Shape:");
      FillPopupFromTable(mPopup2, kSlurShapes, GetSettingInt(MorvaneSetting::BeamedGroupsSlurShape));
      break;
    case kChordSymbolsTask:
      SetCaption(mCheck1, "Replace existing chords");
      SetChecked(mCheck1, GetSettingBool(MorvaneSetting::BeamedGroupsChordSymReplace));
      SetCaption(mCheck2, "Display alternate bass");
      SetChecked(mCheck2, GetSettingBool(MorvaneSetting::BeamedGroupsChordSymAltBass));
      break;
    default:
      break;
  }
}

void FCBeamedGroupsBlockHandler::UpdateControlStates() {
  if (mTaskID == kArticulationsTask) {
    const int32_t placement = GetPopupTableValue(mPopup2, kArticulationPlacements);
    // Only the styles with "__" read the number.
    if (mEdit1) mEdit1->SetEnabled(placement >= 1 && placement <= 5);
    if (mCheck2) mCheck2->SetEnabled(IsChecked(mCheck1));
  } else if (mTaskID == kSlursTask) {
    if (mEdit1) mEdit1->SetEnabled(GetPopupTableValue(mPopup1, kSlurPlacements) != 0);
  }
}

void FCBeamedGroupsBlockHandler::StoreControls() {
  switch (mTaskID) {
    case kReorderNotesTask:
      SetSettingInt(MorvaneSetting::BeamedGroupsReorderStyle, GetPopupTableValue(mPopup1, kReorderStyleCount, kReorderStyles));
      break;
    case kArticulationsTask:
      SetSettingInt(MorvaneSetting::BeamedGroupsArticPlacement,
                    GetPopupTableValue(mPopup2, kArticulationPlacements));
      SetSettingInt(MorvaneSetting::BeamedGroupsArticStyleDigit, ClampedInteger(mEdit1, kArticulationDigitMin, kDigitMax));
      SetSettingInt(MorvaneSetting::BeamedGroupsArticType,
                    GetPopupTableValue(mPopup1, kArticulationTypes));
      SetSettingBool(MorvaneSetting::BeamedGroupsArticKeep, IsChecked(mCheck1));
      SetSettingBool(MorvaneSetting::BeamedGroupsArticMerge, IsChecked(mCheck2));
      break;
    case kSlursTask:
      SetSettingInt(MorvaneSetting::BeamedGroupsSlurStyle, GetPopupTableValue(mPopup1, kSlurPlacements));
      SetSettingInt(MorvaneSetting::BeamedGroupsSlurStyleDigit, ClampedInteger(mEdit1, kSlurDigitMin, kDigitMax));
      SetSettingInt(MorvaneSetting::BeamedGroupsSlurShape, GetPopupTableValue(mPopup2, kSlurShapes));
      break;
    case kChordSymbolsTask:
      SetSettingBool(MorvaneSetting::BeamedGroupsChordSymReplace, IsChecked(mCheck1));
      SetSettingBool(MorvaneSetting::BeamedGroupsChordSymAltBass, IsChecked(mCheck2));
      break;
    default:
      break;
  }
}

bool FCBeamedGroupsBlockHandler::ProcessBeamedGroups() {
  if (GetSettingInt(MorvaneSetting::BeamedGroupsReorderStyle) == kRandomizeStyle) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
  }
  if (mTaskID == kArticulationsTask) {
    PrepareArticulationContext(&mArticulation);
    mArticulation.styleDigit = GetSettingInt(MorvaneSetting::BeamedGroupsArticStyleDigit);
    mArticulation.merge = GetSettingBool(MorvaneSetting::BeamedGroupsArticMerge);
    mArticulation.keep = GetSettingBool(MorvaneSetting::BeamedGroupsArticKeep);
    mArticulation.type = GetSettingInt(MorvaneSetting::BeamedGroupsArticType);
  }
  FCMusicRegion region;
  region.SetCurrentSelection();
  // No task of the walk changes the document's preferences.
  FCBeamOverRestsHold beamOverRests;
  bool result = false;
  for (int32_t slot = region.GetStartSlot(); slot <= region.GetEndSlot(); ++slot) {
    const auto staff = static_cast<int16_t>(FX_SlotToInst(slot, region.GetStartContext()));
    for (int32_t measure = region.GetStartMeasure(); measure <= region.GetEndMeasure(); ++measure) {
      FCNoteEntryCell cell(measure, staff);
      cell.SetLayerMode(FCNoteEntryCell::kShownLayers);
      cell.Load();
      bool changed = false;
      bool touched[FCNoteEntryCell::kFrameSlots] = {};
      // Merging deletes entries: the count is read afresh at every step.
      for (int32_t i = 0; i < cell.GetCount(); ++i) {
        FCNoteEntry* entry = cell.GetItemAt(i);
        // A group in a frame the host locked could not be stored: it stays as it is.
        if (!entry || !region.IsEntryInRegion(entry) || entry->IsInLockedFrame() || !StartsBeamedGroup(entry)) continue;
        const int32_t layer = entry->GetLayerIndex();
        mScratchSaved = false;
        bool done = false;
        switch (mTaskID) {
          case kReorderNotesTask:
            done = ReorderGroupNotes(&region, entry);
            break;
          case kMergeToChordTask:
            done = MergeGroupToChord(&region, entry);
            if (done && !cell.DeleteZeroDurationEntries()) mSaveFailed = true;
            break;
          case kChordSymbolsTask:
            done = AddGroupChordSymbol(&region, entry);
            break;
          case kArticulationsTask:
            done = ArticulateBeamedGroup(&region, entry);
            break;
          case kSlursTask:
            done = SlurBeamedGroup(&region, entry);
            break;
          default:
            break;
        }
        if (done) changed = true;
        // The walk's own frame also puts back the music a chord symbol's scratch merge changed.
        if (!done && !mScratchSaved) continue;
        void* frame = cell.GetFrame(layer);
        if (!frame) continue;
        if (StoredWhenCellIsDone(mTaskID)) {
          touched[layer] = true;
        } else if (!SaveFrame(frame)) {
          mSaveFailed = true;
        }
      }
      for (int32_t layer = 0; layer < FCNoteEntryCell::kFrameSlots; ++layer) {
        if (touched[layer] && !SaveFrame(cell.GetFrame(layer))) mSaveFailed = true;
      }
      if (changed) result = true;
    }
  }
  // Music the host did not take is no success: the run's edit block puts everything back.
  return result && !mSaveFailed && !mArticulation.saveFailed;
}

bool FCBeamedGroupsBlockHandler::ReorderGroupNotes(FCMusicRegion* region, FCNoteEntry* first) {
  const int32_t style = GetSettingInt(MorvaneSetting::BeamedGroupsReorderStyle);
  if (style < 0 || style > kRandomizeStyle) return false;
  FCNotePitchesCollection pitches;
  std::vector<FCNoteEntry*> notes;
  for (FCNoteEntry* entry : GroupFrom(first)) {
    if (!region->IsEntryInRegion(entry)) return false;
    if (!entry->IsNote()) continue;
    pitches.Add(entry->CreateNotePitches());
    notes.push_back(entry);
  }
  const auto n = static_cast<int32_t>(notes.size());
  if (n < 2) return false;
  if (style != kRotateLeft && style != kRotateRight) {
    FCNotePitchSorter sorter(style == kRandomizeStyle);
    pitches.Sort(&sorter);
  }
  for (int32_t b = 0; b < n; ++b) {
    FCNoteEntry* entry = notes[b];
    entry->ClearAll();
    tgf::SetSigned(entry->GetEntryRecord(), tgf::kNoteCount, 0);
    entry->AddNotesFrom(pitches.GetItemAt(ReorderSource(style, b, n)), false);
    if (gHostVersion < kNotesAddedBelow) entry->SetEntryFlags2(entry->GetEntryFlags2() | tgf::kNotesAdded);
    // The walk stores the new notes before it compares stems again.
    entry->ForgetStem();
  }
  return true;
}

bool FCBeamedGroupsBlockHandler::MergeGroupToChord(FCMusicRegion* region, FCNoteEntry* first) {
  return MergeGroup(region, first, true);
}

bool FCBeamedGroupsBlockHandler::MergeGroup(FCMusicRegion* region, FCNoteEntry* first, bool forGood) {
  const std::vector<FCNoteEntry*> group = GroupFrom(first);
  for (FCNoteEntry* entry : group) {
    if (!region->IsEntryInRegion(entry)) return false;
  }
  const std::vector<FCNoteEntry*> merged = MergedRun(group);
  if (merged.size() < 2 || CrossesTupletEdge(merged)) return false;
  FCNotePitchesCollection pitches;
  int32_t sum = 0;
  for (FCNoteEntry* entry : merged) {
    pitches.Add(entry->CreateNotePitches());
    sum += entry->GetActualDuration();
  }
  FCNoteEntry* chord = merged.front();
  if (forGood) AdjustSlursToRange(chord, merged.back(), true, false, &mSaveFailed);
  // A tuplet the chord starts lies wholly in the run (no run crosses a tuplet's edge): the
  // chord takes its whole span, and the tuplet goes with its flag.
  if (forGood && (chord->GetEntryFlags() & tgf::kTupletStart)) {
    FCTuplets tuplets(chord);
    for (int32_t i = tuplets.LoadAll() - 1; i >= 0; --i) {
      if (!tuplets.GetItemAt(i)->DeleteData()) mSaveFailed = true;
    }
  }
  chord->SetEntryFlags(chord->GetEntryFlags() & ~tgf::kTupletStart);
  chord->SetDuration(static_cast<int16_t>(sum & 0xFFFF));
  for (size_t j = 1; j < merged.size(); ++j) {
    chord->AddNotesFrom(pitches.GetItemAt(static_cast<int32_t>(j)), true);
    if (forGood && !merged[j]->DeleteDetails()) mSaveFailed = true;
    // Duration 0 marks the entry for the walk to delete.
    merged[j]->SetDuration(0);
  }
  if (forGood) KeepContinuedTies(chord, merged.back());
  return true;
}

bool FCBeamedGroupsBlockHandler::ArticulateBeamedGroup(FCMusicRegion* region, FCNoteEntry* first) {
  const std::vector<FCNoteEntry*> group = GroupFrom(first);
  FCNoteEntries notes;
  for (FCNoteEntry* entry : group) {
    if (!region->IsEntryInRegion(entry)) return false;
    if (entry->IsNote()) notes.Add(entry);
  }
  if (group.size() < 2) return false;
  const int32_t n = notes.GetCount();
  bool changed = false;
  if (!mArticulation.keep && n > 0) {
    changed = DeleteTypedArticulations(first, notes.GetItemAt(n - 1), &mArticulation.saveFailed);
  }
  const int32_t placement = GetSettingInt(MorvaneSetting::BeamedGroupsArticPlacement);
  if (placement < 0 || placement >= static_cast<int32_t>(std::size(kPlacementWork))) return changed;
  return kPlacementWork[placement](&mArticulation, &notes, n, mArticulation.styleDigit) || changed;
}

bool FCBeamedGroupsBlockHandler::SlurBeamedGroup(FCMusicRegion* region, FCNoteEntry* first) {
  const std::vector<FCNoteEntry*> group = GroupFrom(first);
  for (FCNoteEntry* entry : group) {
    if (!region->IsEntryInRegion(entry)) return false;
  }
  const auto n = static_cast<int32_t>(group.size());
  if (n < 2) return false;
  bool changed = AdjustSlursToRange(group.front(), group.back(), false, false, &mSaveFailed);
  const int32_t style = GetSettingInt(MorvaneSetting::BeamedGroupsSlurStyle);
  if (style < 0 || style >= static_cast<int32_t>(std::size(kSlurWork))) return changed;
  const bool solid = GetSettingInt(MorvaneSetting::BeamedGroupsSlurShape) == 0;
  for (const auto& [from, to] : kSlurWork[style](n, GetSettingInt(MorvaneSetting::BeamedGroupsSlurStyleDigit))) {
    // A digit from outside the settings' range can name entries the group does not have.
    if (from < 0 || from > to || to >= n) continue;
    if (AddSlur(group[static_cast<size_t>(from)], group[static_cast<size_t>(to)], solid, &mSaveFailed)) changed = true;
  }
  return changed;
}

bool FCBeamedGroupsBlockHandler::AddGroupChordSymbol(FCMusicRegion* region, FCNoteEntry* first) {
  const int16_t measure = first->GetMeasure();
  const int16_t staff = first->GetStaff();
  FCNoteEntryCell scratch(measure, staff);
  // The group and its scratch merge lie in the frame of its own layer alone.
  scratch.SetLayerMode(first->GetLayerIndex() + 1);
  scratch.Load();
  FCNoteEntry* q = nullptr;
  for (int32_t i = 0; i < scratch.GetCount() && !q; ++i) {
    if (scratch.GetItemAt(i)->GetEntryNumber() == first->GetEntryNumber()) q = scratch.GetItemAt(i);
  }
  // The host analyses what the document holds: the group's notes merged at its start, for a
  // moment; the walk's own frames put the group back afterwards.
  if (!q || !MergeGroup(region, q, false)) return false;
  mScratchSaved = true;
  // A write the host refuses fails the run; it is no group without a symbol.
  if (!SaveFrame(q->GetFrame())) {
    mSaveFailed = true;
    return false;
  }

  // Analysed first, so that an existing symbol goes only for a new one.
  FCChord chord;
  if (!AnalyzeChordAtEntry(&chord, q)) return false;
  FCCell cell(measure, staff);
  FCChords chords;
  chords.LoadAllInCell(&cell);
  FCChord* existing = nullptr;
  for (int32_t i = 0; i < chords.GetCount() && !existing; ++i) {
    if (chords.GetItemAt(i)->GetMeasurePos() == first->GetMeasurePos()) existing = chords.GetItemAt(i);
  }
  if (existing && !GetSettingBool(MorvaneSetting::BeamedGroupsChordSymReplace)) return false;
  chord.SetCell(&cell);
  const uint16_t flags = chord.GetFlags();
  chord.SetFlags(GetSettingBool(MorvaneSetting::BeamedGroupsChordSymAltBass) ? flags | kChordAltBass
                                                                             : flags & ~kChordAltBass);
  if (!chord.SaveNew()) {
    mSaveFailed = true;
    return false;
  }
  // The old symbol goes only once the new one stands.
  if (existing && !existing->DeleteData()) mSaveFailed = true;
  FCMeasure record;
  if (record.LoadItem(static_cast<uint16_t>(measure))) {
    record.SetHasChords(true);
    if (!record.Save()) mSaveFailed = true;
  }
  return true;
}

bool FCBeamedGroupsBlockHandler::AnalyzeChordAtEntry(FCChord* chord, FCNoteEntry* entry) {
  if (!chord || !entry) return false;
  FCMusicRegion region;
  region.SetStartContext(0);
  region.SetEndContext(0);
  const auto slot = static_cast<int16_t>(FX_InstToSlot(entry->GetStaff(), 0));
  region.SetStartSlot(slot);
  region.SetEndSlot(slot);
  region.SetStartMeasure(entry->GetMeasure());
  region.SetEndMeasure(entry->GetMeasure());
  region.SetStartMeasurePos(entry->GetMeasurePos());
  region.SetEndMeasurePos(kEndOfMeasure);
  uint8_t work[kAnalyzeWorkSize] = {};
  if (static_cast<int16_t>(FX_AnalyzeChord(region.GetRecord(), chord->GetDataPtr(), work)) == 0) return false;
  SetRecordWord(chord->GetDataPtr(), kChordNotesOffset, 0);
  chord->SetMeasurePos(entry->GetMeasurePos());
  return true;
}
