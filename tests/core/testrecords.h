// Small record classes of each family for the record tests: a fixed record of six bytes kept
// inside the object, under a tag the test host has a key layout for, and a variable-size
// record on the heap.
#ifndef QV_TESTS_TESTRECORDS_H
#define QV_TESTS_TESTRECORDS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fcbasedata.h"
#include "fcbytes.h"
#include "fccell.h"
#include "fcnoteentry.h"
#include "hostbinding.h"
#include "testhost/records.h"

namespace testrecords {

// The host's record of the key; a missing one fails the test and reads as zero bytes, so that
// a fault in the code under test cannot crash the program and hide every later failure.
inline testhost::RecordBytes StoredRecord(uint32_t tag, const testhost::RecordKey& key) {
  constexpr size_t kMissingSize = 512;
  if (auto bytes = testhost::GetRecord(tag, key)) return *bytes;
  ADD_FAILURE() << "no record under tag " << std::hex << tag;
  return testhost::RecordBytes(kMissingSize, 0);
}

// The buffer a record hands to the host: its own storage, or the buffer a copy brought.
inline uint8_t* DataOf(__FCBaseData* r) {
  struct Peek : __FCBaseData {
    static void* Data(__FCBaseData* r) { return (r->*&Peek::GetDataPointer)(); }
  };
  return static_cast<uint8_t*>(Peek::Data(r));
}

inline std::vector<uint8_t> BytesOf(__FCBaseData* r) {
  const uint8_t* data = DataOf(r);
  return data ? std::vector<uint8_t>(data, data + r->GetLoadedSize()) : std::vector<uint8_t>();
}

constexpr uint32_t kRecordSize = 6;

template <typename Family>
class Record : public Family {
 public:
  explicit Record(uint32_t tag) : mTag(tag) {}

  const char* ClassName() const override { return "TestRecord"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new Record(mTag); }
  uint32_t GetEDataTag() override { return this->GetCustomTag() ? this->GetCustomTag() : mTag; }
  uint32_t GetDataSize() override { return kRecordSize; }
  void CopyDataFrom(__FCBaseData* other) override { this->CopyRecordInto(mRecord, kRecordSize, other); }

  // Fills the record without a load, as a new record is made.
  void Fill(const std::vector<uint8_t>& bytes) {
    std::memcpy(mRecord, bytes.data(), kRecordSize);
    this->SetDataPointer(mRecord, false);
    this->SetLoadedSize(kRecordSize);
  }

 protected:
  uint32_t mTag;

 private:
  uint8_t mRecord[kRecordSize] = {};
};

// Sets bit 0x00200000 of the entry's flags when it gains a detail.
class EntryDetail : public Record<__FCEntryDetail> {
 public:
  using Record::Record;
  const char* ClassName() const override { return "TestEntryDetail"; }
  __FCBaseData* NewInstance() override { return new EntryDetail(mTag); }
  void SetEntryFlag(FCNoteEntry* entry, bool on) override {
    uint8_t* record = entry->GetEntryRecord();
    const uint32_t flags = GetRecordLong(record, 8);
    SetRecordLong(record, 8, on ? flags | 0x00200000 : flags & ~0x00200000u);
  }
};

class CellDetail : public Record<__FCCellDetail> {
 public:
  using Record::Record;
  const char* ClassName() const override { return "TestCellDetail"; }
  __FCBaseData* NewInstance() override { return new CellDetail(mTag); }
  bool MarkMeasure() override {
    ++marks;
    return true;
  }
  int marks = 0;
};

// A variable-size record: the buffer is sized by asking the host.
class Text : public __FCNoInciOther {
 public:
  ~Text() override { FreeDynamicData(); }
  const char* ClassName() const override { return "TestText"; }
  void* GetDataPtr() override {
    mBuffer = new uint8_t[GetDataSize()];
    return mBuffer;
  }
  void FreeDynamicData() override {
    delete[] mBuffer;
    mBuffer = nullptr;
  }
  bool IsDynamicSize() override { return true; }
  __FCBaseData* NewInstance() override { return new Text; }
  uint32_t GetEDataTag() override { return 0x7478626C; }  // 'txbl'
  uint32_t GetDataSize() override {
    uint32_t size = 0;
    return FX_LoadEData(GetEDataTag(), GetKey(), nullptr, &size, GetEDataVersion()) ? size : 0;
  }
  using __FCBaseData::GetRecordText;

 private:
  uint8_t* mBuffer = nullptr;
};

}  // namespace testrecords

#endif
