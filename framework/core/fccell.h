// FCCell: one measure of one staff.
#ifndef QV_FCCELL_H
#define QV_FCCELL_H

#include <cstdint>

#include "fcbase.h"

class FCCell : public __FCBase {
 public:
  FCCell(int32_t measure, int32_t staff) : mMeasure(measure), mStaff(staff) {}

  const char* ClassName() const override { return "FCCell"; }
  int32_t GetMeasure() const { return mMeasure; }
  int32_t GetStaff() const { return mStaff; }

 private:
  int32_t mMeasure;
  int32_t mStaff;
};

#endif
