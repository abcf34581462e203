// The test host's note entries and the frames it lends out. A frame is a fresh copy at every
// load; inserting and deleting always move its entry array, so that a holder that does not
// follow the move reads freed memory.
#include "entrystore.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "fcentryframe.h"
#include "pitch.h"
#include "recordstore.h"
#include "scorelayout.h"
#include "scoremodel.h"

namespace testhost {

namespace {

using namespace tgf;

using namespace score;
constexpr int32_t kMaxFrameEntries = 0x7FFF;

// Entry metrics: where the host keeps the block that FX_FreeEntryMetrics gives back.
constexpr size_t kMetricsHostBlock = 344;
constexpr size_t kMetricsHostBlockSize = 64;
// The 32-bit values the host works out for an entry: the top and the bottom of its notes, in
// EVPUs (12 a diatonic step) from the tonic.
constexpr uint32_t kMetricsTop = 34;
constexpr uint32_t kMetricsBottom = 42;
constexpr int32_t kStepEvpus = 12;
// Measure metrics: 84 bytes, all 0 but the staff's scaling (10000 = 100%) at 18.
constexpr uint32_t kMeasureScaling = 18;
constexpr int32_t kFullScaling = 10000;

// A cell as noted for an entry, with the number of measure deletes made by then.
struct NotedCell {
  CellKey cell;
  size_t deletes;
};

struct Document {
  CellEntryMap cells;
  // The cell of every stored entry by number, so that a save finds what it moves without
  // visiting every cell. A measure delete is noted once, as its first measure and count, and
  // not written into every later entry's cell: a lookup moves the cell by the deletes since.
  std::unordered_map<uint32_t, NotedCell> where;
  std::vector<std::pair<int16_t, int16_t>> deletes;
  uint32_t nextNumber = 1;

