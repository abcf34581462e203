/*
 * Measures what each cell's contents fill and turns that into time signatures or tuplets. A
 * duration is the longest layer of a cell. A beat unit comes from the beaming analysis or from the
 * first listed unit that divides the duration. The analysis merges the beam group starts of every
 * layer and finds the longest unit that they and the measure's end are multiples of. The two
 * signature engines skip a measure when an unselected staff holds more than the new signature
 * would.
 */
#include "contentstasks.h"

#include <algorithm>

#include "cadrillosettings.h"
#include "fcbeambeatinfo.h"
#include "fcbytes.h"
#include "fccell.h"
#include "fcentryframe.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fcprefs.h"
#include "fctimesignature.h"
#include "fctuplet.h"
#include "hostbinding.h"
#include "rhythmwalk.h"

namespace {

// Beat units tried on a measure's duration, simple before compound at each size.
constexpr int32_t kContentsBeatUnits[] = {1024, 1536, 512, 768, 256, 384, 128, 192, 64, 96};
// The tuplet units of Resize Contents to Signature, longest first.
constexpr int32_t kTupletUnits[] = {2048, 1024, 512, 256, 128, 64};

// A rest's element carries kRest in its low byte besides the group start. MergeBeamGroupStarts
// compares only that byte, so other flag bits don't hide a rest.
constexpr uint16_t kRest = 0x0001;          // low byte of a beat element's flags
constexpr uint16_t kRestMask = 0x00FF;
constexpr uint16_t kGroupStart = FCBeamBeatInfoElement::kBeatStart;
// A group start off the 32nd-note grid says nothing about the beat.
constexpr int32_t kGroupGrid = 128;
// FindBeatUnit starts from this half note (so a quarter is 1024) and halves the unit each round.
constexpr int32_t kHalfNote = 2048;
// Six rounds try 2048, 1024, 512, 256, 128 and 64, each also in its dotted form.
constexpr int32_t kBeatUnitRounds = 6;
constexpr uint32_t kNoDuration = 0xFFFFFFFF;

// The tuplet record's words that Resize Contents to Signature sets.
constexpr size_t kTupletFlags = 8;
constexpr uint16_t kTupletFlag0020 = 0x0020;
constexpr size_t kTupletShapeFlags = 18;
constexpr uint16_t kTupletVisibleParts = 0x000F | 0x3000;

// The beat unit of the contents: the beaming's when the analysis is on and finds one, else
// the duration's.
int32_t ContentsUnit(FCBeamBeatInfos* lists, int32_t duration) {
  // With the analysis off, or when it finds no unit, the unit falls back to the first listed one
  // that divides the duration. A 0 from both means no signature is written.
  const int32_t unit = gCadrilloOptions.contentsCreateAnalyzeBeaming ? AnalyzeBeatUnit(lists, duration) : 0;
  return unit ? unit : GetContentsBeatUnit(duration);
}

// The longest unit of the list that divides the duration; 0 for none.
template <size_t N>
int32_t LongestDividingUnit(const int32_t (&units)[N], int32_t duration) {
  // Example: 3072 with kTupletUnits gives 1024, since 2048 leaves a remainder. A duration of 0 or
  // below gives 0 before any division.
  for (const int32_t unit : units) {
    if (duration > 0 && duration % unit == 0) return unit;
  }
  return 0;
}

// False both when the host sets no selection and when the selection is empty.
bool CurrentSelection(FCMusicRegion* selection) { return selection->SetCurrentSelection() && !selection->IsEmpty(); }

// The longest contents of the range's cells in the measure.
int32_t LongestContents(const ContentsStaves& staves, int16_t measure) {
  int32_t largest = 0;
  for (int32_t slot = staves.firstSlot; slot <= staves.lastSlot; ++slot) {
    largest = std::max(largest, GetContentsDuration(measure, staves.StaffAt(slot)));
  }
  return largest;
}

}  // namespace

