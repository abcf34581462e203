// Collections of note entries over host frames: FCNoteEntryLayer (one layer of one staff over a
// range of measures, a frame per measure), FCNoteEntryCell (the chosen layers of one measure of
// one staff, a frame per layer) and FCNoteEntries (entries gathered from those, not owned).
// Entries point into frame memory: whatever makes the host move the records re-points them.
#ifndef QV_FCNOTEENTRYLAYER_H
#define QV_FCNOTEENTRYLAYER_H

#include <cstdint>
#include <vector>

#include "fccollection.h"
#include "fcframeloadhold.h"
#include "fcnoteentry.h"

class __FCNoteEntryCollection : public __FCCollection {
 public:
  FCNoteEntry* GetItemAt(int32_t index) const;
  // The index of the entry among the items; -1 when it is not there.
  int32_t FindIndex(const FCNoteEntry* entry) const;
  // The first entry with the number; null when none.
  FCNoteEntry* FindEntry(uint32_t entryNumber) const;

 protected:
  // One entry per record of the frame, appended and linked after previous; returns the last
  // entry of the chain (previous when the frame has none).
  FCNoteEntry* AppendFrameEntries(void* frame, FCNoteEntry* previous);
};

class FCMusicRegion;

// Makes the target frame's records a copy of the source frame's, in memory: the target's
// records are replaced by as many blank ones, each then takes the source record with the
// blank's own entry number, without the bits that say it has details or ends a smart shape
// (details are copied apart). The number copied; fewer than the source holds, with nothing
// copied, when the host would not make room.
int32_t CopyFrameEntries(void* source, void* target);

class FCNoteEntryLayer : public __FCNoteEntryCollection {
 public:
  // lastMeasure -1: to the end of the document.
  FCNoteEntryLayer(int16_t layer, int16_t staff, int16_t firstMeasure, int16_t lastMeasure);
  ~FCNoteEntryLayer() override;

  const char* ClassName() const override { return "FCNoteEntryLayer"; }

  bool Load();
  // SaveFrames; false when the layer never loaded.
  bool Save();
  // Saves every unlocked frame, going on past a failed save; frames that held new entries are
  // reloaded so that those entries learn their numbers. False when any save or reload failed;
  // true for a layer without frames.
  bool SaveFrames();
  // SaveFrames of the frames whose header or records differ from what the host last gave or
  // took (the others would write what it holds).
  bool SaveChangedFrames();
  // Saves every unlocked frame, going on past a failed save, and frees every frame: the new
  // entries get their numbers without the frames being read again. For a layer whose work is
  // done; false when the layer never loaded or a save failed.
  bool SaveAndFreeFrames();
  void FreeFrames();
  void RebuildEntries();
  // A fresh frame for the same cell, in old's place in the layer, with the entries of old
  // re-pointed into it, old freed; null, with old and its entries untouched, when the host
  // gives no frame with as many records.
  void* ReloadFrame(void* old);
  // Removes the entries of duration 0 and saves their frames (a locked frame keeps them); every
  // entry object is new afterwards. False, removing nothing, while an entry is unnumbered
  // (HasUnnumberedEntries), and false when the host refused a frame save.
  bool DeleteZeroDurationEntries();
  // An entry has no number yet: it was inserted and its frame not saved since.
  bool HasUnnumberedEntries() const;
  // Removes every record of every loaded frame and drops the entry objects; Save writes the
  // emptied frames.
  void DeleteAllEntries();
  FCNoteEntry* InsertTwoEntriesBefore(FCNoteEntry* entry);
  FCNoteEntry* InsertEntriesAfter(FCNoteEntry* entry, int32_t count, bool atNextMeasure);
  // count blank entries right after the entry in its frame (null: at the start of the first
  // frame of a layer without entries); the first of them, or null.
  FCNoteEntry* InsertEntries(FCNoteEntry* after, int32_t count);
  // One blank entry as InsertEntries makes it; the two further arguments are not read.
  FCNoteEntry* InsertEntryAfter(FCNoteEntry* after, int32_t = 0, int32_t = 0);

