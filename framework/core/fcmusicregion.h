// FCMusicRegion: a rectangle of the score (staves by slot, measures with a start and an end
// position) in the host's 20-byte region record, filled from the selection or the whole
// document.
#ifndef QV_FCMUSICREGION_H
#define QV_FCMUSICREGION_H

#include <cstdint>

#include "fcbase.h"
#include "fcregionrecord.h"

class FCNoteEntry;
class FCStaffSystem;

class FCMusicRegion : public __FCBase {
 public:
  FCMusicRegion() = default;

  const char* ClassName() const override { return "FCMusicRegion"; }
  // Same staves, measures and positions (and start context word).
  virtual bool IsIdentical(const FCMusicRegion* other) const;

  // The host's selection; false when there is none.
  bool SetCurrentSelection();
  // The region of the whole document; always true.
  bool SetFullDocument();
  // The region record the host passes to a command (all zero for null), in the current
  // document.
  void SetFromHostRecord(const void* record);
  // Makes the region the host's selection; false when it belongs to another document.
  bool SetAsHostSelection();

  // The other region's staves, measures, positions and document.
  void SetRegion(const FCMusicRegion* other);
  // The system's measures, whole, and every staff of its staff list, in the current document;
  // false, with the region as it was, for a system the host has not laid out or that shows no
  // staves.
  static bool SetFromStaffSystem(FCStaffSystem* system, FCMusicRegion* region);
  // The two regions share some music: their measures and positions meet, and a staff lies in
  // both (each region's slots read in its own start context).
  bool Overlaps(const FCMusicRegion* other) const;

  bool IsEmpty() const { return GetStartMeasure() == 0 && GetEndMeasure() == 0; }
  // The measures from the start to the end measure, both included.
  int32_t GetMeasureCount() const { return GetEndMeasure() - GetStartMeasure() + 1; }
  int16_t GetDocumentID() const { return mDocumentID; }
  int16_t GetStartContext() const;
  void SetStartContext(int16_t context);
  int16_t GetEndContext() const;
  void SetEndContext(int16_t context);
  int16_t GetStartSlot() const;
  void SetStartSlot(int16_t slot);
  int16_t GetEndSlot() const;
  void SetEndSlot(int16_t slot);
  int16_t GetStartMeasure() const;
  void SetStartMeasure(int16_t measure);
  int16_t GetEndMeasure() const;
  void SetEndMeasure(int16_t measure);
  int32_t GetStartMeasurePos() const;
  void SetStartMeasurePos(int32_t position);
  // kEndOfMeasure: to the end of the end measure.
  int32_t GetEndMeasurePos() const;
  void SetEndMeasurePos(int32_t position);
  // The record handed to the host.
  uint8_t* GetRecord() { return mRecord; }

  // Copies the region's music into a host clip file and keeps its token (0 when the copy
  // fails); false for an empty region or a failed copy.
  bool CopyMusic();
  // Inserts the music of the kept clip file at this region; false for an empty region or when
  // the host fails. The token travels with the object: copy, change the record, insert.
  bool InsertMusic();
  // The clip file's token; the caller disposes of it (FX_DisposeFinClipFileToken) and sets 0.
  uint32_t GetClipToken() const { return mClipToken; }
  void SetClipToken(uint32_t token) { mClipToken = token; }

  // The staff's slot in the region's start context lies between the start and end slot.
  bool IsStaffInRegion(int32_t staff) const;
  // Start and end positions count as inside; staves are not considered.
  bool IsMeasurePosInRegion(int32_t measure, int32_t position) const;
  bool IsEntryInRegion(const FCNoteEntry* entry) const;
  // EDUs from the start to the end, both included.
  int32_t CalcDuration() const;
  // Moves the end so that the region spans duration EDUs from its start; false for an empty
  // region, a duration below 1 or a measure without duration on the way.
  bool SetEndFromStart(int32_t duration);
  // Moves the start so that the region spans duration EDUs up to its end.
  bool SetStartFromEnd(int32_t duration);

  static constexpr uint32_t kRecordSize = regionrecord::kSize;
  static constexpr int32_t kEndOfMeasure = 0x7FFFFFFF;

 private:
  // Measure durations for the staff of the start slot.
  int32_t MeasureDuration(int32_t measure) const;
  // Fills the record from one output of FX_GetCurERegions (1: selection, 2: whole document).
  int32_t ReadHostRegion(int output);

  // The region record followed by the two words the clipboard functions take.
  void FillClipBlock(uint8_t* block) const;

  uint8_t mRecord[kRecordSize] = {};
  // The slot last found for a staff in a context: a walk asks for the same staff entry after
  // entry, and staves do not move while a region's work runs.
  mutable int32_t mKnownStaff = -1;
  mutable int16_t mKnownContext = 0;
  mutable int32_t mKnownSlot = 0;
  int16_t mDocumentID = 0;
  uint32_t mClipToken = 0;
};

// While one is alive, regions ask the host for the staff of their start slot and for each
// measure's duration on a staff once: a task that works out many stretches of music and
// changes no time signature holds one over its run.
class FCMeasureDurationHold {
 public:
  FCMeasureDurationHold();
  ~FCMeasureDurationHold();
  FCMeasureDurationHold(const FCMeasureDurationHold&) = delete;
  FCMeasureDurationHold& operator=(const FCMeasureDurationHold&) = delete;
};

#endif
