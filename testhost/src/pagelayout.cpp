// The host's layout of the part in view: its measures broken into staff systems and its
// systems into pages, by a simple rule of widths and heights (docs/testhost.md, "Pages and
// staff systems").
#include <algorithm>
#include <optional>

#include "pagelayout.h"
#include "recordstore.h"
#include "scorelayout.h"
#include "testhost/score.h"

namespace testhost {

namespace {

using namespace layout;

// A system: its first measure and the measure after its last.
struct SystemSpan {
  int16_t first;
  int16_t end;
};

int16_t PageSignedWord(const RecordBytes& bytes, size_t offset) { return static_cast<int16_t>(WordAt(bytes, offset)); }

// The width a measure takes in a system, as the part in view sees it.
int32_t MeasureWidth(int16_t measure) {
  const std::optional<RecordBytes> bytes = SeenRecord(score::kMeasureTag, {measure});
  const int16_t width = bytes ? PageSignedWord(*bytes, 0) : 0;
  return width > 0 ? width : kUnspacedWidth;
}

// The measure after a lock's system; none when the measure starts no locked system.
std::optional<int16_t> LockedEnd(int16_t measure) {
  const std::optional<RecordBytes> lock = GetRecord(kFreezeTag, {measure, 0});
  if (!lock) return std::nullopt;
  const int16_t end = PageSignedWord(*lock, 0);
  return end > measure ? std::optional<int16_t>(end) : std::nullopt;
}

std::vector<SystemSpan> BreakSystems(int16_t last) {
  std::vector<SystemSpan> systems;
  int32_t measure = 1;
  while (measure <= last) {
    const auto first = static_cast<int16_t>(measure);
    if (const std::optional<int16_t> end = LockedEnd(first)) {
      measure = std::min<int32_t>(*end, last + 1);
    } else {
      int32_t used = 0;
      while (measure <= last && (measure == first || !LockedEnd(static_cast<int16_t>(measure)))) {
        int32_t width = MeasureWidth(static_cast<int16_t>(measure));
        int32_t next = measure + 1;
        const std::optional<RecordBytes> rest = GetRecord(kRestTag, {measure});
        if (rest && PageSignedWord(*rest, 2) > measure) {
          width = PageSignedWord(*rest, 0);
          next = std::min<int32_t>(PageSignedWord(*rest, 2), last + 1);
        }
        if (measure != first && used + width > kSystemWidth) break;
        used += width;
        measure = next;
      }
    }
    systems.push_back({first, static_cast<int16_t>(measure)});
  }
  return systems;
}

// Deletes the part's records of the tag whose first key field lies above last, the highest
// first, so that no incident moves down into a place already passed.
void DeleteAbove(uint32_t tag, int64_t last) {
  const std::vector<RecordKey> keys = RecordKeys(tag);
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    if ((*key)[0] > last) DeleteRecordKey(tag, *key);
  }
}

// Every system gets a staff list: the part's own (system 0), else every staff of the document.
// The number of staves it shows.
size_t EnsureStaffList(int16_t system) {
  const std::vector<RecordKey> own = RecordKeys(score::kSystemStaffTag, system);
  if (!own.empty()) return own.size();
  std::vector<RecordBytes> staves;
  for (const RecordKey& key : RecordKeys(score::kSystemStaffTag, 0)) {
    staves.push_back(*GetRecord(score::kSystemStaffTag, key));
  }
  if (staves.empty()) {
    for (const RecordKey& key : RecordKeys(score::kStaffTag)) {
      RecordBytes staff(score::kSystemStaffSize, 0);
      SetRecordWord(staff.data(), 0, static_cast<uint16_t>(key[0]));
      staves.push_back(staff);
    }
  }
  for (size_t i = 0; i < staves.size(); ++i) {
    PutRecord(score::kSystemStaffTag, {system, static_cast<int64_t>(i)}, staves[i]);
  }
  return staves.size();
}

// A record of the tag for item, keeping what the part holds there already; a new one copies
// the item before it, or starts all zero.
RecordBytes Kept(uint32_t tag, int64_t item, size_t size) {
  if (std::optional<RecordBytes> held = GetRecord(tag, {item})) return *held;
  if (std::optional<RecordBytes> before = item > 1 ? GetRecord(tag, {item - 1}) : std::nullopt) return *before;
  return RecordBytes(size, 0);
}

}  // namespace

void UpdateLayout() {
  const std::optional<RecordKey> lastKey = LastRecordKey(score::kMeasureTag);
  const auto last = static_cast<int16_t>(lastKey ? (*lastKey)[0] : 0);
  const std::vector<SystemSpan> systems = BreakSystems(last);
  std::vector<size_t> heights;
  for (size_t s = 0; s < systems.size(); ++s) {
    const auto number = static_cast<int16_t>(s + 1);
    RecordBytes system = Kept(kSystemTag, number, kSystemSize);
    if (system.size() < kSystemSize) system.resize(kSystemSize, 0);
    // A system made new has no staff list of its own yet.
    if (!GetRecord(kSystemTag, {number})) {
      SetRecordWord(system.data(), kSystemFlags, static_cast<uint16_t>(WordAt(system, kSystemFlags) & ~kOwnStaffList));
    }
    SetRecordWord(system.data(), kSystemFirst, static_cast<uint16_t>(systems[s].first));
    SetRecordWord(system.data(), kSystemEnd, static_cast<uint16_t>(systems[s].end));
    PutRecord(kSystemTag, {number}, system);
    heights.push_back(std::max<size_t>(EnsureStaffList(number), 1) * kStaffHeight);
  }
  // Systems that are no longer there go with their staff lists and staff sizes.
  const auto systemCount = static_cast<int64_t>(systems.size());
  DeleteAbove(score::kSystemStaffTag, systemCount);
  DeleteAbove(kStaffSizeTag, systemCount);
  DeleteAbove(kSystemTag, systemCount);

  int64_t pages = 0;
  for (size_t s = 0; s < systems.size();) {
    const size_t first = s;
    size_t used = 0;
    while (s < systems.size() && (s == first || used + heights[s] <= kPageHeight)) used += heights[s++];
    RecordBytes page = Kept(kPageTag, ++pages, kPageSize);
    if (page.size() < kPageSize) page.resize(kPageSize, 0);
    SetRecordWord(page.data(), kPageFirstSystem, static_cast<uint16_t>(first + 1));
    PutRecord(kPageTag, {pages}, page);
  }
  DeleteAbove(kPageTag, pages);
}

}  // namespace testhost
