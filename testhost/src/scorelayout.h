// The score records as the test host's entries and documents read them: tags, sizes and the
// offsets of the words they use.
#ifndef QV_TESTHOST_SCORELAYOUT_H
#define QV_TESTHOST_SCORELAYOUT_H

#include <cstddef>
#include <cstdint>

#include "testhost/records.h"

namespace testhost::score {

constexpr uint32_t kMeasureTag = Tag("SOMS");
// Measures in the layout of hosts from 0x12000000; the key code sits at 2 in both layouts.
constexpr size_t kMeasureSize = 30;
constexpr size_t kMeasureKey = 2;
constexpr size_t kMeasureBeats = 8;
constexpr size_t kMeasureBeatDuration = 10;

constexpr uint32_t kStaffTag = Tag("SOIS");
constexpr size_t kStaffSize = 136;
constexpr size_t kStaffFlags = 22;
constexpr uint16_t kOwnKeys = 0x8000;   // staff flag: independent key signatures per cell
constexpr uint16_t kOwnTimes = 0x4000;  // staff flag: independent time signatures per cell
constexpr uint32_t kStaffSpecTag = Tag("SOSC");  // staff settings from a point on, in the staff's layout

constexpr uint32_t kPartTag = Tag("otpD");
constexpr size_t kPartSize = 12;
constexpr uint32_t kSystemStaffTag = Tag("SOIu");
constexpr size_t kSystemStaffSize = 24;

// A staff's own signatures in a cell: the flags word, its own-key and own-time bits, the time
// signature words, and where each layout of the cell record keeps the key code.
constexpr size_t kCellFlags = 8;
constexpr uint16_t kCellHasKey = 0x0800;
constexpr uint16_t kCellHasTime = 0x0400;
constexpr size_t kCellBeats = 2;
constexpr size_t kCellBeatDuration = 4;
struct CellLayout {
  uint32_t tag;
  size_t keyCode;
};
constexpr CellLayout kCellLayouts[] = {{Tag("SDFL"), 14}, {0x4402464C, 0}};

}  // namespace testhost::score

#endif
