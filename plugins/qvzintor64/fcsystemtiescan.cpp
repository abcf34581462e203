/*
 * Collects tied, altered notes that show no accidental at the start of systems, part by part, and
 * reports those that lie inside the region. The part handler switches to each part the tie mode
 * chooses and adds one FCSystemTieOccasion per note to the shared collection, tagged with the
 * part's ID. ScanSystemTies then marks occasions outside the region and, in the two report modes,
 * checks whether every part holding an occasion's staff saw the same entry. Finally it adds
 * findings from the score view, of the matched or the mismatched kind.
 */
#include "fcsystemtiescan.h"

#include <map>
#include <set>

#include "fcanalyzeentry.h"
#include "fcmusicregion.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fcpart.h"
#include "fcresultdatalist.h"
#include "fcstaffsystem.h"
#include "fcstring.h"
#include "fczintoranalyzer.h"
#include "hostbinding.h"
#include "zintoroptions.h"

namespace {

// The tie modes of a profile.
enum TieMode : int32_t {
  // These values follow the row order of the tie popup in the options window.
  kDontScan = 0,
  kCurrentPart = 1,
  kAll = 2,
  kScoreOnly = 3,
  kPartsOnly = 4,
  kOnlyWithoutParts = 5,
  kReportMatchedOnly = 6,
  kReportAllUncheckConflicts = 7,
};

// An entry at the start of its measure, no grace note, with a note tied from the one before.
bool QualifiesAtSystemStart(FCNoteEntry* entry) {
  // Only an entry at measure position 0 counts, so a tie into a later entry of the system's first
  // measure is not picked up.
  if (!entry->IsNote() || entry->GetMeasurePos() != 0 || entry->IsGraceNote()) return false;
  for (int32_t n = 0; n < entry->GetCount(); ++n) {
    if (entry->GetItemAt(n)->GetNoteFlags() & tgf::kTiedFromPrevious) return true;
  }
  return false;
}

// Whether measure and position 0 of the occasion lie inside the region.
bool StartsInRegion(const FCSystemTieOccasion* occasion, const FCMusicRegion* region) {
  // An occasion sits at position 0 of its measure, so a region that starts mid-measure leaves that
  // measure out, while any end position from 0 keeps the end measure in. Example: a region from
  // measure 4, position 480, to measure 9 leaves measure 4 out and keeps measures 5 to 9.
  const int32_t measure = occasion->Measure;
  if (measure < region->GetStartMeasure() || measure > region->GetEndMeasure()) return false;
  if (measure == region->GetStartMeasure() && region->GetStartMeasurePos() > 0) return false;
  return measure != region->GetEndMeasure() || region->GetEndMeasurePos() >= 0;
}

// The staff ids of the part's staff list.
std::set<int32_t> StavesOfPart(FCPart* part) {
  std::set<int32_t> staves;
  // SwitchTo reports whether the view changed; the view is switched back only in that case, so the
  // caller's view is left as it was.
  const bool switched = part->SwitchTo();
  FCSystemStaves list;
  list.LoadAllForItem(0);
  for (int32_t i = 0; i < list.GetCount(); ++i) staves.insert(list.GetItemAt(i)->GetStaff());
  if (switched) part->SwitchBack();
  return staves;
}

}  // namespace

bool IsStaffInPart(FCPart* part, int32_t staff) { return StavesOfPart(part).count(staff) != 0; }

bool FCSystemTieScanPartHandler::Execute() {
  // kCurrentPart takes only the part in view, and only if it belongs to the current document.
  // kAll, kOnlyWithoutParts and the two report modes take every part, kScoreOnly takes part ID 0
  // and kPartsOnly the others. kDontScan and unknown modes scan nothing.
  for (int32_t i = 0; i < mParts->GetCount(); ++i) {
    FCPart* part = mParts->GetItemAt(i);
    bool chosen = false;
    switch (gSystemTieMode) {
      case kCurrentPart:
        chosen = part->GetID() == FX_GetCurrentPartID() && part->IsInCurrentDocument();
        break;
      case kAll:
      case kOnlyWithoutParts:
      case kReportMatchedOnly:
      case kReportAllUncheckConflicts:
        chosen = true;
        break;
      case kScoreOnly:
        chosen = part->GetID() == 0;
        break;
      case kPartsOnly:
        chosen = part->GetID() != 0;
        break;
      default:
        break;
    }
    if (chosen) ScanPart(part);
  }
  return false;
}

