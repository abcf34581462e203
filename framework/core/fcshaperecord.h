// The host's shape record: a header, a table of 8-byte instructions and a table of data items,
// in two header layouts and three item forms by host version. The framework and the test host
// both read and write it through these offsets.
#ifndef QV_FCSHAPERECORD_H
#define QV_FCSHAPERECORD_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fcbytes.h"

namespace shaperecord {

// Hosts from this version use the larger header and 14-byte items.
constexpr uint32_t kNewLayoutVersion = 0x12020000;
// Hosts from this version, below kNewLayoutVersion, use 13-byte items with a double.
constexpr uint32_t kDoubleItemVersion = 0x12000000;

struct HeaderLayout {
  uint32_t size;
  uint32_t instructionTable;  // 32-bit offset of the instruction table
  uint32_t dataTable;         // 32-bit offset of the data table
  uint32_t instructionCount;  // 32-bit
  uint32_t dataCount;         // 32-bit total of data items
};
constexpr HeaderLayout kOldHeader{66, 50, 54, 58, 62};
constexpr HeaderLayout kNewHeader{132, 116, 120, 124, 128};
// The old header's kind byte (at 0) of a built shape.
constexpr uint8_t kOldKind = 4;

// One data item: the number as floating point and as integer, and a kind.
struct ItemLayout {
  uint32_t size;
  uint32_t integer;  // 32-bit
  uint32_t kind;     // byte, or 16-bit in the 14-byte form
  bool wideFloat;    // a double at 0, else a float
};
constexpr ItemLayout kItem9{9, 4, 8, false};
constexpr ItemLayout kItem13{13, 8, 12, true};
constexpr ItemLayout kItem14{14, 8, 12, true};

// Instruction table entry: 16-bit tag, byte 2 = 2, byte 3 = data count, 16-bit first data index.
constexpr uint32_t kInstructionSize = 8;
constexpr uint32_t kEntryTag = 0;
constexpr uint32_t kEntryMarker = 2;
constexpr uint8_t kEntryMarkerValue = 2;
constexpr uint32_t kEntryDataCount = 3;
constexpr uint32_t kEntryFirstData = 4;
// A header that claims more instructions is not a shape.
constexpr int32_t kMaxInstructions = 300;

inline const HeaderLayout& HeaderFor(uint32_t hostVersion) {
  return hostVersion >= kNewLayoutVersion ? kNewHeader : kOldHeader;
}

inline const ItemLayout& ItemFor(uint32_t hostVersion) {
  return hostVersion >= kNewLayoutVersion ? kItem14 : hostVersion >= kDoubleItemVersion ? kItem13 : kItem9;
}

// An item as the plug-ins write it: the number in both forms, kind 0.
inline void WriteItem(uint8_t* item, const ItemLayout& layout, int32_t value) {
  std::memset(item, 0, layout.size);
  if (layout.wideFloat) {
    const double number = value;
    std::memcpy(item, &number, sizeof number);
  } else {
    const float number = static_cast<float>(value);
    std::memcpy(item, &number, sizeof number);
  }
  SetRecordLong(item, layout.integer, static_cast<uint32_t>(value));
}

inline int32_t ReadItem(const uint8_t* item, const ItemLayout& layout) {
  return static_cast<int32_t>(GetRecordLong(item, layout.integer));
}

// The companion record of every shape number ('otSD', 66 bytes); a shape whose companion holds
// nothing but its words 1 and 2 is empty.
constexpr uint32_t kStorageSize = 66;
// The word of the companion whose bit 3 protects the shape from deletion.
constexpr uint32_t kStorageWord = 4;

}  // namespace shaperecord

#endif
