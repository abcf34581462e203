// FCRhythmBlockHandler: the tasks of the group "Rhythm Transformation": notated swing and its
// removal, dotted patterns and their reshaping, and the rests task; their controls and runs.
#ifndef QV_FCRHYTHMBLOCKHANDLER_H
#define QV_FCRHYTHMBLOCKHANDLER_H

#include "fcmetertaskblockhandler.h"

class FCRhythmBlockHandler : public FCMeterTaskBlockHandler {
 public:
  using FCMeterTaskBlockHandler::FCMeterTaskBlockHandler;
  const char* ClassName() const override { return "FCRhythmBlockHandler"; }

  // Runs the task, then respaces the selected measures of the part in view when the option
  // is set, whatever the task did; the task's result.
  bool Execute() override;
  void RegisterControls(FCTaskControlInfos* infos) override;
  void SetupControls() override;
  void StoreControls() override;
  // The rests task shows the half-measure option and the compound styles only for the modes
  // that use them.
  void UpdateControlStates() override;
};

#endif
