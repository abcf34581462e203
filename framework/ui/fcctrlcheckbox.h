// Check boxes and push buttons (a button keeps a check state as a check box does).
#ifndef QV_FCCTRLCHECKBOX_H
#define QV_FCCTRLCHECKBOX_H

#include "fccontrol.h"

class FCCtrlCheckbox : public FCControl {
 public:
  using FCControl::FCControl;
  int32_t GetControlType() override { return 5; }
  float GetDefaultWidth() override { return 100; }
  float GetDefaultHeight() override { return 150; }
  void ApplyCachedState() override;
  void CacheLiveState() override;
  virtual void SetCheck(int32_t state);
  virtual int32_t GetCheck();

 private:
  int16_t mCheck = 0;
  bool mCheckSet = false;
};

class FCCtrlButton : public FCCtrlCheckbox {
 public:
  using FCCtrlCheckbox::FCCtrlCheckbox;
  int32_t GetControlType() override { return 4; }
  float GetDefaultWidth() override { return 60; }
  float GetDefaultHeight() override { return 150; }
};

#endif
