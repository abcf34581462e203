#include "fcrespace.h"

#include <windows.h>

#include "fcmusicregion.h"
#include "fcpart.h"
#include "hostbinding.h"

namespace {

// The host's menu command that respaces the selected measures of the part in view.
constexpr int32_t kRespaceCommand = 12106;

}  // namespace

void RespaceRegion(bool allParts, const FCMusicRegion* measures) {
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
    FCMusicRegion region;
    region.SetFullDocument();
    region.SetStartMeasure(selection.GetStartMeasure());
    region.SetEndMeasure(selection.GetEndMeasure());
    region.SetAsHostSelection();
    FX_ExecuteMenuItem(kRespaceCommand);
    if (allParts) part->SwitchBack();
  }
  selection.SetAsHostSelection();
}

void WarningBeep() {
  if (!MessageBeep(MB_ICONEXCLAMATION)) MessageBeep(0xFFFFFFFF);
}