void FCSystemTieScanPartHandler::ScanPart(FCPart* part) {
  const bool switched = part->SwitchTo();
  FCStaffSystems systems;
  systems.LoadAll();
  for (int32_t i = 0; i < systems.GetCount(); ++i) {
    // If any system reports first measure 0, the layout is updated once, all systems are reloaded
    // and the search stops.
    if (systems.GetItemAt(i)->GetFirstMeasure() != 0) continue;
    // A stale layout: the host lays the systems out once more.
    FX_UpdateLayout(1, 0);
    systems.LoadAll();
    break;
  }
  FCSystemStaves staves;
  // The staves are loaded inside the part's view on first need and reused for every later system.
  bool stavesLoaded = false;
  for (int32_t i = 0; i < systems.GetCount(); ++i) {
    const int32_t measure = systems.GetItemAt(i)->GetFirstMeasure();
    // Only a system's first measure is used, and only when it lies between the region's first and
    // last measure; measure positions are not checked here.
    if (measure < mRegion->GetStartMeasure() || measure > mRegion->GetEndMeasure()) continue;
    if (!stavesLoaded) {
      staves.LoadAllForItem(0);
      stavesLoaded = true;
    }
    for (int32_t s = 0; s < staves.GetCount(); ++s) {
      FCNoteEntryCell cell(static_cast<int16_t>(measure), static_cast<int16_t>(staves.GetItemAt(s)->GetStaff()));
      cell.SetLayerMode(FCNoteEntryCell::kShownLayers);
      if (!cell.Load()) continue;
      for (int32_t e = 0; e < cell.GetCount(); ++e) {
        FCNoteEntry* entry = cell.GetItemAt(e);
        if (!QualifiesAtSystemStart(entry)) continue;
        for (int32_t n = 0; n < entry->GetCount(); ++n) {
          FCNote* note = entry->GetItemAt(n);
          // Each note must itself be tied from before, be altered (raise/lower not 0) and show no
          // accidental; every such note gives one occasion.
          if (!(note->GetNoteFlags() & tgf::kTiedFromPrevious) || note->GetRaiseLower() == 0) continue;
          if (note->IsAccidentalShown()) continue;
          auto* occasion = new FCSystemTieOccasion;
          occasion->Measure = entry->GetMeasure();
          occasion->Staff = entry->GetStaff();
          occasion->EntryNumber = static_cast<int32_t>(entry->GetEntryNumber());
          occasion->NoteIndex = n;
          occasion->PartID = static_cast<uint16_t>(part->GetID());
          mOccasions->Add(occasion);
        }
      }
    }
  }
  if (switched) part->SwitchBack();
}

void RunSystemTieScanForParts(FCParts* parts, FCMusicRegion* region, FCSystemTieOccasions* occasions,
                              bool* crossCheck) {
  // The handler runs through RunCheckInEditBlock under this name.
  FCSystemTieScanPartHandler handler(parts, region, occasions, crossCheck);
  const FCString name("scan part for ties");
  RunCheckInEditBlock(&handler, &name);
}

