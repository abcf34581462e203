// FCNumberCollection: an owning list of FCNumber, for the group counts and step lists of the
// sequence tasks.
#ifndef QV_FCNUMBERCOLLECTION_H
#define QV_FCNUMBERCOLLECTION_H

#include <cstdint>

#include "fccollection.h"

// A step of a numbering run: its measure (or beat start) and whether a new run starts there.
class FCStepNumber : public FCNumber {
 public:
  bool GetRestart() const { return mRestart; }
  void SetRestart(bool restart) { mRestart = restart; }

 private:
  bool mRestart = false;
};

class FCNumberCollection : public __FCCollection {
 public:
  const char* ClassName() const override { return "FCNumberCollection"; }
  FCNumber* GetItemAt(int32_t index) const { return static_cast<FCNumber*>(__FCCollection::GetItemAt(index)); }
  // Appends a new number with the integer value.
  void AddInt(int32_t value);
  // Appends a new step with the value and restart mark.
  void AddStep(int32_t value, bool restart);
};

#endif
