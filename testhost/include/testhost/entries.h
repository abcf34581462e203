// The test host's note entries: for each document, and in it for each staff, measure and
// layer, the entry records in order, lent out as frames by FX_LoadTGF and taken back by
// FX_SaveTGF. docs/testhost.md gives the choices made.
#ifndef QV_TESTHOST_ENTRIES_H
#define QV_TESTHOST_ENTRIES_H

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace testhost {

// One 146-byte entry record with its notes.
using EntryBytes = std::vector<uint8_t>;

// The entries of a cell of the current document (layer 0-based), as the host keeps them.
std::vector<EntryBytes> CellEntries(int16_t staff, int16_t measure, int16_t layer);
// Replaces a cell's entries as a save would: entries numbered 0 get numbers, positions and
// actual durations are worked out.
void PutCellEntries(int16_t staff, int16_t measure, int16_t layer, const std::vector<EntryBytes>& entries);

// Frames handed out and not yet freed.
int OpenFrames();
// Frame calls since the last asking that named no frame the host had handed out (freed twice,
// or never a frame), or a frame whose header no longer names the entries the host gave it.
int TakeFrameErrors();
// Entry metrics handed out and not yet freed.
int OpenEntryMetrics();
// Measure metrics handed out and not yet freed.
int OpenMeasureMetrics();

// The 84-byte measure metrics of a cell.
constexpr uint16_t kMeasureMetricsSize = 84;
// 32-bit values of a metrics record by byte offset.
using MetricValues = std::map<uint32_t, int32_t>;
// Sets a 32-bit value of the measure metrics of a cell (84 bytes) or of an entry's metrics (its
// 56-byte header, either layout, or the drawn-accidental bytes from 356 of the newer layout)
// of the current document, over what the host works out: the staff's scaling 10000 at 18 of a
// measure, the top and bottom of an entry's notes at 34 and 42, whether each note's accidental
// is drawn at 356 + its index. The document's own: loading or clearing the document drops them.
void SetMeasureMetric(int16_t staff, int16_t measure, uint32_t offset, int32_t value);
void SetEntryMetric(uint32_t entryNumber, uint32_t offset, int32_t value);
// Whether SetEntryMetric takes a value at the offset.
bool IsEntryMetricOffset(uint32_t offset);
// The values set in the current document: by (staff, measure), and by entry number.
std::map<std::pair<int16_t, int16_t>, MetricValues> MeasureMetricsSet();
std::map<uint32_t, MetricValues> EntryMetricsSet();

// The layer count (4 at first); frames exist for layers 0 to count - 1.
void SetMaxLayers(int layers);
// Whether a valid cell without entries has a frame (an empty one; the default) or none.
void SetEmptyFrames(bool give);
// Whether the host shows a layer (0-based); every layer is shown at first.
void SetShowLayer(int layer, bool shown);
// Frames of the cell come with their lock word set.
void SetCellLocked(int16_t staff, int16_t measure, int16_t layer, bool locked);
// FX_SaveTGF answers 0 and keeps nothing of any frame, as a host that refuses the save.
void SetRefuseFrameSaves(bool refuse);
// FX_InsertEXENTRY answers 0 and leaves every frame as it was.
void SetRefuseEntryInserts(bool refuse);
// The stem direction the host's metrics give for an entry, over its own rule.
void SetStemUp(uint32_t entryNumber, bool up);

}  // namespace testhost

#endif
