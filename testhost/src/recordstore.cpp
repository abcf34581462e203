// The test host's keyed records: a store per document, ordered by each tag's key layout,
// with a journal per open edit block.
#include "recordstore.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <utility>

#include "scoremodel.h"

namespace testhost {

namespace {

using SnapshotId = RecordSnapshot::key_type;
using Journal = std::vector<std::pair<SnapshotId, std::optional<RecordBytes>>>;

struct RecordState {
  int16_t document = 1;
  RecordSnapshot records;
  bool gaps = false;
  bool createLeavesKey = false;
  bool loadReportsRecordSize = false;
  std::set<int16_t> linkedParts;  // the parts that keep copies of linked records
  std::set<std::pair<RecordCall, uint32_t>> refused;
  std::set<RecordCall> refusedAll;  // calls refused for every tag
  std::vector<Journal> journals;
};

RecordState& Records() {
  static RecordState state;
  return state;
}

RecordKey ReadKey(const KeyLayout& layout, const void* key) {
  const auto* bytes = static_cast<const uint8_t*>(key);
  RecordKey fields;
  for (int i = 0; i < layout.count; ++i) {
    const KeyField& field = layout.fields[i];
    uint64_t value = 0;
    for (int b = field.width - 1; b >= 0; --b) value = (value << 8) | bytes[field.offset + b];
    const int bits = field.width * 8;
    if (field.isSigned && (value >> (bits - 1)) & 1) value |= ~uint64_t{0} << bits;
    fields.push_back(static_cast<int64_t>(value));
  }
  return fields;
}

void WriteField(const KeyField& field, int64_t value, void* key) {
  auto* bytes = static_cast<uint8_t*>(key);
  for (int b = 0; b < field.width; ++b) bytes[field.offset + b] = static_cast<uint8_t>(value >> (8 * b));
}

void WriteKey(const KeyLayout& layout, const RecordKey& fields, void* key) {
  for (int i = 0; i < layout.count; ++i) WriteField(layout.fields[i], fields[i], key);
}

// Where a record of the tag lives: its document, and the part in view for a tag kept per part.
SnapshotId IdOf(uint32_t tag, RecordKey key) {
  return {CurrentDocument(), KeptPerPart(tag) ? CurrentPart() : kWholeDocument, tag, std::move(key)};
}

// A part's own copy of a linked record, which holds the bits the part set for itself.
SnapshotId CopyId(uint32_t tag, RecordKey key, int16_t part) { return {CurrentDocument(), part, tag, std::move(key)}; }

// The part in view when a call on the tag touches that part's copies: a linked tag, seen from
// a part that is not the score.
std::optional<int16_t> CopyPart(uint32_t tag) {
  if (!LinkedPartBits(tag) || CurrentPart() <= 0) return std::nullopt;
  return CurrentPart();
}

// True when the two ids name the same document, part and tag.
bool SameStore(const SnapshotId& a, const SnapshotId& b) {
  return std::get<0>(a) == std::get<0>(b) && std::get<1>(a) == std::get<1>(b) && std::get<2>(a) == std::get<2>(b);
}

// Every change goes through here, so that an open edit block can put it back.
void Write(const SnapshotId& id, std::optional<RecordBytes> bytes) {
  RecordState& state = Records();
  if (!state.journals.empty()) {
    auto it = state.records.find(id);
    std::optional<RecordBytes> old;
    if (it != state.records.end()) old = it->second;
    state.journals.back().emplace_back(id, std::move(old));
  }
  if (bytes) {
    state.records[id] = std::move(*bytes);
  } else {
    state.records.erase(id);
  }
}

// The record a call sees: the part's own copy of a linked record when it has one.
RecordSnapshot::iterator Seen(uint32_t tag, const RecordKey& key) {
  auto& records = Records().records;
  if (const std::optional<int16_t> part = CopyPart(tag)) {
    auto it = records.find(CopyId(tag, key, *part));
    if (it != records.end()) return it;
  }
  return records.find(IdOf(tag, key));
}

// bytes, with the part bits of held: what a record that keeps its own bits becomes.
RecordBytes KeepingPartBits(uint32_t tag, RecordBytes bytes, const RecordBytes& held) {
  for (const PartBits* bits = LinkedPartBits(tag); bits->mask; ++bits) {
    if (bits->recordSize && (bytes.size() != bits->recordSize || held.size() != bits->recordSize)) continue;
    if (bytes.size() < bits->offset + 2 || held.size() < bits->offset + 2) continue;
    const auto word =
        static_cast<uint16_t>((WordAt(bytes, bits->offset) & ~bits->mask) | (WordAt(held, bits->offset) & bits->mask));
    SetRecordWord(bytes.data(), bits->offset, word);
  }
  return bytes;
}

// A save of a linked record: the document's record and every part's copy take the bytes, each
// keeping its own part bits; the part in view keeps the bytes whole in its own copy.
void WriteLinked(uint32_t tag, const RecordKey& key, RecordBytes bytes) {
  auto& records = Records().records;
  const std::optional<int16_t> part = CopyPart(tag);
  const SnapshotId base = IdOf(tag, key);
  const auto held = records.find(base);
  Write(base, part && held != records.end() ? KeepingPartBits(tag, bytes, held->second) : bytes);
  for (const int16_t other : Records().linkedParts) {
    const SnapshotId copy = CopyId(tag, key, other);
    const auto it = records.find(copy);
    if (other != part && it != records.end()) Write(copy, KeepingPartBits(tag, bytes, it->second));
  }
  if (part) {
    Records().linkedParts.insert(*part);
    Write(CopyId(tag, key, *part), std::move(bytes));
  }
}

// The parts' copies of a linked record follow it when it moves (to) or goes (no to).
void MoveCopies(uint32_t tag, const RecordKey& from, const std::optional<RecordKey>& to) {
  if (!LinkedPartBits(tag)) return;
  for (const int16_t part : Records().linkedParts) {
    const auto it = Records().records.find(CopyId(tag, from, part));
    if (it == Records().records.end()) continue;
    RecordBytes bytes = it->second;
    Write(CopyId(tag, from, part), std::nullopt);
    if (to) Write(CopyId(tag, *to, part), std::move(bytes));
  }
}

// A save: a linked record as WriteLinked keeps it, any other under its id.
void Put(uint32_t tag, const RecordKey& key, RecordBytes bytes) {
  if (LinkedPartBits(tag)) {
    WriteLinked(tag, key, std::move(bytes));
  } else {
    Write(IdOf(tag, key), std::move(bytes));
  }
}

// The first record of the id's store whose key is not below the id's: the records of one
// store are adjacent in the map, so a walk from here never visits another store's.
RecordSnapshot::iterator StoreFrom(const SnapshotId& id) { return Records().records.lower_bound(id); }

// True when the two keys agree in every field but the one given.
bool SameOwner(const RecordKey& a, const RecordKey& b, int except) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (static_cast<int>(i) != except && a[i] != b[i]) return false;
  }
  return true;
}