  void Note(uint32_t entry, const CellKey& cell) { where[entry] = {cell, deletes.size()}; }
  // The cell of a stored entry, if the store holds it.
  std::optional<CellKey> CellOf(uint32_t entry) {
    auto at = where.find(entry);
    if (at == where.end()) return std::nullopt;
    NotedCell& noted = at->second;
    for (; noted.deletes < deletes.size(); ++noted.deletes) {
      const auto [first, count] = deletes[noted.deletes];
      int16_t& measure = std::get<1>(noted.cell);
      // The delete took the cells of its measures and their entries with them.
      if (measure >= first + count) measure = static_cast<int16_t>(measure - count);
    }
    return noted.cell;
  }
};
using Documents = std::map<int16_t, Document>;

struct Frame {
  int16_t document;
  uint8_t* entries;
  int32_t count;
  uint8_t* tuplets;
};

struct EntryState {
  Documents documents;
  std::vector<Documents> journals;
  std::map<void*, Frame> frames;
  int frameErrors = 0;
  std::set<void*> metricBlocks;
  int maxLayers = 4;
  bool emptyFrames = true;
  std::set<int> hidden;
  std::set<std::tuple<int16_t, CellKey>> locked;
  std::map<std::tuple<int16_t, uint32_t>, bool> stems;
  std::map<std::tuple<int16_t, int16_t, int16_t>, MetricValues> measureMetrics;  // document, staff, measure
  std::map<std::tuple<int16_t, uint32_t>, MetricValues> entryMetrics;            // document, entry
  std::set<void*> measureMetricRecords;
  bool refuseSaves = false;
  bool refuseInserts = false;
};

EntryState& TheEntries() {
  static EntryState state;
  return state;
}

uint8_t* NewBytes(size_t size) { return size ? new uint8_t[size]() : nullptr; }

// count entry records from record `from` of one array to record `to` of another.
void CopyRecords(uint8_t* target, int32_t to, const uint8_t* source, int32_t from, int32_t count) {
  if (count > 0) std::memcpy(target + to * kEntrySize, source + from * kEntrySize, count * kEntrySize);
}

std::optional<RecordBytes> Tuplet(int16_t document, uint32_t entry, int16_t incident) {
  std::optional<RecordBytes> bytes = GetDocumentRecord(document, kTupletTag, {entry, incident});
  if (bytes && bytes->size() < kTupletRefUnit + 2) return std::nullopt;
  return bytes;
}

bool IsGrace(const EntryBytes& e) { return (GetRecordLong(e.data(), kEntryFlags) & kGrace) != 0; }
int32_t Duration(const EntryBytes& e) { return std::max<int32_t>(0, GetSigned(e.data(), kDuration)); }
uint32_t EntryNumberOf(const EntryBytes& e) { return GetRecordLong(e.data(), kEntryNumber); }

// Entry flags of the host's second voice: an entry of the second voice, and the first-voice
// entry whose start a passage of the second voice starts at.
constexpr uint32_t kVoice2 = 0x10000000;
constexpr uint32_t kVoice2Passage = 0x20000000;

bool IsVoice2(const EntryBytes& e) { return (GetRecordLong(e.data(), kEntryFlags) & kVoice2) != 0; }

// A tuplet record of an entry: its incident, notes x unit and reference notes x unit.
struct TupletShare {
  int16_t incident;
  int64_t total;
  int64_t span;
};

// The tuplets that start at the entry at place `place` of the time line `line` (indexes into
// the entries), the outermost first: of tuplets that start together, the one of the longest
// span holds the others (equal spans nest in incident order). A grace note starts none.
std::vector<TupletShare> TupletsAt(int16_t document, const std::vector<EntryBytes>& entries,
                                   const std::vector<size_t>& line, size_t place) {
  std::vector<TupletShare> found;
  const EntryBytes& start = entries[line[place]];
  if (!(GetRecordLong(start.data(), kEntryFlags) & kTupletStart) || IsGrace(start)) return found;
  for (const RecordKey& key : DocumentRecordKeys(document, kTupletTag, EntryNumberOf(start))) {
    if (key.size() != 2) continue;
    const auto incident = static_cast<int16_t>(key[1]);
    const std::optional<RecordBytes> tuplet = Tuplet(document, EntryNumberOf(start), incident);
    if (!tuplet) continue;
    const int64_t total = int64_t{GetSigned(tuplet->data(), kTupletNotes)} * GetSigned(tuplet->data(), kTupletUnit);
    const int64_t span = int64_t{GetSigned(tuplet->data(), kTupletRefNotes)} * GetSigned(tuplet->data(), kTupletRefUnit);
    if (total > 0 && span > 0) found.push_back({incident, total, span});
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const TupletShare& a, const TupletShare& b) { return a.span > b.span; });
  return found;
}

// A time in EDUs as an exact fraction; the host rounds positions down.
struct EduTime {
  int64_t num;
  int64_t den;
  EduTime Plus(int64_t units, const EduTime& perUnit) const {
    const int64_t d = den / std::gcd(den, perUnit.den) * perUnit.den;
    return Reduced({num * (d / den) + units * perUnit.num * (d / perUnit.den), d});
  }
  EduTime Times(int64_t multiplier, int64_t divisor) const { return Reduced({num * multiplier, den * divisor}); }
  int64_t Floor() const { return num / den; }
  static EduTime Reduced(EduTime t) {
    const int64_t g = std::gcd(t.num, t.den);
    return g > 1 ? EduTime{t.num / g, t.den / g} : t;
  }
};

// Where a tuplet ends: its last place in the line, and the notated EDUs it holds.
struct TupletExtent {
  size_t last;
  int64_t nominal;
};

// Walks the tuplet `depth` of those starting at place `first` (TupletsAt's order) until its
// notated durations reach its notes x unit. A tuplet starting inside it (or a shorter one
// starting with it) counts as its own span there and lays its entries out in that span. With
// `write`, every entry it holds gets its position and actual duration: `origin` is where the
// tuplet starts and `perUnit` the time of one notated EDU around it.
TupletExtent WalkTuplet(int16_t document, std::vector<EntryBytes>& entries, const std::vector<size_t>& line,
                        size_t first, size_t depth, EduTime origin, EduTime perUnit, bool write) {
  const std::vector<TupletShare> tuplets = TupletsAt(document, entries, line, first);
  const TupletShare& tuplet = tuplets[depth];
  const EduTime own = perUnit.Times(tuplet.span, tuplet.total);
  TupletExtent extent{first, 0};
  for (size_t i = first; i < line.size() && extent.nominal < tuplet.total;) {
    const size_t innerDepth = i == first ? depth + 1 : 0;
    const std::vector<TupletShare> here = i == first ? tuplets : TupletsAt(document, entries, line, i);
    if (innerDepth < here.size()) {
      const TupletExtent inner =
          WalkTuplet(document, entries, line, i, innerDepth, origin.Plus(extent.nominal, own), own, write);
      extent.nominal += here[innerDepth].span;
      extent.last = inner.last;
      i = inner.last + 1;
      continue;
    }
    EntryBytes& e = entries[line[i]];
    const int64_t start = origin.Plus(extent.nominal, own).Floor();
    if (!IsGrace(e)) extent.nominal += Duration(e);
    const int64_t end = origin.Plus(extent.nominal, own).Floor();
    if (write) {
      SetRecordLong(e.data(), kPosition, static_cast<uint32_t>(start));
      SetRecordLong(e.data(), kActualDuration, static_cast<uint32_t>(IsGrace(e) ? 0 : end - start));
    }
    extent.last = i++;
  }
  return extent;
}

// Lays the entries of one time line out from the position given, one after the other: grace
// notes take no time, the entries of a tuplet share the time of its reference notes, nested
// tuplets the share their tuplet gives them. The position where the line ends.
int64_t LayOut(int16_t document, std::vector<EntryBytes>& entries, const std::vector<size_t>& line, int64_t position) {
  for (size_t i = 0; i < line.size();) {
    const std::vector<TupletShare> tuplets = TupletsAt(document, entries, line, i);
    if (!tuplets.empty()) {
      const TupletExtent extent = WalkTuplet(document, entries, line, i, 0, {position, 1}, {1, 1}, true);
      position += extent.nominal * tuplets[0].span / tuplets[0].total;
      i = extent.last + 1;
      continue;
    }
    EntryBytes& e = entries[line[i]];
    const int32_t actual = IsGrace(e) ? 0 : Duration(e);
    SetRecordLong(e.data(), kPosition, static_cast<uint32_t>(position));
    SetRecordLong(e.data(), kActualDuration, static_cast<uint32_t>(actual));
    position += actual;
    ++i;
  }
  return position;
}

// Positions from the start of the measure and actual durations. The first voice is one time
// line from the start of the measure; each passage of the second voice is a time line of its
// own from where the first-voice entry flagged as its start begins (the start of the measure
// without one), and second-voice entries that follow later first-voice entries without a new
// passage start go on from where the passage ended.
void Recompute(int16_t document, std::vector<EntryBytes>& entries) {
  std::vector<size_t> first;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!IsVoice2(entries[i])) first.push_back(i);
  }
  LayOut(document, entries, first, 0);
  int64_t passage = 0;
  std::vector<size_t> run;
  for (size_t i = 0; i <= entries.size(); ++i) {
    if (i < entries.size() && IsVoice2(entries[i])) {
      run.push_back(i);
      continue;
    }
    if (!run.empty()) passage = LayOut(document, entries, run, passage);
    run.clear();
    if (i < entries.size() && (GetRecordLong(entries[i].data(), kEntryFlags) & kVoice2Passage)) {
      passage = static_cast<int32_t>(GetRecordLong(entries[i].data(), kPosition));
    }
  }
}

