// FCContentsBlockHandler: the handler of the "Transform to Contents" tasks, which fit the time
// signatures to the notes the measures hold (Create Time Signature, Use Displayed Time, Free
// Time, Bound Time) or the notes to the time signatures (Resize Contents to Signature).
#ifndef QV_FCCONTENTSBLOCKHANDLER_H
#define QV_FCCONTENTSBLOCKHANDLER_H

#include "fcmetertaskblockhandler.h"

class FCControl;

class FCContentsBlockHandler : public FCMeterTaskBlockHandler {
 public:
  using FCMeterTaskBlockHandler::FCMeterTaskBlockHandler;

  // Runs the task's engine on the current selection and respaces after a change where the
  // task asks for it.
  bool Execute() override;
  void RegisterControls(FCTaskControlInfos* infos) override;
  void SetupControls() override;
  void StoreControls() override;
  // Resize Contents to Signature needs one of its two fill check boxes.
  bool Validate() override;
  // "Analyze Rests" follows "Analyze Beaming".
  void UpdateControlStates() override;

 private:
  FCControl* Control(int16_t id) const;
};

#endif
