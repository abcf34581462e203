// FCSequencesBlockHandler: the "Sequences" tasks: a two-state pattern, numbered measures,
// numbered steps and deleting the numbers again. Numbers are text expressions whose
// definition carries the plug-in's own description; that description is how they are found.
#ifndef QV_FCSEQUENCESBLOCKHANDLER_H
#define QV_FCSEQUENCESBLOCKHANDLER_H

#include <cstdint>

#include "fcmorvanetaskblockhandler.h"

class FCExpression;
class FCMusicRegion;

class FCSequencesBlockHandler : public FCMorvaneTaskBlockHandler {
 public:
  static constexpr int32_t kTwoStatePattern = 1402;
  static constexpr int32_t kNumberedMeasures = 1403;
  static constexpr int32_t kNumberedSteps = 1404;
  static constexpr int32_t kDeleteNumbers = 1405;

  using FCMorvaneTaskBlockHandler::FCMorvaneTaskBlockHandler;

  bool Execute() override;
  void RegisterControls(FCTaskControlInfos* infos) override;
  void SetupControls() override;
  void UpdateControlStates() override;
  void StoreControls() override;
  bool Validate() override;
  void HandleButton(FCControl* control) override;
  int32_t GetProfileIndex() override;
  void ProfilesEdited(FCNumberSettingsProfiles* profiles, int32_t* profileIndex) override;
  void UseProfile(int32_t* profileIndex) override;
  void CategoriesChanged(FCCategoryDefs* categories) override;

  // A text expression whose definition loads and carries the number description.
  static bool IsNumberExpression(FCExpression* expression);
  // Deletes the number expressions of the region's measures on its staves; true when any went.
  // deleteFailed, when given, is set when the host refused a deletion.
  static bool DeleteNumberExpressions(FCMusicRegion* region, bool* deleteFailed = nullptr);

  bool RunTwoStatePattern(FCMusicRegion* region);
  // The numbering runs: true when they created numbers (steps: found steps). A save the host
  // refused is remembered, and Execute then reports failure so that Apply undoes the run.
  bool RunNumberedMeasures(FCMusicRegion* region);
  bool RunNumberedSteps(FCMusicRegion* region);

 private:
  bool mSaveFailed = false;

  // The task's profile and category popups; null for the other tasks.
  FCCtrlPopup* ProfilePopup() const;
  FCCtrlPopup* CategoryPopup() const;
};

#endif
