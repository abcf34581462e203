#include "fcrespace.h"

#include <windows.h>

#include "fccollection.h"
#include "fcmusicregion.h"
#include "fcpart.h"
#include "fcstring.h"
#include "fcui.h"
#include "fcundoblock.h"
#include "hostbinding.h"

namespace {

// Respaces the span's measures over every staff of the part in view.
void RespaceInView(const FCMusicRegion& span) {
  FCMusicRegion region;
  region.SetFullDocument();
  region.SetStartMeasure(span.GetStartMeasure());
  region.SetEndMeasure(span.GetEndMeasure());
  region.SetAsHostSelection();
  FX_ExecuteMenuItem(kRespaceMenuCommand);
}

// True when a staff the list marks has a slot inside the whole-document region of the view.
bool ShowsMarkedStaff(const FCNumbers* staves) {
  FCMusicRegion view;
  view.SetFullDocument();
  for (int32_t i = 0; i < staves->GetCount(); ++i) {
    const int32_t staff = staves->GetItemAt(i)->GetInt();
    if (staff == 0) continue;
    const int32_t slot = FX_InstToSlot(static_cast<int16_t>(staff), view.GetStartContext());
    if (slot >= 1 && slot >= view.GetStartSlot() && slot <= view.GetEndSlot()) return true;
  }
  return false;
}

// Respaces the selection's measures, or those of measures (0 and 0 when it is empty), in every
// part of the document (allParts) or in the part in view, where staves is null or a staff it
// marks shows in that part; the selection is given back over the measures respaced.
void RespaceEachPart(const FCNumbers* staves, bool allParts, const FCMusicRegion* measures) {
  FCParts parts;
  if (allParts) {
    parts.LoadAll();
  } else {
    parts.Add(new FCPart(-1));
  }
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  if (measures) {
    selection.SetStartMeasure(measures->IsEmpty() ? 0 : measures->GetStartMeasure());
    selection.SetEndMeasure(measures->IsEmpty() ? 0 : measures->GetEndMeasure());
  }
  for (int32_t i = 0; i < parts.GetCount(); ++i) {
    FCPart* part = parts.GetItemAt(i);
    // SwitchTo refuses a part of another document and one switched into already.
    if (allParts) part->SwitchTo();
    if (!staves || ShowsMarkedStaff(staves)) RespaceInView(selection);
    if (allParts) part->SwitchBack();
  }
  selection.SetAsHostSelection();
}

}  // namespace

void RespaceRegion(bool allParts, const FCMusicRegion* measures) { RespaceEachPart(nullptr, allParts, measures); }

void RespaceParts() { RespaceEachPart(nullptr, true, nullptr); }

void RespaceSelectedMeasures() {
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  RespaceInView(selection);
  selection.SetAsHostSelection();
}

void RespacePartsWithStaves(const FCNumbers* staves) { RespaceEachPart(staves, true, nullptr); }

void WarningBeep() {
  if (!MessageBeep(MB_ICONEXCLAMATION)) MessageBeep(0xFFFFFFFF);
}

bool ReportRunWithoutEditBlock(FCUI* ui, const __FCUndoBlockHandler& handler, const char* caption) {
  if (!ui || (!handler.NeededEditBlock() && !handler.LeftChanges())) return false;
  FCString message(handler.NeededEditBlock()
                       ? "The task was not carried out: the host opened no edit block, and without one a change it "
                         "makes could not be undone."
                       : "The task failed, and the host had opened no edit block to undo it.");
  message.AppendCStr(handler.LeftChanges() ? " What it had changed could not all be put back: the document is not as "
                                             "it was."
                                           : " The document is as it was.");
  FCString title(caption);
  ui->ShowError(&message, &title);
  return true;
}
