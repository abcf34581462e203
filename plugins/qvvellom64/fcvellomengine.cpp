#include "fcvellomengine.h"

#include <algorithm>
#include <cstdlib>

#include "fcbrowserregion.h"
#include "fccell.h"
#include "fcmusicregion.h"
#include "fcnote.h"
#include "fcnoteentry.h"
#include "fcrespace.h"
#include "fcstaff.h"
#include "fcstring.h"
#include "fcui.h"
#include "hostbinding.h"
#include "vellomnodes.h"

namespace {

// Hosts before this one learn from an entry flag that its notes changed.
constexpr uint32_t kNotesChangedFlagHost = 0x12000000;
constexpr uint16_t kNotesChangedFlag = 0x0004;
// Within this many half steps the new pitch stays where it is for Closest.
constexpr int32_t kClosestReach = 5;
constexpr int16_t kOctaveSteps = 7;

// A pitch name without its octave: only "A" to "G", "#" and "b" stay.
void StripOctave(FCString* name, FCString* octave) {
  FCString letters;
  octave->SetCStr("");
  for (uint64_t i = 0; i < name->GetLength(); ++i) {
    const char16_t unit = name->GetCharacterAt(i);
    if ((unit >= u'A' && unit <= u'G') || unit == u'#' || unit == u'b') {
      letters.AppendCharacter(unit);
    } else {
      octave->AppendCharacter(unit);
    }
  }
  name->SetString(&letters);
}

// Half steps above C0 of a pitch name that FCNote::SetPitchFromName read ("A#4", "Dbb-1",
// "Cx5"): the distance of two names is the distance of their pitches, written or sounding alike.
int32_t HalfStepsOf(FCString* name) {
  constexpr int32_t kNaturalHalfSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A to G
  const char* text = name->GetCStr();
  if (*text < 'A' || *text > 'G') return 0;
  int32_t steps = kNaturalHalfSteps[*text++ - 'A'];
  if (*text == 'x' || *text == 'X') {
    steps += 2;
    ++text;
  } else if (*text == '#') {
    for (; *text == '#'; ++text) ++steps;
  } else {
    for (; *text == 'b' || *text == 'B'; ++text) --steps;
  }
  return steps + 12 * static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

void ShowNoSelectionInfo(FCUI* ui) {
  if (ui) ui->ShowInfoC("No region is selected. Please select a region in the document and try again.", "No Selection");
}

}  // namespace

bool FCVellomEngine::PrepareIteration(FCCell* cell) {
  // Every entry of the cell reads its notes in the cell's key.
  mChangedFrames.clear();
  if (cell->LoadKeySignature(&mKey)) return true;
  mRefused = true;
  return false;
}

void FCVellomEngine::EndIteration() {
  for (void* frame : mChangedFrames) {
    if (FX_SaveTGF(frame) == 0) mRefused = true;
  }
  mChangedFrames.clear();
}

bool FCVellomEngine::Iterate(__FCBase* item) {
  auto* entry = static_cast<FCNoteEntry*>(item);
  // A locked frame keeps its music: nothing in it changes, nor counts as changed.
  if (!entry || entry->IsRest() || entry->IsInLockedFrame() || !mPairs) return true;
  const bool written = !mSounding;
  if (written) {
    FCCurrentStaffSpec spec;
    // Without the staff's settings neither its form nor its written pitch is known: the run
    // fails rather than read the notes as sounding.
    if (!spec.LoadForEntry(entry)) {
      mRefused = true;
      return false;
    }
    if (spec.IsSecondTranspositionForm()) return true;
  }
  for (int32_t p = 0; p < mPairs->GetCount(); ++p) {
    FCVellomNode* pair = mPairs->GetItemAt(p);
    for (int32_t n = 0; n < entry->GetCount(); ++n) {
      FCNote* note = entry->GetItemAt(n);
      // Changed by an earlier pair of this run: pairs never chain.
      if (note->GetUserValue1() != 0) continue;
      FCString oldName;
      note->GetPitchName(&oldName, &mKey, written);
      FCString name;
      FCString octave;
      name.SetString(&oldName);
      StripOctave(&name, &octave);
      if (!name.Equals(*pair->GetFrom())) continue;
      const int16_t oldDisplacement = note->GetDisplacement();
      const int16_t oldAlteration = note->GetRaiseLower();
      // The new pitch starts in the octave the note is named in: written pitch on a
      // transposing staff is read back as written, whatever octaves the staff transposes by.
      FCString target;
      target.SetString(pair->GetTo());
      target.AppendString(&octave);
      const bool set = note->SetPitchFromName(&target, &mKey, written);
      const int16_t displacement = note->GetDisplacement();
      const int16_t alteration = note->GetRaiseLower();
      switch (pair->GetDirection()) {
        case kDirectionClosest: {
          // The half steps between the two names; a name that could not be read moved nothing.
          const int32_t diff = set ? HalfStepsOf(&target) - HalfStepsOf(&oldName) : 0;
          if (diff < -kClosestReach) note->SetDisplacement(static_cast<int16_t>(displacement + kOctaveSteps));
          if (diff > kClosestReach) note->SetDisplacement(static_cast<int16_t>(displacement - kOctaveSteps));
          break;
        }
        case kDirectionUp:
          if (displacement < oldDisplacement || (displacement == oldDisplacement && alteration < oldAlteration)) {
            note->SetDisplacement(static_cast<int16_t>(displacement + kOctaveSteps));
          }
          break;
        default:
          if (displacement > oldDisplacement || (displacement == oldDisplacement && alteration > oldAlteration)) {
            note->SetDisplacement(static_cast<int16_t>(displacement - kOctaveSteps));
          }
          break;
      }
      if (gHostVersion < kNotesChangedFlagHost) entry->SetEntryFlags2(entry->GetEntryFlags2() | kNotesChangedFlag);
      note->SetUserValue1(1);
      mChanged = true;
      if (std::find(mChangedFrames.begin(), mChangedFrames.end(), entry->GetFrame()) == mChangedFrames.end()) {
        mChangedFrames.push_back(entry->GetFrame());
      }
    }
  }
  return true;
}

bool FCVellomBlockHandler::Execute() {
  FCMusicRegion region;
  if (!region.SetCurrentSelection()) {
    ShowNoSelectionInfo(mUI);
    return false;
  }
  FCVellomEngine engine(mPairs, mSounding);
  FCBrowserNoteEntries browser;
  browser.SetLayerMode(0);
  browser.SetDeleteZeroDurationEntries(false);
  {
    // The octave word is read once for the whole region.
    FCOctaveBaseHold octaveBase;
    browser.ForEachCellInRegion(&engine, &region);
  }
  // A change the host would not keep, or a key or staff settings it would not give, fails the
  // whole run.
  if (engine.GetRefused() || browser.GetFrameSaveRefused()) return false;
  if (mRespace && engine.GetChanged()) RespaceSelectedMeasures();
  return true;
}

void RunVellomChange(FCVellomNodes* pairs, bool sounding, bool respace, FCUI* ui) {
  FCVellomBlockHandler handler(pairs, sounding, respace, ui);
  const FCString name("Vellom");
  StoreEditBlockName(&name);
  if (RunInEditBlock(&handler, &name)) {
    RedrawSelectedRegion();
  } else {
    WarningBeep();
    ReportRunWithoutEditBlock(ui, handler, "Vellom");
  }
}
