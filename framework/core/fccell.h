// FCCell: one measure of one staff, and the key and time signatures in force there, from
// the staff's own signatures in the cell (FCIndependentCellDetail) where it has them, else
// from the measure; FCCells, a list of cells.
#ifndef QV_FCCELL_H
#define QV_FCCELL_H

#include <cstdint>

#include "fcbase.h"
#include "fcbasedata.h"
#include "fccollection.h"

class FCKeySignature;
class FCNoteEntryCell;
class FCTimeSignature;

class FCCell : public __FCBase {
 public:
  FCCell(int32_t measure, int32_t staff) : mMeasure(measure), mStaff(staff) {}
  ~FCCell() override;

  const char* ClassName() const override { return "FCCell"; }
  int32_t GetMeasure() const { return mMeasure; }
  int32_t GetStaff() const { return mStaff; }

  // A new entry cell of this measure and staff with the layer mode, loaded; the caller owns it.
  FCNoteEntryCell* CreateNoteEntryCell(int32_t layerMode);

  // Owned by the cell and refilled from the host on every call; when nothing can be read the
  // previous values stay (at first: key code 0, 4 beats of 1024).
  FCKeySignature* GetKeySignature();
  FCTimeSignature* GetTimeSignature();
  // The key in force in the cell, into key: the staff's own where it has one, else the
  // measure's; false (key unchanged) when neither can be read.
  bool LoadKeySignature(FCKeySignature* key);
  // The staff's own time signature in the cell, into signature; false when it has none.
  bool LoadIndependentTimeSignature(FCTimeSignature* signature);
  // The measure's time signature, into signature; false for measure 0 or a measure that
  // does not load.
  bool LoadMeasureTimeSignature(FCTimeSignature* signature);

  // The time signature in force, read on the first call only: later calls give the same
  // object as it was found (and as the caller changed it). Owned by the cell.
  FCTimeSignature* GetCachedTimeSignature();
  // The staff allows its own signatures and has a record of them in this cell.
  bool HasIndependentSignatureDetail();
  // Writes the cell's key signature and cached time signature into the cell's record of the
  // staff's own signatures, each only where the record marks it independent; true when there
  // is no record or the host saved it.
  bool SaveIndependentSignatures();

 private:
  // The staff flags word of the settings in force at the cell's start (0 when they do not
  // load).
  uint16_t StaffFlags();
  // The staff's own time signature where it may and does have one, else the measure's.
  void FillTimeSignature(FCTimeSignature* signature);
  bool LoadIndependentKey(FCKeySignature* key);
  bool LoadMeasureKey(FCKeySignature* key);

  int32_t mMeasure;
  int32_t mStaff;
  FCKeySignature* mKeySig = nullptr;
  FCTimeSignature* mTimeSig = nullptr;
  FCTimeSignature* mCachedTimeSig = nullptr;
};

// While one is alive, each cell's key and time signature are read from the host once: a task
// that reads them note by note or rest by rest, and changes neither while it does, holds one.
class FCCellSignatureHold {
 public:
  FCCellSignatureHold();
  ~FCCellSignatureHold();
  FCCellSignatureHold(const FCCellSignatureHold&) = delete;
  FCCellSignatureHold& operator=(const FCCellSignatureHold&) = delete;
};

// A list of cells, which it owns.
class FCCells : public __FCCollection {
 public:
  const char* ClassName() const override { return "FCCells"; }
  FCCell* GetItemAt(int32_t index) const { return static_cast<FCCell*>(__FCCollection::GetItemAt(index)); }
};

// The staff's own key and time signature in one cell: key (staff, measure, 0) from the bound
// cell; 'SDFL' from host 0x12000000, 0x4402464C below.
class FCIndependentCellDetail : public __FCNoInciCellDetail {
 public:
  FCIndependentCellDetail();

  int ClassID() const override { return 43; }
  const char* ClassName() const override { return "FCIndependentCellDetail"; }
  void* GetDataPtr() override;
  __FCBaseData* NewInstance() override { return new FCIndependentCellDetail; }
  uint32_t GetEDataTag() override;
  uint32_t GetEDataVersion() override;
  uint32_t GetDataSize() override { return kRecordSize; }
  uint64_t GetLoadedSize() override { return kRecordSize; }
  void CopyDataFrom(__FCBaseData* other) override;

  uint16_t GetKeyCode();
  void SetKeyCode(uint16_t key);
  // Beats, beat duration and the two composite flags; the independent-time flag stays.
  void SetTimeSignature(FCTimeSignature* signature);
  // Makes the signature the bound cell's own time signature, creating the cell's record when
  // it has none; false when the host refused the save.
  bool SaveIndependentTime(FCTimeSignature* signature);
  int16_t GetBeats();
  int16_t GetBeatDuration();
  uint16_t GetFlags();
  bool HasIndependentKey() { return (GetFlags() & 0x0800) != 0; }
  bool HasIndependentTime() { return (GetFlags() & kIndependentTimeFlag) != 0; }
  bool GetCompositeTop() { return (GetFlags() & 0x0080) != 0; }
  bool GetCompositeBottom() { return (GetFlags() & 0x0040) != 0; }

  static constexpr uint32_t kRecordSize = 20;
  static constexpr uint16_t kIndependentTimeFlag = 0x0400;

 private:
  void SetFlag(uint16_t bit, bool on);

  uint8_t mOldRecord[kRecordSize] = {};
  uint8_t mNewRecord[kRecordSize] = {};
};

#endif