int32_t LongestUnselectedContents(const FCMusicRegion& selection, const ContentsStaves& staves, int16_t measure) {
  // The whole stack is taken again to find the staves outside the range. With Full Measure Stack
  // the range already is that stack, so every slot is skipped and the result is 0.
  const ContentsStaves stack = GetContentsStaves(selection, true);
  int32_t largest = 0;
  for (int32_t slot = stack.firstSlot; slot <= stack.lastSlot; ++slot) {
    if (slot >= staves.firstSlot && slot <= staves.lastSlot) continue;
    const int16_t staff = stack.StaffAt(static_cast<int16_t>(slot));
    // A staff with its own signature is not bound by the measure's, so its contents can't block
    // the measure.
    if (FCCell(measure, staff).HasIndependentSignatureDetail()) continue;
    largest = std::max(largest, GetContentsDuration(measure, staff));
  }
  return largest;
}

int16_t ContentsStaves::StaffAt(int16_t slot) const { return static_cast<int16_t>(FX_SlotToInst(slot, context)); }

ContentsStaves GetContentsStaves(const FCMusicRegion& selection, bool wholeStack) {
  ContentsStaves staves{selection.GetStartSlot(), selection.GetEndSlot(), selection.GetStartContext()};
  // An empty selection, a request for the selection only, or no staff in slot 1 keeps the
  // selection's own slots.
  if (!wholeStack || selection.IsEmpty() || staves.StaffAt(1) <= 0) return staves;
  staves.firstSlot = 1;
  staves.lastSlot = 1;
  while (staves.lastSlot < INT16_MAX && staves.StaffAt(static_cast<int16_t>(staves.lastSlot + 1)) > 0) ++staves.lastSlot;
  return staves;
}

int32_t GetContentsDuration(int16_t measure, int16_t staff) {
  // Layers are counted from 0 here. Example: layers of 3072 and 4096 give 4096. A layer with no
  // frame, or whose duration reads kNoDuration, adds nothing.
  int32_t largest = 0;
  const int32_t layers = FX_GetMaxLayers();
  for (int32_t layer = 0; layer < layers; ++layer) {
    void* frame = FX_LoadTGF(0, static_cast<int16_t>(FX_InstToSlot(staff, 0)), measure, static_cast<int16_t>(layer), 1);
    if (!frame) continue;
    const auto duration = static_cast<uint32_t>(FX_GetTGFDuration(frame));
    if (duration != kNoDuration) largest = std::max(largest, static_cast<int32_t>(duration));
    FX_FreeTGF(frame);
  }
  return largest;
}

std::vector<ContentsCell> GetContentsCells(const ContentsStaves& staves, int16_t measure) {
  std::vector<ContentsCell> cells;
  for (int32_t slot = staves.firstSlot; slot <= staves.lastSlot; ++slot) {
    const int16_t staff = staves.StaffAt(slot);
    const int32_t duration = GetContentsDuration(measure, staff);
    if (duration > 0) cells.push_back({staff, duration, FCCell(measure, staff).HasIndependentSignatureDetail()});
  }
  return cells;
}

// Example: 3072 gives 1024, so 3 beats of a quarter (3/4). 4608 is no multiple of 1024 but is one
// of 1536, giving three beats of 1536. 100 gives 0.
int32_t GetContentsBeatUnit(int32_t duration) { return LongestDividingUnit(kContentsBeatUnits, duration); }

void SetContentsSignature(FCTimeSignature* signature, int32_t duration, int32_t unit) {
  // Both composite flags are cleared so that the beats and the beat duration alone define the
  // signature. Every caller passes a unit that divides the duration, so the division is exact.
  signature->SetCompositeTop(false);
  signature->SetCompositeBottom(false);
  signature->SetBeats(static_cast<int16_t>(duration / unit));
  signature->SetBeatDuration(static_cast<int16_t>(unit));
}

