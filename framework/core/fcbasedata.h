// __FCBaseData: a framework object backed by one keyed host record, and the record families
// that fix the layout of the key and the load, save and create operations.
#ifndef QV_FCBASEDATA_H
#define QV_FCBASEDATA_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "fcbase.h"

class FCCell;
class FCNoteEntry;
class FCString;

// The highest incident a walk loads: 0xFFFF asks the host for a new one. A walk also ends
// there on a host that answers every load.
constexpr uint16_t kLastIncident = 0xFFFE;
// The highest item an item walk loads: 0xFFFE and 0xFFFF are the host's reserved items.
constexpr uint16_t kLastItem = 0xFFFD;

class __FCBaseData : public __FCBase {
 public:
  __FCBaseData() = default;
  ~__FCBaseData() override;

  const char* ClassName() const override { return "__FCBaseData"; }

  // The buffer to load into; records inside the object return their own storage.
  virtual void* GetDataPtr() = 0;
  // Frees a buffer that GetDataPtr allocated for a variable-size record.
  virtual void FreeDynamicData() {}
  virtual bool IsDynamicSize() { return false; }
  // A new empty object of the same class; the caller owns it.
  virtual __FCBaseData* NewInstance() = 0;
  virtual uint32_t GetEDataTag() = 0;
  virtual uint32_t GetEDataVersion() { return 0x19000000; }
  virtual uint32_t GetDataSize() = 0;
  virtual uint64_t GetLoadedSize() { return mLoadedSize; }
  virtual void CopyDataFrom(__FCBaseData* other);
  virtual bool Save();
  virtual bool Reload();
  virtual bool DeleteData();
  // Deletes the record and the records that depend on it.
  virtual bool DeepDelete() { return DeleteData(); }
  virtual bool LoadFirst() = 0;
  virtual bool LoadNext();

  // Loads the record of the key as it is set.
  bool Load();
  // A new object of the same class with this key, custom tag, document id and data; the
  // caller owns it. Null for a class that is never cloned.
  __FCBaseData* Clone();

  bool IsLoaded() const { return mLoadedSize != 0; }
  // A load as a hold keeps it: the loaded bytes, none when nothing loaded.
  using KeptRecord = std::optional<std::vector<uint8_t>>;
  uint32_t GetCustomTag() const { return mCustomTag; }
  void SetCustomTag(uint32_t tag) { mCustomTag = tag; }
  int16_t GetDocumentID() const { return mDocumentID; }
  // The eight key bytes handed to the host; their layout is the family's.
  uint8_t* GetKey() { return mKey; }
  const uint8_t* GetKey() const { return mKey; }
  static constexpr size_t kKeySize = 8;

 protected:
  void* GetDataPointer() const { return mData; }
  // Points the record at data, freeing an owned buffer first; an owned buffer is a
  // new uint8_t[] that this object deletes.
  void SetDataPointer(void* data, bool owned);
  void SetLoadedSize(uint64_t size) { mLoadedSize = size; }
  // Copies other's record of size bytes into area, this object's own storage for it.
  void CopyRecordInto(void* area, uint32_t size, __FCBaseData* other);
  // A zeroed heap buffer of size bytes that replaces the record buffer; the object frees it.
  uint8_t* NewRecordBuffer(uint32_t size);
  // Drops the record buffer; nothing is loaded afterwards.
  void FreeRecordBuffer();
  // The size the host reports for the record of the key; 0 when it has none. Asked once per
  // Load: sizing the buffer and then loading into it both ask.
  uint32_t AskRecordSize();
  // The text at offset: 16-bit units or bytes up to the first zero, and never past the end of
  // the loaded record. False, with out unchanged, when nothing is loaded.
  bool GetRecordText(uint64_t offset, bool utf16, FCString* out) const;
  // The next incident after key's that exists among the records whose key bytes before
  // incidentOffset are key's: hosts may leave gaps where incidents were deleted, so a walk
  // that fails to load an incident asks the host for the next one.
  bool FindNextIncident(const uint8_t* key, size_t incidentOffset, int16_t* incident);
  // Moves the key to the host's next record of the tag; false when there is none or the host
  // answers without moving (a walk on such a host would never end).
  bool StepToNextKey();
  // Loads the incident, or the next one that exists.
  bool LoadIncidentFrom(size_t incidentOffset, int16_t incident);
  // What a hold keeps of a load (KeptRecord) to give for the same record later.
  KeptRecord KeepLoadedRecord();
  // The record as the kept load left it (the rest of the buffer as it is); its result.
  bool LoadKeptRecord(const KeptRecord& kept);

 private:
  // Load's work: the buffer made or reused, and the record of the key read into it.
  bool LoadKeyedRecord();

  uint32_t mCustomTag = 0;
  int16_t mDocumentID = 0;
  void* mData = nullptr;
  bool mOwnsData = false;
  uint64_t mLoadedSize = 0;
  uint8_t mKey[kKeySize] = {};
  // While Load runs: whether the record's size was asked, and the answer.
  bool mLoading = false;
  bool mSizeAsked = false;
  uint32_t mAskedSize = 0;
};

class __FCOther : public __FCBaseData {
 public:
  const char* ClassName() const override { return "__FCOther"; }
};

// One record per item number. Key: bytes 0-1 the item, bytes 2-3 0 (0xFFFF while creating).
class __FCNoInciOther : public __FCOther {
 public:
  const char* ClassName() const override { return "__FCNoInciOther"; }
  bool Reload() override;
  // Item 1, else the first item the host has after it: deleting items leaves gaps, also at the
  // front.
  bool LoadFirst() override;

