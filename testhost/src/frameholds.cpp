#include "frameholds.h"

#include <algorithm>
#include <cstring>

#include "entrystore.h"
#include "fcentryframe.h"
#include "recordstore.h"

namespace testhost {

namespace {

// The plug-in's record: clef, flags and value words, then the pointer to the layer words.
constexpr size_t kWords = 6;
constexpr size_t kLayerPointer = 6;
constexpr uint32_t kRecordSize = 14;

// The stored form of the plug-in's record of size bytes.
RecordBytes Stored(const void* data, uint32_t size) {
  const int layers = MaxLayers();
  RecordBytes bytes(kWords + 2 * static_cast<size_t>(layers), 0);
  const auto* record = static_cast<const uint8_t*>(data);
  if (record) std::memcpy(bytes.data(), record, std::min<size_t>(size, kWords));
  const uint8_t* values = record && size >= kRecordSize ? tgf::GetPointer(record, kLayerPointer) : nullptr;
  if (values) std::memcpy(bytes.data() + kWords, values, 2 * static_cast<size_t>(layers));
  return bytes;
}

// Fills the plug-in's record from the stored form: the words, and the layer words through its
// pointer. Answers as a load does.
int16_t Fill(const RecordBytes& bytes, void* data, uint32_t* size) {
  if (!size) return 0;
  if (!data) {
    *size = kRecordSize;
    return 1;
  }
  auto* record = static_cast<uint8_t*>(data);
  const uint32_t n = std::min(*size, kRecordSize);
  std::memcpy(record, bytes.data(), std::min<size_t>({n, kWords, bytes.size()}));
  uint8_t* values = n >= kRecordSize ? tgf::GetPointer(record, kLayerPointer) : nullptr;
  const size_t stored = bytes.size() > kWords ? bytes.size() - kWords : 0;
  if (values) std::memcpy(values, bytes.data() + kWords, std::min<size_t>(stored, 2 * static_cast<size_t>(MaxLayers())));
  *size = n;
  return 1;
}

}  // namespace

bool IsFrameHoldTag(uint32_t tag) { return tag == Tag("SDGF"); }

int16_t LoadFrameHold(uint32_t tag, void* key, void* data, uint32_t* size) {
  RecordBytes bytes;
  return LoadStoredRecord(tag, key, &bytes) ? Fill(bytes, data, size) : 0;
}

int16_t SaveFrameHold(uint32_t tag, void* key, const void* data, uint32_t size) {
  const RecordBytes bytes = Stored(data, size);
  return SaveRecord(tag, key, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

int16_t CreateFrameHold(uint32_t tag, void* key, const void* data, uint32_t size) {
  const RecordBytes bytes = Stored(data, size);
  return CreateRecord(tag, key, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

int16_t NextFrameHold(uint32_t tag, void* key, void* data, uint32_t* size) {
  if (NextRecord(tag, key, nullptr, nullptr) == 0) return 0;
  return data && size ? LoadFrameHold(tag, key, data, size) : 1;
}

}  // namespace testhost
