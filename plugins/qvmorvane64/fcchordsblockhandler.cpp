#include "fcchordsblockhandler.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcmusicregion.h"
#include "fcnote.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fcnotepitchsorter.h"
#include "fcprefs.h"
#include "fcrespace.h"
#include "fcstaff.h"
#include "fcstring.h"
#include "fctaskcontrolinfo.h"
#include "fctuplet.h"
#include "hostbinding.h"
#include "morvanesettings.h"

const FCPopupTableRow kBreakStyles[kBreakStyleCount] = {
    {0, "Ascending"},        {1, "Descending"},        {2, "Staircase - Ascending"}, {3, "Staircase - Descending"},
    {4, "Wave - Ascending"}, {5, "Wave - Descending"}, {6, "Base+Descending"},       {7, "Top+Descending"},
    {8, "Alberti Bass"},     {9, "Alberti Bass (6-note)"},
};

namespace {

constexpr int16_t kWholeNote = 4096;
constexpr int kDurationTries = 6;
// Staves whose notation is not pitched music: percussion (0x2000) and 0x0200.
constexpr uint16_t kUnbreakableNotation = 0x2000 | 0x0200;
constexpr uint32_t kChordsNotesAddedBelow = 0x12000000;
constexpr int32_t kAlbertiNotes = 3;

// The entries of the sequence a chord of n notes becomes; 0 when the style refuses the chord.
int32_t SequenceLength(int32_t style, int32_t n) {
  switch (style) {
    case 4:
    case 5:
      return 2 * n - 2;
    case 8:
      return n == kAlbertiNotes ? 4 : 0;
    case 9:
      return n == kAlbertiNotes ? 6 : 0;
    default:
      return n;
  }
}

// The plain (or, for a dotted chord, dotted) value that each of the sequence's entries takes:
// the share itself when it is one, else the plain value just above it.
int16_t SequenceValue(int16_t share, bool dotted) {
  int16_t d = kWholeNote;
  for (int i = 0; i < kDurationTries; ++i) {
    if (d == share || (dotted && d * 3 / 2 == share)) return share;
    if (share > d) return static_cast<int16_t>(2 * d);
    d = static_cast<int16_t>(d / 2);
  }
  return d;
}

}  // namespace

FCNotePitch* FCChordsBlockHandler::GetBreakPitch(FCNotePitches* sorted, int32_t a, int32_t b) {
  if (!sorted) return nullptr;
  const int32_t style = GetSettingInt(MorvaneSetting::ChordsBreakStyle);
  const int32_t h = (b + 1) / 2;
  int32_t i = 0;
  switch (style) {
    case 0: i = a; break;
    case 1: i = b - a - 1; break;
    case 2: i = a < h ? 2 * a : 2 * (a - h) + 1; break;
    case 3: i = a < h ? b - 2 * a - 1 : b - (2 * (a - h) + 1) - 1; break;
    case 4: i = a <= h ? a : 2 * h - a; break;
    case 5: i = a <= h ? h - a : a - h; break;
    case 6: i = a == 0 ? 0 : b - a; break;
    case 7: i = a == 0 ? b - 1 : a - 1; break;
    case 8:
    case 9: i = a == 0 || a > 5 ? 0 : a % 2 == 1 ? 2 : 1; break;
    default: return sorted->GetCount() > 0 ? sorted->GetItemAt(0) : nullptr;
  }
  return i >= 0 && i < sorted->GetCount() ? sorted->GetItemAt(i) : nullptr;
}

bool FCChordsBlockHandler::Execute() {
  if (mTaskID != kChordsBreakTask || !BreakChordsInRegion()) return false;
  if (GetSettingBool(MorvaneSetting::RespaceIfNecessary)) RespaceParts();
  return true;
}

void FCChordsBlockHandler::RegisterControls(FCTaskControlInfos* infos) {
  if (mTaskID != kChordsBreakTask || !infos) return;
  infos->AddInfo(mLabel1, 0, 50, 10);
  infos->AddInfo(mPopup1, 0, 50, -1);
}

void FCChordsBlockHandler::SetupControls() {
  if (mTaskID != kChordsBreakTask) return;
  FCString caption("Style:");
  if (mLabel1) mLabel1->SetText(&caption);
  FillPopupFromTable(mPopup1, kBreakStyleCount, kBreakStyles, GetSettingInt(MorvaneSetting::ChordsBreakStyle));
}

void FCChordsBlockHandler::StoreControls() {
  if (mTaskID != kChordsBreakTask) return;
  SetSettingInt(MorvaneSetting::ChordsBreakStyle, GetPopupTableValue(mPopup1, kBreakStyleCount, kBreakStyles));
}

