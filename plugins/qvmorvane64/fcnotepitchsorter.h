// Orderings of pitches for the pattern tasks: FCPitchSortIteratorHandler orders single pitches
// (the notes of a chord to break), FCNotePitchSorter orders the pitch sets of a group's entries
// by their first pitch, or at random; FCNotePitchesCollection owns those sets.
#ifndef QV_FCNOTEPITCHSORTER_H
#define QV_FCNOTEPITCHSORTER_H

#include <cstdint>

#include "fccollection.h"
#include "fcnote.h"

// Lowest first: by displacement, then by raise/lower.
class FCPitchSortIteratorHandler : public FCIteratorHandler {
 public:
  int32_t Compare(__FCBase* a, __FCBase* b) override;
};

// Items are FCNotePitches. Ordered: lowest first pitch first; random: each pair changes places
// about one time in three.
class FCNotePitchSorter : public FCIteratorHandler {
 public:
  explicit FCNotePitchSorter(bool random) : mRandom(random) {}
  int32_t Compare(__FCBase* a, __FCBase* b) override;

 private:
  bool mRandom;
};

// One FCNotePitches per entry of a group; deleted with the collection.
class FCNotePitchesCollection : public __FCCollection {
 public:
  FCNotePitches* GetItemAt(int32_t index) const {
    return static_cast<FCNotePitches*>(__FCCollection::GetItemAt(index));
  }
};

// -1 when a is lower than b (displacement, then raise/lower), else 1.
int32_t ComparePitchHeight(const FCNote* a, const FCNote* b);

#endif
