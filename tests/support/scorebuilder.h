// Score records for the tests, written into the test host in the layouts the framework reads:
// measures with their time signatures, staves and staff lists, composite signatures, parts.
#ifndef QV_TESTS_SCOREBUILDER_H
#define QV_TESTS_SCOREBUILDER_H

#include <cstdint>
#include <vector>

#include "fcbytes.h"
#include "hostbinding.h"
#include "testhost/records.h"

namespace scorebuilder {

using testhost::RecordBytes;
using testhost::Tag;

constexpr uint16_t kCompositeTop = 0x0080;
constexpr uint16_t kCompositeBottom = 0x0040;

inline bool NewMeasureLayout() { return gHostVersion >= 0x12000000; }

// A measure record of the running layout: 26 bytes below host 0x12000000, else 30.
inline RecordBytes MeasureRecord(int16_t beats, int16_t beatDuration, uint16_t flagsA = 0, uint16_t keyCode = 0) {
  const bool newer = NewMeasureLayout();
  RecordBytes bytes(newer ? 30 : 26, 0);
  SetRecordWord(bytes.data(), 2, keyCode);
  SetRecordWord(bytes.data(), newer ? 8 : 4, static_cast<uint16_t>(beats));
  SetRecordWord(bytes.data(), newer ? 10 : 6, static_cast<uint16_t>(beatDuration));
  SetRecordWord(bytes.data(), newer ? 12 : 8, flagsA);
  return bytes;
}

inline void PutMeasure(int16_t measure, int16_t beats, int16_t beatDuration, uint16_t flagsA = 0,
                       uint16_t keyCode = 0) {
  testhost::PutRecord(Tag("SOMS"), {measure}, MeasureRecord(beats, beatDuration, flagsA, keyCode));
}

// Measures 1..count of 4/4.
inline void PutMeasures(int16_t count) {
  for (int16_t m = 1; m <= count; ++m) PutMeasure(m, 4, 1024);
}

// A staff record of the given size with its staff flags word (offset 22).
inline RecordBytes StaffRecord(uint16_t staffFlags, size_t size = 136) {
  RecordBytes bytes(size, 0);
  SetRecordWord(bytes.data(), 22, staffFlags);
  return bytes;
}

// The staff list of the part in view (the staves of system 0, in slot order), and a staff
// record for each staff that has none yet.
inline void PutStaffList(const std::vector<int16_t>& staves) {
  for (size_t i = 0; i < staves.size(); ++i) {
    RecordBytes systemStaff(24, 0);
    SetRecordWord(systemStaff.data(), 0, static_cast<uint16_t>(staves[i]));
    testhost::PutRecord(Tag("SOIu"), {0, static_cast<int64_t>(i)}, systemStaff);
    if (!testhost::GetRecord(Tag("SOIS"), {staves[i]})) testhost::PutRecord(Tag("SOIS"), {staves[i]}, StaffRecord(0));
  }
}

inline void PutPart(int16_t part) { testhost::PutRecord(Tag("otpD"), {part}, RecordBytes(12, 0)); }

// One composite group: the counts of its beats (top) as 'otTU' records of the item, the
// first opening the group, from incident `first` on.
inline void PutTopGroup(int16_t item, const std::vector<int32_t>& counts, int16_t firstIncident = 0) {
  for (size_t i = 0; i < counts.size(); i += 2) {
    RecordBytes bytes(12, 0);
    SetRecordLong(bytes.data(), 0, static_cast<uint32_t>(counts[i]));
    SetRecordWord(bytes.data(), 4, i == 0 ? 1 : 0);
    if (i + 1 < counts.size()) SetRecordLong(bytes.data(), 6, static_cast<uint32_t>(counts[i + 1]));
    testhost::PutRecord(Tag("otTU"), {item, firstIncident + static_cast<int64_t>(i / 2)}, bytes);
  }
}

// One composite bottom group: its beat durations as 'otTL' records of the item.
inline void PutBottomGroup(int16_t item, const std::vector<uint16_t>& durations, int16_t firstIncident = 0) {
  for (size_t i = 0; i < durations.size(); i += 3) {
    RecordBytes bytes(12, 0);
    for (size_t e = 0; e < 3 && i + e < durations.size(); ++e) {
      SetRecordWord(bytes.data(), 4 * e, durations[i + e]);
      SetRecordWord(bytes.data(), 4 * e + 2, i + e == 0 ? 1 : 0);
    }
    testhost::PutRecord(Tag("otTL"), {item, firstIncident + static_cast<int64_t>(i / 3)}, bytes);
  }
}

}  // namespace scorebuilder

#endif
