// FCLayersBlockHandler: the nine tasks of the "Layers" category: their controls, their checks
// of the selection and their runs through the layer toolkit.
#ifndef QV_FCLAYERSBLOCKHANDLER_H
#define QV_FCLAYERSBLOCKHANDLER_H

#include "fclayertoolkit.h"
#include "fctrelliqtaskblockhandler.h"

class FCLayersBlockHandler : public FCTrelliqTaskBlockHandler {
 public:
  using FCTrelliqTaskBlockHandler::FCTrelliqTaskBlockHandler;
  const char* ClassName() const override { return "FCLayersBlockHandler"; }

  // Runs the task on the selection; true when it changed the document.
  bool Execute() override;
  void RegisterControls(FCTaskControlInfos* infos) override;
  void SetupControls() override;
  void StoreControls() override;
  bool Validate() override;

 private:
  // Merge over the region; a chord that would hold too many notes is named in an error box.
  bool Merge(FCMusicRegion* region);
  bool MoveMeasureByMeasure(const FCMusicRegion& region, int32_t source, int32_t destination);

  FCLayerToolkit mToolkit;
};

#endif
