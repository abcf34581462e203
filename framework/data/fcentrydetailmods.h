// Modifiers of single notes of an entry (notehead, accidental, augmentation dot, percussion
// note type, playback, tie) and the alteration record of a whole entry, with the collections
// that hold the records of one entry.
#ifndef QV_FCENTRYDETAILMODS_H
#define QV_FCENTRYDETAILMODS_H

#include <cstdint>

#include "fcbasedata.h"
#include "fcbytes.h"
#include "fccollectiondata.h"
#include "fcentryframe.h"

class FCNote;

// A record of one note: its first word is the note's id. The records of one tag for one entry
// are its incidents 0, 1, 2, ... in no note order, at most one per note.
class __FCEntryDetailNoteID : public __FCEntryDetail {
 public:
  static constexpr uint16_t kNoInci = 0xFFFF;

  const char* ClassName() const override { return "__FCEntryDetailNoteID"; }
  // A failed load leaves the key and the record as they were.
  bool LoadEntryInci(uint32_t entry, int16_t incident) override;
  // Creates the record for the bound entry, then flags every note of a note entry.
  bool SaveNew() override;
  void SetEntryFlag(FCNoteEntry* entry, bool on) override { ChangeEntryFlags(entry, tgf::kNoteDetails, on); }

  virtual void SetNoteID(uint16_t noteID);
  // Whether the record in the given buffer belongs to the note; a buffer, not this object's
  // record, so that incidents can be tested while scanning.
  virtual bool MatchesNoteID(const void* record, uint16_t noteID);
  // The class's bit in the flags word of the note's entry.
  virtual void SetEntryFlagForNote(FCNote* note, bool on);
  virtual bool GetEntryFlagForNote(FCNote* note);

  // The incident of the entry's records that belongs to the note; kNoInci when none. Scans
  // from incident 0, over gaps the host left, to the entry's last. The object is not touched.
  uint16_t FindInciForNote(FCNoteEntry* entry, uint16_t noteID);
  // Writes this record as the note's: over the note's existing incident, else as a new one.
  // The object is not bound to the entry.
  bool SaveForNote(FCNote* note);
  // Loads the note's record, looked for only while the note's entry carries the class's flag.
  bool LoadForNote(FCNote* note);
  uint16_t GetNoteID();

 protected:
  explicit __FCEntryDetailNoteID(uint32_t noteFlag) : mNoteFlag(noteFlag) {}
  // Points the data at the inline record and counts it as loaded.
  void UseRecord(void* record);

 private:
  uint32_t mNoteFlag;
};

// Notehead and accidental records share one shape whose words moved with host 0x11000000.
class __FCNoteLayoutMod : public __FCEntryDetailNoteID {
 public:
  static constexpr uint32_t kSize = 20;
  const char* ClassName() const override { return "__FCNoteLayoutMod"; }
  void* GetDataPtr() override { return mRecord; }
  uint32_t GetEDataVersion() override;
  uint32_t GetDataSize() override { return kSize; }
  uint64_t GetLoadedSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override;

 protected:
  // Defaults in the layout of the running host.
  explicit __FCNoteLayoutMod(uint32_t noteFlag);

 private:
  uint8_t mRecord[kSize] = {};
};

class FCNoteheadMod : public __FCNoteLayoutMod {
 public:
  FCNoteheadMod() : __FCNoteLayoutMod(tgf::kNoteDetails) {}
  int ClassID() const override { return 62; }
  const char* ClassName() const override { return "FCNoteheadMod"; }
  __FCBaseData* NewInstance() override { return new FCNoteheadMod; }
  uint32_t GetEDataTag() override { return 0x4502636E; }
};

class FCAccidentalMod : public __FCNoteLayoutMod {
 public:
  FCAccidentalMod() : __FCNoteLayoutMod(tgf::kNoteDetails) {}
  int ClassID() const override { return 1; }
  const char* ClassName() const override { return "FCAccidentalMod"; }
  __FCBaseData* NewInstance() override { return new FCAccidentalMod; }
  uint32_t GetEDataTag() override { return 0x45024168; }
};

// The 10-byte note records kept byte for byte beyond their note id.
class __FCSmallNoteMod : public __FCEntryDetailNoteID {
 public:
  static constexpr uint32_t kSize = 10;
  const char* ClassName() const override { return "__FCSmallNoteMod"; }
  void* GetDataPtr() override { return mRecord; }
  uint32_t GetDataSize() override { return kSize; }
  uint64_t GetLoadedSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override;

 protected:
  explicit __FCSmallNoteMod(uint32_t noteFlag) : __FCEntryDetailNoteID(noteFlag) { UseRecord(mRecord); }
  uint8_t mRecord[kSize] = {};
};

class FCDotMod : public __FCSmallNoteMod {
 public:
  FCDotMod() : __FCSmallNoteMod(tgf::kDotTieDetails) {}
  int ClassID() const override { return 25; }
  const char* ClassName() const override { return "FCDotMod"; }
  __FCBaseData* NewInstance() override { return new FCDotMod; }
  uint32_t GetEDataTag() override { return 0x6564646F; }  // 'eddo'
};

class FCPercussionNoteMod : public __FCSmallNoteMod {
 public:
  FCPercussionNoteMod() : __FCSmallNoteMod(tgf::kNoteDetails) {}
  int ClassID() const override { return 74; }
  const char* ClassName() const override { return "FCPercussionNoteMod"; }
  __FCBaseData* NewInstance() override { return new FCPercussionNoteMod; }
  uint32_t GetEDataTag() override { return 0x65646E43; }  // 'ednC'

