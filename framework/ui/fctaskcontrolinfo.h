// Task-control layout: where one task shows each of a task window's generic controls, in
// percent of the task area.
#ifndef QV_FCTASKCONTROLINFO_H
#define QV_FCTASKCONTROLINFO_H

#include <cstdint>

#include "fccollection.h"

class FCControl;

class FCTaskControlInfo : public __FCBase {
 public:
  // Vertical placements besides a percentage.
  static constexpr int32_t kNextRow = -1;
  static constexpr int32_t kSameRow = -2;

  FCTaskControlInfo(FCControl* control, int32_t x, int32_t width, int32_t y)
      : mControl(control), mX(x), mWidth(width), mY(y) {}

  FCControl* GetControl() const { return mControl; }
  int32_t GetX() const { return mX; }
  int32_t GetWidth() const { return mWidth; }
  int32_t GetY() const { return mY; }

  // Positions the control in the task area; previous is the record before this one, or null.
  void Place(int32_t left, int32_t top, int32_t right, int32_t bottom, FCTaskControlInfo* previous);

 private:
  FCControl* mControl;
  int32_t mX;
  int32_t mWidth;
  int32_t mY;
};

class FCTaskControlInfos : public __FCCollection {
 public:
  FCTaskControlInfo* AddInfo(FCControl* control, int32_t x, int32_t width, int32_t y);
  FCTaskControlInfo* GetInfoAt(int32_t index) const { return static_cast<FCTaskControlInfo*>(GetItemAt(index)); }

  // The task area, in dialog client coordinates.
  void SetTaskArea(int32_t left, int32_t top, int32_t right, int32_t bottom);
  int32_t GetLeft() const { return mLeft; }
  int32_t GetTop() const { return mTop; }
  int32_t GetRight() const { return mRight; }
  int32_t GetBottom() const { return mBottom; }

  // Places every record's control in order and shows it.
  void LayoutAndShow();

 private:
  int32_t mLeft = 0;
  int32_t mTop = 0;
  int32_t mRight = 0;
  int32_t mBottom = 0;
};

#endif
