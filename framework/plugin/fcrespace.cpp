#include "fcrespace.h"

#include <windows.h>

#include "fccollection.h"
#include "fcmusicregion.h"
#include "fcpart.h"
#include "hostbinding.h"

namespace {

// The host's menu command that respaces the selected measures of the part in view.
constexpr int32_t kRespaceCommand = 12106;

// Respaces the selection's measures over every staff of the part in view.
void RespaceInView(const FCMusicRegion& selection) {
  FCMusicRegion region;
  region.SetFullDocument();
  region.SetStartMeasure(selection.GetStartMeasure());
  region.SetEndMeasure(selection.GetEndMeasure());
  region.SetAsHostSelection();
  FX_ExecuteMenuItem(kRespaceCommand);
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

// For every part of the document: respaces the selection's measures when staves is null or
// a staff it marks shows in the part.
void RespaceEachPart(const FCNumbers* staves) {
  FCParts parts;
  parts.LoadAll();
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  for (int32_t i = 0; i < parts.GetCount(); ++i) {
    FCPart* part = parts.GetItemAt(i);
    // SwitchTo refuses a part of another document and one switched into already.
    part->SwitchTo();
    if (!staves || ShowsMarkedStaff(staves)) RespaceInView(selection);
    part->SwitchBack();
  }
  selection.SetAsHostSelection();
}

}  // namespace

void RespaceParts() { RespaceEachPart(nullptr); }

void RespaceSelectedMeasures() {
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  RespaceInView(selection);
  selection.SetAsHostSelection();
}

void RespacePartsWithStaves(const FCNumbers* staves) { RespaceEachPart(staves); }

void WarningBeep() {
  if (!MessageBeep(MB_ICONEXCLAMATION)) MessageBeep(0xFFFFFFFF);
}
