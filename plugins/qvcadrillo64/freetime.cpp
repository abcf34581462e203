/*
 * Turns a selected passage into free time and back again. SetFreeTime walks the measures. Each
 * cell with its own signature gets a signature that matches its contents. The measure gets one
 * that matches the longest contents among the other cells, and its signature is then hidden.
 * SetBoundTime makes the signatures always shown. Both lead into SetBarlinesConcealed, which
 * writes flags, barline style and barline spaces to the score measure and then to each part whose
 * ID is not 0, bringing that part into view and back around each write. Every loop stops at the
 * first save the host refuses.
 */
#include "freetime.h"

#include <algorithm>

#include "cadrillosettings.h"
#include "contentstasks.h"
#include "fccell.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "fcpart.h"
#include "fcprefs.h"
#include "fctimesignature.h"
#include "hostbinding.h"

namespace {

// How a measure shows its time signature: flags A 0x0010 (never) and flags B 0x0400 (always).
enum class SignatureDisplay { kIfNeeded, kNever, kAlways };
constexpr uint16_t kNeverShow = 0x0010;
constexpr uint16_t kAlwaysShow = 0x0400;
// Flags B: an inner measure of a concealed passage.
constexpr uint16_t kConcealedInside = 0x1000;
constexpr int32_t kNoBarline = 0;
constexpr int32_t kNormalBarline = 1;
// The barline styles a measure shows.
constexpr int32_t kVisibleBarlines[] = {1, 2, 3, 4, 5, 6, 14};

// Leaves exactly one display state: kNever sets A's bit and clears B's, kAlways does the reverse,
// and kIfNeeded clears both.
void SetSignatureDisplay(FCMeasure* measure, SignatureDisplay display) {
  const uint16_t a = measure->GetFlagsA();
  const uint16_t b = measure->GetFlagsB();
  measure->SetFlagsA(static_cast<uint16_t>(display == SignatureDisplay::kNever ? a | kNeverShow : a & ~kNeverShow));
  measure->SetFlagsB(static_cast<uint16_t>(display == SignatureDisplay::kAlways ? b | kAlwaysShow : b & ~kAlwaysShow));
}

// True only for a style listed in kVisibleBarlines; kNoBarline and any unlisted style count as
// hidden.
bool HasVisibleBarline(FCMeasure* measure) {
  const int32_t style = measure->GetBarlineStyle();
  return std::find(std::begin(kVisibleBarlines), std::end(kVisibleBarlines), style) != std::end(kVisibleBarlines);
}

// The spaces around the measure's barlines that concealing cancels (p1 at its start, p2 at
// its end) or restoring clears; only the sides inside the passage.
void SetBarlineSpaces(FCMeasure* measure, bool afterStart, bool beforeEnd, bool conceal, int16_t p1, int16_t p2) {
  // Concealing stores the negated preference distance so the space cancels out; restoring writes
  // 0. For example, p1 = 24 gives a space before of -24, and restoring sets it back to 0.
  if (afterStart) measure->SetSpaceBefore(static_cast<int16_t>(conceal ? -p1 : 0));
  if (beforeEnd) measure->SetSpaceAfter(static_cast<int16_t>(conceal ? -p2 : 0));
}

}  // namespace

