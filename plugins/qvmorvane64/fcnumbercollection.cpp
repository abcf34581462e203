#include "fcnumbercollection.h"

void FCNumberCollection::AddInt(int32_t value) {
  auto* number = new FCNumber;
  number->SetInt(value);
  Add(number);
}