// The records of one tag where the current document keeps it that share every field but
// `field` with fields, in key order.
std::vector<SnapshotId> Siblings(uint32_t tag, const RecordKey& fields, int field) {
  const SnapshotId here = IdOf(tag, fields);
  // Siblings share the fields before `field`, so they lie after that prefix and end with it.
  const RecordKey prefix(fields.begin(), fields.begin() + std::min<size_t>(std::max(field, 0), fields.size()));
  const auto samePrefix = [&](const RecordKey& key) {
    return key.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), key.begin());
  };
  std::vector<SnapshotId> out;
  for (auto it = StoreFrom(IdOf(tag, prefix));
       it != Records().records.end() && SameStore(it->first, here) && samePrefix(std::get<3>(it->first)); ++it) {
    if (SameOwner(std::get<3>(it->first), fields, field)) out.push_back(it->first);
  }
  return out;
}

// The highest value of `field` among the records of the tag that share every other field with
// fields. The records that share the fields before it lie together, in the order of its value
// first: walked back from their end, the first that shares the fields after it too has the
// highest, found without walking the others.
std::optional<int64_t> HighestOf(uint32_t tag, const RecordKey& fields, int field) {
  const SnapshotId here = IdOf(tag, fields);
  RecordKey end(fields.begin(), fields.begin() + field);
  end.push_back(INT64_MAX);
  auto it = Records().records.upper_bound(IdOf(tag, end));
  while (it != Records().records.begin()) {
    const RecordKey& key = std::get<3>((--it)->first);
    if (!SameStore(it->first, here) || key.size() < static_cast<size_t>(field) ||
        !std::equal(fields.begin(), fields.begin() + field, key.begin())) {
      break;
    }
    if (key.size() == fields.size() && SameOwner(key, fields, field)) return key[field];
  }
  return std::nullopt;
}