// One group record per tuplet record of every entry that starts a tuplet, in incident order.
// A tuplet takes the entries of its own voice; its group runs from its first to its last entry
// in the frame.
std::vector<uint8_t> TupletGroups(int16_t document, std::vector<EntryBytes>& entries) {
  std::vector<uint8_t> groups;
  std::vector<size_t> lines[2];
  for (size_t i = 0; i < entries.size(); ++i) lines[IsVoice2(entries[i]) ? 1 : 0].push_back(i);
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::vector<size_t>& line = lines[IsVoice2(entries[i]) ? 1 : 0];
    const size_t place = static_cast<size_t>(std::find(line.begin(), line.end(), i) - line.begin());
    std::vector<TupletShare> tuplets = TupletsAt(document, entries, line, place);
    std::vector<size_t> depths(tuplets.size());
    for (size_t d = 0; d < depths.size(); ++d) depths[d] = d;
    std::stable_sort(depths.begin(), depths.end(),
                     [&](size_t a, size_t b) { return tuplets[a].incident < tuplets[b].incident; });
    for (const size_t depth : depths) {
      const TupletExtent extent = WalkTuplet(document, entries, line, place, depth, {0, 1}, {1, 1}, false);
      const size_t at = groups.size();
      groups.resize(at + kTupletGroupSize);
      uint8_t* group = groups.data() + at;
      SetSigned(group, kGroupFirst, static_cast<int16_t>(i));
      SetSigned(group, kGroupLast, static_cast<int16_t>(line[extent.last]));
      SetSigned(group, kGroupIncident, tuplets[depth].incident);
      const RecordBytes record = *Tuplet(document, EntryNumberOf(entries[i]), tuplets[depth].incident);
      std::memcpy(group + kGroupTuplet, record.data(), std::min(record.size(), kTupletSize));
    }
  }
  return groups;
}

bool Exists(int16_t document, uint32_t tag, int16_t item) {
  return GetDocumentRecord(document, tag, {item}).has_value();
}

bool ValidCell(int16_t document, const CellKey& cell) {
  const auto [staff, measure, layer] = cell;
  return layer >= 0 && layer < TheEntries().maxLayers && Exists(document, kStaffTag, staff) &&
         Exists(document, kMeasureTag, measure);
}

