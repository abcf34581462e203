// FCAppearanceBlockHandler: the "Appearance" tasks, which change how the numbers of every
// region fully covered by the selection look: numbering style, prefix and suffix, the
// document's measure number font, a font size, a relative font size and bold and italic, for
// the score's view, the linked parts' view or both. A refused save fails the task.
#ifndef QV_FCAPPEARANCEBLOCKHANDLER_H
#define QV_FCAPPEARANCEBLOCKHANDLER_H

#include <cstdint>

#include "fcostreltaskblockhandler.h"

class FCMeasureNumberRegion;

class FCAppearanceBlockHandler : public FCOstrelTaskBlockHandler {
 public:
  using FCOstrelTaskBlockHandler::FCOstrelTaskBlockHandler;

  bool Execute() override;
  void RegisterControls(FCTaskControlInfos* infos) override;
  void SetupControls() override;
  void StoreControls() override;

  // Each of these changes the region and saves it. The result tells whether it changed the
  // region; a refused save sets the handler's failure instead (SaveFailed).
  bool ApplyNumberingStyle(FCMeasureNumberRegion* region);
  bool ApplyDefaultFont(FCMeasureNumberRegion* region);
  bool ApplyFontSize(FCMeasureNumberRegion* region, bool parts);
  bool ApplyRelativeFontSize(FCMeasureNumberRegion* region, bool parts);
  bool ApplyFontStyle(FCMeasureNumberRegion* region, bool parts);

  bool SaveFailed() const { return mSaveFailed; }

 private:
  // Saves the region; a refusal is kept for Execute. Always true: the region was changed.
  bool SaveRegion(FCMeasureNumberRegion* region);
  // The first and, where the layout has view blocks, the second font of a block, each read,
  // changed by change (size, effects) and written back under the id of its name.
  template <typename Change>
  void ChangeFonts(FCMeasureNumberRegion* region, bool parts, Change change);

  bool mSaveFailed = false;
};

#endif
