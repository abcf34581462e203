// Little-endian fields of host records and keys, read and written by byte offset.
#ifndef QV_FCBYTES_H
#define QV_FCBYTES_H

#include <cstddef>
#include <cstdint>

// Low byte first: bytes 0x34, 0x12 at offset give 0x1234; offset and offset+1 must lie inside the
// buffer.
inline uint16_t GetRecordWord(const void* data, size_t offset) {
  const auto* p = static_cast<const uint8_t*>(data) + offset;
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline void SetRecordWord(void* data, size_t offset, uint16_t value) {
  auto* p = static_cast<uint8_t*>(data) + offset;
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

// Low word first: bytes 01 00 02 00 at offset give 0x00020001.
inline uint32_t GetRecordLong(const void* data, size_t offset) {
  return GetRecordWord(data, offset) | static_cast<uint32_t>(GetRecordWord(data, offset + 2)) << 16;
}

inline void SetRecordLong(void* data, size_t offset, uint32_t value) {
  SetRecordWord(data, offset, static_cast<uint16_t>(value));
  SetRecordWord(data, offset + 2, static_cast<uint16_t>(value >> 16));
}

#endif
