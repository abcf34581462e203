// The music clipboard: a clip holds the entries of a region with their details, and the
// expressions and smart shapes that lie wholly inside it, by staff and measure counted from
// the region's start; inserting it replaces the target cells' layers it has entries for.
#include "clipstore.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "documentrecords.h"
#include "entrystore.h"
#include "fcbytes.h"
#include "fcentryframe.h"
#include "recordstore.h"
#include "scorelayout.h"
#include "scoremodel.h"
#include "testhost/clipboard.h"

namespace testhost {

namespace {

using documents::AddShapeMarks;
using documents::ExpressionPosition;
using documents::kCentreShapeTag;
using documents::kEntryMarkTag;
using documents::kExpressionStaff;
using documents::kExpressionTag;
using documents::kHasExpressions;
using documents::kHasSmartShapes;
using documents::kMeasureFlagsA;
using documents::kMeasureFlagsB;
using documents::kMeasureMarkTag;
using documents::kSegments;
using documents::kShapeFlags;
using documents::kShapeOnEntries;
using documents::kSmartShapeTag;
using documents::RecordSet;
using score::kMeasureTag;

constexpr uint32_t kFrameHoldTag = Tag("SDGF");

// True when the point lies in the region's measures, from its start position in the first to
// its end position in the last.
bool Contains(const Region& region, int32_t measure, int32_t position) {
  if (measure < region.startMeasure || measure > region.endMeasure) return false;
  if (measure == region.startMeasure && position < region.startPos) return false;
  return !(measure == region.endMeasure && position > region.endPos);
}

// One layer of one cell, its staff and measure counted from the region's first.
struct ClipCell {
  int16_t staff;
  int16_t measure;
  int16_t layer;
  std::vector<EntryBytes> entries;
};

// A record keyed by an entry of the clip, or an expression or a shape of the clip; staves and
// measures counted from the region's first.
struct ClipRecord {
  uint32_t tag;
  RecordKey key;
  RecordBytes bytes;
};

struct Clip {
  int16_t staves = 0;    // the region's staves
  int16_t measures = 0;  // and measures
  std::vector<ClipCell> cells;
  std::vector<ClipRecord> details;
  std::vector<ClipRecord> expressions;  // key: {measure}
  std::vector<ClipRecord> shapes;
  std::vector<ClipRecord> holds;  // key: {staff, measure, incident}
};

struct Clipboard {
  std::map<uint32_t, Clip> clips;
  uint32_t lastToken = 0;
  bool refuse = false;
  int copiesLeft = -1;  // copies still answered; -1: all
};

Clipboard& Board() {
  static Clipboard board;
  return board;
}

bool ReadRegion(const void* block, Region* region) {
  // The block's last word is 1 in every block the host accepts.
  constexpr size_t kLastWord = 24;
  if (!block || GetRecordLong(block, kLastWord) != 1) return false;
  *region = DecodeRegion(static_cast<const uint8_t*>(block));
  return region->startSlot >= 1 && region->endSlot >= region->startSlot && region->startMeasure >= 1 &&
         region->endMeasure >= region->startMeasure;
}

// The staves of the slots, in slot order; empty when a slot holds none.
std::vector<int16_t> StavesOf(int16_t firstSlot, int16_t count) {
  std::vector<int16_t> staves;
  for (int16_t i = 0; i < count; ++i) {
    const int16_t staff = SlotToStaff(static_cast<int16_t>(firstSlot + i));
    if (staff <= 0 || !StaffExists(staff)) return {};
    staves.push_back(staff);
  }
  return staves;
}

int IndexOf(const std::vector<int16_t>& staves, int64_t staff) {
  const auto it = std::find(staves.begin(), staves.end(), staff);
  return it == staves.end() ? -1 : static_cast<int>(it - staves.begin());
}

bool IsEntryKeyedTag(uint32_t tag) { return documents::IsEntryKeyed(FindKeyLayout(tag)); }

// Every record of the current document kept once for all parts.
std::vector<ClipRecord> DocumentRecords() {
  std::vector<ClipRecord> out;
  for (const auto& [id, bytes] : SnapshotRecords()) {
    const auto& [document, part, tag, key] = id;
    if (document == CurrentDocument() && part == kWholeDocument) out.push_back({tag, key, bytes});
  }
  return out;
}

Clip CopyRegion(const Region& region, const std::vector<int16_t>& staves) {
  Clip clip;
  clip.staves = static_cast<int16_t>(staves.size());
  clip.measures = static_cast<int16_t>(region.endMeasure - region.startMeasure + 1);
  std::set<int64_t> copied;
  for (size_t s = 0; s < staves.size(); ++s) {
    for (int32_t m = region.startMeasure; m <= region.endMeasure; ++m) {
      for (int16_t layer = 0; layer < MaxLayers(); ++layer) {
        ClipCell cell{static_cast<int16_t>(s), static_cast<int16_t>(m - region.startMeasure), layer, {}};
        for (const EntryBytes& e : CellEntries(staves[s], m, layer)) {
          if (!Contains(region, m, static_cast<int32_t>(GetRecordLong(e.data(), tgf::kPosition)))) continue;
          cell.entries.push_back(e);
          copied.insert(GetRecordLong(e.data(), tgf::kEntryNumber));
        }
        if (!cell.entries.empty()) clip.cells.push_back(std::move(cell));
      }
    }
  }
  for (ClipRecord& r : DocumentRecords()) {
    if (r.tag == kEntryMarkTag) continue;  // made again with the shapes
    if (IsEntryKeyedTag(r.tag) && copied.count(r.key[0])) {
      clip.details.push_back(std::move(r));
    } else if (r.tag == kFrameHoldTag) {
      const int staff = IndexOf(staves, r.key[0]);
      if (staff < 0 || r.key[1] < region.startMeasure || r.key[1] > region.endMeasure) continue;
      clip.holds.push_back({r.tag, {staff, r.key[1] - region.startMeasure, r.key[2]}, r.bytes});
    } else if (r.tag == kExpressionTag) {
      const int staff = IndexOf(staves, GetRecordWord(r.bytes.data(), kExpressionStaff));
      if (staff < 0 || !Contains(region, static_cast<int32_t>(r.key[0]), ExpressionPosition(r.bytes))) continue;
      SetRecordWord(r.bytes.data(), kExpressionStaff, static_cast<uint16_t>(staff));
      clip.expressions.push_back({r.tag, {r.key[0] - region.startMeasure}, r.bytes});
    } else if (r.tag == kSmartShapeTag) {
      const bool onEntries = GetRecordLong(r.bytes.data(), kShapeFlags) & kShapeOnEntries;
      bool inside = true;
      for (size_t segment : kSegments) {
        const int staff = IndexOf(staves, GetRecordWord(r.bytes.data(), segment));
        const int32_t measure = static_cast<int16_t>(GetRecordWord(r.bytes.data(), segment + 2));
        const uint32_t where = GetRecordLong(r.bytes.data(), segment + 4);
        inside = inside && staff >= 0 &&
                 (onEntries ? copied.count(where) && measure >= region.startMeasure && measure <= region.endMeasure
                            : Contains(region, measure, static_cast<int32_t>(where)));
        if (!inside) break;
        SetRecordWord(r.bytes.data(), segment, static_cast<uint16_t>(staff));
        SetRecordWord(r.bytes.data(), segment + 2, static_cast<uint16_t>(measure - region.startMeasure));
      }
      if (inside) clip.shapes.push_back(std::move(r));
    }
  }
  return clip;
}

// Keeps the measure's flags that say it has smart shapes and expressions in step with its
// marks and expressions, as the host does.
void RefreshMeasureFlags(int64_t measure) {
  std::optional<RecordBytes> bytes = GetRecord(kMeasureTag, {measure});
  if (!bytes || bytes->size() < kMeasureFlagsB + 2) return;
  const auto has = [measure](uint32_t tag) { return !RecordKeys(tag, measure).empty(); };
  const auto set = [&bytes](size_t word, uint16_t bit, bool on) {
    const uint16_t flags = GetRecordWord(bytes->data(), word);
    SetRecordWord(bytes->data(), word, on ? flags | bit : flags & static_cast<uint16_t>(~bit));
  };
  set(kMeasureFlagsA, kHasSmartShapes, has(kMeasureMarkTag));
  set(kMeasureFlagsB, kHasExpressions, has(kExpressionTag));
  if (*bytes != GetRecord(kMeasureTag, {measure})) PutRecord(kMeasureTag, {measure}, *bytes);
}

// Removes the entries' details, and the shapes attached to them with their marks; the other
// ends of those shapes, entries that stay, go into *otherEnds.
void RemoveEntryRecords(const std::set<int64_t>& entries, std::set<int64_t>* otherEnds) {
  std::vector<ClipRecord> records = DocumentRecords();
  std::set<int64_t> shapes;
  for (const ClipRecord& r : records) {
    if (r.tag != kSmartShapeTag || !(GetRecordLong(r.bytes.data(), kShapeFlags) & kShapeOnEntries)) continue;
    const int64_t ends[] = {GetRecordLong(r.bytes.data(), kSegments[0] + 4), GetRecordLong(r.bytes.data(), kSegments[1] + 4)};
    if (!entries.count(ends[0]) && !entries.count(ends[1])) continue;
    shapes.insert(r.key[0]);
    for (int64_t end : ends) {
      if (!entries.count(end)) otherEnds->insert(end);
    }
  }
  // Highest incident first, so that closing up moves nothing still to be deleted.
  std::reverse(records.begin(), records.end());
  std::set<int64_t> measures;
  for (const ClipRecord& r : records) {
    const bool detail = IsEntryKeyedTag(r.tag) && entries.count(r.key[0]);
    const bool shape = (r.tag == kSmartShapeTag || r.tag == kCentreShapeTag) && shapes.count(r.key[0]);
    const bool mark = (r.tag == kMeasureMarkTag || r.tag == kEntryMarkTag) && shapes.count(GetRecordWord(r.bytes.data(), 0));
    if (detail || shape || mark) DeleteRecordKey(r.tag, r.key);
    if (mark && r.tag == kMeasureMarkTag) measures.insert(r.key[0]);
  }
  for (int64_t measure : measures) RefreshMeasureFlags(measure);
}

int64_t NextIncident(uint32_t tag, int64_t item) {
  const std::vector<RecordKey> keys = RecordKeys(tag, item);
  return keys.empty() ? 0 : keys.back()[1] + 1;
}

void InsertClip(const Clip& clip, int16_t firstMeasure, const std::vector<int16_t>& staves) {
  std::set<int64_t> replaced;
  for (const ClipCell& cell : clip.cells) {
    for (const EntryBytes& e : CellEntries(staves[cell.staff], static_cast<int16_t>(firstMeasure + cell.measure), cell.layer)) {
      replaced.insert(GetRecordLong(e.data(), tgf::kEntryNumber));
    }
  }
  // Entries that lose or gain marks say whether they still end a shape: the other ends of the
  // shapes that go, and the clip's entries, whose copied flags speak of the shapes they ended.
  std::set<int64_t> markOwners;
  RemoveEntryRecords(replaced, &markOwners);

  std::map<int64_t, int64_t> numbers;
  for (const ClipCell& cell : clip.cells) {
    const int16_t staff = staves[cell.staff];
    const int16_t measure = static_cast<int16_t>(firstMeasure + cell.measure);
    std::vector<EntryBytes> entries = cell.entries;
    for (EntryBytes& e : entries) SetRecordLong(e.data(), tgf::kEntryNumber, 0);
    PutCellEntries(staff, measure, cell.layer, entries);
    const std::vector<EntryBytes> numbered = CellEntries(staff, measure, cell.layer);
    for (size_t i = 0; i < numbered.size() && i < cell.entries.size(); ++i) {
      numbers[GetRecordLong(cell.entries[i].data(), tgf::kEntryNumber)] = GetRecordLong(numbered[i].data(), tgf::kEntryNumber);
    }
  }
  for (const ClipRecord& r : clip.details) PutRecord(r.tag, {numbers[r.key[0]], r.key[1]}, r.bytes);
  // The positions are worked out again now that the entries have their tuplets.
  for (const ClipCell& cell : clip.cells) {
    const int16_t staff = staves[cell.staff];
    const int16_t measure = static_cast<int16_t>(firstMeasure + cell.measure);
    PutCellEntries(staff, measure, cell.layer, CellEntries(staff, measure, cell.layer));
  }
  // The clip's frame holds (the clef changes) replace those of the cells they come to.
  std::set<std::pair<int64_t, int64_t>> heldCells;
  for (const ClipRecord& r : clip.holds) heldCells.insert({staves[r.key[0]], firstMeasure + r.key[1]});
  for (const auto& [staff, measure] : heldCells) {
    const std::vector<RecordKey> keys = RecordKeys(kFrameHoldTag, staff);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
      if ((*it)[1] == measure) DeleteRecordKey(kFrameHoldTag, *it);
    }
  }
  for (const ClipRecord& r : clip.holds) PutRecord(r.tag, {staves[r.key[0]], firstMeasure + r.key[1], r.key[2]}, r.bytes);
  for (const ClipRecord& r : clip.expressions) {
    RecordBytes bytes = r.bytes;
    SetRecordWord(bytes.data(), kExpressionStaff, static_cast<uint16_t>(staves[GetRecordWord(bytes.data(), kExpressionStaff)]));
    const int64_t measure = firstMeasure + r.key[0];
    PutRecord(r.tag, {measure, NextIncident(r.tag, measure)}, bytes);
  }
  // The new shapes' marks take the incidents that neither the document's marks nor those of
  // the shapes before them use.
  RecordSet held;
  for (const ClipRecord& r : DocumentRecords()) {
    if (r.tag == kMeasureMarkTag || r.tag == kEntryMarkTag || r.tag == kCentreShapeTag) held[{kWholeDocument, r.tag, r.key}] = r.bytes;
  }
  RecordSet marks = held;
  const std::optional<RecordKey> lastShape = LastRecordKey(kSmartShapeTag);
  int64_t number = lastShape ? lastShape->front() : 0;
  for (const ClipRecord& r : clip.shapes) {
    RecordBytes bytes = r.bytes;
    const bool onEntries = GetRecordLong(bytes.data(), kShapeFlags) & kShapeOnEntries;
    for (size_t segment : kSegments) {
      SetRecordWord(bytes.data(), segment, static_cast<uint16_t>(staves[GetRecordWord(bytes.data(), segment)]));
      SetRecordWord(bytes.data(), segment + 2, static_cast<uint16_t>(firstMeasure + GetRecordWord(bytes.data(), segment + 2)));
      if (onEntries) SetRecordLong(bytes.data(), segment + 4, static_cast<uint32_t>(numbers[GetRecordLong(bytes.data(), segment + 4)]));
    }
    PutRecord(kSmartShapeTag, {++number}, bytes);
    AddShapeMarks(number, bytes, &marks);
  }
  for (const auto& [id, mark] : marks) {
    if (!held.count(id)) PutRecord(id.tag, id.key, mark);
  }
  for (int16_t m = 0; m < clip.measures; ++m) RefreshMeasureFlags(firstMeasure + m);
  for (const auto& [old, entry] : numbers) markOwners.insert(entry);
  for (int64_t entry : markOwners) {
    SetEntryFlags2(static_cast<uint32_t>(entry), tgf::kSmartShapeEnd, !RecordKeys(kEntryMarkTag, entry).empty());
  }
}

}  // namespace

