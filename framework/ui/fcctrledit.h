// Edit controls: text, integers and measurements.
#ifndef QV_FCCTRLEDIT_H
#define QV_FCCTRLEDIT_H

#include "fccontrol.h"

class FCCtrlEdit : public FCControl {
 public:
  using FCControl::FCControl;
  const char* ClassName() const override { return "FCCtrlEdit"; }
  int32_t GetControlType() override { return 6; }
  float GetDefaultWidth() override { return 70; }
  float GetDefaultHeight() override { return 150; }

  int32_t GetInteger();
  void SetInteger(int32_t value);
  // Lengths in EVPUs, shown by the host in the document's unit.
  double GetMeasurement();
  void SetMeasurement(double evpus);
  // The value written "%0.2f".
  void SetFloat(float value);
  // The text as a number ("," read as "."), brought within min to max; a control without its
  // dialog answers its cached text unchanged.
  float GetFloatClamped(float min, float max);
};

#endif