// The item word of a create that asks for a new item, and the reserved items at the top
// (0xFFFE is item -2 of the option records) that never count as the highest in use.
constexpr int64_t kNewItem = 0xFFFF;
constexpr int64_t kReservedItems = 0xFFFE;

// The records of the tag lie in item order, so the last one before the reserved items has the
// highest item in use, found without walking the others.
int64_t NewItem(uint32_t tag) {
  const SnapshotId reserved = IdOf(tag, {kReservedItems});
  auto it = StoreFrom(reserved);
  if (it == Records().records.begin() || !SameStore((--it)->first, reserved)) return 1;
  return std::max<int64_t>(1, std::get<3>(it->first)[0] + 1);
}

RecordBytes CopyIn(const void* data, uint32_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  return RecordBytes(bytes, bytes + size);
}

}  // namespace

bool IsRefused(RecordCall call, uint32_t tag) {
  return Records().refused.count({call, tag}) != 0 || Records().refusedAll.count(call) != 0;
}

int16_t CopyOut(const RecordBytes& bytes, void* data, uint32_t* size) {
  if (!size) return 0;
  if (!data) {
    *size = static_cast<uint32_t>(bytes.size());
    return 1;
  }
  const uint32_t n = std::min<uint32_t>(*size, static_cast<uint32_t>(bytes.size()));
  if (n) std::memcpy(data, bytes.data(), n);
  *size = Records().loadReportsRecordSize ? static_cast<uint32_t>(bytes.size()) : n;
  return 1;
}

int16_t CurrentDocument() { return Records().document; }

void ResetRecords() { Records() = RecordState{}; }

int16_t LoadRecord(uint32_t tag, void* key, void* data, uint32_t* size) {
  const KeyLayout* layout = FindKeyLayout(tag);
  if (!layout || !key || IsRefused(RecordCall::kLoad, tag)) return 0;
  auto it = Seen(tag, ReadKey(*layout, key));
  if (it == Records().records.end()) return 0;
  return CopyOut(it->second, data, size);
}

bool LoadStoredRecord(uint32_t tag, void* key, RecordBytes* bytes) {
  std::optional<RecordBytes> held = IsRefused(RecordCall::kLoad, tag) ? std::nullopt : HeldRecord(tag, key);
  if (held) *bytes = std::move(*held);
  return held.has_value();
}

std::optional<RecordBytes> HeldRecord(uint32_t tag, const void* key) {
  const KeyLayout* layout = FindKeyLayout(tag);
  if (!layout || !key) return std::nullopt;
  return SeenRecord(tag, ReadKey(*layout, key));
}

std::optional<RecordBytes> SeenRecord(uint32_t tag, const RecordKey& key) {
  auto it = Seen(tag, key);
  if (it == Records().records.end()) return std::nullopt;
  return it->second;
}

int16_t SaveRecord(uint32_t tag, void* key, const void* data, uint32_t size) {
  const KeyLayout* layout = FindKeyLayout(tag);
  if (!layout || !key || (!data && size) || IsRefused(RecordCall::kSave, tag)) return 0;
  Put(tag, ReadKey(*layout, key), CopyIn(data, size));
  return 1;
}

