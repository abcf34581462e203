// The store of note entries behind the test host's frame functions, the frames it lends out,
// and the entry metrics it computes.
#ifndef QV_TESTHOST_ENTRYSTORE_H
#define QV_TESTHOST_ENTRYSTORE_H

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "testhost/entries.h"

namespace testhost {

// A cell of one layer: staff id, measure, 0-based layer.
using CellKey = std::tuple<int16_t, int16_t, int16_t>;
using CellEntryMap = std::map<CellKey, std::vector<EntryBytes>>;

void ResetEntries();

void* LoadFrame(int16_t context, int16_t slot, int16_t measure, int16_t layer);
int16_t InsertFrameEntries(void* frame, int16_t index, int16_t count);
int16_t DeleteFrameEntries(void* frame, int16_t index, int16_t count);
int16_t SaveFrame(void* frame);
void FreeFrame(void* frame);
// Where the frame's entries end, worked out from their notated durations and the tuplets of
// the document as a save would; 0xFFFFFFFF for a frame the host did not hand out.
uint32_t FrameDuration(void* frame);

int16_t NoteToMidi(const void* note, int16_t keyCode);
// The name of a MIDI key with sharps for the black keys ("C#4"); its octave number moves with
// the general preferences' octave word (word 40, in half steps). Nothing for a size below 1.
void MidiNoteName(int16_t key, char* name, int32_t size);
// Fills the entry's metrics record, in the newer layout with the drawn-accidental bytes, and
// gives it a host block that FreeEntryMetrics releases; 0 when the entry is not in that staff
// and measure.
int32_t LoadEntryMetrics(int16_t staff, int16_t measure, int32_t entry, void* metrics, bool newer);
void FreeEntryMetrics(void* metrics);
// Fills the 84-byte measure metrics of a cell of the current document and counts the record as
// handed out until FreeMeasureMetrics; 0 when the staff or the measure does not exist.
int16_t LoadMeasureMetrics(int16_t staff, int16_t measure, void* metrics);
void FreeMeasureMetrics(void* metrics);
int16_t MaxLayers();
int16_t ShowLayer(int16_t layer);

// Edit blocks: entries changed inside a block that is cancelled are put back.
void OpenEntryJournal();
void CommitEntryJournal();
void RollbackEntryJournal();

// Rebeams the cell's entries from position from to position to (both included) by the beats:
// an entry that starts a beat starts a beam (flag 0x0800), any other does not; grace notes
// keep theirs. True when a flag changed.
bool RebeamCell(const CellKey& cell, const std::vector<int32_t>& beatStarts, int32_t from, int32_t to);
// Sets or clears bits of the second flags word of a stored entry of the current document.
void SetEntryFlags2(uint32_t entry, uint16_t bits, bool on);
// Deletes the cells of count measures from first on, and their locks, and moves the cells and
// locks of the later measures down by count; the numbers of the entries deleted.
std::set<uint32_t> RemoveMeasureCells(int16_t first, int16_t count);
// The current document's cells that hold entries, in key order.
CellEntryMap DocumentEntries();
// The current document's cells whose frames come locked, in key order.
std::set<CellKey> LockedCells();
// Empties the current document's cells, unlocks them and starts its numbering afresh.
void ClearDocumentEntries();
// The key code in force in a cell of the current document: the staff's own where it has one,
// else the measure's (0 when the measure has none).
uint16_t KeyCodeAt(int16_t staff, int16_t measure);
// Whether the current document has the staff and the measure.
bool StaffExists(int16_t staff);
bool MeasureExists(int16_t measure);

}  // namespace testhost

#endif
