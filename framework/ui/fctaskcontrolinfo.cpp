/*
 * Places a task's controls by percentages of the task area. LayoutAndShow walks the records in
 * order, so a record marked kNextRow or kSameRow can follow the control placed just before it.
 */
#include "fctaskcontrolinfo.h"

#include "fccontrol.h"

void FCTaskControlInfo::Place(int32_t left, int32_t top, int32_t right, int32_t bottom, FCTaskControlInfo* previous) {
  if (!mControl) return;
  const int32_t areaWidth = right - left;
  FCControl* above = previous ? previous->mControl : nullptr;
  int32_t y;
  if (mY == kNextRow && above) {
    // One pixel below the previous control: a top of 40 and a height of 20 give 61.
    y = static_cast<int32_t>(above->GetTop() + above->GetHeight() + 1);
  } else if (mY == kSameRow && above) {
    // Centred on the previous control: top 40, height 20 and an own height of 10 give 45.
    y = static_cast<int32_t>(above->GetTop() + (above->GetHeight() - mControl->GetHeight()) * 0.5f);
  } else if (mY < 0) {
    // A first record has no control to follow: it starts at the top of the area.
    y = top;
  } else {
    // Integer percentages: an area from 100 to 200 with mY 30 gives 130. Likewise, left 10, right
    // 210 and mX 25 put the control at 60.
    y = top + (bottom - top) * mY / 100;
  }
  mControl->MoveTo(static_cast<float>(left + mX * areaWidth / 100), static_cast<float>(y));
  mControl->SetWidth(static_cast<float>(mWidth * areaWidth / 100));
}

FCTaskControlInfo* FCTaskControlInfos::AddInfo(FCControl* control, int32_t x, int32_t width, int32_t y) {
  auto* info = new FCTaskControlInfo(control, x, width, y);
  Add(info);
  return info;
}

void FCTaskControlInfos::SetTaskArea(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  mLeft = left;
  mTop = top;
  mRight = right;
  mBottom = bottom;
}

void FCTaskControlInfos::LayoutAndShow() {
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCTaskControlInfo* info = GetInfoAt(i);
    info->Place(mLeft, mTop, mRight, mBottom, i > 0 ? GetInfoAt(i - 1) : nullptr);
    if (info->GetControl()) info->GetControl()->SetVisible(true);
  }
}
