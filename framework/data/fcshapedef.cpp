/*
 * Reads and writes shape definitions, variable-length records made of a header, a table of
 * fixed-size instruction entries and a table of data items. The header layout and the item size
 * come from the host version. LoadItem first probes a companion storage record, which decides the
 * tag and whether the shape is the empty form, and then loads the record and reads the companion's
 * storage word. The readers check with TablesFit that every table lies inside the loaded size
 * before they index into the record. CreateFromInstructions writes an FCShapeDefInstructions list
 * back as header, entries and data in that order. Each FCShapeDefInstruction owns its own copy of
 * its items.
 */
#include "fcshapedef.h"

#include <cstring>

#include "fcbytes.h"
#include "fcwritejournal.h"
#include "hostbinding.h"

namespace {

using namespace shaperecord;

// The record version given to the host below kNewLayoutVersion, also used when reading the
// protected bit.
constexpr uint32_t kOldRecordVersion = 0x0F000000;
constexpr uint32_t kStorageWordVersion = 0x19000000;
// The companion is read as a 12-byte record for its storage word.
constexpr uint32_t kStorageWordRecord = 12;
// Bit of the companion's storage word that marks a shape as protected; a protected shape is not
// deleted.
constexpr uint16_t kProtectedBit = 0x0008;

// Both layouts are chosen again on every call from the current gHostVersion.
const ItemLayout& Item() { return ItemFor(gHostVersion); }
const HeaderLayout& Header() { return HeaderFor(gHostVersion); }

// Eleven items for a start instruction; SetToStart then overwrites items 3, 4 and 5 with x, y and
// z.
constexpr int32_t kStartValues[] = {0, 0, -4, 0, 0, 0, 1000, 1000, 0, 0, 0};
constexpr int32_t kStartX = 3;

}  // namespace

FCShapeDefInstruction::FCShapeDefInstruction() = default;

FCShapeDefInstruction::FCShapeDefInstruction(int32_t tag, int32_t count, const void* items) : mTag(tag) {
  SetDataCount(count);
  // items must hold count times the item size in bytes; a negative count copies nothing.
  if (items && mCount > 0) std::memcpy(mItems, items, static_cast<size_t>(mCount) * Item().size);
}

FCShapeDefInstruction::~FCShapeDefInstruction() { delete[] mItems; }

void FCShapeDefInstruction::SetDataCount(int32_t n) {
  delete[] mItems;
  mCount = n > 0 ? n : 0;
  // The new items are zero-filled, and a count of 0 leaves no buffer.
  mItems = mCount ? new uint8_t[static_cast<size_t>(mCount) * Item().size]() : nullptr;
}

void FCShapeDefInstruction::SetDataValue(int32_t index, int32_t value) {
  if (index < 0 || index >= mCount) return;
  WriteItem(mItems + static_cast<size_t>(index) * Item().size, Item(), value);
}

int32_t FCShapeDefInstruction::GetDataValue(int32_t index, int32_t fallback) const {
  if (index < 0 || index >= mCount) return fallback;
  return ReadItem(mItems + static_cast<size_t>(index) * Item().size, Item());
}

// Compares decoded values, not raw bytes, so only what ReadItem decodes counts.
bool FCShapeDefInstruction::IsEqual(const FCShapeDefInstruction* other) const {
  if (!other || other->mTag != mTag || other->mCount != mCount) return false;
  for (int32_t i = 0; i < mCount; ++i) {
    if (GetDataValue(i, 0) != other->GetDataValue(i, 0)) return false;
  }
  return true;
}

// Writes the tag, the marker, the count as one byte, the index of the first data item and a zero
// word after it. The items are copied to data, which the caller places at that first index.
void FCShapeDefInstruction::WriteTo(uint8_t* entry, uint8_t* data, uint16_t firstData) const {
  SetRecordWord(entry, kEntryTag, static_cast<uint16_t>(mTag));
  entry[kEntryMarker] = kEntryMarkerValue;
  entry[kEntryDataCount] = static_cast<uint8_t>(mCount);
  SetRecordWord(entry, kEntryFirstData, firstData);
  SetRecordWord(entry, kEntryFirstData + 2, 0);
  if (mCount > 0) std::memcpy(data, mItems, static_cast<size_t>(mCount) * Item().size);
}

void FCShapeDefInstruction::SetToStart(int32_t x, int32_t y, int32_t z) {
  mTag = kStart;
  SetDataCount(static_cast<int32_t>(sizeof kStartValues / sizeof kStartValues[0]));
  for (int32_t i = 0; i < mCount; ++i) SetDataValue(i, kStartValues[i]);
  SetDataValue(kStartX, x);
  SetDataValue(kStartX + 1, y);
  SetDataValue(kStartX + 2, z);
}

