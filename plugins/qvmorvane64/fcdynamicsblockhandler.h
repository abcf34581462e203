// FCDynamicsBlockHandler: the handler of the task group "Dynamics": "Carbon Copy",
// "Hairpins" and "Hairpin Swells", with their controls, settings and checks.
#ifndef QV_FCDYNAMICSBLOCKHANDLER_H
#define QV_FCDYNAMICSBLOCKHANDLER_H

#include <cstdint>

#include "fcmorvanetaskblockhandler.h"

class FCMusicRegion;

class FCDynamicsBlockHandler : public FCMorvaneTaskBlockHandler {
 public:
  static constexpr int32_t kCarbonCopy = 1201;
  static constexpr int32_t kHairpins = 1202;
  static constexpr int32_t kHairpinSwells = 1203;

  using FCMorvaneTaskBlockHandler::FCMorvaneTaskBlockHandler;

  const char* ClassName() const override { return "FCDynamicsBlockHandler"; }
  bool Execute() override;
  void RegisterControls(FCTaskControlInfos* infos) override;
  void SetupControls() override;
  void UpdateControlStates() override;
  void StoreControls() override;
  bool Validate() override;

  // Makes the dynamics of the region's staves those of the source staff; false when there is
  // no source, the user keeps the other staves' dynamics, or a copy could not be made.
  bool CarbonCopy(FCMusicRegion* region);
};

#endif