void CollectLayerBeamGroups(int16_t measure, int16_t staff, FCBeamBeatInfos* lists) {
  const int32_t layers = FX_GetMaxLayers();
  // A layer that fails to load or is empty adds no list. A list that gets no element is deleted
  // here instead of being added.
  for (int32_t layer = 1; layer <= layers; ++layer) {
    FCNoteEntryCell cell(measure, staff);
    cell.SetLayerMode(layer);
    cell.SetLoadFlag(true);
    if (!cell.Load() || cell.GetCount() == 0) continue;
    auto* list = new FCBeamBeatInfo;
    AddEntryBeamInfo(list, &cell);
    if (list->GetCount() > 0) {
      lists->Add(list);
    } else {
      delete list;
    }
  }
}

void AddEntryBeamInfo(FCBeamBeatInfo* list, FCNoteEntryCell* entries) {
  for (int32_t i = 0; i < entries->GetCount(); ++i) {
    FCNoteEntry* entry = entries->GetItemAt(i);
    if (entry->IsGraceNote()) continue;
    // Grace notes are left out. Every other entry gets an element at its measure position: a rest
    // as a group start with kRest, a note that starts a beam as a plain group start, and any other
    // note with no flags, marking an entry that continues a group.
    uint16_t flags = 0;
    if (entry->IsRest()) {
      flags = kGroupStart | kRest;
    } else if (entry->CalcBeamStart()) {
      flags = kGroupStart;
    }
    list->Add(new FCBeamBeatInfoElement(flags, entry->GetMeasurePos()));
  }
}

bool HasContinuingEntryAt(FCBeamBeatInfos* lists, FCBeamBeatInfoElement* element) {
  for (int32_t l = 0; l < lists->GetCount(); ++l) {
    const FCBeamBeatInfo* list = lists->GetItemAt(l);
    for (int32_t i = 0; i < list->GetCount(); ++i) {
      const FCBeamBeatInfoElement* other = list->GetItemAt(i);
      // The element itself never matches, because it is a group start. Only an entry at the same
      // position that continues a beam does.
      if (other->GetStart() == element->GetStart() && !(other->GetFlags() & kGroupStart)) return true;
    }
  }
  return false;
}

void MergeBeamGroupStarts(FCBeamBeatInfos* lists, FCBeamBeatInfo* merged) {
  for (int32_t l = 0; l < lists->GetCount(); ++l) {
    const FCBeamBeatInfo* list = lists->GetItemAt(l);
    for (int32_t i = 0; i < list->GetCount(); ++i) {
      FCBeamBeatInfoElement* element = list->GetItemAt(i);
      const int32_t position = element->GetStart();
      if (!(element->GetFlags() & kGroupStart) || position % kGroupGrid != 0) continue;
      if ((element->GetFlags() & kRestMask) == kRest && !gCadrilloOptions.contentsCreateAnalyzeRests) continue;
      // A position is added once, however many layers start a group there. It is not added at all
      // when any layer continues a beam across it.
      bool known = false;
      for (int32_t k = 0; k < merged->GetCount() && !known; ++k) known = merged->GetItemAt(k)->GetStart() == position;
      if (known || HasContinuingEntryAt(lists, element)) continue;
      merged->Add(new FCBeamBeatInfoElement(kGroupStart, position));
    }
  }
}

int32_t FindBeatUnit(FCBeamBeatInfo* list) {
  auto allMultiplesOf = [list](int32_t unit) {
    for (int32_t i = 0; i < list->GetCount(); ++i) {
      if (list->GetItemAt(i)->GetStart() % unit != 0) return false;
    }
    return true;
  };
  // Example: starts 0, 1536 and 3072 fail 2048, 3072 and 1024, then pass 1536, so the unit is
  // 1536.
  int32_t unit = kHalfNote;
  for (int32_t round = 0; round < kBeatUnitRounds; ++round) {
    // With half notes not allowed, the first round only halves the unit, so 1024 is the longest
    // unit tried.
    if (unit == kHalfNote && !gCadrilloOptions.contentsCreateAllowHalfNotes) {
      unit /= 2;
      continue;
    }
    if (allMultiplesOf(unit)) return unit;
    if (allMultiplesOf(unit * 3 / 2)) return unit * 3 / 2;
    unit /= 2;
  }
  return 0;
}