  virtual bool LoadItem(uint16_t item);
  virtual bool SaveAs(uint16_t item);
  // Saves the record and the records that depend on it under the item number.
  virtual bool DeepSaveAs(uint16_t item) { return SaveAs(item); }
  // Creates the loaded record as a new item; the key then holds the number the host gave.
  virtual bool SaveNew();
  virtual uint16_t GetItemNo() const;

 private:
  void SetItemKey(uint16_t item, uint16_t second);
};

// Several incidents per item number. Key: bytes 0-1 the item, bytes 2-3 the incident.
class __FCInciOther : public __FCOther {
 public:
  const char* ClassName() const override { return "__FCInciOther"; }
  bool Reload() override;
  bool LoadFirst() override { return false; }

  virtual bool LoadItemInci(uint16_t item, int16_t incident);
  // Creates the loaded record as a new incident of the item.
  virtual bool SaveNewInci(uint16_t item);

  // LoadItemInci of the incident, or of the next one the item has.
  bool LoadItemInciFrom(uint16_t item, int16_t incident);
  // The item's next incident after the loaded one; false past the last one a key can name.
  bool LoadNextInci();
  // LoadItemInciFrom the item's incident, else from incident 0 of each later item up to
  // lastItem in turn; the host's next record after a missing one tells which items hold none,
  // so those cost nothing. False when no item up to lastItem has a record there or after.
  bool LoadItemInciFromUpTo(uint16_t item, int16_t incident, uint16_t lastItem);

  uint16_t GetItemNo() const;
  int16_t GetIncident() const;
  static constexpr size_t kIncidentOffset = 2;
};

// A record attached to a note entry. Key: bytes 0-3 the entry number, bytes 4-5 the incident.
class __FCEntryDetail : public __FCBaseData {
 public:
  const char* ClassName() const override { return "__FCEntryDetail"; }
  bool Reload() override;
  // The first incident of the bound entry; false when no entry is bound.
  bool LoadFirst() override;
  // The next incident of the entry; on failure the key is put back.
  bool LoadNext() override;

  virtual bool LoadEntryInci(uint32_t entry, int16_t incident);
  // Binds the entry (not owned) and takes its number into the key; the incident stays.
  virtual void SetNoteEntry(FCNoteEntry* entry);
  // Creates this record as a new incident of the bound entry and flags the entry.
  virtual bool SaveNew();
  // Sets or clears the entry's bit that says it has this kind of detail.
  virtual void SetEntryFlag(FCNoteEntry* entry, bool on) {}

  // The highest incident of this class's records for the bound entry; -1 when unbound or
  // when there is none.
  int16_t FindLastInci();
  FCNoteEntry* GetNoteEntry() const { return mEntry; }
  uint32_t GetEntryNumber() const;
  int16_t GetIncident() const;
  static constexpr size_t kIncidentOffset = 4;
  // LoadEntryInci of the incident, or of the next one the entry has.
  bool LoadEntryInciFrom(uint32_t entry, int16_t incident);

  // Sets or clears bits of the entry's flags word, or of its second flags word; nothing for
  // an entry without a record.
  static void ChangeEntryFlags(FCNoteEntry* entry, uint32_t bits, bool on);
  static void ChangeEntryFlags2(FCNoteEntry* entry, uint16_t bits, bool on);

 private:
  FCNoteEntry* mEntry = nullptr;
};

// A record attached to a measure of a staff. Key: bytes 0-1 staff, 2-3 measure, 4-5 incident.
class __FCCellDetail : public __FCBaseData {
 public:
  const char* ClassName() const override { return "__FCCellDetail"; }
  // The first incident of the bound cell; false when no cell is bound.
  bool LoadFirst() override;
  // The next incident of the cell; on failure the key is put back.
  bool LoadNext() override;

  // Records in the cell's measure that it has this kind of detail; false when the host
  // refused the measure's save.
  virtual bool MarkMeasure() { return true; }
  // Creates the loaded record as a new incident of the bound cell, then marks the measure;
  // false, with the new record deleted again, when the host refused the mark.
  virtual bool SaveNew();

  // The cell the record belongs to (not owned); its user sets it before loading.
  void SetCell(FCCell* cell) { mCell = cell; }
  FCCell* GetCell() const { return mCell; }
  uint16_t GetStaff() const;
  uint16_t GetMeasure() const;
  int16_t GetIncident() const;
  static constexpr size_t kIncidentOffset = 4;

 protected:
  // Key = (the bound cell's staff, its measure, incident).
  void SetCellKey(int16_t incident);

 private:
  FCCell* mCell = nullptr;
};

// One record per cell.
class __FCNoInciCellDetail : public __FCCellDetail {
 public:
  const char* ClassName() const override { return "__FCNoInciCellDetail"; }
  bool LoadFirst() override;
  bool LoadNext() override { return false; }
  bool SaveNew() override { return false; }
};

class __FCDetail : public __FCBaseData {
 public:
  const char* ClassName() const override { return "__FCDetail"; }
};

class __FCNoInciDetail : public __FCDetail {
 public:
  const char* ClassName() const override { return "__FCNoInciDetail"; }
  bool LoadFirst() override { return false; }
};

// Document preferences. Key: bytes 0-1 the preference number.
class __FCPrefsBase : public __FCBaseData {
 public:
  const char* ClassName() const override { return "__FCPrefsBase"; }
  // Through the preference-class translation when it has a table for the record.
  bool Save() override;
  bool Reload() override;
  bool LoadFirst() override { return LoadPrefs(1); }

  // Gathered through the preference-class translation when it has a table for (tag,
  // number), else a plain load.
  virtual bool LoadPrefs(uint16_t number);

  uint16_t GetPrefsNumber() const;
};

#endif
