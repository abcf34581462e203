// FCBeamBeatInfo: the beat starts of one time signature, plain or composite, as a list of
// FCBeamBeatInfoElement (flags, start in EDUs from the measure start).
#ifndef QV_FCBEAMBEATINFO_H
#define QV_FCBEAMBEATINFO_H

#include <cstdint>

#include "fccollection.h"

class FCTimeSignature;

class FCBeamBeatInfoElement : public __FCBase {
 public:
  FCBeamBeatInfoElement() = default;
  FCBeamBeatInfoElement(uint16_t flags, int32_t start) : mFlags(flags), mStart(start) {}

  const char* ClassName() const override { return "FCBeamBeatInfoElement"; }
  uint16_t GetFlags() const { return mFlags; }
  void SetFlags(uint16_t flags) { mFlags = flags; }
  int32_t GetStart() const { return mStart; }
  void SetStart(int32_t start) { mStart = start; }

  // The flag of a beat start filled from a time signature.
  static constexpr uint16_t kBeatStart = 0x100;

 private:
  uint16_t mFlags = 0;
  int32_t mStart = -1;
};

class FCBeamBeatInfo : public __FCCollection {
 public:
  const char* ClassName() const override { return "FCBeamBeatInfo"; }
  FCBeamBeatInfoElement* GetItemAt(int32_t index) const {
    return static_cast<FCBeamBeatInfoElement*>(__FCCollection::GetItemAt(index));
  }

  // One element per beat of a plain signature, one per top entry of a composite one; empty
  // when a composite top and bottom have different group counts.
  void FillFromTimeSignature(FCTimeSignature* signature);
  // The index of the last beat starting at or before the position; 0 before every start, -1
  // for an empty list.
  int32_t FindBeatIndex(int32_t position) const;
};

// An owning collection of FCBeamBeatInfo lists (one per layer of a cell, for instance).
class FCBeamBeatInfos : public __FCCollection {
 public:
  const char* ClassName() const override { return "FCBeamBeatInfos"; }
  FCBeamBeatInfo* GetItemAt(int32_t index) const {
    return static_cast<FCBeamBeatInfo*>(__FCCollection::GetItemAt(index));
  }
};

#endif