int32_t AnalyzeBeatUnit(FCBeamBeatInfos* lists, int32_t duration) {
  FCBeamBeatInfo merged;
  MergeBeamGroupStarts(lists, &merged);
  // The measure's end is added as a start, so the unit found must also divide the duration. The
  // three elements needed are at least two group starts plus this end.
  merged.Add(new FCBeamBeatInfoElement(kGroupStart, duration));
  return merged.GetCount() >= 3 ? FindBeatUnit(&merged) : 0;
}

bool CreateTimeSignaturesFromContents() {
  FCMusicRegion selection;
  if (!CurrentSelection(&selection)) return false;
  // Process mode 1 measures the whole stack; any other value measures only the selected staves.
  const ContentsStaves staves = GetContentsStaves(selection, gCadrilloOptions.contentsCreateProcessMode == 1);
  const bool analyze = gCadrilloOptions.contentsCreateAnalyzeBeaming;
  rhythm::RunState results;
  for (int16_t m = selection.GetStartMeasure(); m >= 1 && m <= selection.GetEndMeasure(); ++m) {
    FCBeamBeatInfos measureLists;
    int32_t largest = 0;
    for (const ContentsCell& c : GetContentsCells(staves, m)) {
      // A cell whose staff has its own signature gets a signature from its own duration and
      // beaming. It stays out of the measure's longest and the measure's beam lists.
      if (c.ownSignature) {
        FCBeamBeatInfos cellLists;
        if (analyze) CollectLayerBeamGroups(m, c.staff, &cellLists);
        if (const int32_t unit = ContentsUnit(&cellLists, c.duration)) {
          FCCell cell(m, c.staff);
          SetContentsSignature(cell.GetCachedTimeSignature(), c.duration, unit);
          results.Wrote(cell.SaveIndependentSignatures());
        }
      } else {
        // The beam groups of all the other cells are pooled, so the measure's unit must suit every
        // staff measured.
        if (analyze) CollectLayerBeamGroups(m, c.staff, &measureLists);
        largest = std::max(largest, c.duration);
      }
    }
    FCMeasure measure;
    // A staff left out of the measuring must still fit the measure.
    if (largest == 0 || LongestUnselectedContents(selection, staves, m) > largest ||
        !measure.LoadItem(static_cast<uint16_t>(m))) {
      continue;
    }
    // Example: a longest of 3072 with the analysis off gives 1024, so the measure becomes 3 beats
    // of 1024.
    if (const int32_t unit = ContentsUnit(&measureLists, largest)) {
      SetContentsSignature(measure.GetTimeSignature(), largest, unit);
      results.Wrote(measure.Save());
    }
  }
  return results.Succeeded();
}

bool SetTimeSignaturesKeepingDisplay() {
  FCMusicRegion selection;
  if (!CurrentSelection(&selection)) return false;
  const ContentsStaves staves = GetContentsStaves(selection, gCadrilloOptions.contentsCreateProcessMode == 1);
  rhythm::RunState results;
  for (int16_t m = selection.GetStartMeasure(); m >= 1 && m <= selection.GetEndMeasure(); ++m) {
    FCMeasure measure;
    // A measure that already has a display signature is left alone, so a second run keeps the
    // signature it displays.
    if (!measure.LoadItem(static_cast<uint16_t>(m)) || measure.GetDisplayTimeSignature()) continue;
    const int32_t largest = LongestContents(staves, m);
    const int32_t unit = GetContentsBeatUnit(largest);
    if (unit == 0 || LongestUnselectedContents(selection, staves, m) > largest) continue;
    FCTimeSignature* actual = measure.GetTimeSignature();
    // Nothing is written when the actual signature already equals the contents' one.
    if (!actual->GetCompositeTop() && !actual->GetCompositeBottom() && actual->GetBeatDuration() == unit &&
        actual->GetBeats() == largest / unit) {
      continue;
    }
    measure.SetFlagsC(static_cast<uint16_t>(measure.GetFlagsC() | FCMeasure::kUsesDisplaySignature));
    // The display signature is copied from the actual one before SetContentsSignature changes it;
    // the other order would display the new signature. Example: one quarter (1024) in 4/4 becomes
    // 1/4 with 4/4 displayed.
    FCTimeSignature* display = measure.GetDisplayTimeSignature();
    display->SetCompositeTop(actual->GetCompositeTop());
    display->SetCompositeBottom(actual->GetCompositeBottom());
    display->SetBeats(actual->GetBeats());
    display->SetBeatDuration(actual->GetBeatDuration());
    SetContentsSignature(actual, largest, unit);
    results.Wrote(measure.Save());
  }
  return results.Succeeded();
}

