// Staves: the staff record 'SOIS' (114 bytes below host 0x11000000, 132 below 0x12000000,
// else 136), the staff settings in force at a point of the score ('SOSC'), and FCStaves.
#ifndef QV_FCSTAFF_H
#define QV_FCSTAFF_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollectiondata.h"

class FCNoteEntry;
class FCString;

// The staff words that callers read and set through pointers, in the same order for every
// class with a staff's layout.
class __FCStaffBase : public __FCNoInciOther {
 public:
  const char* ClassName() const override { return "__FCNoInciOther"; }

  // Bit 0: notes take MIDI keys without the key signature; 0x8000: independent key
  // signatures per cell; 0x4000: independent time signatures per cell.
  virtual uint16_t* GetStaffFlagsPtr() = 0;
  // 0x2000: percussion staff.
  virtual uint16_t* GetNotationFlagsPtr() = 0;
  bool IsPercussion() { return (*GetNotationFlagsPtr() & kPercussionNotation) != 0; }
  // The transposition word: transposed when it is nonzero outside bit 14; bit 13 selects the
  // second form, else bits 0-5 are the key alteration and bits 6-11 the diatonic interval
  // (each a signed 6-bit number).
  virtual uint16_t* GetTranspositionPtr() = 0;
  bool IsTransposed() { return (*GetTranspositionPtr() & ~kTranspositionUnused) != 0; }
  bool IsSecondTranspositionForm() { return IsTransposed() && (*GetTranspositionPtr() & kSecondTranspositionForm); }
  // The key alteration and the interval of the first form; 0 when the staff is not transposed
  // or transposes in the second form.
  int32_t GetTranspositionKeyAlteration();
  int32_t GetTranspositionInterval();
  // Low byte: the staff's clef.
  virtual uint16_t* GetDefaultClefPtr() = 0;
  // The text block of the full name.
  virtual uint16_t* GetFullNameIDPtr() = 0;
  // The full name's characters without their font commands; empty when the block or its text
  // does not load. The caller owns it.
  FCString* CreateFullNameString();

  static constexpr uint16_t kPercussionNotation = 0x2000;
  static constexpr uint16_t kTranspositionUnused = 0x4000;
  static constexpr uint16_t kSecondTranspositionForm = 0x2000;
};

class FCStaff : public __FCStaffBase {
 public:
  FCStaff() = default;
  ~FCStaff() override;

  int ClassID() const override { return 91; }
  const char* ClassName() const override { return "FCStaff"; }
  void* GetDataPtr() override;
  __FCBaseData* NewInstance() override { return new FCStaff; }
  uint32_t GetEDataTag() override;
  uint32_t GetEDataVersion() override;
  uint32_t GetDataSize() override;
  void CopyDataFrom(__FCBaseData* other) override;
  // Saves or creates the attached records first; a new one's number goes into the staff.
  bool Save() override;
  // The host's first staff after key 0.
  bool LoadFirst() override;

  uint16_t* GetStaffFlagsPtr() override { return WordPtr(22); }
  uint16_t* GetNotationFlagsPtr() override { return WordPtr(10); }
  uint16_t* GetTranspositionPtr() override { return WordPtr(20); }
  uint16_t* GetDefaultClefPtr() override { return WordPtr(12); }
  uint16_t* GetFullNameIDPtr() override { return WordPtr(30); }

  // The text block of the staff's full name.
  uint16_t GetFullNameID() { return *GetFullNameIDPtr(); }
  // The staff's full name as the host shows it (FCTextBlock::CreateDisplayNameStringOf); the
  // caller owns it.
  FCString* CreateDisplayNameString();
  // The item number of the staff's playback record.
  uint16_t GetPlaybackRecordID() { return *WordPtr(84); }
  // The staff's percussion record: the last two characters of its tag, and its item number.
  uint16_t GetPercussionTagLetters() { return *WordPtr(90); }
  uint16_t GetPercussionRecordID() { return *WordPtr(92); }

  // Two item-numbered records that belong to the staff (index 0 or 1); the staff owns them.
  void AttachRecord(int index, __FCNoInciOther* record);
  __FCNoInciOther* GetAttachedRecord(int index) const;

  static constexpr uint32_t kSizes[] = {114, 132, 136};
  static constexpr int kAttachedRecords = 2;

 private:
  uint16_t* WordPtr(size_t offset);

  __FCNoInciOther* mAttached[kAttachedRecords] = {};
  alignas(8) uint8_t mRecord114[114] = {};
  alignas(8) uint8_t mRecord132[132] = {};
  alignas(8) uint8_t mRecord136[136] = {};
};

// The staff's settings in force at (staff, measure, position): the staff record as the
// host answers it for that point. It is loaded by key and never saved under another one.
class FCCurrentStaffSpec : public FCStaff {
 public:
  const char* ClassName() const override { return "FCCurrentStaffSpec"; }
  __FCBaseData* NewInstance() override { return new FCCurrentStaffSpec; }
  uint32_t GetEDataTag() override;
  bool Reload() override { return IsLoaded() && Load(); }
  bool LoadItem(uint16_t) override { return false; }
  bool SaveAs(uint16_t) override { return false; }
  bool SaveNew() override { return false; }

  // Key = (staff id, measure, position in EDUs), then Load.
  bool LoadAt(uint16_t staff, uint16_t measure, int32_t position);
  // LoadAt the entry's staff, measure and position.
  bool LoadForEntry(const FCNoteEntry* entry);
};

// While one is alive, LoadAt asks the host once for each stretch of a staff between the points
// where its staff styles start and end (its style assignments, read once, tell where) and
// gives that answer for every point of the stretch: a task that changes no staff, staff style
// or style assignment holds one over its run.
class FCStaffSpecHold {
 public:
  FCStaffSpecHold();
  ~FCStaffSpecHold();
  FCStaffSpecHold(const FCStaffSpecHold&) = delete;
  FCStaffSpecHold& operator=(const FCStaffSpecHold&) = delete;
};

class FCStaves : public __FCCollectionNoInciOther {
 public:
  const char* ClassName() const override { return "FCStaves"; }
  __FCBaseData* NewElement() override { return new FCStaff; }
  FCStaff* GetItemAt(int32_t index) const { return static_cast<FCStaff*>(__FCCollection::GetItemAt(index)); }
};

#endif
