// The host's frame of note entries: the entries of one layer of one measure of one staff, as
// the host lends them out, and the metrics record of an entry. The host and the framework both
// read and write them through the offsets and accessors here and nowhere else.
#ifndef QV_FCENTRYFRAME_H
#define QV_FCENTRYFRAME_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fcbytes.h"

static_assert(sizeof(void*) == 8, "frames hold 8-byte pointers");

namespace tgf {

// Frame header.
constexpr size_t kContext = 0;      // 16-bit: given back to FX_LoadTGF and FX_SlotToInst
constexpr size_t kSlot = 2;         // 16-bit staff slot
constexpr size_t kMeasure = 6;      // 16-bit signed
constexpr size_t kLayer = 8;        // 16-bit signed, 0-based
constexpr size_t kLock = 10;        // 16-bit: nonzero = never saved, nothing deleted
constexpr size_t kEntries = 14;     // pointer, not aligned: the entry records
constexpr size_t kEntryCount = 22;  // 16-bit signed
constexpr size_t kTuplets = 24;     // pointer: the tuplet group records
constexpr size_t kTupletCount = 32; // 16-bit signed
constexpr size_t kHeaderSize = 34;

// Entry record.
constexpr size_t kEntrySize = 146;
constexpr size_t kEntryNumber = 0;     // 32-bit; 0 until the host numbers a new entry
constexpr size_t kDuration = 4;        // 16-bit signed EDUs; 0 marks the entry for removal
constexpr size_t kEntryFlags = 8;      // 32-bit
constexpr size_t kEntryFlags2 = 12;    // 16-bit
constexpr size_t kNoteCount = 14;      // 16-bit signed, 0 to kMaxNotes
constexpr size_t kNotes = 16;          // kMaxNotes note records
constexpr size_t kPosition = 136;      // 32-bit signed EDUs from the start of the measure
constexpr size_t kActualDuration = 140;  // 32-bit signed EDUs
constexpr size_t kClef = 144;          // 16-bit
constexpr int kMaxNotes = 12;

// Note record.
constexpr size_t kNoteSize = 10;
constexpr size_t kDisplacement = 0;  // 16-bit signed diatonic steps
constexpr size_t kRaiseLower = 2;    // 16-bit signed alteration
constexpr size_t kNoteID = 4;        // 16-bit signed; 0 = not assigned yet
constexpr size_t kNoteFlags = 6;     // 32-bit
constexpr int16_t kRestNoteID = 31;  // the note record a rest may carry

// Tuplet group record: one per tuplet that starts in the frame.
constexpr size_t kTupletGroupSize = 40;
constexpr size_t kGroupFirst = 0;     // 16-bit signed entry index
constexpr size_t kGroupLast = 2;      // 16-bit signed entry index, inclusive
constexpr size_t kGroupIncident = 4;  // 16-bit: the tuplet record's incident on the first entry
constexpr size_t kGroupTuplet = 10;   // the 30-byte tuplet record

// The tuplet record a group carries (an entry detail of the tuplet's first entry).
constexpr uint32_t kTupletTag = 0x45035450;
constexpr size_t kTupletSize = 30;
constexpr size_t kTupletNotes = 0;     // 16-bit: notes in the tuplet
constexpr size_t kTupletUnit = 2;      // 16-bit EDUs: their duration unit
constexpr size_t kTupletRefNotes = 4;  // 16-bit: units they take the time of
constexpr size_t kTupletRefUnit = 6;   // 16-bit EDUs: that unit

// Entry flags.
constexpr uint32_t kRewritten = 0x80000000;
constexpr uint32_t kNoteEntry = 0x40000000;
constexpr uint32_t kPlaceholderNote = 0x01000000;
constexpr uint32_t kGrace = 0x00800000;
constexpr uint32_t kNoteDetails = 0x00400000;
constexpr uint32_t kArticulations = 0x00200000;
constexpr uint32_t kTupletStart = 0x00080000;
constexpr uint32_t kPerformanceDetails = 0x00020000;
constexpr uint32_t kDotTieDetails = 0x00001000;
constexpr uint32_t kBeamStart = 0x00000800;
constexpr uint32_t kSecondaryBeamBreak = 0x00000400;
constexpr uint32_t kFrozenStem = 0x00000100;
constexpr uint32_t kStemDetails = 0x00000080;
constexpr uint32_t kFrozenStemUp = 0x00000001;  // with kFrozenStem
// The bits a rest loses.
constexpr uint32_t kNoteOnlyFlags = kNoteEntry | kNoteDetails | kDotTieDetails | kArticulations;
// The bits that say an entry has detail records.
constexpr uint32_t kDetailFlags = 0x00000040 | kStemDetails | kSecondaryBeamBreak | kDotTieDetails | 0x00004000 |
                                  kPerformanceDetails | kTupletStart | 0x00100000 | kArticulations | kNoteDetails;

// Second flags word.
constexpr uint16_t kSmartShapeEnd = 0x0020;
constexpr uint16_t kNotesAdded = 0x0004;

// Note flags.
constexpr uint32_t kNoteCreated = 0x80000000;
constexpr uint32_t kTieStart = 0x40000000;
constexpr uint32_t kTiedFromPrevious = 0x20000000;
constexpr uint32_t kAccidentalShown = 0x01000000;
constexpr uint32_t kAccidentalInParentheses = 0x00800000;
// Set together with a shown accidental when one is added to a note that lacked it.
constexpr uint32_t kAccidentalAdded = 0x00000002;
constexpr uint32_t kIDCopyMask = 0x001F0000;  // the low five bits of the note id
constexpr int kIDCopyShift = 16;

// The metrics record the host fills for one entry: 356 bytes below host 0x12000000, 368 from
// it, sharing a 56-byte header whose word at 10 has bit 0 set for a stem that points up.
constexpr size_t kMetricsOlderSize = 356;
constexpr size_t kMetricsNewerSize = 368;
constexpr size_t kMetricsHeaderSize = 56;
constexpr size_t kMetricsStemWord = 10;
// After the header, both layouts hold one 24-byte record per note (at most kMaxNotes, the
// 16-bit count at kMetricsNoteCount), the note's id at offset 10 of it; the newer layout ends
// with one byte per note record, nonzero when the host draws that note's accidental.
constexpr size_t kMetricsNoteCount = 8;
constexpr size_t kMetricsNotes = 56;
constexpr size_t kMetricsNoteSize = 24;
constexpr size_t kMetricsNoteID = 10;
constexpr size_t kMetricsDrawnAccidentals = 356;

inline uint8_t* GetPointer(const void* data, size_t offset) {
  uint8_t* p;
  std::memcpy(&p, static_cast<const uint8_t*>(data) + offset, sizeof p);
  return p;
}

inline void SetPointer(void* data, size_t offset, const void* p) {
  std::memcpy(static_cast<uint8_t*>(data) + offset, &p, sizeof p);
}

inline int16_t GetSigned(const void* data, size_t offset) { return static_cast<int16_t>(GetRecordWord(data, offset)); }
inline void SetSigned(void* data, size_t offset, int16_t value) {
  SetRecordWord(data, offset, static_cast<uint16_t>(value));
}

// Counts as a frame may hold them: a negative count, or a count without its array, is none.
inline int32_t EntryCount(const void* frame) {
  const int16_t n = GetSigned(frame, kEntryCount);
  return n > 0 && GetPointer(frame, kEntries) ? n : 0;
}

inline int32_t TupletCount(const void* frame) {
  const int16_t n = GetSigned(frame, kTupletCount);
  return n > 0 && GetPointer(frame, kTuplets) ? n : 0;
}

inline uint8_t* EntryAt(const void* frame, int32_t index) { return GetPointer(frame, kEntries) + kEntrySize * index; }

inline uint8_t* TupletAt(const void* frame, int32_t index) {
  return GetPointer(frame, kTuplets) + kTupletGroupSize * index;
}

// A record holds kMaxNotes note slots whatever its count word says.
inline int32_t NoteCount(const uint8_t* entry) {
  const int16_t n = GetSigned(entry, kNoteCount);
  return n < 0 ? 0 : n > kMaxNotes ? kMaxNotes : n;
}

inline uint8_t* NoteAt(uint8_t* entry, int32_t index) { return entry + kNotes + kNoteSize * index; }
inline const uint8_t* NoteAt(const uint8_t* entry, int32_t index) { return entry + kNotes + kNoteSize * index; }

}  // namespace tgf

// Brings every entry of the frame into the form the host expects: unique note ids with their
// copy in the note flags, unused note slots zero, and a note record on every entry.
void NormalizeTGF(void* frame);

#endif
