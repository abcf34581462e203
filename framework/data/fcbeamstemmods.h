// Modifiers of a whole entry's stem and beams: stem adjustments, custom stem shapes, primary
// and secondary beam adjustments, broken beams and secondary beam breaks, with the
// collections that hold the records of one entry.
#ifndef QV_FCBEAMSTEMMODS_H
#define QV_FCBEAMSTEMMODS_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollectiondata.h"
#include "fcentrydetailmods.h"
#include "fcentryframe.h"

// A 10-byte record of the entry kept byte for byte; the custom tag, when set, replaces the
// class's tag. Save fails until the record was loaded or copied, unless the class counts a
// new record as loaded.
class __FCEntryRecordMod : public __FCEntryDetail {
 public:
  static constexpr uint32_t kSize = 10;
  const char* ClassName() const override { return "__FCEntryRecordMod"; }
  void* GetDataPtr() override { return mRecord; }
  uint32_t GetEDataTag() override { return GetCustomTag() ? GetCustomTag() : mTag; }
  uint32_t GetDataSize() override { return kSize; }
  uint64_t GetLoadedSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override;
  void SetEntryFlag(FCNoteEntry* entry, bool on) override { ChangeEntryFlags(entry, mEntryFlag, on); }

 protected:
  __FCEntryRecordMod(uint32_t tag, uint32_t entryFlag, bool countsAsLoaded);

 private:
  uint8_t mRecord[kSize] = {};
  uint32_t mTag;
  uint32_t mEntryFlag;
};

class FCStemMod : public __FCEntryRecordMod {
 public:
  static constexpr uint32_t kTag = 0x65645354;  // 'edST'
  FCStemMod() : __FCEntryRecordMod(kTag, tgf::kStemDetails, true) {}
  int ClassID() const override { return 99; }
  const char* ClassName() const override { return "FCStemMod"; }
  __FCBaseData* NewInstance() override { return new FCStemMod; }
};

class FCCustomStemMod : public __FCEntryRecordMod {
 public:
  FCCustomStemMod() : __FCEntryRecordMod(FCStemMod::kTag, tgf::kStemDetails, false) {}
  int ClassID() const override { return 23; }
  const char* ClassName() const override { return "FCCustomStemMod"; }
  __FCBaseData* NewInstance() override { return new FCCustomStemMod; }
  uint32_t GetEDataVersion() override { return 0x0A000000; }
};

class FCBrokenBeamMod : public __FCEntryRecordMod {
 public:
  FCBrokenBeamMod() : __FCEntryRecordMod(0x65647562, tgf::kStemDetails, false) {}  // 'edub'
  int ClassID() const override { return 9; }
  const char* ClassName() const override { return "FCBrokenBeamMod"; }
  __FCBaseData* NewInstance() override { return new FCBrokenBeamMod; }
  uint32_t GetEDataTag() override { return 0x65647562; }
};

class FCSecondaryBeamBreakMod : public __FCEntryRecordMod {
 public:
  FCSecondaryBeamBreakMod() : __FCEntryRecordMod(0x65647342, tgf::kSecondaryBeamBreak, false) {}  // 'edsB'
  int ClassID() const override { return 79; }
  const char* ClassName() const override { return "FCSecondaryBeamBreakMod"; }
  __FCBaseData* NewInstance() override { return new FCSecondaryBeamBreakMod; }
};

// The adjustment of the primary beam or of one secondary beam. Its tag follows its kind and
// the stem direction of the entry it is bound to; a secondary beam is named by its duration.
class FCBeamMod : public __FCEntryDetail {
 public:
  static constexpr uint32_t kSize = 20;
  static constexpr uint32_t kPrimaryUpTag = 0x45024248;
  static constexpr uint32_t kPrimaryDownTag = 0x4502424C;
  static constexpr uint32_t kSecondaryUpTag = 0x45026248;
  static constexpr uint32_t kSecondaryDownTag = 0x4502624C;

