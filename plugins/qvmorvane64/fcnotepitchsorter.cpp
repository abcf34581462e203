/*
 * Gives the pattern tasks their pitch orderings. One height comparison, by displacement and then
 * raise/lower, serves two handlers: the handler for single notes, and the sorter of pitch sets.
 * The sorter compares each set by its first pitch, unless it was made random.
 */
#include "fcnotepitchsorter.h"

#include <cstdlib>

int32_t ComparePitchHeight(const FCNote* a, const FCNote* b) {
  if (a->GetDisplacement() != b->GetDisplacement()) return a->GetDisplacement() < b->GetDisplacement() ? -1 : 1;
  return a->GetRaiseLower() < b->GetRaiseLower() ? -1 : 1;
}

int32_t FCPitchSortIteratorHandler::Compare(__FCBase* a, __FCBase* b) {
  auto* first = static_cast<FCNote*>(a);
  auto* second = static_cast<FCNote*>(b);
  if (first->IsIdenticalPitch(second)) return 0;
  if (!second) return 1;
  return ComparePitchHeight(first, second);
}

int32_t FCNotePitchSorter::Compare(__FCBase* a, __FCBase* b) {
  // Random mode ignores both items: std::rand() % 3 - 1 is -1, 0 or 1.
  if (mRandom) return std::rand() % 3 - 1;
  const auto* firstSet = static_cast<FCNotePitches*>(a);
  const auto* secondSet = static_cast<FCNotePitches*>(b);
  // Only each set's first item is compared, so the rest of a set never affects the order.
  FCNotePitch* first = firstSet->GetCount() > 0 ? firstSet->GetItemAt(0) : nullptr;
  FCNotePitch* second = secondSet->GetCount() > 0 ? secondSet->GetItemAt(0) : nullptr;
  // An entry without notes has no pitch to read: it sorts below every pitch.
  if (!first) return second ? -1 : 0;
  if (first->IsIdenticalPitch(second)) return 0;
  if (!second) return 1;
  return ComparePitchHeight(first, second);
}