// The staff's own key in a cell: where its settings at the start of the measure allow one and
// the cell record has it.
std::optional<uint16_t> IndependentKeyCode(int16_t staff, int16_t measure) {
  const std::optional<RecordBytes> spec = StaffSpecAt(static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0);
  if (!spec || spec->size() < kStaffFlags + 2 || !(GetRecordWord(spec->data(), kStaffFlags) & kOwnKeys)) {
    return std::nullopt;
  }
  for (const CellLayout& cell : kCellLayouts) {
    const std::optional<RecordBytes> record = GetRecord(cell.tag, {staff, measure, 0});
    if (record && record->size() >= std::max(kCellFlags, cell.keyCode) + 2 &&
        (GetRecordWord(record->data(), kCellFlags) & kCellHasKey)) {
      return GetRecordWord(record->data(), cell.keyCode);
    }
  }
  return std::nullopt;
}

// Stores a cell as a save leaves it: unnumbered entries, and entries whose number another
// entry of the frame has, take new numbers; an entry that brings a number from another cell
// moves here from there.
void Commit(int16_t documentId, const CellKey& cell, std::vector<EntryBytes> entries) {
  Document& document = TheEntries().documents[documentId];
  std::set<uint32_t> seen;
  for (EntryBytes& e : entries) {
    uint32_t number = EntryNumberOf(e);
    if (number == 0 || seen.count(number)) {
      number = document.nextNumber++;
      SetRecordLong(e.data(), kEntryNumber, number);
    }
    seen.insert(number);
    document.nextNumber = std::max(document.nextNumber, number + 1);
  }
  const auto moved = [&](const EntryBytes& e) { return seen.count(EntryNumberOf(e)) != 0; };
  std::set<CellKey> sources;
  for (const uint32_t number : seen) {
    const std::optional<CellKey> at = document.CellOf(number);
    if (at && *at != cell) sources.insert(*at);
  }
  for (const CellKey& source : sources) {
    auto it = document.cells.find(source);
    if (it == document.cells.end()) continue;
    std::vector<EntryBytes>& others = it->second;
    others.erase(std::remove_if(others.begin(), others.end(), moved), others.end());
    Recompute(documentId, others);
    if (others.empty()) document.cells.erase(it);
  }
  if (auto old = document.cells.find(cell); old != document.cells.end()) {
    for (const EntryBytes& e : old->second) document.where.erase(EntryNumberOf(e));
  }
  for (const uint32_t number : seen) document.Note(number, cell);
  Recompute(documentId, entries);
  if (entries.empty()) {
    document.cells.erase(cell);
  } else {
    document.cells[cell] = std::move(entries);
  }
}

// The frame the pointer names, when the host handed it out and its header still describes
// the array the host keeps for it.
Frame* Known(void* header) {
  auto it = TheEntries().frames.find(header);
  if (it == TheEntries().frames.end()) {
    ++TheEntries().frameErrors;
    return nullptr;
  }
  Frame& frame = it->second;
  if (GetPointer(header, kEntries) != frame.entries || GetSigned(header, kEntryCount) != frame.count) {
    ++TheEntries().frameErrors;
    return nullptr;
  }
  return &frame;
}

void ReplaceEntries(void* header, Frame& frame, uint8_t* entries, int32_t count) {
  delete[] frame.entries;
  frame.entries = entries;
  frame.count = count;
  SetPointer(header, kEntries, entries);
  SetSigned(header, kEntryCount, static_cast<int16_t>(count));
}

CellKey HeaderCell(const void* header) {
  return {SlotToStaff(GetSigned(header, kSlot)), GetSigned(header, kMeasure), GetSigned(header, kLayer)};
}

// A frozen stem keeps its direction; else a test's choice; else a rest's stem is down and a
// note's is up when its outer notes lie, on average, below the middle line of a treble staff.
bool StemUp(int16_t document, int16_t staff, int16_t measure, EntryBytes e) {
  uint8_t* record = e.data();
  const uint32_t flags = GetRecordLong(record, kEntryFlags);
  if (flags & kFrozenStem) return (flags & kFrozenStemUp) != 0;
  auto stem = TheEntries().stems.find({document, EntryNumberOf(e)});
  if (stem != TheEntries().stems.end()) return stem->second;
  const int32_t count = NoteCount(record);
  if (!(flags & kNoteEntry) || count == 0) return false;
  const KeyInfo key = DecodeKey(KeyCodeAt(staff, measure));
  int lowest = StepFromC4(key, GetSigned(NoteAt(record, 0), kDisplacement));
  int highest = lowest;
  for (int32_t j = 1; j < count; ++j) {
    const int step = StepFromC4(key, GetSigned(NoteAt(record, j), kDisplacement));
    lowest = std::min(lowest, step);
    highest = std::max(highest, step);
  }
  constexpr int kMiddleLine = 6;  // B4
  return lowest + highest < 2 * kMiddleLine;
}

// Drops the entries of a map keyed by (document, ...) that belong to the document.
template <typename Map>
void EraseDocument(Map& map, int16_t document) {
  for (auto it = map.begin(); it != map.end();) {
    it = std::get<0>(it->first) == document ? map.erase(it) : std::next(it);
  }
}

}  // namespace