void FCShapeDefInstruction::SetToStroke() {
  mTag = kStroke;
  SetDataCount(0);
}

void FCShapeDefInstruction::SetToEnd() {
  mTag = kEnd;
  SetDataCount(0);
}

int32_t FCShapeDefInstructions::CountData() const {
  int32_t total = 0;
  for (int32_t i = 0; i < GetCount(); ++i) total += GetItemAt(i)->GetDataCount();
  return total;
}

// Allocates a fresh buffer of GetDataSize bytes, and that call also sets the tag to match the
// size.
void* FCShapeDef::GetDataPtr() { return NewRecordBuffer(GetDataSize()); }

void FCShapeDef::FreeDynamicData() { FreeRecordBuffer(); }

uint32_t FCShapeDef::GetEDataVersion() { return gHostVersion < kNewLayoutVersion ? kOldRecordVersion : kNewLayoutVersion; }

uint32_t FCShapeDef::GetDataSize() {
  const uint32_t size = AskRecordSize();
  // A record of exactly the storage size is the empty form and goes under the storage tag; any
  // other size uses kTag.
  SetCustomTag(size == kStorageSize ? kStorageTag : kTag);
  return size;
}

void FCShapeDef::CopyDataFrom(__FCBaseData* other) {
  if (!other || other->ClassID() != ClassID()) return;
  __FCBaseData::CopyDataFrom(other);
  // mEmptyForm is copied too, so the copy reports the same instruction count as its source.
  mEmptyForm = static_cast<FCShapeDef*>(other)->mEmptyForm;
}

bool FCShapeDef::ProbeStorage(uint16_t item, bool* emptyForm) {
  if (emptyForm) *emptyForm = true;
  uint8_t key[kKeySize] = {};
  SetRecordWord(key, 0, item);
  uint8_t storage[kStorageSize] = {};
  uint32_t size = kStorageSize;
  // With no storage record the item counts as missing, and LoadItem fails before loading anything.
  if (FX_LoadEData(kStorageTag, key, storage, &size, GetEDataVersion()) == 0) return false;
  for (uint32_t word = 0; word < kStorageSize / 2; ++word) {
    // Words 1 and 2 are ignored. If only those are nonzero, the shape stays the empty form.
    if (word != 1 && word != 2 && GetRecordWord(storage, 2 * word) != 0) {
      if (emptyForm) *emptyForm = false;
      break;
    }
  }
  return true;
}

int32_t FCShapeDef::LoadStorageWord() {
  uint8_t key[kKeySize] = {};
  SetRecordWord(key, 0, GetItemNo());
  uint8_t storage[kStorageWordRecord] = {};
  uint32_t size = kStorageWordRecord;
  // -1 when the companion record cannot be read.
  if (FX_LoadEData(kStorageTag, key, storage, &size, kStorageWordVersion) == 0) return -1;
  return GetRecordWord(storage, kStorageWord);
}

bool FCShapeDef::IsProtected() {
  uint8_t key[kKeySize] = {};
  SetRecordWord(key, 0, GetItemNo());
  uint8_t storage[kStorageWordRecord] = {};
  uint32_t size = kStorageWordRecord;
  // A missing companion counts as not protected.
  if (FX_LoadEData(kStorageTag, key, storage, &size, kOldRecordVersion) == 0) return false;
  return (GetRecordWord(storage, kStorageWord) & kProtectedBit) != 0;
}

bool FCShapeDef::DeleteData() { return !IsProtected() && __FCNoInciOther::DeleteData(); }

bool FCShapeDef::SaveNew() {
  if (!__FCNoInciOther::SaveNew()) return false;
  // Only a shape saved under kTag gets a storage-tag entry noted in the write journal, under the
  // same item key and version.
  if (GetEDataTag() == kTag) {
    uint8_t key[kKeySize] = {};
    SetRecordWord(key, 0, GetItemNo());
    FCWriteJournal::NoteHostCreated(kStorageTag, key, GetEDataVersion());
  }
  return true;
}

bool FCShapeDef::LoadItem(uint16_t item) {
  bool empty = true;
  // The probe must come first, because the custom tag it sets decides which record the base
  // LoadItem reads.
  if (!ProbeStorage(item, &empty)) return false;
  mEmptyForm = empty;
  SetCustomTag(empty ? kStorageTag : kTag);
  if (!__FCNoInciOther::LoadItem(item)) {
    // -1 marks that no storage word was read.
    mStorage = -1;
    return false;
  }
  mStorage = LoadStorageWord();
  return true;
}

