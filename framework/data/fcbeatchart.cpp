/*
 * Checks the order and coverage rules that a beat chart's elements must keep.
 */
#include "fcbeatchart.h"

bool FCBeatChartElements::IsValidChart() const {
  const int32_t count = GetCount();
  if (count < 2) return false;
  for (int32_t i = 0; i < count; ++i) {
    const FCBeatChartElement* element = GetItemAt(i);
    // Only element 0 has a nonzero header word and holds the chart end. From element 2 on, each
    // element starts where the previous one ended, and the last must end at the chart end.
    if ((element->GetHeaderWord() != 0) != (i == 0)) return false;
    if (i >= 2) {
      const FCBeatChartElement* previous = GetItemAt(i - 1);
      if (element->GetHorizPos() != previous->GetHorizEnd()) return false;
      if (previous->GetHorizPos() > element->GetHorizPos()) return false;
      if (previous->GetTimePos() > element->GetTimePos()) return false;
    }
    if (i == count - 1 && element->GetHorizEnd() != GetItemAt(0)->GetChartEnd()) return false;
  }
  return true;
}