void ResetEntries() {
  for (auto& [header, frame] : TheEntries().frames) {
    delete[] frame.entries;
    delete[] frame.tuplets;
    delete[] static_cast<uint8_t*>(header);
  }
  for (void* block : TheEntries().metricBlocks) delete[] static_cast<uint8_t*>(block);
  TheEntries() = EntryState{};
}

void* LoadFrame(int16_t context, int16_t slot, int16_t measure, int16_t layer) {
  const int16_t document = CurrentDocument();
  const CellKey cell{SlotToStaff(slot), measure, layer};
  if (!ValidCell(document, cell)) return nullptr;
  std::vector<EntryBytes> entries;
  auto found = TheEntries().documents[document].cells.find(cell);
  if (found != TheEntries().documents[document].cells.end()) {
    entries = found->second;
  } else if (!TheEntries().emptyFrames) {
    return nullptr;
  }
  const std::vector<uint8_t> groups = TupletGroups(document, entries);

  uint8_t* header = NewBytes(kHeaderSize);
  Frame frame{document, NewBytes(entries.size() * kEntrySize), static_cast<int32_t>(entries.size()),
              NewBytes(groups.size())};
  for (size_t i = 0; i < entries.size(); ++i) {
    std::memcpy(frame.entries + i * kEntrySize, entries[i].data(), kEntrySize);
  }
  if (!groups.empty()) std::memcpy(frame.tuplets, groups.data(), groups.size());
  SetSigned(header, kContext, context);
  SetSigned(header, kSlot, slot);
  SetSigned(header, kMeasure, measure);
  SetSigned(header, kLayer, layer);
  SetRecordWord(header, kLock, TheEntries().locked.count({document, cell}) ? 1 : 0);
  SetPointer(header, kEntries, frame.entries);
  SetSigned(header, kEntryCount, static_cast<int16_t>(frame.count));
  SetPointer(header, kTuplets, frame.tuplets);
  SetSigned(header, kTupletCount, static_cast<int16_t>(groups.size() / kTupletGroupSize));
  TheEntries().frames[header] = frame;
  return header;
}

int16_t InsertFrameEntries(void* header, int16_t index, int16_t count) {
  Frame* frame = Known(header);
  if (!frame || index < 0 || index > frame->count || count < 1 || frame->count + count > kMaxFrameEntries ||
      TheEntries().refuseInserts) {
    return 0;
  }
  const int32_t total = frame->count + count;
  uint8_t* entries = NewBytes(total * kEntrySize);
  CopyRecords(entries, 0, frame->entries, 0, index);
  CopyRecords(entries, index + count, frame->entries, index, frame->count - index);
  ReplaceEntries(header, *frame, entries, total);
  return 1;
}

int16_t DeleteFrameEntries(void* header, int16_t index, int16_t count) {
  Frame* frame = Known(header);
  if (!frame || index < 0 || count < 1 || index + count > frame->count) return 0;
  const int32_t total = frame->count - count;
  uint8_t* entries = NewBytes(total * kEntrySize);
  CopyRecords(entries, 0, frame->entries, 0, index);
  CopyRecords(entries, index, frame->entries, index + count, frame->count - index - count);
  ReplaceEntries(header, *frame, entries, total);
  return 1;
}

int16_t SaveFrame(void* header) {
  Frame* frame = Known(header);
  if (!frame || GetRecordWord(header, kLock) != 0 || TheEntries().refuseSaves) return 0;
  const CellKey cell = HeaderCell(header);
  if (!ValidCell(frame->document, cell)) return 0;
  std::vector<EntryBytes> entries;
  for (int32_t i = 0; i < frame->count; ++i) {
    const uint8_t* record = frame->entries + i * kEntrySize;
    entries.emplace_back(record, record + kEntrySize);
  }
  Commit(frame->document, cell, std::move(entries));
  return 1;
}

uint32_t FrameDuration(void* header) {
  Frame* frame = Known(header);
  if (!frame) return 0xFFFFFFFF;
  std::vector<EntryBytes> entries;
  for (int32_t i = 0; i < frame->count; ++i) {
    const uint8_t* record = frame->entries + i * kEntrySize;
    entries.emplace_back(record, record + kEntrySize);
  }
  Recompute(frame->document, entries);
  int64_t end = 0;
  for (const EntryBytes& e : entries) {
    end = std::max<int64_t>(end, static_cast<int32_t>(GetRecordLong(e.data(), kPosition)) +
                                     static_cast<int64_t>(static_cast<int32_t>(GetRecordLong(e.data(), kActualDuration))));
  }
  return static_cast<uint32_t>(end);
}

