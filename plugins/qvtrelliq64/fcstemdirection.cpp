/*
 * Finds a remembered stem direction by a linear scan; an item matches only when its measure,
 * position and duration all match.
 */
#include "fcstemdirection.h"

FCStemDirection* FCStemDirections::Find(int16_t measure, int32_t position, int32_t duration) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCStemDirection* item = GetItemAt(i);
    if (item->GetMeasure() == measure && item->GetPosition() == position && item->GetDuration() == duration) {
      return item;
    }
  }
  return nullptr;
}
