// The record store behind the test host's keyed-record functions, the key layouts that
// order it, and the journal that edit blocks undo with.
#ifndef QV_TESTHOST_RECORDSTORE_H
#define QV_TESTHOST_RECORDSTORE_H

#include <cstddef>
#include <cstdint>
#include <functional>

#include "fcbytes.h"
#include "testhost/records.h"

namespace testhost {

// A word or a 32-bit field of a record; words past the end of a short record read as 0.
inline uint16_t WordAt(const RecordBytes& bytes, size_t offset) {
  return offset + 2 <= bytes.size() ? GetRecordWord(bytes.data(), offset) : 0;
}
inline uint32_t LongAt(const RecordBytes& bytes, size_t offset) {
  return WordAt(bytes, offset) | static_cast<uint32_t>(WordAt(bytes, offset + 2)) << 16;
}

// One word of a key: byte offset, width in bytes, whether it reads signed.
struct KeyField {
  uint8_t offset;
  uint8_t width;
  bool isSigned;
};

// The words that identify a record of a tag. Records are ordered by the fields in this
// order. FX_CreateEData assigns the field `assigned` (the highest in use among records that
// share every other field, plus 1, or `first`); an incident field closes up when one is
// deleted unless the host leaves gaps. A tag keyed by item number (`newItem`) takes a create
// with key (0xFFFF, -1) as one of a new item: the highest item in use + 1 (from 1), incident 0.
struct KeyLayout {
  KeyField fields[3];
  int count;
  int assigned;  // -1: records of the tag are never created
  int64_t first;
  bool incident;
  bool newItem = false;
};

// Where the records of a tag live: once per document, once per part of a document, or linked:
// once per document, with the bits that each part sets for itself kept apart for that part.
enum class KeyScope { kDocument, kPart, kLinked };

// Bits of a 16-bit word of a linked record that each part keeps for itself, in records of the
// given size (0: any). A linked tag names a list of them, ended by one without bits.
struct PartBits {
  size_t offset;
  uint16_t mask;
  size_t recordSize = 0;
};

// One row of the table: the tag, or every tag that matches it under the mask.
struct KeySchema {
  uint32_t tag;
  uint32_t mask;
  const KeyLayout* layout;
  KeyScope scope = KeyScope::kDocument;
  const PartBits* partBits = nullptr;  // of a linked tag
};

// The layout of a tag: an exact row first, else a masked one; null when the host keeps no
// such records.
const KeyLayout* FindKeyLayout(uint32_t tag);
// True when each part of a document keeps its own records of the tag.
bool KeptPerPart(uint32_t tag);
// The list of bits of a linked tag's record that each part keeps for itself; null for a tag
// that is not linked.
const PartBits* LinkedPartBits(uint32_t tag);

int16_t CurrentDocument();
void ResetRecords();

int16_t LoadRecord(uint32_t tag, void* key, void* data, uint32_t* size);
int16_t SaveRecord(uint32_t tag, void* key, const void* data, uint32_t size);
int16_t CreateRecord(uint32_t tag, void* key, const void* data, uint32_t size);
int16_t DeleteRecord(uint32_t tag, void* key);
// The same for the key's fields, as RecordKeys gives them.
int16_t DeleteRecordKey(uint32_t tag, const RecordKey& fields);
int16_t NextRecord(uint32_t tag, void* key, void* data, uint32_t* size);
// The stored bytes of the key's record, as a load finds them; false when there is none.
bool LoadStoredRecord(uint32_t tag, void* key, RecordBytes* bytes);
// The key's record as the host holds it, whatever calls it refuses.
std::optional<RecordBytes> HeldRecord(uint32_t tag, const void* key);
// The same for the key's fields: the part in view's own copy of a linked record when it has one.
std::optional<RecordBytes> SeenRecord(uint32_t tag, const RecordKey& key);

bool IsRefused(RecordCall call, uint32_t tag);
// Answers a load from bytes: the size alone without data, else at most *size bytes, with the
// number copied written back; 0 without a size.
int16_t CopyOut(const RecordBytes& bytes, void* data, uint32_t* size);
// Removes every record of the current document.
void ClearDocumentRecords();
// A record of any document, whichever is current.
std::optional<RecordBytes> GetDocumentRecord(int16_t document, uint32_t tag, const RecordKey& key);
// The keys of a document's records of the tag whose first field is `first`, in order, whichever
// document is current.
std::vector<RecordKey> DocumentRecordKeys(int16_t document, uint32_t tag, int64_t first);
// The highest key of the tag where GetRecord looks, without listing the others.
std::optional<RecordKey> LastRecordKey(uint32_t tag);
// Hands every record of the current document, in every part and every part's copy, to edit,
// which may change its key and bytes, or answer false to delete it. All records are handed
// out before any is written back, so keys may move onto keys that others leave. Journaled.
using RecordEdit = std::function<bool(uint32_t tag, RecordKey& key, RecordBytes& bytes)>;
void EditDocumentRecords(const RecordEdit& edit);

// Edit blocks: a journal is opened with each block; ending one hands its journal to the
// block around it, cancelling one puts every record it changed back.
void OpenJournal();
void CommitJournal();
void RollbackJournal();

}  // namespace testhost

#endif
