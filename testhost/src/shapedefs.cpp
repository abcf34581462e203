// Shape definitions and their companions (shapedefs.h).
#include "shapedefs.h"

#include <algorithm>

#include "fcshaperecord.h"
#include "recordstore.h"

namespace testhost {

namespace {

using namespace shaperecord;

// The companion holds the shape record's size here, so a shape with a record never reads as
// empty.
constexpr size_t kStorageShapeSize = 6;
constexpr size_t kKeyItem = 0;

// Gives the first key word of the tag's last record, or 0 when the tag has none, so the first
// shape made gets number 1.
int64_t HighestItem(uint32_t tag) {
  const std::optional<RecordKey> last = LastRecordKey(tag);
  return last ? (*last)[0] : 0;
}

}  // namespace

// Builds a zeroed companion of kStorageSize bytes and puts the shape's byte count at offset 6 as a
// 32-bit value; a 40-byte shape gives a companion whose long at 6 reads 40.
RecordBytes ShapeStorageRecord(uint32_t shapeSize) {
  RecordBytes storage(kStorageSize, 0);
  SetRecordLong(storage.data(), kStorageShapeSize, shapeSize);
  return storage;
}

int16_t CreateShapeDef(void* key, const void* data, uint32_t size) {
  // Null data is accepted only with size 0, which makes an empty shape record.
  if (!key || (!data && size) || IsRefused(RecordCall::kCreate, kShapeTag)) return 0;
  // Taking the higher number of the two tags stops a companion that has no shape from being
  // reused: shapes up to 4 and a companion at 7 give number 8.
  const int64_t number = std::max(HighestItem(kShapeTag), HighestItem(kShapeStorageTag)) + 1;
  // The number is stored as a 16-bit key word, and creation stops after 0xFFFD.
  if (number > 0xFFFD) return 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  PutRecord(kShapeTag, {number}, RecordBytes(bytes, bytes + size));
  PutRecord(kShapeStorageTag, {number, 0}, ShapeStorageRecord(size));
  SetRecordWord(key, kKeyItem, static_cast<uint16_t>(number));
  return 1;
}

// Lays the record out as the header, then one kInstructionSize entry per instruction, then every
// value as an item.size item; two instructions with 3 and 1 values need header.size + 2 *
// kInstructionSize + 4 * item.size bytes.
RecordBytes ShapeRecord(const std::vector<ShapeInstruction>& instructions, uint32_t hostVersion) {
  const HeaderLayout& header = HeaderFor(hostVersion);
  const ItemLayout& item = ItemFor(hostVersion);
  size_t items = 0;
  for (const ShapeInstruction& i : instructions) items += i.values.size();
  const size_t table = header.size;
  const size_t data = table + kInstructionSize * instructions.size();
  RecordBytes record(data + items * item.size, 0);
  if (hostVersion < kNewLayoutVersion) record[0] = kOldKind;
  SetRecordLong(record.data(), header.instructionTable, static_cast<uint32_t>(table));
  SetRecordLong(record.data(), header.dataTable, static_cast<uint32_t>(data));
  SetRecordLong(record.data(), header.instructionCount, static_cast<uint32_t>(instructions.size()));
  SetRecordLong(record.data(), header.dataCount, static_cast<uint32_t>(items));
  // first counts the items written so far, so each entry points at its own values: with 3 and 1
  // values, entry 0 gets 0 and entry 1 gets 3.
  size_t first = 0;
  for (size_t k = 0; k < instructions.size(); ++k) {
    uint8_t* entry = record.data() + table + kInstructionSize * k;
    SetRecordWord(entry, kEntryTag, instructions[k].tag);
    entry[kEntryMarker] = kEntryMarkerValue;
    entry[kEntryDataCount] = static_cast<uint8_t>(instructions[k].values.size());
    SetRecordWord(entry, kEntryFirstData, static_cast<uint16_t>(first));
    for (int32_t value : instructions[k].values) WriteItem(record.data() + data + item.size * first++, item, value);
  }
  return record;
}

std::optional<std::vector<ShapeInstruction>> ShapeInstructions(const RecordBytes& record, uint32_t hostVersion) {
  const HeaderLayout& header = HeaderFor(hostVersion);
  const ItemLayout& item = ItemFor(hostVersion);
  if (record.size() < header.size) return std::nullopt;
  const uint32_t count = LongAt(record, header.instructionCount);
  const size_t table = header.size;
  // The data table's place comes from the count, not from the header's dataTable; a record that
  // disagrees fails the rebuild check below.
  const size_t data = table + kInstructionSize * static_cast<size_t>(count);
  if (count > static_cast<uint32_t>(kMaxInstructions) || data > record.size()) return std::nullopt;
  std::vector<ShapeInstruction> instructions;
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t* entry = record.data() + table + kInstructionSize * k;
    ShapeInstruction instruction{GetRecordWord(entry, kEntryTag), {}};
    const size_t first = GetRecordWord(entry, kEntryFirstData);
    if (data + (first + entry[kEntryDataCount]) * item.size > record.size()) return std::nullopt;
    for (size_t v = 0; v < entry[kEntryDataCount]; ++v) {
      instruction.values.push_back(ReadItem(record.data() + data + item.size * (first + v), item));
    }
    instructions.push_back(instruction);
  }
  // Only a record that the instructions make again, byte for byte, is shown as them.
  if (ShapeRecord(instructions, hostVersion) != record) return std::nullopt;
  return instructions;
}

}  // namespace testhost
