// FCStemDirection: the stem direction a note entry had, found again by its measure, position
// and duration; FCStemDirections: a list of them (owns its items).
#ifndef QV_FCSTEMDIRECTION_H
#define QV_FCSTEMDIRECTION_H

#include <cstdint>

#include "fccollection.h"

class FCStemDirection : public __FCBase {
 public:
  FCStemDirection(int16_t measure, int32_t position, int32_t duration, bool stemUp)
      : mMeasure(measure), mPosition(position), mDuration(duration), mStemUp(stemUp) {}
  const char* ClassName() const override { return "FCStemDirection"; }

  int16_t GetMeasure() const { return mMeasure; }
  int32_t GetPosition() const { return mPosition; }
  int32_t GetDuration() const { return mDuration; }
  bool IsStemUp() const { return mStemUp; }

 private:
  int16_t mMeasure;
  int32_t mPosition;
  int32_t mDuration;
  bool mStemUp;
};

class FCStemDirections : public __FCCollection {
 public:
  const char* ClassName() const override { return "FCStemDirections"; }
  FCStemDirection* GetItemAt(int32_t index) const {
    return static_cast<FCStemDirection*>(__FCCollection::GetItemAt(index));
  }
  // The first item of that measure, position and duration; null when none.
  FCStemDirection* Find(int16_t measure, int32_t position, int32_t duration) const;
};

#endif