void FreeFrame(void* header) {
  auto it = TheEntries().frames.find(header);
  if (it == TheEntries().frames.end()) {
    ++TheEntries().frameErrors;
    return;
  }
  delete[] it->second.entries;
  delete[] it->second.tuplets;
  delete[] static_cast<uint8_t*>(header);
  TheEntries().frames.erase(it);
}

int16_t NoteToMidi(const void* note, int16_t keyCode) {
  if (!note) return 0;
  return static_cast<int16_t>(
      MidiKey(GetSigned(note, kDisplacement), GetSigned(note, kRaiseLower), static_cast<uint16_t>(keyCode)));
}

void MidiNoteName(int16_t key, char* name, int32_t size) {
  static constexpr const char* kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  constexpr size_t kOctaveWord = 40;
  if (!name || size < 1) return;
  const std::optional<RecordBytes> prefs = GetRecord(Tag("pfgp"), {1});
  const int base = prefs && prefs->size() >= kOctaveWord + 2 ? static_cast<int16_t>(GetRecordWord(prefs->data(), kOctaveWord)) / 12 : 0;
  const std::string text = kNames[FloorMod(key, 12)] + std::to_string(FloorDiv(key, 12) - 1 + base);
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(name, text.data(), n);
  name[n] = 0;
}

int32_t LoadEntryMetrics(int16_t staff, int16_t measure, int32_t entry, void* metrics, bool newer) {
  if (!metrics || entry == 0) return 0;
  const int16_t document = CurrentDocument();
  const CellEntryMap& cells = TheEntries().documents[document].cells;
  for (auto it = cells.lower_bound({staff, measure, INT16_MIN});
       it != cells.end() && std::get<0>(it->first) == staff && std::get<1>(it->first) == measure; ++it) {
    for (const EntryBytes& e : it->second) {
      if (EntryNumberOf(e) != static_cast<uint32_t>(entry)) continue;
      auto* record = static_cast<uint8_t*>(metrics);
      const size_t size = newer ? kMetricsNewerSize : kMetricsOlderSize;
      std::memset(record, 0, kMetricsHeaderSize);
      SetRecordLong(record, kMetricsStemWord, StemUp(document, staff, measure, e) ? 1 : 0);
      const int32_t count = NoteCount(e.data());
      // A record per note with its id, and in the newer layout whether its accidental is drawn:
      // exactly when the note's shown flag is set.
      SetRecordWord(record, kMetricsNoteCount, static_cast<uint16_t>(count));
      for (int32_t j = 0; j < kMaxNotes; ++j) {
        uint8_t* note = record + kMetricsNotes + kMetricsNoteSize * j;
        std::memset(note, 0, kMetricsNoteSize);
        if (j < count) SetSigned(note, kMetricsNoteID, GetSigned(NoteAt(e.data(), j), kNoteID));
        if (newer) {
          record[kMetricsDrawnAccidentals + j] =
              j < count && (GetRecordLong(NoteAt(e.data(), j), kNoteFlags) & kAccidentalShown) ? 1 : 0;
        }
      }
      if (GetRecordLong(e.data(), kEntryFlags) & kNoteEntry && count > 0) {
        int16_t lowest = GetSigned(NoteAt(e.data(), 0), kDisplacement), highest = lowest;
        for (int32_t j = 1; j < count; ++j) {
          const int16_t step = GetSigned(NoteAt(e.data(), j), kDisplacement);
          lowest = std::min(lowest, step);
          highest = std::max(highest, step);
        }
        SetRecordLong(record, kMetricsTop, static_cast<uint32_t>(highest * kStepEvpus));
        SetRecordLong(record, kMetricsBottom, static_cast<uint32_t>(lowest * kStepEvpus));
      }
      auto set = TheEntries().entryMetrics.find({document, static_cast<uint32_t>(entry)});
      if (set != TheEntries().entryMetrics.end()) {
        for (const auto& [offset, value] : set->second) {
          if (offset + 4 <= size) SetRecordLong(record, offset, static_cast<uint32_t>(value));
        }
      }
      uint8_t* block = NewBytes(kMetricsHostBlockSize);
      TheEntries().metricBlocks.insert(block);
      SetPointer(record, kMetricsHostBlock, block);
      return 1;
    }
  }
  return 0;
}

void FreeEntryMetrics(void* metrics) {
  if (!metrics) return;
  uint8_t* block = GetPointer(metrics, kMetricsHostBlock);
  if (!TheEntries().metricBlocks.erase(block)) return;
  delete[] block;
  SetPointer(metrics, kMetricsHostBlock, nullptr);
}

