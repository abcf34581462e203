/*
 * Each helper creates a number on the heap and appends it for the collection to own.
 */
#include "fcnumbercollection.h"

void FCNumberCollection::AddInt(int32_t value) {
  auto* number = new FCNumber;
  number->SetInt(value);
  Add(number);
}

void FCNumberCollection::AddStep(int32_t value, bool restart) {
  auto* step = new FCStepNumber;
  step->SetInt(value);
  step->SetRestart(restart);
  Add(step);
}
