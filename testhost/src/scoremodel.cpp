// The test host's score model: what the host works out from the records of a document.
#include "scoremodel.h"

#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "fcbytes.h"
#include "fcregionrecord.h"
#include "recordstore.h"
#include "scorelayout.h"
#include "testhost/records.h"

namespace testhost {

namespace {

using namespace score;

// Tags of the records that hold the beat groups of composite time signatures: the top for the beat
// counts, the bottom for the beat units.
constexpr uint32_t kCompositeTopRecord = Tag("otTU");
constexpr uint32_t kCompositeBottomRecord = Tag("otTL");

// A document without measure records answers every measure with this duration.
constexpr int32_t kPlainMeasureDuration = 4096;

// The state the host keeps per document: the part in view, the selection and the part names, kept
// by DocumentScores under the document's id.
struct DocumentScore {
  int16_t part = 0;
  std::optional<Region> selection;
  std::map<int16_t, std::u16string> partNames;
  // The names as FX_GetPartName hands them out, narrowed; the texts stay where they are until
  // the part's name changes.
  std::map<int16_t, std::string> partNames8;
};

std::map<int16_t, DocumentScore>& DocumentScores() {
  static std::map<int16_t, DocumentScore> documents;
  return documents;
}

// operator[] adds a default entry for a document not seen before, so even a read through Current
// creates one.
DocumentScore& Current() { return DocumentScores()[CurrentDocument()]; }

// The staff ids of the part in view in slot order: the staves of system 0.
std::vector<int16_t> StaffList() {
  // Reads the first word of each record kept under system 0, in the order RecordKeys gives them.
  std::vector<int16_t> staves;
  for (const RecordKey& key : RecordKeys(kSystemStaffTag, 0)) {
    staves.push_back(static_cast<int16_t>(WordAt(*GetRecord(kSystemStaffTag, key), 0)));
  }
  return staves;
}

// When system 0 has no staff list, the number of staff records stands in for the count.
int16_t StaffCount() {
  const std::vector<int16_t> staves = StaffList();
  return static_cast<int16_t>(staves.empty() ? RecordKeys(kStaffTag).size() : staves.size());
}

struct Signature {
  int16_t beats = 0;
  int16_t beatDuration = 0;
  bool compositeTop = false;
  bool compositeBottom = false;
};

// Beats and duration at their offsets; flags word with 0x80 composite top, 0x40 bottom.
Signature ReadSignature(const RecordBytes& bytes, size_t beats, size_t duration, size_t flags) {
  const uint16_t word = WordAt(bytes, flags);
  return {static_cast<int16_t>(WordAt(bytes, beats)), static_cast<int16_t>(WordAt(bytes, duration)),
          (word & 0x80) != 0, (word & 0x40) != 0};
}

struct GroupEntry {
  int32_t value;
  bool groupStart;
};

// The entries of a composite item in incident order: per record, `entries` of `stride` bytes
// with a value of `width` bytes and a group-start word after it, up to the first unused one.
std::vector<GroupEntry> CompositeEntries(uint32_t tag, int16_t item, int entries, size_t stride, size_t width) {
  // Reads each record of the item in turn, and a zero value ends only that record. For the top (2
  // entries, stride 6, width 4), the values are longs at 0 and 6, with their group-start words at
  // 4 and 10.
  std::vector<GroupEntry> out;
  for (const RecordKey& key : RecordKeys(tag, static_cast<uint16_t>(item))) {
    const RecordBytes bytes = *GetRecord(tag, key);
    for (int e = 0; e < entries; ++e) {
      const size_t at = e * stride;
      const int32_t value = width == 4 ? static_cast<int32_t>(LongAt(bytes, at)) : WordAt(bytes, at);
      if (value == 0) break;
      out.push_back({value, WordAt(bytes, at + width) != 0});
    }
  }
  return out;
}

// The duration of the first entry of each bottom group.
std::vector<int32_t> GroupUnits(const std::vector<GroupEntry>& bottom) {
  std::vector<int32_t> units;
  for (const GroupEntry& entry : bottom) {
    if (entry.groupStart) units.push_back(entry.value);
  }
  return units;
}

// Every beat of every group: its count times the group's unit (a plain signature: its beats
// of the beat duration). A beat without duration leaves the measure without beats.
std::vector<int32_t> Beats(const Signature& signature) {
  // Example: a plain 4 over 1024 gives four entries of value 1, the first starting group 0, so the
  // beats are 1024 four times. A composite top of (3, start) and (2, start) with bottom units 1024
  // and 512 gives 3072 and 1024. Entries before the first group start are skipped. A group without
  // a bottom unit gets a unit of 0, and any beat of 0 or less empties the whole list.
  std::vector<GroupEntry> top;
  if (signature.compositeTop) {
    top = CompositeEntries(kCompositeTopRecord, signature.beats, 2, 6, 4);
  } else {
    for (int16_t i = 0; i < signature.beats; ++i) top.push_back({1, i == 0});
  }
  const std::vector<int32_t> units =
      signature.compositeBottom ? GroupUnits(CompositeEntries(kCompositeBottomRecord, signature.beatDuration, 3, 4, 2))
                                : std::vector<int32_t>();
  std::vector<int32_t> beats;
  int group = -1;
  for (const GroupEntry& entry : top) {
    if (entry.groupStart) ++group;
    if (group < 0) continue;
    int32_t unit = signature.beatDuration;
    if (signature.compositeBottom) unit = group < static_cast<int>(units.size()) ? units[group] : 0;
    const int32_t beat = static_cast<int16_t>(entry.value) * unit;
    if (beat <= 0) return {};
    beats.push_back(beat);
  }
  return beats;
}

// The staff's own time signature in the cell, when the staff allows one and the cell has it.
std::optional<Signature> CellSignature(uint16_t staff, uint16_t measure) {
  // Only the staff settings at the start of the measure (position 0) decide whether the staff may
  // have its own time. The cell layouts are tried in order, and the first cell with the has-time
  // bit wins.
  const std::optional<RecordBytes> spec = StaffSpecAt(staff, measure, 0);
  if (!spec || !(WordAt(*spec, kStaffFlags) & kOwnTimes)) return std::nullopt;
  for (const CellLayout& layout : kCellLayouts) {
    const std::optional<RecordBytes> cell = GetRecord(layout.tag, {staff, measure, 0});
    if (cell && (WordAt(*cell, kCellFlags) & kCellHasTime)) return ReadSignature(*cell, kCellBeats, kCellBeatDuration, kCellFlags);
  }
  return std::nullopt;
}

}  // namespace

// Each field is narrowed to its 16-bit word or 32-bit long at the regionrecord offsets.
void EncodeRegion(const Region& region, uint8_t* out) {
  using namespace regionrecord;
  SetRecordWord(out, kStartContext, static_cast<uint16_t>(region.startContext));
  SetRecordWord(out, kStartSlot, static_cast<uint16_t>(region.startSlot));
  SetRecordWord(out, kStartMeasure, static_cast<uint16_t>(region.startMeasure));
  SetRecordLong(out, kStartPos, static_cast<uint32_t>(region.startPos));
  SetRecordWord(out, kEndContext, static_cast<uint16_t>(region.endContext));
  SetRecordWord(out, kEndSlot, static_cast<uint16_t>(region.endSlot));
  SetRecordWord(out, kEndMeasure, static_cast<uint16_t>(region.endMeasure));
  SetRecordLong(out, kEndPos, static_cast<uint32_t>(region.endPos));
}

Region DecodeRegion(const uint8_t* in) {
  using namespace regionrecord;
  const auto word = [&](size_t offset) { return static_cast<int16_t>(GetRecordWord(in, offset)); };
  return {word(kStartContext), word(kStartSlot), word(kStartMeasure), static_cast<int32_t>(GetRecordLong(in, kStartPos)),
          word(kEndContext),   word(kEndSlot),   word(kEndMeasure),   static_cast<int32_t>(GetRecordLong(in, kEndPos))};
}

// Keeps the last key, in RecordKeys order, whose (measure, position) compares at or before the
// point. For measure 5 at position 0, the keys (3, 500) and (5, 0) match but (5, 1) does not.
std::optional<RecordBytes> StaffSpecAt(uint16_t staff, uint16_t measure, int32_t position) {
  std::optional<RecordKey> found;
  for (const RecordKey& key : RecordKeys(kStaffSpecTag, staff)) {
    if (std::tie(key[1], key[2]) <= std::make_tuple(int64_t{measure}, int64_t{position})) {
      found = key;
    }
  }
  return found ? GetRecord(kStaffSpecTag, *found) : GetRecord(kStaffTag, {staff});
}

bool Region::operator==(const Region& other) const {
  return std::tie(startContext, startSlot, startMeasure, startPos, endContext, endSlot, endMeasure, endPos) ==
         std::tie(other.startContext, other.startSlot, other.startMeasure, other.startPos, other.endContext,
                  other.endSlot, other.endMeasure, other.endPos);
}

void ResetScore() { DocumentScores().clear(); }

int16_t CurrentPart() { return Current().part; }
void SetCurrentPart(int16_t part) { Current().part = part; }

std::optional<Region> Selection() { return Current().selection; }
void SetSelection(const std::optional<Region>& selection) { Current().selection = selection; }

// A document without measure records gives a default Region. Otherwise the region covers every
// slot from the first measure to the measure of the last measure key, up to kEndOfMeasure.
Region WholeDocument() {
  const std::optional<RecordKey> last = LastRecordKey(kMeasureTag);
  if (!last) return {};
  Region region;
  region.startSlot = 1;
  region.endSlot = StaffCount();
  region.startMeasure = 1;
  region.endMeasure = static_cast<int16_t>((*last)[0]);
  region.endPos = kEndOfMeasure;
  return region;
}

// With no staff list the slot is its own staff id; a slot outside 1 to the staff count gives 0.
int16_t SlotToStaff(int16_t slot) {
  const std::vector<int16_t> staves = StaffList();
  if (staves.empty()) return slot;
  return slot >= 1 && slot <= static_cast<int16_t>(staves.size()) ? staves[slot - 1] : 0;
}

int16_t StaffToSlot(int16_t staff) {
  const std::vector<int16_t> staves = StaffList();
  if (staves.empty()) return staff;
  for (size_t i = 0; i < staves.size(); ++i) {
    if (staves[i] == staff) return static_cast<int16_t>(i + 1);
  }
  return 0;
}

// The first output is always zeroed, and the selection output gets an empty Region when nothing is
// selected. Only the return value tells whether there is a selection.
int16_t ReadRegions(void* first, void* selection, void* whole) {
  if (first) std::memset(first, 0, regionrecord::kFirstOutputSize);
  const std::optional<Region> selected = Selection();
  if (selection) EncodeRegion(selected.value_or(Region{}), static_cast<uint8_t*>(selection));
  if (whole) EncodeRegion(WholeDocument(), static_cast<uint8_t*>(whole));
  return selected ? 1 : 0;
}

// A region with start and end measure 0 clears the selection; any other region, including one only
// partly empty, is kept as it stands.
void SelectRegion(const void* record) {
  if (!record) return;
  const Region region = DecodeRegion(static_cast<const uint8_t*>(record));
  SetSelection(region.startMeasure == 0 && region.endMeasure == 0 ? std::nullopt : std::optional<Region>(region));
}

namespace {

// The signature in force in a cell (staff 0: the measure's own); none for a missing measure.
std::optional<Signature> SignatureAt(int16_t staff, int16_t measure) {
  // A measure record shorter than 30 bytes is read with the older offsets 4, 6 and 8, a longer one
  // with 8, 10 and 12. For a staff other than 0, the staff's own signature in the cell replaces
  // the measure's.
  const std::optional<RecordBytes> record = GetRecord(kMeasureTag, {static_cast<uint16_t>(measure)});
  if (!record) return std::nullopt;
  // The 26-byte layout of older hosts, else the 30-byte one.
  const bool older = record->size() < 30;
  Signature signature = older ? ReadSignature(*record, 4, 6, 8) : ReadSignature(*record, 8, 10, 12);
  if (staff != 0) {
    if (auto own = CellSignature(static_cast<uint16_t>(staff), static_cast<uint16_t>(measure))) signature = *own;
  }
  return signature;
}

}  // namespace

// Only a document with no measure records at all gets 4096. A missing measure, or a signature
// without beats, gives 0.
int32_t MeasureDuration(int16_t staff, int16_t measure) {
  if (!LastRecordKey(kMeasureTag)) return kPlainMeasureDuration;
  const std::optional<Signature> signature = SignatureAt(staff, measure);
  int32_t total = 0;
  if (signature) {
    for (const int32_t beat : Beats(*signature)) total += beat;
  }
  return total;
}

// Example: four beats of 1024 start at 0, 1024, 2048 and 3072. Unlike MeasureDuration there is no
// 4096 fallback, so a document without measures gives none.
std::vector<int32_t> BeatStarts(int16_t staff, int16_t measure) {
  std::vector<int32_t> starts;
  const std::optional<Signature> signature = SignatureAt(staff, measure);
  int32_t at = 0;
  for (const int32_t beat : signature ? Beats(*signature) : std::vector<int32_t>{}) {
    starts.push_back(at);
    at += beat;
  }
  return starts;
}

// Answers the first part key, in RecordKeys order, that is above the given id.
int32_t NextPart(int16_t part) {
  for (const RecordKey& key : RecordKeys(kPartTag)) {
    if (key[0] > part) return static_cast<int32_t>(key[0]);
  }
  return -1;
}

std::u16string PartName(int16_t part) {
  const auto& names = Current().partNames;
  const auto it = names.find(part);
  return it == names.end() ? std::u16string() : it->second;
}

// The narrowed copy keeps only the low byte of each unit: 0x00E9 stays 0xE9, while 0x263A becomes
// 0x3A. Both stored strings are replaced, so they no longer hold the part's old name.
void SetPartName(int16_t part, const std::u16string& name) {
  Current().partNames[part] = name;
  std::string narrowed;
  for (const char16_t unit : name) narrowed += static_cast<char>(unit & 0xFF);
  Current().partNames8[part] = narrowed;
}

void ClearPartNames() {
  Current().partNames.clear();
  Current().partNames8.clear();
}

// try_emplace stores an empty name for a part without one, so the pointer answered is into a
// string held in the map entry.
const char* PartName8(int16_t part) {
  if (!HasPart(part)) return nullptr;
  auto& names = Current().partNames8;
  return names.try_emplace(part).first->second.c_str();
}

const char16_t* PartNameUTF16(int16_t part) {
  if (!HasPart(part)) return nullptr;
  auto& names = Current().partNames;
  return names.try_emplace(part).first->second.c_str();
}

// Negative ids are never parts; the others need a part record in the current document.
bool HasPart(int16_t part) { return part >= 0 && GetRecord(kPartTag, {static_cast<uint16_t>(part)}).has_value(); }

// Part 0 is always accepted; an id without a part record leaves the part in view unchanged.
void SwitchPart(int16_t part) {
  if (part == 0 || GetRecord(kPartTag, {static_cast<uint16_t>(part)})) SetCurrentPart(part);
}

// The 8-byte key holds the staff as a word at 0, the measure as a word at 2 and the position as a
// long at 4. A refused load, or a null key, answers 0 before anything is looked up.
int16_t LoadStaffSpec(const void* key, void* data, uint32_t* size) {
  if (!key || IsRefused(RecordCall::kLoad, kStaffSpecTag)) return 0;
  const auto* bytes = static_cast<const uint8_t*>(key);
  const RecordBytes fields(bytes, bytes + 8);
  const std::optional<RecordBytes> spec =
      StaffSpecAt(WordAt(fields, 0), WordAt(fields, 2), static_cast<int32_t>(LongAt(fields, 4)));
  return spec ? CopyOut(*spec, data, size) : 0;
}

}  // namespace testhost
