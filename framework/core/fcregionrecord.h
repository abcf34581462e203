// The host's 20-byte region record: staves by slot and measures with a start and an end
// position. The framework and the test host both read and write it through these offsets.
#ifndef QV_FCREGIONRECORD_H
#define QV_FCREGIONRECORD_H

#include <cstddef>

namespace regionrecord {

constexpr size_t kSize = 20;
constexpr size_t kStartContext = 0;  // 16-bit
constexpr size_t kStartSlot = 2;     // 16-bit signed
constexpr size_t kStartMeasure = 4;  // 16-bit signed
constexpr size_t kStartPos = 6;      // 32-bit signed EDUs
constexpr size_t kEndContext = 10;   // 16-bit
constexpr size_t kEndSlot = 12;      // 16-bit signed
constexpr size_t kEndMeasure = 14;   // 16-bit signed
constexpr size_t kEndPos = 16;       // 32-bit signed EDUs

// The first output of FX_GetCurERegions, which the framework does not read.
constexpr size_t kFirstOutputSize = 8;

}  // namespace regionrecord

#endif