int16_t CreateRecord(uint32_t tag, void* key, const void* data, uint32_t size) {
  const KeyLayout* layout = FindKeyLayout(tag);
  if (!layout || layout->assigned < 0 || !key || (!data && size) || IsRefused(RecordCall::kCreate, tag)) return 0;
  RecordKey fields = ReadKey(*layout, key);
  if (layout->newItem && fields[0] == kNewItem && fields[1] == -1) {
    fields[0] = NewItem(tag);
    fields[1] = 0;
    Write(IdOf(tag, fields), CopyIn(data, size));
    if (!Records().createLeavesKey) WriteKey(*layout, fields, key);
    return 1;
  }
  int64_t next = layout->first;
  if (const std::optional<int64_t> highest = HighestOf(tag, fields, layout->assigned)) {
    next = std::max(next, *highest + 1);
  }
  fields[layout->assigned] = next;
  Write(IdOf(tag, fields), CopyIn(data, size));
  if (!Records().createLeavesKey) WriteField(layout->fields[layout->assigned], next, key);
  return 1;
}

int16_t DeleteRecord(uint32_t tag, void* key) {
  const KeyLayout* layout = FindKeyLayout(tag);
  return layout && key ? DeleteRecordKey(tag, ReadKey(*layout, key)) : 0;
}

int16_t DeleteRecordKey(uint32_t tag, const RecordKey& fields) {
  const KeyLayout* layout = FindKeyLayout(tag);
  if (!layout || IsRefused(RecordCall::kDelete, tag)) return 0;
  if (!Records().records.count(IdOf(tag, fields))) return 0;
  Write(IdOf(tag, fields), std::nullopt);
  MoveCopies(tag, fields, std::nullopt);
  if (!layout->incident || Records().gaps) return 1;
  // Dense incidents: the later ones move down, lowest first, into the place just freed.
  const int field = layout->assigned;
  for (const SnapshotId& id : Siblings(tag, fields, field)) {
    const RecordKey& from = std::get<3>(id);
    if (from[field] < fields[field]) continue;
    RecordKey to = from;
    --to[field];
    RecordBytes bytes = Records().records[id];
    Write(id, std::nullopt);
    Write(IdOf(tag, to), std::move(bytes));
    MoveCopies(tag, from, to);
  }
  return 1;
}

int16_t NextRecord(uint32_t tag, void* key, void* data, uint32_t* size) {
  const KeyLayout* layout = FindKeyLayout(tag);
  if (!layout || !key || IsRefused(RecordCall::kNext, tag)) return 0;
  const SnapshotId from = IdOf(tag, ReadKey(*layout, key));
  auto it = Records().records.upper_bound(from);
  if (it == Records().records.end() || !SameStore(it->first, from)) return 0;
  WriteKey(*layout, std::get<3>(it->first), key);
  return data && size ? CopyOut(Seen(tag, std::get<3>(it->first))->second, data, size) : 1;
}

void OpenJournal() { Records().journals.emplace_back(); }

void CommitJournal() {
  auto& journals = Records().journals;
  if (journals.empty()) return;
  Journal done = std::move(journals.back());
  journals.pop_back();
  if (!journals.empty()) {
    journals.back().insert(journals.back().end(), std::make_move_iterator(done.begin()),
                           std::make_move_iterator(done.end()));
  }
}

void RollbackJournal() {
  auto& journals = Records().journals;
  if (journals.empty()) return;
  Journal undo = std::move(journals.back());
  journals.pop_back();
  for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
    if (it->second) {
      Records().records[it->first] = std::move(*it->second);
    } else {
      Records().records.erase(it->first);
    }
  }
}

void SetCurrentDocument(int16_t document) { Records().document = document; }

bool PutRecord(uint32_t tag, const RecordKey& key, const RecordBytes& bytes) {
  const KeyLayout* layout = FindKeyLayout(tag);
  if (!layout || static_cast<int>(key.size()) != layout->count) return false;
  Put(tag, key, bytes);
  return true;
}

std::optional<RecordBytes> GetRecord(uint32_t tag, const RecordKey& key) {
  return GetDocumentRecord(CurrentDocument(), tag, key);
}

void ClearDocumentRecords() {
  auto& records = Records().records;
  for (auto it = records.begin(); it != records.end();) {
    it = std::get<0>(it->first) == CurrentDocument() ? records.erase(it) : std::next(it);
  }
}