int16_t LoadMeasureMetrics(int16_t staff, int16_t measure, void* metrics) {
  if (!metrics || !StaffExists(staff) || !MeasureExists(measure)) return 0;
  auto* record = static_cast<uint8_t*>(metrics);
  std::memset(record, 0, kMeasureMetricsSize);
  SetRecordLong(record, kMeasureScaling, kFullScaling);
  auto set = TheEntries().measureMetrics.find({CurrentDocument(), staff, measure});
  if (set != TheEntries().measureMetrics.end()) {
    for (const auto& [offset, value] : set->second) SetRecordLong(record, offset, static_cast<uint32_t>(value));
  }
  TheEntries().measureMetricRecords.insert(metrics);
  return 1;
}

void FreeMeasureMetrics(void* metrics) { TheEntries().measureMetricRecords.erase(metrics); }

int16_t MaxLayers() { return static_cast<int16_t>(TheEntries().maxLayers); }

int16_t ShowLayer(int16_t layer) {
  return layer >= 0 && layer < TheEntries().maxLayers && !TheEntries().hidden.count(layer) ? 1 : 0;
}

void OpenEntryJournal() { TheEntries().journals.push_back(TheEntries().documents); }

void CommitEntryJournal() {
  if (!TheEntries().journals.empty()) TheEntries().journals.pop_back();
}

void RollbackEntryJournal() {
  if (TheEntries().journals.empty()) return;
  TheEntries().documents = std::move(TheEntries().journals.back());
  TheEntries().journals.pop_back();
}

CellEntryMap DocumentEntries() { return TheEntries().documents[CurrentDocument()].cells; }

bool RebeamCell(const CellKey& cell, const std::vector<int32_t>& beatStarts, int32_t from, int32_t to) {
  auto found = TheEntries().documents[CurrentDocument()].cells.find(cell);
  if (found == TheEntries().documents[CurrentDocument()].cells.end()) return false;
  bool changed = false;
  for (EntryBytes& e : found->second) {
    const int32_t position = static_cast<int32_t>(GetRecordLong(e.data(), kPosition));
    if (IsGrace(e) || position < from || position > to) continue;
    const bool start = std::find(beatStarts.begin(), beatStarts.end(), position) != beatStarts.end();
    const uint32_t flags = GetRecordLong(e.data(), kEntryFlags);
    const uint32_t rebeamed = start ? flags | kBeamStart : flags & ~kBeamStart;
    if (rebeamed == flags) continue;
    SetRecordLong(e.data(), kEntryFlags, rebeamed);
    changed = true;
  }
  return changed;
}

void SetEntryFlags2(uint32_t entry, uint16_t bits, bool on) {
  Document& store = TheEntries().documents[CurrentDocument()];
  const std::optional<CellKey> cell = store.CellOf(entry);
  if (!cell) return;
  for (EntryBytes& e : store.cells[*cell]) {
    if (EntryNumberOf(e) != entry) continue;
    const uint16_t flags = GetRecordWord(e.data(), kEntryFlags2);
    SetRecordWord(e.data(), kEntryFlags2, on ? flags | bits : flags & static_cast<uint16_t>(~bits));
  }
}

std::set<uint32_t> RemoveMeasureCells(int16_t first, int16_t count) {
  const int16_t document = CurrentDocument();
  Document& store = TheEntries().documents[document];
  const int32_t last = first + count - 1;
  std::set<uint32_t> removed;
  // Only the cells from the first deleted measure on change: each staff's earlier cells are
  // stepped over, so that a delete near the end of a long score does not visit the whole of it;
  // the entries of the later cells learn their new measure when they are looked up.
  std::vector<CellEntryMap::node_type> moved;
  for (auto it = store.cells.begin(); it != store.cells.end();) {
    const auto [staff, measure, layer] = it->first;
    if (measure < first) {
      it = store.cells.lower_bound(CellKey{staff, first, std::numeric_limits<int16_t>::min()});
    } else if (measure <= last) {
      for (const EntryBytes& e : it->second) removed.insert(EntryNumberOf(e));
      it = store.cells.erase(it);
    } else {
      CellEntryMap::node_type node = store.cells.extract(it++);
      node.key() = CellKey{staff, static_cast<int16_t>(measure - count), layer};
      moved.push_back(std::move(node));
    }
  }
  for (const uint32_t number : removed) store.where.erase(number);
  store.deletes.emplace_back(first, count);
  for (CellEntryMap::node_type& node : moved) store.cells.insert(std::move(node));
  std::set<std::tuple<int16_t, CellKey>> locked;
  for (const auto& [owner, cell] : TheEntries().locked) {
    auto [staff, measure, layer] = cell;
    if (owner != document) {
      locked.insert({owner, cell});
    } else if (measure < first || measure > last) {
      locked.insert({owner, CellKey{staff, static_cast<int16_t>(measure > last ? measure - count : measure), layer}});
    }
  }
  TheEntries().locked = std::move(locked);
  return removed;
}

