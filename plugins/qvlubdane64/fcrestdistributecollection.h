// FCRestDistributeCollection: the items of one staff system whose widths the rest spacing
// shares out anew by duration, with the staff whose measure durations it reads; one subclass
// each for empty measures, measures that hold music and multimeasure rests.
#ifndef QV_FCRESTDISTRIBUTECOLLECTION_H
#define QV_FCRESTDISTRIBUTECOLLECTION_H

#include <cstdint>

#include "fccollection.h"

class FCMeasure;
class FCMultiMeasureRest;

class FCRestDistributeCollection : public __FCCollection {
 public:
  explicit FCRestDistributeCollection(int16_t staff) : mStaff(staff) {}
  const char* ClassName() const override { return "FCRestDistributeCollection"; }

  // In EVPUs.
  virtual int32_t GetItemWidth(int32_t index) = 0;
  // The measure of the item's weight: EDUs, a measure count or a width.
  virtual int32_t GetItemDuration(int32_t index) = 0;
  virtual void SetItemWidth(int32_t index, int32_t width) = 0;
  // False when the host refused the save.
  virtual bool SaveItem(int32_t index) = 0;

  int16_t GetStaff() const { return mStaff; }

 private:
  int16_t mStaff;
};

// Empty measures, weighed by their duration on the collection's staff.
class FCSingleMeasRestDistributeCollection : public FCRestDistributeCollection {
 public:
  using FCRestDistributeCollection::FCRestDistributeCollection;
  const char* ClassName() const override { return "FCSingleMeasRestDistributeCollection"; }

  int32_t GetItemWidth(int32_t index) override;
  int32_t GetItemDuration(int32_t index) override;
  void SetItemWidth(int32_t index, int32_t width) override;
  bool SaveItem(int32_t index) override;

  FCMeasure* GetMeasureAt(int32_t index) const;
};

// Measures that hold music, weighed by their width.
class FCMusicMeasuresDistributeCollection : public FCSingleMeasRestDistributeCollection {
 public:
  using FCSingleMeasRestDistributeCollection::FCSingleMeasRestDistributeCollection;
  const char* ClassName() const override { return "FCMusicMeasuresDistributeCollection"; }

  int32_t GetItemDuration(int32_t index) override { return GetItemWidth(index); }
};

// Multimeasure rests, weighed by the durations of the measures they cover on the collection's
// staff, or by their measure count.
class FCMultiMeasureRestDistributeCollection : public FCRestDistributeCollection {
 public:
  FCMultiMeasureRestDistributeCollection(int16_t staff, bool useDurations)
      : FCRestDistributeCollection(staff), mUseDurations(useDurations) {}
  const char* ClassName() const override { return "FCMultiMeasureRestDistributeCollection"; }

  int32_t GetItemWidth(int32_t index) override;
  int32_t GetItemDuration(int32_t index) override;
  void SetItemWidth(int32_t index, int32_t width) override;
  bool SaveItem(int32_t index) override;

  FCMultiMeasureRest* GetRestAt(int32_t index) const;

 private:
  bool mUseDurations;
};

// The durations of the measures the rest covers, on the staff.
int32_t SumRestMeasureDurations(const FCMultiMeasureRest* rest, int16_t staff);

#endif
