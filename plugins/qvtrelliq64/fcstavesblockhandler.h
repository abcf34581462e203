// FCStavesBlockHandler: the tasks of the "Staves" category: their controls, their checks of the
// selection and their runs through the staff engines.
#ifndef QV_FCSTAVESBLOCKHANDLER_H
#define QV_FCSTAVESBLOCKHANDLER_H

#include "fctrelliqtaskblockhandler.h"

class FCStavesBlockHandler : public FCTrelliqTaskBlockHandler {
 public:
  using FCTrelliqTaskBlockHandler::FCTrelliqTaskBlockHandler;
  const char* ClassName() const override { return "FCStavesBlockHandler"; }

  // Runs the task's engine on the selection; true when it succeeded.
  bool Execute() override;
  void RegisterControls(FCTaskControlInfos* infos) override;
  void SetupControls() override;
  void UpdateControlStates() override;
  void StoreControls() override;
  bool Validate() override;

  // The staff task ids; kAutoSplit has no row in the task table.
  enum Task : int32_t {
    kMerge = 1101,
    kSplit = 1102,
    kSplitFromLayers = 1103,
    kMergeToLayers = 1104,
    kSwap = 1105,
    kAutoSplit = 1106,
    kSplitFromVoices = 1107,
  };
};

#endif
