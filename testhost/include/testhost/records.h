// The test host's keyed records: a store per open document behind FX_LoadEData,
// FX_SaveEData, FX_CreateEData, FX_DeleteEData and FX_NextEData, with real undo of edit
// blocks. docs/testhost.md gives the key layouts and the choices made.
#ifndef QV_TESTHOST_RECORDS_H
#define QV_TESTHOST_RECORDS_H

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace testhost {

// A record tag from its four characters, the first in the most significant byte.
constexpr uint32_t Tag(const char (&c)[5]) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(c[0])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(c[1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(c[2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(c[3]));
}

// The fields of a key in the order of its tag's layout: {item}, {item, incident},
// {entry, incident}, {staff, measure, incident}, ...
using RecordKey = std::vector<int64_t>;
using RecordBytes = std::vector<uint8_t>;
// Every record of every document: (document, part or kWholeDocument, tag, key) -> bytes.
// Tags kept per part (docs/testhost.md) are stored under the part that was in view.
using RecordSnapshot = std::map<std::tuple<int16_t, int16_t, uint32_t, RecordKey>, RecordBytes>;
constexpr int16_t kWholeDocument = -1;

// The document FX_GetCurrentEnigmaDocument answers and whose records the functions use; 1.
void SetCurrentDocument(int16_t document);

// Puts a record into the current document, or its part in view for a tag kept per part
// (replacing one with that key); false for a tag without a key layout or a key with the wrong
// number of fields. GetRecord and RecordKeys look in the same place.
bool PutRecord(uint32_t tag, const RecordKey& key, const RecordBytes& bytes);
std::optional<RecordBytes> GetRecord(uint32_t tag, const RecordKey& key);
// The keys of the tag in the current document, in FX_NextEData order.
std::vector<RecordKey> RecordKeys(uint32_t tag);
// The same, only those whose first field is `first`.
std::vector<RecordKey> RecordKeys(uint32_t tag, int64_t first);
RecordSnapshot SnapshotRecords();

// Deleting an incident moves the later incidents down (the default); with gaps it does not.
void SetIncidentGaps(bool gaps);
// FX_CreateEData creates but leaves the key as the caller gave it.
void SetCreateLeavesKey(bool leave);
// A load into a buffer writes back the record's whole size, though it copies at most the
// buffer's.
void SetLoadReportsRecordSize(bool whole);

enum class RecordCall { kLoad, kSave, kCreate, kDelete, kNext };
// The call answers 0 for the tag and changes nothing.
void RefuseRecordCall(RecordCall call, uint32_t tag);
// The same for every tag.
void RefuseRecordCall(RecordCall call);

}  // namespace testhost

#endif