  // Turns the layer into a copy of its music at another place: the frames of the 0-based layer
  // of the staff from firstMeasure on, as many as this layer spans, hold this layer's entries
  // in memory (a hidden layer, while visible-only, copies nothing). Nothing is saved: Save
  // writes the target. False, with no frames left, when a frame does not load.
  bool CopyToLocation(int16_t layer, int16_t staff, int16_t firstMeasure);
  // Makes each loaded frame of this layer hold copies of the records of the source's frame at
  // the same place, as CopyToLocation copies them, in memory; the source's frames that did not
  // load (a hidden layer) leave theirs as they are. False when the layers span different
  // numbers of measures or a frame could not take the copies.
  bool CopyEntriesFrom(const FCNoteEntryLayer* source);
  // A new layer over the same place, copied as CopyToLocation does; the caller owns it, also
  // when the copy failed (it then holds no frames).
  FCNoteEntryLayer* CreateCopyAt(int16_t layer, int16_t staff, int16_t firstMeasure);
  // A new layer, not loaded, of the same layer and staff over one of this layer's measures (the
  // host is not asked again where the document ends); the caller owns it.
  FCNoteEntryLayer* CreateMeasureLayer(int16_t measure) const;
  // Removes the entries of every measure that holds rests only (true when no measure does);
  // false, removing nothing, when an entry is unnumbered, and false when the host refused a save.
  bool ClearRestOnlyMeasures();
  // Gives each entry the tuplets of the source's entry at the same index, as tuplet records
  // of its own; false when the layers hold different numbers of entries, and false when the
  // host refused a tuplet's save (the others are copied all the same).
  bool CopyTupletsFrom(FCNoteEntryLayer* source);

  int16_t GetLayerIndex() const { return mLayer; }
  // Makes the layer, and every frame it loaded, that 0-based layer: a save then writes its
  // entries there.
  void SetLayerIndex(int16_t layer);
  int16_t GetStaff() const { return mStaff; }
  int16_t GetFirstMeasure() const { return mFirstMeasure; }
  int16_t GetLastMeasure() const { return mLastMeasure; }
  bool GetLoadFlag() const { return mLoadFlag; }
  void SetLoadFlag(bool on) { mLoadFlag = on; }
  bool GetVisibleOnly() const { return mVisibleOnly; }
  void SetVisibleOnly(bool on) { mVisibleOnly = on; }
  int32_t GetFrameCount() const { return mFrameCount; }
  void* GetFrame(int32_t index) const;
  // A frame of the layer came from the host locked.
  bool HasLockedFrame() const;

 private:
  friend class FCNoteEntryLayers;
  // Another layer of the same staff over the same measures, already held to the document's
  // end: the host is not asked for the end again.
  FCNoteEntryLayer(int16_t layer, const FCNoteEntryLayer& range)
      : mLayer(layer), mStaff(range.mStaff), mFirstMeasure(range.mFirstMeasure), mLastMeasure(range.mLastMeasure) {}
  // Gives the frame's records, in order, to the entries of the frame from the first one on.
  void RepointFrame(void* frame);
  bool SaveFramesWhere(bool changedOnly);
  // The frame at the index is as the host has it now.
  void NoteHostRecords(int32_t index);

  int16_t mLayer;
  int16_t mStaff;
  int16_t mFirstMeasure;
  int16_t mLastMeasure;
  bool mLoadFlag = true;
  bool mVisibleOnly = true;
  int32_t mFrameCount = 0;
  void** mFrames = nullptr;
  // Each frame's cell and records as the host last gave or took them.
  std::vector<std::vector<uint8_t>> mHostRecords;
};

// One pending deletion of a layer's zero-duration entries.
class _FCNoteEntryErase : public __FCBase {
 public:
  _FCNoteEntryErase(FCNoteEntry* entry, void* frame, uint32_t entryNumber)
      : mEntry(entry), mFrame(frame), mEntryNumber(entryNumber) {}

