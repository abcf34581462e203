/*
 * Splits the region's first staff one measure at a time. Each measure becomes its own full-measure
 * region: it goes to the layers split when its entries lie in more than one layer, and to the
 * chord split otherwise. The first measure that fails stops the walk, and that handler's message
 * and caption are kept.
 */
#include "fcstaffautosplitter.h"

#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcsplitstaveshandler.h"
#include "fcstavesfromlayershandler.h"
#include "hostbinding.h"
#include "trelliqsettings.h"

bool FCStaffAutoSplitter::Run(const FCMusicRegion* region) {
  const int16_t staff = static_cast<int16_t>(FX_SlotToInst(region->GetStartSlot(), region->GetStartContext()));
  // No staff for this slot, so the run returns false with no message set.
  if (staff < 1) return false;
  for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
    FCNoteEntryCell cell(m, staff);
    if (!cell.Load()) continue;
    bool oneLayer = true;
    for (int32_t i = 1; i < cell.GetCount() && oneLayer; ++i) {
      // One layer means every entry shares the first entry's layer.
      oneLayer = cell.GetItemAt(i)->GetLayerIndex() == cell.GetItemAt(0)->GetLayerIndex();
    }
    FCMusicRegion measure;
    measure.SetRegion(region);
    measure.SetStartMeasure(m);
    measure.SetEndMeasure(m);
    measure.SetStartMeasurePos(0);
    measure.SetEndMeasurePos(FCMusicRegion::kEndOfMeasure);
    // An empty or one-entry cell counts as one layer and goes to the chord split.
    if (cell.GetCount() >= 2 && !oneLayer) {
      FCStavesFromLayersHandler layers;
      if (layers.Run(&measure)) continue;
      mMessage.SetString(layers.GetMessageText());
      mCaption.SetString(layers.GetCaption());
      return false;
    }
    FCSplitStavesHandler chords(GetSettingInt(TrelliqSetting::StavesSplitMode),
                                GetSettingBool(TrelliqSetting::StavesSplitSingleUnisons),
                                GetSettingInt(TrelliqSetting::StavesSplitDirection),
                                GetSettingInt(TrelliqSetting::StavesSplitSimplification));
    // No question is asked and there is no UI, so music already on the destination staves does not
    // stop the chord split.
    if (chords.Check(&measure, false, nullptr) && chords.Split(&measure)) continue;
    mMessage.SetString(chords.GetMessageText());
    mCaption.SetString(chords.GetCaption());
    return false;
  }
  return true;
}