bool FCChordsBlockHandler::BreakChordsInRegion() {
  FCMusicRegion region;
  region.SetCurrentSelection();
  if (region.GetEndSlot() < region.GetStartSlot()) return false;
  const int32_t layers = FX_GetMaxLayers();
  bool broken = false;
  for (int32_t slot = region.GetStartSlot(); slot <= region.GetEndSlot(); ++slot) {
    const auto staff = static_cast<int16_t>(FX_SlotToInst(slot, region.GetStartContext()));
    for (int32_t layerIndex = 0; layerIndex < layers; ++layerIndex) {
      FCNoteEntryLayer layer(static_cast<int16_t>(layerIndex), staff, region.GetStartMeasure(), region.GetEndMeasure());
      if (!layer.Load()) continue;
      std::vector<void*> changed;
      // Broken chords add entries: the count is read again at every step, and the new
      // single-note entries are passed over.
      for (int32_t i = 0; i < layer.GetCount(); ++i) {
        FCNoteEntry* entry = layer.GetItemAt(i);
        if (!entry || !region.IsEntryInRegion(entry) || !entry->IsNote() || entry->GetNoteCount() < 2) continue;
        // The host would keep a locked frame as it is: its chords stay whole.
        if (entry->IsInLockedFrame()) continue;
        FCCurrentStaffSpec spec;
        if (spec.LoadAt(static_cast<uint16_t>(entry->GetStaff()), static_cast<uint16_t>(entry->GetMeasure()),
                        entry->GetMeasurePos()) &&
            (*spec.GetNotationFlagsPtr() & kUnbreakableNotation) != 0) {
          continue;
        }
        if (!BreakChord(entry, &layer)) continue;
        if (std::find(changed.begin(), changed.end(), entry->GetFrame()) == changed.end()) {
          changed.push_back(entry->GetFrame());
        }
        broken = true;
      }
      // Each changed frame is stored once, when its layer is done: nothing of the run needs the
      // numbers the host gives the new entries.
      for (void* frame : changed) {
        if (FX_SaveTGF(frame) == 0) mSaveFailed = true;
      }
    }
  }
  // Music the host did not take is no success: the run's edit block puts everything back.
  return broken && !mSaveFailed;
}

bool FCChordsBlockHandler::BreakChord(FCNoteEntry* chord, FCNoteEntryLayer* layer) {
  // A grace chord takes no time of the measure that a sequence could share.
  if (!chord || !layer || chord->IsGraceNote() || chord->IsInFrameGroup() || chord->CalcDots() > 1 ||
      chord->HasTieStart()) {
    return false;
  }
  const int32_t style = GetSettingInt(MorvaneSetting::ChordsBreakStyle);
  const int32_t b = SequenceLength(style, chord->GetNoteCount());
  if (b < 2) return false;
  // The entries of the sequence: an insert the host refuses fails the run, and the chord stays.
  if (!layer->InsertEntriesAfter(chord, b - 1, false)) {
    mSaveFailed = true;
    return false;
  }

  FCNotePitches* sorted = chord->CreateNotePitches();
  FCPitchSortIteratorHandler lowestFirst;
  sorted->Sort(&lowestFirst);

  const int16_t a = chord->GetDuration();
  const auto share = static_cast<int16_t>(a / b);
  const int16_t d = SequenceValue(share, chord->CalcDots() == 1);
  FCNoteEntry* q = chord;
  for (int32_t j = 0; j < b && q; ++j, q = q->GetNext()) {
    q->SetDuration(d);
    uint32_t flags = q->GetEntryFlags() | tgf::kRewritten;
    flags = j == 0 ? flags | tgf::kBeamStart : flags & ~tgf::kBeamStart;
    q->SetEntryFlags(flags);
    if (j > 0) q->MakeNote();
    uint8_t* record = q->GetEntryRecord();
    tgf::SetSigned(record, tgf::kNoteCount, 1);
    if (const FCNotePitch* pitch = GetBreakPitch(sorted, j, b)) {
      std::memcpy(tgf::NoteAt(record, 0), pitch->GetNoteRecord(), tgf::kNoteSize);
    }
    tgf::SetSigned(tgf::NoteAt(record, 0), tgf::kNoteID, 1);
    q->CreateNotes();
    q->ClearTieStarts();
    if (gHostVersion < kChordsNotesAddedBelow) q->SetEntryFlags2(q->GetEntryFlags2() | tgf::kNotesAdded);
  }
  delete sorted;

  if (share != d) {
    // The sequence cannot fill the chord with plain values: b notes of d in the time of a.
    if (!mTupletPrefsRead) {
      mTupletPrefs.LoadPrefs(1);
      mTupletPrefsRead = true;
    }
    FCTuplet tuplet;
    tuplet.SetNoteEntry(chord);
    mTupletPrefs.CopyToTuplet(&tuplet);
    tuplet.SetRatio(static_cast<int16_t>(b), d, 1, a);
    if (!tuplet.SaveNew()) mSaveFailed = true;
  }
  return true;
}
