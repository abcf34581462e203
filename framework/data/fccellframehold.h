// FCCellFrameHold: the frame hold of one cell ('SDGF'): the clef in force there, flags, a value
// and one word per layer; FCCellFrameHolds: those of a region.
#ifndef QV_FCCELLFRAMEHOLD_H
#define QV_FCCELLFRAMEHOLD_H

#include <cstdint>

#include "fcbasedata.h"
#include "fcnoincicelldetails.h"

// The 14-byte record handed to the host holds the three words and, at offset 6, a pointer to
// the per-layer words, which the object owns: one per layer the host has (4 when it does not
// say). Key: (staff, measure, 0) of the bound cell.
class FCCellFrameHold : public __FCNoInciCellDetail {
 public:
  // Clef 0, flags 0, value 100, every layer word 0; counts as loaded.
  FCCellFrameHold();
  ~FCCellFrameHold() override;

  int ClassID() const override { return 12; }
  const char* ClassName() const override { return "FCCellFrameHold"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCCellFrameHold; }
  uint32_t GetEDataTag() override { return GetCustomTag() ? GetCustomTag() : kTag; }
  uint32_t GetDataSize() override { return kRecordSize; }
  // Copies the words and the layer words into this object's own storage.
  void CopyDataFrom(__FCBaseData* other) override;
  bool LoadFirst() override;
  bool Save() override;
  // Creates the record for the bound cell; false without a cell or a record.
  bool SaveNew() override;

  // The clef index, as the clef definitions number them.
  int16_t GetClefIndex() const;
  void SetClefIndex(int16_t clef);
  // Bit 0x400 keeps the clef index from being replaced by the staff tasks.
  uint16_t GetFlags() const;
  void SetFlags(uint16_t flags);
  int16_t GetValue() const;
  void SetValue(int16_t value);
  // True when the cell's clef differs from the clef in force before it: the last clef of the
  // staff's nearest earlier frame hold (the last change of its clef list, when it names one),
  // else the staff's own clef. False in measure 1.
  bool IsClefChange();
  // The clef in force at the start of the staff's measure before any hold of its own: the last
  // clef of the nearest earlier frame hold, else the staff's own clef.
  static int16_t CalcClefBefore(int32_t measure, uint16_t staff);
  int32_t GetLayerCount() const { return mLayerCount; }
  // layer 0-based; 0 outside the layers.
  int16_t GetLayerValue(int32_t layer) const;
  void SetLayerValue(int32_t layer, int16_t value);

  static constexpr uint32_t kTag = 0x53444746;  // 'SDGF'
  static constexpr uint32_t kRecordSize = 14;
  // The clef word names a clef list (FCCellClefChanges) instead of a clef; the staff tasks
  // leave such a clef alone.
  static constexpr uint16_t kKeepClef = 0x0400;

 private:
  // The record points at this object's own layer words, whatever a load wrote there.
  void PointAtLayers();

  uint8_t mRecord[kRecordSize] = {};
  int32_t mLayerCount;
  int16_t* mLayers;
};

class FCCellFrameHolds : public __FCCollectionNoInciCellDetail {
 public:
  const char* ClassName() const override { return "FCCellFrameHolds"; }
  __FCBaseData* NewElement() override { return new FCCellFrameHold; }
  FCCellFrameHold* GetItemAt(int32_t index) const {
    return static_cast<FCCellFrameHold*>(__FCCollection::GetItemAt(index));
  }
};

#endif