  explicit FCBeamMod(bool secondary);

  int ClassID() const override { return 7; }
  const char* ClassName() const override { return "FCBeamMod"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCBeamMod(mSecondary); }
  uint32_t GetEDataTag() override { return GetCustomTag() ? GetCustomTag() : kPrimaryDownTag; }
  uint32_t GetEDataVersion() override { return 0x0A000000; }
  uint32_t GetDataSize() override { return kSize; }
  uint64_t GetLoadedSize() override { return kSize; }
  // The record, kind and stem direction; the beam number follows from the copied duration.
  void CopyDataFrom(__FCBaseData* other) override;
  bool Save() override;
  // A failed load puts the previous record back.
  bool LoadEntryInci(uint32_t entry, int16_t incident) override;
  // Binds the entry and takes the tag of its stem direction.
  void SetNoteEntry(FCNoteEntry* entry) override;
  bool SaveNew() override;
  void SetEntryFlag(FCNoteEntry* entry, bool on) override { ChangeEntryFlags(entry, tgf::kStemDetails, on); }

  // The document's default into the record (0 when the preferences do not load).
  void LoadDocumentDefaults();

  bool IsSecondary() const { return mSecondary; }
  bool IsStemUp() const { return mStemUp; }
  // 1 the primary beam, 2 the first secondary beam (sixteenths), 3 the next, ...; 0 unknown.
  int16_t GetBeamNumber() const { return mBeamNumber; }
  void SetBeamNumber(int16_t number) { mBeamNumber = number; }
  // EDUs of the beam's notes: 0 for the primary beam.
  int16_t GetBeamDuration() const;
  void SetBeamDuration(int16_t duration);

 private:
  // Words the host expects of a saved record of this kind.
  void FixRecordForSave();

  uint8_t mRecord[kSize] = {};
  int16_t mBeamNumber = 2;
  bool mSecondary;
  bool mStemUp = false;
};

class FCStemMods : public __FCEntryDetailCollection<FCStemMod> {
 public:
  using __FCEntryDetailCollection::__FCEntryDetailCollection;
  const char* ClassName() const override { return "FCStemMods"; }
};

class FCCustomStemMods : public __FCEntryDetailCollection<FCCustomStemMod> {
 public:
  using __FCEntryDetailCollection::__FCEntryDetailCollection;
  const char* ClassName() const override { return "FCCustomStemMods"; }
};

class FCBrokenBeamMods : public __FCEntryDetailCollection<FCBrokenBeamMod> {
 public:
  using __FCEntryDetailCollection::__FCEntryDetailCollection;
  const char* ClassName() const override { return "FCBrokenBeamMods"; }
};

class FCSecondaryBeamBreakMods : public __FCEntryDetailCollection<FCSecondaryBeamBreakMod> {
 public:
  using __FCEntryDetailCollection::__FCEntryDetailCollection;
  const char* ClassName() const override { return "FCSecondaryBeamBreakMods"; }
};

class FCPrimaryBeamMods : public __FCCollectionEntryDetail {
 public:
  using __FCCollectionEntryDetail::__FCCollectionEntryDetail;
  const char* ClassName() const override { return "FCPrimaryBeamMods"; }
  __FCBaseData* NewElement() override { return new FCBeamMod(false); }
  FCBeamMod* GetItemAt(int32_t index) const { return static_cast<FCBeamMod*>(__FCCollection::GetItemAt(index)); }
};

class FCSecondaryBeamMods : public __FCCollectionEntryDetail {
 public:
  using __FCCollectionEntryDetail::__FCCollectionEntryDetail;
  const char* ClassName() const override { return "FCSecondaryBeamMods"; }
  __FCBaseData* NewElement() override { return new FCBeamMod(true); }
  FCBeamMod* GetItemAt(int32_t index) const { return static_cast<FCBeamMod*>(__FCCollection::GetItemAt(index)); }
};

#endif