std::optional<RecordBytes> GetDocumentRecord(int16_t document, uint32_t tag, const RecordKey& key) {
  auto it = Records().records.find({document, KeptPerPart(tag) ? CurrentPart() : kWholeDocument, tag, key});
  if (it == Records().records.end()) return std::nullopt;
  return it->second;
}

std::vector<RecordKey> DocumentRecordKeys(int16_t document, uint32_t tag, int64_t first) {
  const SnapshotId here{document, KeptPerPart(tag) ? CurrentPart() : kWholeDocument, tag, {first}};
  std::vector<RecordKey> keys;
  for (auto it = StoreFrom(here); it != Records().records.end() && SameStore(it->first, here); ++it) {
    const RecordKey& key = std::get<3>(it->first);
    if (key.empty() || key[0] != first) break;
    keys.push_back(key);
  }
  return keys;
}

std::vector<RecordKey> RecordKeys(uint32_t tag) {
  const SnapshotId here = IdOf(tag, {});
  std::vector<RecordKey> keys;
  for (auto it = StoreFrom(here); it != Records().records.end() && SameStore(it->first, here); ++it) {
    keys.push_back(std::get<3>(it->first));
  }
  return keys;
}

std::vector<RecordKey> RecordKeys(uint32_t tag, int64_t first) {
  const SnapshotId here = IdOf(tag, {first});
  std::vector<RecordKey> keys;
  for (auto it = StoreFrom(here); it != Records().records.end() && SameStore(it->first, here); ++it) {
    const RecordKey& key = std::get<3>(it->first);
    if (key.empty() || key[0] != first) break;
    keys.push_back(key);
  }
  return keys;
}

std::optional<RecordKey> LastRecordKey(uint32_t tag) {
  const SnapshotId here = IdOf(tag, {});
  // The store ends before the first id of the next tag.
  auto it = Records().records.lower_bound({std::get<0>(here), std::get<1>(here), tag + 1, {}});
  if (tag == UINT32_MAX) it = Records().records.end();
  if (it == Records().records.begin()) return std::nullopt;
  --it;
  if (!SameStore(it->first, here)) return std::nullopt;
  return std::get<3>(it->first);
}

RecordSnapshot SnapshotRecords() { return Records().records; }

void SetIncidentGaps(bool gaps) { Records().gaps = gaps; }
void SetCreateLeavesKey(bool leave) { Records().createLeavesKey = leave; }
void SetLoadReportsRecordSize(bool whole) { Records().loadReportsRecordSize = whole; }
void RefuseRecordCall(RecordCall call, uint32_t tag) { Records().refused.insert({call, tag}); }
void RefuseRecordCall(RecordCall call) { Records().refusedAll.insert(call); }

}  // namespace testhost

namespace testhost {

void EditDocumentRecords(const RecordEdit& edit) {
  std::vector<std::pair<SnapshotId, std::optional<SnapshotId>>> moves;
  std::vector<RecordBytes> contents;
  // The edit works on copies, made in the same two buffers for every record: a copy of its own
  // for each record of the document is a heap block made and freed for nothing.
  RecordKey key;
  RecordBytes changed;
  for (const auto& [id, bytes] : Records().records) {
    if (std::get<0>(id) != CurrentDocument()) continue;
    key.assign(std::get<3>(id).begin(), std::get<3>(id).end());
    changed.assign(bytes.begin(), bytes.end());
    if (!edit(std::get<2>(id), key, changed)) {
      moves.emplace_back(id, std::nullopt);
    } else if (key != std::get<3>(id) || changed != bytes) {
      moves.emplace_back(id, SnapshotId{std::get<0>(id), std::get<1>(id), std::get<2>(id), key});
    } else {
      continue;
    }
    contents.push_back(changed);
  }
  for (const auto& move : moves) Write(move.first, std::nullopt);
  for (size_t i = 0; i < moves.size(); ++i) {
    if (moves[i].second) Write(*moves[i].second, std::move(contents[i]));
  }
}

}  // namespace testhost
