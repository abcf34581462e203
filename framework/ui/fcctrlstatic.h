// Static texts and separator lines.
#ifndef QV_FCCTRLSTATIC_H
#define QV_FCCTRLSTATIC_H

#include "fccontrol.h"

// Static text: only the type code, class name and default size differ from FCControl, so its text
// and layout go through the base cache.
class FCCtrlStatic : public FCControl {
 public:
  using FCControl::FCControl;
  const char* ClassName() const override { return "FCCtrlStatic"; }
  int32_t GetControlType() override { return 7; }
  float GetDefaultWidth() override { return 100; }
  float GetDefaultHeight() override { return 150; }
};

// Separator line: besides its type and default size it keeps one orientation flag, which is false
// until SetHorizontal sets it.
class FCCtrlLine : public FCControl {
 public:
  using FCControl::FCControl;
  const char* ClassName() const override { return "FCCtrlLine"; }
  int32_t GetControlType() override { return 9; }
  float GetDefaultWidth() override { return 150; }
  float GetDefaultHeight() override { return 150; }
  bool IsHorizontal() const { return mHorizontal; }
  void SetHorizontal(bool horizontal) { mHorizontal = horizontal; }

 private:
  bool mHorizontal = false;
};

#endif
