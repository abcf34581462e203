// FCNumberCollection: an owning list of FCNumber, for the group counts and step lists of the
// sequence tasks.
#ifndef QV_FCNUMBERCOLLECTION_H
#define QV_FCNUMBERCOLLECTION_H

#include <cstdint>

#include "fccollection.h"

class FCNumberCollection : public __FCCollection {
 public:
  const char* ClassName() const override { return "FCNumberCollection"; }
  FCNumber* GetItemAt(int32_t index) const { return static_cast<FCNumber*>(__FCCollection::GetItemAt(index)); }
  // Appends a new number with the integer value.
  void AddInt(int32_t value);
};

#endif