void ResetClipboard() { Board() = Clipboard{}; }

uint32_t CopyMusic(const void* block) {
  Region region;
  if (Board().refuse || Board().copiesLeft == 0 || !ReadRegion(block, &region)) return 0;
  if (Board().copiesLeft > 0) --Board().copiesLeft;
  const std::vector<int16_t> staves = StavesOf(region.startSlot, static_cast<int16_t>(region.endSlot - region.startSlot + 1));
  if (staves.empty()) return 0;
  const uint32_t token = ++Board().lastToken;
  Board().clips[token] = CopyRegion(region, staves);
  return token;
}

uint8_t InsertMusic(uint32_t token, const void* block) {
  Region region;
  const auto clip = Board().clips.find(token);
  if (Board().refuse || clip == Board().clips.end() || !ReadRegion(block, &region)) return 0;
  // Every staff and measure the clip reaches must be there before anything changes.
  const std::vector<int16_t> staves = StavesOf(region.startSlot, clip->second.staves);
  if (staves.empty()) return 0;
  for (int16_t m = 0; m < clip->second.measures; ++m) {
    if (!MeasureExists(static_cast<int16_t>(region.startMeasure + m))) return 0;
  }
  InsertClip(clip->second, region.startMeasure, staves);
  return 1;
}

uint8_t DisposeClip(uint32_t token) { return Board().clips.erase(token) ? 1 : 0; }

int OpenClipFiles() { return static_cast<int>(Board().clips.size()); }

void SetRefuseClipboard(bool refuse) { Board().refuse = refuse; }

void SetClipCopiesLeft(int count) { Board().copiesLeft = count; }

}  // namespace testhost
