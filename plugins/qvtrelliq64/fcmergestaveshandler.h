// FCMergeStavesHandler: merges the music of every selected staff into the top or the bottom
// staff of the selection, measure by measure: an empty destination measure takes the source
// measure through the host's clipboard; otherwise each source layer joins the destination as
// chord notes of a layer of the same rhythm, in a free layer, or tied into the first layer
// with music.
#ifndef QV_FCMERGESTAVESHANDLER_H
#define QV_FCMERGESTAVESHANDLER_H

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "fcbase.h"
#include "fcmusicregion.h"
#include "fcstring.h"

class FCNoteEntry;
class FCNoteEntryLayer;
class FCNoteEntryLayers;

class FCMergeStavesHandler : public __FCBase {
 public:
  const char* ClassName() const override { return "FCMergeStavesHandler"; }

  // The whole task on the current selection; false, with the message and the caption set
  // where the task has words for it, when a measure cannot be merged or the host refused a
  // change.
  bool Merge();
  void PasteCellIntoEmptyStaff(int16_t measure, int16_t source, int16_t destination);
  bool MergeCell(int16_t measure, int16_t source, int16_t destination);
  // MergeCell over the source's and the destination's shown layers of the measure, loaded.
  bool MergeCell(int16_t measure, FCNoteEntryLayers* sources, FCNoteEntryLayers* destinations);
  // Into the first destination layer without entries.
  bool CopyLayerToEmptyLayer(FCNoteEntryLayer* source, FCNoteEntryLayers* destinations);
  // Into the first destination layer with entries, splitting entries into tied pieces where
  // the rhythms differ; the source layer is emptied. The source notes keep their ties, so a
  // note split across destination entries stays one held note.
  bool TieMergeLayer(FCNoteEntryLayer* source, FCNoteEntryLayers* destinations);
  // Notes of entries of the first layer with music that coincide with entries of the later
  // layers move into it; those entries become rests.
  bool MergeCoincidingEntries(FCNoteEntryLayers* layers);
  // The source's notes as chord notes of the destination's entries at the same indexes.
  bool MergeLayerChordNotes(FCNoteEntryLayer* source, FCNoteEntryLayer* destination);

  // Same entries at the same positions with the same actual lengths and grace bits.
  static bool LayersHaveSameRhythm(FCNoteEntryLayer* a, FCNoteEntryLayer* b);
  // Exchanges layer numbers so that higher average pitches end in lower layers and layers with
  // notes before empty ones; true when any exchange happened. A layer without frames (hidden)
  // takes no part, so no music is written over it. Each exchange, as the two 0-based layer
  // numbers it swapped, is added to exchanges when given.
  static bool SortLayersByPitch(FCNoteEntryLayers* layers,
                                std::vector<std::pair<int16_t, int16_t>>* exchanges = nullptr);
  // The mean displacement of every note of the layer; -10000 without notes.
  static float AverageNoteDisplacement(FCNoteEntryLayer* layer);

  // Splits the entry in two tied pieces, the first as long as the reference.
  static bool SplitEntryAtReference(FCNoteEntry* entry, FCNoteEntry* reference, FCNoteEntryLayer* layer);
  // Splits the entry into count + 1 tied pieces shaped like the model and the entries after it.
  static bool SplitEntryToMatch(FCNoteEntry* entry, FCNoteEntry* model, int32_t count, FCNoteEntryLayer* layer);
  // For count consecutive pairs, the source notes whose pitches the destination lacks; the
  // number added.
  static int32_t AddMissingNotes(FCNoteEntry* destination, FCNoteEntry* source);
  static void MergeEntryNotes(FCNoteEntry* source, FCNoteEntry* destination, int32_t count);
  static bool CopyEntryTuplets(FCNoteEntry* destination, FCNoteEntry* source, int32_t count);
  // count copies of the source entries from firstSource on, right after the entry.
  static bool AppendEntryCopies(FCNoteEntry* after, FCNoteEntry* firstSource, int32_t count, FCNoteEntryLayer* layer);

  FCString* GetMessageText() { return &mMessage; }
  FCString* GetCaption() { return &mCaption; }

 private:
  // Sets the "Merge Error" message with the report tail of the line number (0: none); false.
  bool Fail(const char* text, int32_t line);
  // False, with a message naming the measure, when the source's notes would not fit beside the
  // destination's within the host's 12 notes.
  bool NotesFit(FCNoteEntry* destination, FCNoteEntry* source);
  // The source's notes into the destination, without tie starts.
  static void TakeNotes(FCNoteEntry* destination, FCNoteEntry* source);
  // Removes the chosen entries of the cell's visible layers with what hangs on them.
  bool RemoveCellEntries(int16_t measure, int16_t staff, bool layer1, bool otherLayers);
  // Removes the entries of the cell's chosen 0-based layers (bit i: layer i) with what hangs
  // on them; false when the host refused a change.
  static bool RemoveLayerEntries(int16_t measure, int16_t staff, uint32_t layers);
  // The shown layers of the host, bit i for 0-based layer i.
  static uint32_t ShownLayers();
  // What a staff's cell holds: entries in shown layers, the hidden layers with entries (bit i:
  // layer i; read only where the host hides layers), whether a frame is locked, and whether an
  // entry's smart shape ends in a locked cell elsewhere (the entry cannot leave without it).
  struct CellState {
    bool shownEntries = false;
    uint32_t hiddenEntries = 0;
    bool locked = false;
    bool shapeIntoLocked = false;
  };
  static CellState ReadCell(const FCNoteEntryLayers* shownLayers, int16_t staff, int16_t measure, uint32_t shown);
  // The staff's shown layers of the measure, loaded.
  static std::unique_ptr<FCNoteEntryLayers> LoadShownLayers(int16_t staff, int16_t measure);
  // Clears the note mark of every note of the layers; saves the frames that changed.
  static bool ClearNoteMarks(FCNoteEntryLayers* layers);

  FCMusicRegion mRegion;
  FCString mMessage;
  FCString mCaption;
  // A save, insert or clipboard call the host refused.
  bool mRefused = false;
};

#endif
