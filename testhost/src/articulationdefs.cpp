// Articulation definitions in both layouts (articulationdefs.h).
#include "articulationdefs.h"

#include <algorithm>

#include "fcbytes.h"
#include "recordstore.h"

namespace testhost {

namespace {

constexpr uint32_t kDefTag = 0x4F044958;
constexpr uint32_t kNewerLayout = 0x11000000;
constexpr size_t kOlderSize = 48;
constexpr size_t kNewerSize = 60;

// One field in both layouts: offset and width in bytes, older then newer.
struct FieldPlace {
  uint8_t olderOffset, olderWidth, newerOffset, newerWidth;
};
constexpr FieldPlace kFields[] = {
    {0, 1, 0, 4},    // main symbol character
    {1, 1, 8, 2},    // main symbol size
    {2, 1, 4, 2},    // main symbol font id
    {3, 1, 6, 2},    // main symbol effects
    {10, 2, 10, 2},  // flags
    {12, 1, 12, 4},  // alternate symbol character
    {13, 1, 28, 2},  // alternate symbol size
    {14, 1, 16, 2},  // alternate symbol font id
    {15, 1, 26, 2},  // alternate symbol effects
    {16, 2, 18, 2},  // placement values A, B, C
    {18, 2, 20, 2},
    {20, 2, 22, 2},
    {22, 1, 24, 1},  // symbol options
    {30, 2, 32, 2},  // value D
    {32, 2, 34, 2},  // main symbol shape
    {34, 2, 36, 2},  // alternate symbol shape
    {40, 2, 42, 2},  // values E, F, G, H
    {42, 2, 44, 2},
    {44, 2, 46, 2},
    {46, 2, 48, 2},
};

// A little-endian field; bytes past the end read as 0.
uint32_t Get(const RecordBytes& bytes, size_t offset, size_t width) {
  uint32_t value = 0;
  for (size_t b = width; b-- > 0;) value = value << 8 | (offset + b < bytes.size() ? bytes[offset + b] : 0);
  return value;
}

void Put(RecordBytes& bytes, size_t offset, size_t width, uint32_t value) {
  for (size_t b = 0; b < width; ++b) bytes[offset + b] = static_cast<uint8_t>(value >> (8 * b));
}

uint32_t LowBits(size_t width) { return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1; }

}  // namespace

bool IsOlderArticulationDefCall(uint32_t tag, uint32_t version) {
  return tag == kDefTag && version < kNewerLayout;
}

RecordBytes OlderArticulationDef(const RecordBytes& held) {
  RecordBytes older(kOlderSize, 0);
  for (const FieldPlace& f : kFields) {
    Put(older, f.olderOffset, f.olderWidth, Get(held, f.newerOffset, f.newerWidth) & LowBits(f.olderWidth));
  }
  return older;
}

RecordBytes NewerArticulationDef(const RecordBytes& older, const std::optional<RecordBytes>& held) {
  RecordBytes newer = held ? *held : RecordBytes();
  newer.resize(std::max(newer.size(), kNewerSize), 0);
  for (const FieldPlace& f : kFields) {
    const uint32_t saved = Get(older, f.olderOffset, f.olderWidth);
    const uint32_t kept = Get(newer, f.newerOffset, f.newerWidth);
    const bool unchanged = held && (kept & LowBits(f.olderWidth)) == saved;
    Put(newer, f.newerOffset, f.newerWidth, unchanged ? kept : saved);
  }
  return newer;
}

int16_t LoadOlderArticulationDef(uint32_t tag, void* key, void* data, uint32_t* size) {
  RecordBytes held;
  return LoadStoredRecord(tag, key, &held) ? CopyOut(OlderArticulationDef(held), data, size) : 0;
}

int16_t SaveOlderArticulationDef(uint32_t tag, void* key, const void* data, uint32_t size) {
  if (!data && size) return 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  const RecordBytes newer = NewerArticulationDef(RecordBytes(bytes, bytes + size), HeldRecord(tag, key));
  return SaveRecord(tag, key, newer.data(), static_cast<uint32_t>(newer.size()));
}

int16_t CreateOlderArticulationDef(uint32_t tag, void* key, const void* data, uint32_t size) {
  if (!data && size) return 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  const RecordBytes newer = NewerArticulationDef(RecordBytes(bytes, bytes + size), std::nullopt);
  return CreateRecord(tag, key, newer.data(), static_cast<uint32_t>(newer.size()));
}

int16_t NextOlderArticulationDef(uint32_t tag, void* key, void* data, uint32_t* size) {
  if (NextRecord(tag, key, nullptr, nullptr) == 0) return 0;
  return data && size ? LoadOlderArticulationDef(tag, key, data, size) : 1;
}

}  // namespace testhost