bool ResizeContentsToSignature() {
  FCMusicRegion selection;
  // Unlike the other engines, a missing selection is not a failure: the run returns true and
  // changes nothing.
  if (!CurrentSelection(&selection)) return true;
  FCTupletPrefs prefs;
  prefs.LoadPrefs(1);
  const int32_t layers = FX_GetMaxLayers();
  for (int16_t m = selection.GetStartMeasure(); m >= 1 && m <= selection.GetEndMeasure(); ++m) {
    for (int32_t slot = selection.GetStartSlot(); slot <= selection.GetEndSlot(); ++slot) {
      const auto staff = static_cast<int16_t>(FX_SlotToInst(slot, selection.GetStartContext()));
      const int32_t duration = GetContentsDuration(m, staff);
      if (duration == 0) continue;
      const int32_t measureDuration = FX_GetMeasureDuration(staff, m);
      if (duration == measureDuration) continue;
      // Overfilled and underfilled cells are each resized only when their own option is on.
      if (duration > measureDuration ? !gCadrilloOptions.resizeContentsOverfilled
                                     : !gCadrilloOptions.resizeContentsUnderfilled) {
        continue;
      }
      // Example: contents of 3072 in a 4096 measure give units 1024 and 2048, so the ratio is 3 of
      // 1024 against 2 of 2048. A duration that no listed unit divides skips the cell.
      const int32_t unit = LongestDividingUnit(kTupletUnits, duration);
      const int32_t measureUnit = LongestDividingUnit(kTupletUnits, measureDuration);
      if (unit == 0 || measureUnit == 0) continue;
      for (int32_t layer = 1; layer <= layers; ++layer) {
        FCNoteEntryCell cell(m, staff);
        cell.SetLayerMode(layer);
        cell.SetLoadFlag(true);
        // A locked cell keeps its music as it is.
        if (!cell.Load() || cell.GetCount() == 0 || cell.GetItemAt(0)->IsInLockedFrame()) continue;
        FCTuplet tuplet;
        // The tuplet starts at the layer's first entry and takes the preferences loaded above
        // before the ratio is set.
        tuplet.SetNoteEntry(cell.GetItemAt(0));
        prefs.CopyToTuplet(&tuplet);
        tuplet.SetRatio(static_cast<int16_t>(duration / unit), static_cast<int16_t>(unit),
                        static_cast<int16_t>(measureDuration / measureUnit), static_cast<int16_t>(measureUnit));
        auto* record = static_cast<uint8_t*>(tuplet.GetDataPtr());
        SetRecordWord(record, kTupletFlags, GetRecordWord(record, kTupletFlags) | kTupletFlag0020);
        if (gCadrilloOptions.resizeContentsInvisibleTuplets) {
          SetRecordWord(record, kTupletShapeFlags, GetRecordWord(record, kTupletShapeFlags) & ~kTupletVisibleParts);
        }
        // The tuplet flag reaches the document with the frame: both are taken, or the run fails.
        if (!tuplet.SaveNew()) return false;
        // Only frames whose lock word is 0 are saved. Any failed save ends the run at once with
        // false.
        for (int32_t i = 0; i < FCNoteEntryCell::kFrameSlots; ++i) {
          void* frame = cell.GetFrame(i);
          if (frame && GetRecordWord(frame, tgf::kLock) == 0 && !FX_SaveTGF(frame)) return false;
        }
      }
    }
  }
  return true;
}