bool FCShapeDef::TablesFit() {
  const HeaderLayout& header = Header();
  const uint64_t size = GetLoadedSize();
  const uint8_t* record = Record();
  if (!record || size < header.size) return false;
  const auto count = static_cast<int32_t>(GetRecordLong(record, header.instructionCount));
  // The count is checked before it is used in any offset.
  if (count < 0 || count > kMaxInstructions) return false;
  const uint64_t table = GetRecordLong(record, header.instructionTable);
  if (table + static_cast<uint64_t>(count) * kInstructionSize > size) return false;
  const uint64_t data = GetRecordLong(record, header.dataTable);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = record + table + static_cast<uint64_t>(i) * kInstructionSize;
    // The sums are 64-bit, so large offsets cannot wrap. With data at 100, an entry with first
    // index 4 and count 3, and 4-byte items, the end is 7 and the record must hold at least 100 +
    // 28 = 128 bytes.
    const uint64_t end = static_cast<uint64_t>(GetRecordWord(entry, kEntryFirstData)) + entry[kEntryDataCount];
    if (data + end * Item().size > size) return false;
  }
  return true;
}

int32_t FCShapeDef::GetInstructionCount() {
  if (mEmptyForm || !IsLoaded()) return 0;
  // -1 when any table does not fit; Entry and CreateInstructions then see no valid index.
  if (!TablesFit()) return -1;
  return static_cast<int32_t>(GetRecordLong(Record(), Header().instructionCount));
}

const uint8_t* FCShapeDef::Entry(int32_t index) {
  if (index < 0 || index >= GetInstructionCount()) return nullptr;
  // Entry is reached only after GetInstructionCount has run TablesFit, so the offset is inside the
  // loaded size.
  return Record() + GetRecordLong(Record(), Header().instructionTable) + static_cast<uint64_t>(index) * kInstructionSize;
}

int32_t FCShapeDef::GetInstructionTag(int32_t index) {
  const uint8_t* entry = Entry(index);
  return entry ? GetRecordWord(entry, kEntryTag) : 0;
}

int32_t FCShapeDef::GetInstructionDataCount(int32_t index) {
  const uint8_t* entry = Entry(index);
  // -1 for an index with no entry, to tell it from a real count of 0.
  return entry ? entry[kEntryDataCount] : -1;
}

const uint8_t* FCShapeDef::GetInstructionData(int32_t index) {
  const uint8_t* entry = Entry(index);
  if (!entry) return nullptr;
  return Record() + GetRecordLong(Record(), Header().dataTable) +
         static_cast<uint64_t>(GetRecordWord(entry, kEntryFirstData)) * Item().size;
}

FCShapeDefInstructions* FCShapeDef::CreateInstructions() {
  auto* list = new FCShapeDefInstructions;
  // A count of -1 or 0 leaves the loop empty, so the caller gets an empty list, never null.
  const int32_t count = GetInstructionCount();
  for (int32_t i = 0; i < count; ++i) {
    list->Add(new FCShapeDefInstruction(GetInstructionTag(i), GetInstructionDataCount(i), GetInstructionData(i)));
  }
  return list;
}

bool FCShapeDef::CreateFromInstructions(const FCShapeDefInstructions* instructions) {
  if (!instructions || instructions->GetCount() == 0) return false;
  const HeaderLayout& header = Header();
  const int32_t count = instructions->GetCount();
  const int32_t items = instructions->CountData();
  const uint32_t table = header.size;
  const uint32_t data = table + kInstructionSize * static_cast<uint32_t>(count);
  // With three instructions Start, Stroke and End, the items are 11 + 0 + 0. The entries begin
  // right after the header, the data follows at header size plus three entry sizes, and the total
  // size adds 11 items.
  const uint32_t size = data + static_cast<uint32_t>(items) * Item().size;
  uint8_t* record = NewRecordBuffer(size);
  SetLoadedSize(size);
  mEmptyForm = false;
  SetCustomTag(kTag);
  // The old layout also needs its kind byte set.
  if (gHostVersion < kNewLayoutVersion) record[0] = kOldKind;
  SetRecordLong(record, header.instructionTable, table);
  SetRecordLong(record, header.dataTable, data);
  SetRecordLong(record, header.instructionCount, static_cast<uint32_t>(count));
  SetRecordLong(record, header.dataCount, static_cast<uint32_t>(items));
  int32_t first = 0;
  for (int32_t i = 0; i < count; ++i) {
    const FCShapeDefInstruction* instruction = instructions->GetItemAt(i);
    instruction->WriteTo(record + table + kInstructionSize * static_cast<uint32_t>(i),
                         record + data + static_cast<uint32_t>(first) * Item().size, static_cast<uint16_t>(first));
    // Each instruction's data begins where the previous one's ended: 0 for Start, then 11 for both
    // Stroke and End.
    first += instruction->GetDataCount();
  }
  return true;
}