std::set<CellKey> LockedCells() {
  std::set<CellKey> cells;
  for (const auto& [document, cell] : TheEntries().locked) {
    if (document == CurrentDocument()) cells.insert(cell);
  }
  return cells;
}

void ClearDocumentEntries() {
  const int16_t document = CurrentDocument();
  TheEntries().documents.erase(document);
  EraseDocument(TheEntries().measureMetrics, document);
  EraseDocument(TheEntries().entryMetrics, document);
  auto& locked = TheEntries().locked;
  for (auto it = locked.begin(); it != locked.end();) {
    it = std::get<0>(*it) == document ? locked.erase(it) : std::next(it);
  }
}

uint16_t KeyCodeAt(int16_t staff, int16_t measure) {
  if (const std::optional<uint16_t> own = IndependentKeyCode(staff, measure)) return *own;
  const std::optional<RecordBytes> record = GetRecord(kMeasureTag, {measure});
  return record && record->size() >= kMeasureKey + 2 ? GetRecordWord(record->data(), kMeasureKey) : 0;
}
bool StaffExists(int16_t staff) { return Exists(CurrentDocument(), kStaffTag, staff); }
bool MeasureExists(int16_t measure) { return Exists(CurrentDocument(), kMeasureTag, measure); }

std::vector<EntryBytes> CellEntries(int16_t staff, int16_t measure, int16_t layer) {
  const CellEntryMap& cells = TheEntries().documents[CurrentDocument()].cells;
  auto it = cells.find({staff, measure, layer});
  return it == cells.end() ? std::vector<EntryBytes>{} : it->second;
}

void PutCellEntries(int16_t staff, int16_t measure, int16_t layer, const std::vector<EntryBytes>& entries) {
  std::vector<EntryBytes> sized = entries;
  for (EntryBytes& e : sized) e.resize(kEntrySize);
  Commit(CurrentDocument(), {staff, measure, layer}, std::move(sized));
}

int OpenFrames() { return static_cast<int>(TheEntries().frames.size()); }
int TakeFrameErrors() { return std::exchange(TheEntries().frameErrors, 0); }
int OpenEntryMetrics() { return static_cast<int>(TheEntries().metricBlocks.size()); }
int OpenMeasureMetrics() { return static_cast<int>(TheEntries().measureMetricRecords.size()); }

void SetMeasureMetric(int16_t staff, int16_t measure, uint32_t offset, int32_t value) {
  if (offset + 4 <= kMeasureMetricsSize) TheEntries().measureMetrics[{CurrentDocument(), staff, measure}][offset] = value;
}

bool IsEntryMetricOffset(uint32_t offset) {
  return offset + 4 <= kMetricsHeaderSize || (offset >= kMetricsDrawnAccidentals && offset + 4 <= kMetricsNewerSize);
}

void SetEntryMetric(uint32_t entryNumber, uint32_t offset, int32_t value) {
  if (IsEntryMetricOffset(offset)) TheEntries().entryMetrics[{CurrentDocument(), entryNumber}][offset] = value;
}

std::map<std::pair<int16_t, int16_t>, MetricValues> MeasureMetricsSet() {
  std::map<std::pair<int16_t, int16_t>, MetricValues> out;
  for (const auto& [key, values] : TheEntries().measureMetrics) {
    if (std::get<0>(key) == CurrentDocument()) out[{std::get<1>(key), std::get<2>(key)}] = values;
  }
  return out;
}

std::map<uint32_t, MetricValues> EntryMetricsSet() {
  std::map<uint32_t, MetricValues> out;
  for (const auto& [key, values] : TheEntries().entryMetrics) {
    if (std::get<0>(key) == CurrentDocument()) out[std::get<1>(key)] = values;
  }
  return out;
}
void SetMaxLayers(int layers) { TheEntries().maxLayers = layers; }
void SetEmptyFrames(bool give) { TheEntries().emptyFrames = give; }

void SetShowLayer(int layer, bool shown) {
  if (shown) {
    TheEntries().hidden.erase(layer);
  } else {
    TheEntries().hidden.insert(layer);
  }
}

void SetCellLocked(int16_t staff, int16_t measure, int16_t layer, bool locked) {
  const std::tuple<int16_t, CellKey> key{CurrentDocument(), {staff, measure, layer}};
  if (locked) {
    TheEntries().locked.insert(key);
  } else {
    TheEntries().locked.erase(key);
  }
}

void SetStemUp(uint32_t entryNumber, bool up) { TheEntries().stems[{CurrentDocument(), entryNumber}] = up; }

void SetRefuseFrameSaves(bool refuse) { TheEntries().refuseSaves = refuse; }
void SetRefuseEntryInserts(bool refuse) { TheEntries().refuseInserts = refuse; }

}  // namespace testhost