  // Low 12 bits: the note type; high 4 bits: which copy of that type (0 for the first).
  uint16_t GetNoteType() const;
  void SetNoteType(uint16_t type);
};

class FCPerformanceMod : public __FCSmallNoteMod {
 public:
  FCPerformanceMod() : __FCSmallNoteMod(tgf::kPerformanceDetails) {}
  int ClassID() const override { return 66; }
  const char* ClassName() const override { return "FCPerformanceMod"; }
  __FCBaseData* NewInstance() override { return new FCPerformanceMod; }
  uint32_t GetEDataTag() override { return 0x65646163; }  // 'edac'
  uint32_t GetEDataVersion() override { return 0x07000000; }

  // Offsets from the notated start and end (EDUs) and from the velocity the dynamics give;
  // the word at 6 is kept as it is.
  int16_t GetStartOffset() const { return static_cast<int16_t>(GetRecordWord(mRecord, 2)); }
  void SetStartOffset(int16_t offset) { SetRecordWord(mRecord, 2, static_cast<uint16_t>(offset)); }
  int16_t GetEndOffset() const { return static_cast<int16_t>(GetRecordWord(mRecord, 4)); }
  void SetEndOffset(int16_t offset) { SetRecordWord(mRecord, 4, static_cast<uint16_t>(offset)); }
  int16_t GetVelocityOffset() const { return static_cast<int16_t>(GetRecordWord(mRecord, 8)); }
  void SetVelocityOffset(int16_t offset) { SetRecordWord(mRecord, 8, static_cast<uint16_t>(offset)); }
};

// A tie's shape at its start or at its end note; the kind picks the tag unless a custom tag
// is set.
class FCTieMod : public __FCEntryDetailNoteID {
 public:
  static constexpr uint32_t kSize = 30;
  static constexpr uint32_t kStartTag = 0x45035473;
  static constexpr uint32_t kEndTag = 0x45035465;

  // start: a start tie (kind 1), else an end tie (kind 0).
  explicit FCTieMod(bool start = true);
  static FCTieMod* CreateStartTie();
  static FCTieMod* CreateEndTie();

  int ClassID() const override { return 108; }
  const char* ClassName() const override { return "FCTieMod"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCTieMod(IsStartTie()); }
  uint32_t GetEDataTag() override;
  uint32_t GetDataSize() override { return kSize; }
  uint64_t GetLoadedSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override;

  bool IsStartTie() const { return mKind == 1; }

 private:
  uint8_t mRecord[kSize] = {};
  uint8_t mKind;
};

// The alteration record of a whole entry: incident 0 of the entry.
class FCEntryAlterMod : public __FCEntryDetail {
 public:
  static constexpr uint32_t kSize = 10;
  FCEntryAlterMod();

  int ClassID() const override { return 28; }
  const char* ClassName() const override { return "FCEntryAlterMod"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCEntryAlterMod; }
  uint32_t GetEDataTag() override { return 0x65644153; }  // 'edAS'
  uint32_t GetDataSize() override { return kSize; }
  uint64_t GetLoadedSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override;
  void SetEntryFlag(FCNoteEntry* entry, bool on) override { ChangeEntryFlags(entry, tgf::kNoteDetails, on); }

 private:
  uint8_t mRecord[kSize] = {};
};

// The records of one entry, of one element class.
template <typename Element>
class __FCEntryDetailCollection : public __FCCollectionEntryDetail {
 public:
  using __FCCollectionEntryDetail::__FCCollectionEntryDetail;
  __FCBaseData* NewElement() override { return new Element; }
  Element* GetItemAt(int32_t index) const { return static_cast<Element*>(__FCCollection::GetItemAt(index)); }
};

class FCNoteheadMods : public __FCEntryDetailCollection<FCNoteheadMod> {
 public:
  using __FCEntryDetailCollection::__FCEntryDetailCollection;
  const char* ClassName() const override { return "FCNoteheadMods"; }
};

class FCAccidentalMods : public __FCEntryDetailCollection<FCAccidentalMod> {
 public:
  using __FCEntryDetailCollection::__FCEntryDetailCollection;
  const char* ClassName() const override { return "FCAccidentalMods"; }
};

class FCDotMods : public __FCEntryDetailCollection<FCDotMod> {
 public:
  using __FCEntryDetailCollection::__FCEntryDetailCollection;
  const char* ClassName() const override { return "FCDotMods"; }
};

class FCPercussionNoteMods : public __FCEntryDetailCollection<FCPercussionNoteMod> {
 public:
  using __FCEntryDetailCollection::__FCEntryDetailCollection;
  const char* ClassName() const override { return "FCPercussionNoteMods"; }
};

class FCPerformanceMods : public __FCEntryDetailCollection<FCPerformanceMod> {
 public:
  using __FCEntryDetailCollection::__FCEntryDetailCollection;
  const char* ClassName() const override { return "FCPerformanceMods"; }
};

class FCStartTieMods : public __FCEntryDetailCollection<FCTieMod> {
 public:
  using __FCEntryDetailCollection::__FCEntryDetailCollection;
  const char* ClassName() const override { return "FCTieMods"; }
  __FCBaseData* NewElement() override { return FCTieMod::CreateStartTie(); }
};

class FCEndTieMods : public __FCEntryDetailCollection<FCTieMod> {
 public:
  using __FCEntryDetailCollection::__FCEntryDetailCollection;
  const char* ClassName() const override { return "FCEndTieMods"; }
  __FCBaseData* NewElement() override { return FCTieMod::CreateEndTie(); }
};

#endif
