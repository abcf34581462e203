#include "fcrespace.h"

#include <windows.h>

#include "fcmusicregion.h"
#include "fcpart.h"
#include "hostbinding.h"

namespace {

// The host's menu command that respaces the selected measures of the part in view.
constexpr int32_t kRespaceCommand = 12106;

}  // namespace

void RespaceParts() {
  FCParts parts;
  parts.LoadAll();
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  for (int32_t i = 0; i < parts.GetCount(); ++i) {
    FCPart* part = parts.GetItemAt(i);
    // SwitchTo refuses a part of another document and one switched into already.
    part->SwitchTo();
    FCMusicRegion region;
    region.SetFullDocument();
    region.SetStartMeasure(selection.GetStartMeasure());
    region.SetEndMeasure(selection.GetEndMeasure());
    region.SetAsHostSelection();
    FX_ExecuteMenuItem(kRespaceCommand);
    part->SwitchBack();
  }
  selection.SetAsHostSelection();
}

void WarningBeep() {
  if (!MessageBeep(MB_ICONEXCLAMATION)) MessageBeep(0xFFFFFFFF);
}