bool SetFreeTime() {
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  // A selection whose start comes after its end is taken as empty.
  if (selection.GetStartMeasure() > selection.GetEndMeasure()) return false;
  const ContentsStaves staves = GetContentsStaves(selection, gCadrilloOptions.contentsCreateProcessMode == 1);
  // A start below 1 ends the loop before any measure is touched.
  for (int16_t m = selection.GetStartMeasure(); m >= 1 && m <= selection.GetEndMeasure(); ++m) {
    int32_t largest = 0;
    for (const ContentsCell& c : GetContentsCells(staves, m)) {
      // Cells that share the measure's signature only contribute their content length, and the
      // measure takes the largest of them; cells of 3072 and 4096 give 4096.
      if (!c.ownSignature) {
        largest = std::max(largest, c.duration);
        continue;
      }
      const int32_t unit = GetContentsBeatUnit(c.duration);
      // A cell is rewritten only when its contents differ from its current measure duration and a
      // beat unit exists for them; a unit of 0 leaves the signature alone.
      if (c.duration != FX_GetMeasureDuration(c.staff, m) && unit) {
        FCCell cell(m, c.staff);
        SetContentsSignature(cell.GetCachedTimeSignature(), c.duration, unit);
        if (!cell.SaveIndependentSignatures()) return false;
      }
    }
    FCMeasure measure;
    // A measure that cannot be loaded is skipped rather than failing the run.
    if (!measure.LoadItem(static_cast<uint16_t>(m))) continue;
    const int32_t unit = GetContentsBeatUnit(largest);
    // largest stays 0 when every cell has its own signature, so the measure keeps its signature
    // and is still hidden.
    if (largest > 0 && largest != FX_GetMeasureDuration(0, m) && unit) {
      SetContentsSignature(measure.GetTimeSignature(), largest, unit);
    }
    SetSignatureDisplay(&measure, SignatureDisplay::kNever);
    if (!measure.Save()) return false;
  }
  // Barlines are concealed only when the option is set, and that call's result becomes the result.
  return !gCadrilloOptions.freeTimeConcealBarlines || SetBarlinesConcealed(&selection, true);
}

bool SetBoundTime() {
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  if (selection.GetStartMeasure() > selection.GetEndMeasure()) return false;
  for (int16_t m = selection.GetStartMeasure(); m >= 1 && m <= selection.GetEndMeasure(); ++m) {
    FCMeasure measure;
    if (!measure.LoadItem(static_cast<uint16_t>(m))) continue;
    SetSignatureDisplay(&measure, SignatureDisplay::kAlways);
    if (!measure.Save()) return false;
  }
  // Unlike SetFreeTime, the barlines are restored whatever the option says.
  return SetBarlinesConcealed(&selection, false);
}

bool SetBarlinesConcealed(FCMusicRegion* region, bool conceal) {
  FCParts parts;
  parts.LoadAll();
  FCDistancePrefs distances;
  distances.LoadPrefs(1);
  // The two distance words are the spaces that concealing cancels at a measure's start and at its
  // end.
  const int16_t p1 = distances.GetWord50();
  const int16_t p2 = distances.GetWord52();
  const int16_t first = region->GetStartMeasure();
  const int16_t last = region->GetEndMeasure();
  for (int16_t m = first; m >= 1 && m <= last; ++m) {
    // Only boundaries inside the region change: the first measure keeps its start side, and the
    // last keeps its barline and its end space.
    const bool afterStart = m > first;
    const bool beforeEnd = m < last;
    FCMeasure measure;
    if (!measure.LoadItem(static_cast<uint16_t>(m))) continue;
    // Restoring leaves the barlines the user has shown since.
    if (!conceal && beforeEnd && HasVisibleBarline(&measure)) continue;
    if (afterStart) {
      const uint16_t b = measure.GetFlagsB();
      measure.SetFlagsB(static_cast<uint16_t>(conceal ? b | kConcealedInside : b & ~kConcealedInside));
      // Inner measures go back to kIfNeeded, not kAlways, when restored.
      SetSignatureDisplay(&measure, conceal ? SignatureDisplay::kNever : SignatureDisplay::kIfNeeded);
    }
    if (beforeEnd) measure.SetBarlineStyle(conceal ? kNoBarline : kNormalBarline);
    SetBarlineSpaces(&measure, afterStart, beforeEnd, conceal, p1, p2);
    if (!measure.Save()) return false;
    // Each linked part keeps its own spaces: set them with the part in view.
    for (int32_t i = 0; i < parts.GetCount(); ++i) {
      FCPart* part = parts.GetItemAt(i);
      // A part with ID 0 is skipped, and so is a part that cannot be brought into view.
      if (part->GetID() == 0 || !part->SwitchTo()) continue;
      FCMeasure partMeasure;
      bool saved = true;
      if (partMeasure.LoadItem(static_cast<uint16_t>(m))) {
        SetBarlineSpaces(&partMeasure, afterStart, beforeEnd, conceal, p1, p2);
        saved = partMeasure.Save();
      }
      // SwitchBack comes before the failure return, so the part in view is put back either way.
      part->SwitchBack();
      if (!saved) return false;
    }
  }
  return true;
}