  // Deletes the entry's record and the zero-duration records right after it, then saves the
  // frame; nothing when the record is gone already or the frame is locked. False when the host
  // refused the save.
  bool Execute();
  void* GetFrame() const { return mFrame; }

 private:
  FCNoteEntry* mEntry;
  void* mFrame;
  uint32_t mEntryNumber;
};

class FCNoteEntryCell : public __FCNoteEntryCollection {
 public:
  static constexpr int32_t kFrameSlots = 20;
  // Layer modes of Load; 1 to 4 load only that layer, other values are a mask of kLayerBit.
  static constexpr int32_t kShownLayers = 0;
  static constexpr int32_t kAllLayers = -1;
  static constexpr int32_t kHiddenLayers = -2;
  static constexpr int32_t kNoLayers = -3;
  static constexpr int32_t kLayerBit = 0x100;

  FCNoteEntryCell(int16_t measure, int16_t staff);
  ~FCNoteEntryCell() override;

  const char* ClassName() const override { return "FCNoteEntryCell"; }

  // A frame that does not load fails the cell while the load flag is on; with the flag off
  // that layer is simply absent.
  bool Load();
  // Saves every loaded frame whose lock word is 0; true when every save succeeded, and when no
  // frame is loaded.
  bool Save();

  // Forgets the entries and frees every frame the cell loaded.
  void Unload();
  // Loads the frames of the 0-based layers in the mask (bit i: layer i) that the cell holds
  // again, as the host has them now, and rebuilds every entry; the other frames stay as they
  // are. False when a frame did not load while the load flag is on: the cell is then unloaded.
  bool ReloadLayers(uint32_t layers);
  void RebuildEntries();
  // Removes the entries of duration 0, saving each frame it changes (a locked frame keeps its
  // entries); false when the host refused a save or an entry is not in its frame.
  bool DeleteZeroDurationEntries();
  // A blank entry at the end of the 1-based layer's frame: the new last entry of that layer;
  // null when the layer has no frame, its frame is locked or the host makes no room.
  FCNoteEntry* AppendEntry(int32_t layer);
  // Removes exactly the entry's record from its frame and saves the frame; false for an entry
  // that is not the cell's, or lies in a locked or empty frame, and false when the host refused
  // the save (the frame in memory lacks the record all the same).
  bool DeleteEntry(FCNoteEntry* entry);
  // The entry at the index, when it lies inside the region's positions in this measure (both
  // ends inside); null outside, and past the last entry. The region's staves are not asked.
  FCNoteEntry* GetEntryInRegion(int32_t index, const FCMusicRegion* region) const;

  // A frame of the chosen layers came from the host locked.
  bool HasLockedFrame() const;
  // The 0-based layers whose frames hold entries, as a mask (bit i: layer i).
  uint32_t GetLayersWithEntries() const;

  int16_t GetMeasure() const { return mMeasure; }
  int16_t GetStaff() const { return mStaff; }
  int32_t GetLayerMode() const { return mLayerMode; }
  void SetLayerMode(int32_t mode) { mLayerMode = mode; }
  bool GetLoadFlag() const { return mLoadFlag; }
  void SetLoadFlag(bool on) { mLoadFlag = on; }
  void* GetFrame(int32_t layer) const;

 private:
  bool IsLayerChosen(int32_t layer) const;

  void* mFrames[kFrameSlots] = {};
  int16_t mMeasure;
  int16_t mStaff;
  int32_t mLayerMode = kShownLayers;
  bool mLoadFlag = true;
};

class FCNoteEntries : public __FCNoteEntryCollection {
 public:
  // The entries belong to their layer or cell: every way of removing one only forgets it.
  ~FCNoteEntries() override { DetachAll(); }

  const char* ClassName() const override { return "FCNoteEntries"; }
  bool DeleteItemAt(int32_t index) { return DetachItemAt(index); }
  void ClearAll() { DetachAll(); }
};

#endif