void FCZintorAnalyzer::ScanSystemTies(FCMusicRegion* region) {
  // kDontScan stops before the parts are loaded. kOnlyWithoutParts gives up when there is more
  // than one part, and the score counts as one of them.
  if (gSystemTieMode == kDontScan) return;
  FCParts parts;
  parts.LoadAll();
  if (gSystemTieMode == kOnlyWithoutParts && parts.GetCount() > 1) return;
  bool crossCheck = gSystemTieMode == kReportMatchedOnly || gSystemTieMode == kReportAllUncheckConflicts;
  FCSystemTieOccasions occasions;
  RunSystemTieScanForParts(&parts, region, &occasions, &crossCheck);

  for (int32_t i = 0; i < occasions.GetCount(); ++i) {
    FCSystemTieOccasion* occasion = occasions.GetItemAt(i);
    // The slot is taken in the region's start context. A slot below 1 or outside the region's
    // slots, or a measure start outside the region, keeps the occasion from being reported.
    const int32_t slot = FX_InstToSlot(static_cast<int16_t>(occasion->Staff), region->GetStartContext());
    if (slot < 1 || slot < region->GetStartSlot() || slot > region->GetEndSlot() || !StartsInRegion(occasion, region)) {
      occasion->InRegion = false;
    }
  }

  if (crossCheck && occasions.GetCount() > 0) {
    std::map<int32_t, std::set<int32_t>> stavesOfPart;
    // Each part index's staff set is built once for the nested loops below.
    for (int32_t p = 0; p < parts.GetCount(); ++p) stavesOfPart[p] = StavesOfPart(parts.GetItemAt(p));
    bool conflict = false;
    // Each in-region occasion needs, for every part whose staves hold its staff, an occasion with
    // that part's ID and the same entry number. Example: the score breaks at entry 120 on staff 3,
    // but part 2, which holds staff 3, has no occasion for entry 120; that is a conflict, and the
    // search stops.
    for (int32_t i = 0; i < occasions.GetCount() && !conflict; ++i) {
      FCSystemTieOccasion* occasion = occasions.GetItemAt(i);
      if (!occasion->InRegion) continue;
      for (int32_t p = 0; p < parts.GetCount() && !conflict; ++p) {
        if (!stavesOfPart[p].count(occasion->Staff)) continue;
        const uint16_t partId = static_cast<uint16_t>(parts.GetItemAt(p)->GetID());
        bool seen = false;
        for (int32_t j = 0; j < occasions.GetCount() && !seen; ++j) {
          const FCSystemTieOccasion* other = occasions.GetItemAt(j);
          seen = other->PartID == partId && other->EntryNumber == occasion->EntryNumber;
        }
        conflict = !seen;
      }
    }
    // One conflict marks every tie of the scan as mismatched.
    for (int32_t i = 0; conflict && i < occasions.GetCount(); ++i) occasions.GetItemAt(i)->Matched = false;
  }

  // Findings are built in the score view, whichever part an occasion came from. AddFinding keeps
  // one finding per note, so occasions of several parts for the same note end up as one row.
  FCPart score(0);
  const bool switched = score.SwitchTo();
  for (int32_t i = 0; i < occasions.GetCount(); ++i) {
    FCSystemTieOccasion* occasion = occasions.GetItemAt(i);
    if (!occasion->InRegion) continue;
    // kReportMatchedOnly skips mismatched occasions; the other modes report them with the
    // mismatched kind, whose row starts unchecked.
    if (gSystemTieMode == kReportMatchedOnly && !occasion->Matched) continue;
    FCNoteEntryCell cell(static_cast<int16_t>(occasion->Measure), static_cast<int16_t>(occasion->Staff));
    cell.SetLayerMode(FCNoteEntryCell::kShownLayers);
    if (!cell.Load()) continue;
    FCNoteEntry* entry = cell.FindEntry(static_cast<uint32_t>(occasion->EntryNumber));
    if (!entry) continue;
    FCAnalyzedEntry analysed;
    // The entry is analysed without a key signature.
    analysed.Fill(entry, nullptr);
    FCNotePitch* note = analysed.GetItemAt(occasion->NoteIndex);
    if (!note) continue;
    AddFinding(occasion->Matched ? FindingKind::kSystemBreakTie : FindingKind::kMismatchedSystemBreakTie, note,
               &analysed, nullptr, nullptr);
  }
  if (switched) score.SwitchBack();
}
