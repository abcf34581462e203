#include "fcwritejournal.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "fcbasedata.h"
#include "fcbytes.h"
#include "fccellframehold.h"
#include "fcentryframe.h"
#include "fcframeloadhold.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "hostbinding.h"

namespace {

constexpr size_t kJournalKeySize = __FCBaseData::kKeySize;
// The records the host lays a part out in (FX_UpdateLayout): its pages, staff systems, the
// staves of each system and their sizes.
constexpr uint32_t kLayoutTags[] = {MakeEDataTag('S', 'O', 'P', 'S'), MakeEDataTag('S', 'O', 'S', 'S'),
                                    MakeEDataTag('S', 'O', 'I', 'u'), MakeEDataTag('d', 't', 'L', 'P')};
constexpr uint32_t kLayoutVersion = 0x19000000;
// The records every linked part sees through the score's, keeping some words for itself (a
// measure's width and spaces, an expression's visibility): a write in one part changes what the
// others see, and a part that wrote one keeps its own words from then on.
constexpr uint32_t kLinkedTags[] = {MakeEDataTag('S', 'O', 'M', 'S'), MakeEDataTag('S', 'O', 'D', 'Y')};
// A frame hold carries a pointer to its layer words at this offset.
constexpr size_t kHoldLayerPointer = 6;

bool IsLayoutTag(uint32_t tag) { return std::find(std::begin(kLayoutTags), std::end(kLayoutTags), tag) != std::end(kLayoutTags); }
bool IsLinkedTag(uint32_t tag) { return std::find(std::begin(kLinkedTags), std::end(kLinkedTags), tag) != std::end(kLinkedTags); }

// One cell as a frame is loaded: the part in view, then FX_LoadTGF's context, slot, measure and
// layer.
using CellRef = std::tuple<int16_t, int16_t, int16_t, int16_t, int16_t>;

using RecordRef = std::tuple<int16_t, uint32_t, std::array<uint8_t, kJournalKeySize>, uint32_t>;

// What every journal alive shares: the part in view, where each entry the run has seen lives,
// the cells noted, the parts whose layout was noted with nothing written to it since, and the
// records loaded whole with nothing written to them since.
struct Shared {
  FCWriteJournal* innermost = nullptr;
  int paused = 0;
  int16_t part = 0;
  std::map<uint32_t, CellRef> entryCells;
  std::set<CellRef> notedCells;
  std::set<int16_t> layoutNoted;
  // The document's parts, the score first; read at the first write of a linked record.
  std::vector<int16_t> parts;
  std::map<RecordRef, std::vector<uint8_t>> kept;
  // The sizes of records loaded into a buffer they filled, which may hold only part of them.
  std::map<std::pair<uint32_t, std::array<uint8_t, kJournalKeySize>>, uint32_t> sizes;
  // The last size the host gave for a record, for the load into a buffer of that size after it.
  std::optional<std::pair<RecordRef, uint32_t>> asked;
};

Shared& TheShared() {
  static Shared shared;
  return shared;
}

// Nothing the journal does itself is noted.
struct Pause {
  Pause() { ++TheShared().paused; }
  ~Pause() { --TheShared().paused; }
  Pause(const Pause&) = delete;
  Pause& operator=(const Pause&) = delete;
};

}  // namespace

// A record as it is: its bytes, or its absence; a frame hold's layer words apart.
struct FCWriteJournal::RecordImage {
  uint32_t tag = 0;
  uint8_t key[kJournalKeySize] = {};
  uint32_t version = 0;
  bool exists = false;
  std::vector<uint8_t> bytes;
  std::vector<int16_t> layers;

  bool IsHold() const { return tag == FCCellFrameHold::kTag; }
  void PointAtLayers() {
    if (IsHold() && bytes.size() >= FCCellFrameHold::kRecordSize) tgf::SetPointer(bytes.data(), kHoldLayerPointer, layers.data());
  }
  bool SameAs(const RecordImage& other) const {
    if (exists != other.exists) return false;
    if (!exists) return true;
    if (!IsHold()) return bytes == other.bytes;
    return bytes.size() == other.bytes.size() && std::equal(bytes.begin(), bytes.begin() + kHoldLayerPointer, other.bytes.begin()) &&
           layers == other.layers;
  }
};

namespace {

using RecordImage = FCWriteJournal::RecordImage;

// With a hint of the record's size the record is loaded into a buffer one byte larger: an answer
// that leaves room is the whole record, in one call. Otherwise its size is asked first, since a
// host may answer a full buffer with the bytes it copied.
RecordImage LoadImage(uint32_t tag, const void* key, uint32_t version, uint32_t hint = 0) {
  RecordImage image;
  image.tag = tag;
  std::memcpy(image.key, key, kJournalKeySize);
  image.version = version;
  uint8_t probe[kJournalKeySize];
  std::memcpy(probe, key, kJournalKeySize);
  uint32_t size = hint + 1;
  if (hint > 0 && !image.IsHold()) {
    image.bytes.assign(size, 0);
    if (FX_LoadEData(tag, probe, image.bytes.data(), &size, version) == 0) {
      image.bytes.clear();
      return image;
    }
    if (size <= hint) {
      image.exists = true;
      image.bytes.resize(size);
      return image;
    }
    image.bytes.clear();
  }
  size = 0;
  if (FX_LoadEData(tag, probe, nullptr, &size, version) == 0) return image;
  image.exists = true;
  if (image.IsHold()) {
    size = std::max(size, FCCellFrameHold::kRecordSize);
    image.layers.assign(static_cast<size_t>(std::max(FCFrameLoadHold::LayerCount(), 1)), 0);
  }
  image.bytes.assign(size, 0);
  image.PointAtLayers();
  if (size > 0 && FX_LoadEData(tag, probe, image.bytes.data(), &size, version) != 0) image.bytes.resize(size);
  return image;
}

bool SaveImage(RecordImage* image, const uint8_t* key) {
  uint8_t at[kJournalKeySize];
  std::memcpy(at, key, kJournalKeySize);
  image->PointAtLayers();
  return FX_SaveEData(image->tag, at, image->bytes.data(), static_cast<uint32_t>(image->bytes.size()), image->version) != 0;
}

bool DeleteRecord(const RecordImage& image) {
  uint8_t at[kJournalKeySize];
  std::memcpy(at, image.key, kJournalKeySize);
  return FX_DeleteEData(image.tag, at, image.version) != 0;
}

// The key word by which the record after key counts on from it (it differs from key in that
// word alone, by one): the incident, which a delete moves down on hosts that keep incidents
// dense. -1 when the next record is another owner's or there is none.
int IncidentOffset(uint32_t tag, const void* key, uint32_t version) {
  uint8_t next[kJournalKeySize];
  std::memcpy(next, key, kJournalKeySize);
  if (FX_NextEData(tag, next, nullptr, nullptr, version) == 0) return -1;
  int offset = -1;
  for (size_t at = 0; at < kJournalKeySize; at += 2) {
    const uint16_t was = GetRecordWord(key, at);
    const uint16_t now = GetRecordWord(next, at);
    if (was == now) continue;
    if (offset >= 0 || now != static_cast<uint16_t>(was + 1)) return -1;
    offset = static_cast<int>(at);
  }
  return offset;
}

// Every record of the tag, in the host's order.
std::vector<RecordImage> LoadAllOfTag(uint32_t tag) {
  std::vector<RecordImage> all;
  uint8_t key[kJournalKeySize] = {};
  RecordImage first = LoadImage(tag, key, kLayoutVersion);
  if (first.exists) all.push_back(std::move(first));
  while (FX_NextEData(tag, key, nullptr, nullptr, kLayoutVersion) != 0) {
    RecordImage image = LoadImage(tag, key, kLayoutVersion);
    if (!image.exists) break;
    all.push_back(std::move(image));
  }
  return all;
}

bool SameKey(const RecordImage& a, const RecordImage& b) { return std::memcmp(a.key, b.key, kJournalKeySize) == 0; }

bool SameEntries(const void* a, const void* b) {
  const int32_t count = tgf::EntryCount(a);
  if (count != tgf::EntryCount(b)) return false;
  return count == 0 || std::memcmp(tgf::EntryAt(a, 0), tgf::EntryAt(b, 0), tgf::kEntrySize * count) == 0;
}

void* LoadCell(const CellRef& cell) {
  return FX_LoadTGF(std::get<1>(cell), std::get<2>(cell), std::get<3>(cell), std::get<4>(cell), 0);
}

CellRef CellOfFrame(const void* frame) {
  return {TheShared().part, tgf::GetSigned(frame, tgf::kContext), tgf::GetSigned(frame, tgf::kSlot),
          tgf::GetSigned(frame, tgf::kMeasure), tgf::GetSigned(frame, tgf::kLayer)};
}

RecordRef RefOf(uint32_t tag, const void* key, uint32_t version) {
  RecordRef ref{TheShared().part, tag, {}, version};
  std::memcpy(std::get<2>(ref).data(), key, kJournalKeySize);
  return ref;
}

// The record as it is in the part in view: the bytes kept from the run's own load, or loaded.
RecordImage ImageAsIs(uint32_t tag, const void* key, uint32_t version) {
  const RecordRef ref = RefOf(tag, key, version);
  const auto kept = TheShared().kept.find(ref);
  if (kept == TheShared().kept.end()) {
    const auto size = TheShared().sizes.find({tag, std::get<2>(ref)});
    return LoadImage(tag, key, version, size == TheShared().sizes.end() ? 0 : size->second);
  }
  RecordImage image;
  image.tag = tag;
  std::memcpy(image.key, key, kJournalKeySize);
  image.version = version;
  image.exists = true;
  image.bytes = kept->second;
  return image;
}

// A save changes its own record only, as every part and load version sees it.
void DropKeptRecord(uint32_t tag, const void* key) {
  auto& kept = TheShared().kept;
  for (auto it = kept.begin(); it != kept.end();) {
    const bool same = std::get<1>(it->first) == tag && std::memcmp(std::get<2>(it->first).data(), key, kJournalKeySize) == 0;
    it = same ? kept.erase(it) : std::next(it);
  }
  TheShared().sizes.erase({tag, std::get<2>(RefOf(tag, key, 0))});
  TheShared().asked.reset();
}

void SwitchPart(int16_t part) {
  if (TheShared().part == part) return;
  FX_SetCurrentPartID(part);
  TheShared().part = part;
}

}  // namespace

// What one write replaced, with the part in view when it was made.
struct FCWriteJournal::Note {
  enum class Kind { kRecord, kCreated, kDeleted, kCell, kLayout };
  Kind kind = Kind::kRecord;
  int16_t part = 0;
  // kRecord: the record as it was; kCreated: the record made (tag, key, version); kDeleted: the
  // record deleted, and the key word of its incident when later ones followed it.
  RecordImage record;
  int incidentOffset = -1;
  // kCell: the cell and its frame as it was (null: an empty cell the host gave no frame for).
  CellRef cell;
  void* frame = nullptr;
  // kLayout: every record of the layout tags.
  std::vector<RecordImage> layout;

  Note() = default;
  Note(const Note&) = delete;
  Note& operator=(const Note&) = delete;
  ~Note() {
    if (frame) FX_FreeTGF(frame);
  }
};

FCWriteJournal::FCWriteJournal(bool noting) : mNoting(noting) {
  if (!mNoting) return;
  Shared& shared = TheShared();
  mOuter = shared.innermost;
  if (!mOuter) {
    Pause pause;
    shared.part = static_cast<int16_t>(FX_GetCurrentPartID());
  }
  shared.innermost = this;
}

FCWriteJournal::~FCWriteJournal() {
  if (!mNoting) return;
  Shared& shared = TheShared();
  if (mOuter) {
    for (auto& note : mNotes) mOuter->mNotes.push_back(std::move(note));
    mOuter->mPending = mOuter->mNotes.size();
  } else {
    Pause pause;
    mNotes.clear();
    shared.entryCells.clear();
    shared.notedCells.clear();
    shared.layoutNoted.clear();
    shared.parts.clear();
    shared.kept.clear();
    shared.sizes.clear();
    shared.asked.reset();
  }
  shared.innermost = mOuter;
}

FCWriteJournal* FCWriteJournal::Active() {
  const Shared& shared = TheShared();
  return shared.paused == 0 ? shared.innermost : nullptr;
}

void FCWriteJournal::Add(std::unique_ptr<Note> note) {
  note->part = TheShared().part;
  if (note->kind != Note::Kind::kCell && note->kind != Note::Kind::kLayout && IsLayoutTag(note->record.tag)) {
    TheShared().layoutNoted.erase(note->part);
  }
  mNotes.push_back(std::move(note));
}

void FCWriteJournal::NoteOtherParts(uint32_t tag, const uint8_t* key, uint32_t version) {
  if (!IsLinkedTag(tag)) return;
  Shared& shared = TheShared();
  if (shared.parts.empty()) {
    int16_t part = 0;
    do {
      shared.parts.push_back(part);
      part = static_cast<int16_t>(FX_GetNextPartID(part));
    } while (part > 0 && std::find(shared.parts.begin(), shared.parts.end(), part) == shared.parts.end());
  }
  const int16_t inView = shared.part;
  for (const int16_t part : shared.parts) {
    if (part == inView) continue;
    SwitchPart(part);
    auto note = std::make_unique<Note>();
    note->record = ImageAsIs(tag, key, version);
    Add(std::move(note));
  }
  SwitchPart(inView);
}

void FCWriteJournal::NoteRecordAsIs(uint32_t tag, const uint8_t* key, uint32_t version) {
  // The first note of a record holds how it was; saves of it after that need none.
  const RecordRef ref = RefOf(tag, key, version);
  if (mNotedRecords.count(ref)) return;
  NoteOtherParts(tag, key, version);
  auto note = std::make_unique<Note>();
  note->record = ImageAsIs(tag, key, version);
  Add(std::move(note));
  mNotedRecords.insert(ref);
  mPendingNoted = true;
  mPendingRecord = ref;
}

void FCWriteJournal::DropKept() {
  TheShared().kept.clear();
  TheShared().sizes.clear();
  TheShared().asked.reset();
  mNotedRecords.clear();
  mPendingNoted = false;
}

void FCWriteJournal::BeforeRecordSave(uint32_t tag, const void* key, uint32_t version) {
  mPending = mNotes.size();
  mPendingNoted = false;
  Pause pause;
  NoteRecordAsIs(tag, static_cast<const uint8_t*>(key), version);
  DropKeptRecord(tag, key);
}

void FCWriteJournal::BeforeRecordDelete(uint32_t tag, const void* key, uint32_t version) {
  mPending = mNotes.size();
  Pause pause;
  NoteOtherParts(tag, static_cast<const uint8_t*>(key), version);
  auto note = std::make_unique<Note>();
  note->kind = Note::Kind::kDeleted;
  note->record = ImageAsIs(tag, key, version);
  note->incidentOffset = IncidentOffset(tag, key, version);
  Add(std::move(note));
  // Later incidents may move down into the gap.
  DropKept();
}

// The host may make a companion record along with the one created.
void FCWriteJournal::BeforeRecordCreate() {
  mPending = mNotes.size();
  DropKept();
}

void FCWriteJournal::AfterRecordLoad(uint32_t tag, const void* key, const void* data, uint32_t capacity, uint32_t size,
                                     uint32_t version) {
  if (tag == FCCellFrameHold::kTag || !key || !data) return;
  Shared& shared = TheShared();
  const RecordRef ref = RefOf(tag, key, version);
  // A host may fill the buffer and answer the bytes it copied: a full buffer is the whole record
  // only when the size asked for it just before says so.
  const bool asked = shared.asked && shared.asked->first == ref && shared.asked->second == size;
  shared.asked.reset();
  if (size > capacity) return;
  if (size == capacity && !asked) {
    if (size > 0) shared.sizes[{tag, std::get<2>(ref)}] = size;
    return;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  shared.kept[ref].assign(bytes, bytes + size);
}

void FCWriteJournal::AfterSizeAsked(uint32_t tag, const void* key, uint32_t size, uint32_t version) {
  if (key) TheShared().asked.emplace(RefOf(tag, key, version), size);
}

void FCWriteJournal::AfterRecordCreate(uint32_t tag, const void* key, uint32_t version) {
  auto note = std::make_unique<Note>();
  note->kind = Note::Kind::kCreated;
  note->record.tag = tag;
  std::memcpy(note->record.key, key, kJournalKeySize);
  note->record.version = version;
  Add(std::move(note));
}

void FCWriteJournal::NoteHostCreated(uint32_t tag, const void* key, uint32_t version) {
  if (FCWriteJournal* journal = Active()) journal->AfterRecordCreate(tag, key, version);
}

void FCWriteJournal::NoteCell(int16_t part, int16_t context, int16_t slot, int16_t measure, int16_t layer) {
  const CellRef cell{part, context, slot, measure, layer};
  if (!TheShared().notedCells.insert(cell).second) return;
  const int16_t inView = TheShared().part;
  SwitchPart(part);
  auto note = std::make_unique<Note>();
  note->kind = Note::Kind::kCell;
  note->cell = cell;
  note->frame = LoadCell(cell);
  Add(std::move(note));
  SwitchPart(inView);
}

void FCWriteJournal::BeforeFrameSave(const void* frame) {
  mPending = mNotes.size();
  // A frame save may write the entries' own records (frame holds, details) too.
  DropKept();
  Pause pause;
  const CellRef target = CellOfFrame(frame);
  NoteCell(std::get<0>(target), std::get<1>(target), std::get<2>(target), std::get<3>(target), std::get<4>(target));
  // An entry the save brings from another cell leaves that cell.
  const int32_t count = tgf::EntryCount(frame);
  for (int32_t i = 0; i < count; ++i) {
    auto from = TheShared().entryCells.find(GetRecordLong(tgf::EntryAt(frame, i), tgf::kEntryNumber));
    if (from == TheShared().entryCells.end() || from->second == target) continue;
    const CellRef source = from->second;
    NoteCell(std::get<0>(source), std::get<1>(source), std::get<2>(source), std::get<3>(source), std::get<4>(source));
  }
}

void FCWriteJournal::AfterFrameSave(const void* frame) { AfterFrameLoad(frame); }

void FCWriteJournal::AfterFrameLoad(const void* frame) {
  if (!frame) return;
  const CellRef cell = CellOfFrame(frame);
  const int32_t count = tgf::EntryCount(frame);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t number = GetRecordLong(tgf::EntryAt(frame, i), tgf::kEntryNumber);
    if (number != 0) TheShared().entryCells[number] = cell;
  }
}

void FCWriteJournal::BeforeRebeam(const void* region) {
  mPending = mNotes.size();
  DropKept();
  Pause pause;
  FCMusicRegion cells;
  cells.SetFromHostRecord(region);
  const int32_t layers = FCFrameLoadHold::LayerCount();
  for (int32_t slot = cells.GetStartSlot(); slot <= cells.GetEndSlot(); ++slot) {
    for (int32_t measure = cells.GetStartMeasure(); measure <= cells.GetEndMeasure(); ++measure) {
      for (int32_t layer = 0; layer < layers; ++layer) {
        NoteCell(TheShared().part, cells.GetStartContext(), static_cast<int16_t>(slot), static_cast<int16_t>(measure),
                 static_cast<int16_t>(layer));
      }
    }
  }
}

void FCWriteJournal::BeforeLayoutUpdate() {
  mPending = mNotes.size();
  DropKept();
  // A part laid out before with nothing written to its layout since has its layout noted.
  if (TheShared().layoutNoted.count(TheShared().part)) return;
  Pause pause;
  auto note = std::make_unique<Note>();
  note->kind = Note::Kind::kLayout;
  for (uint32_t tag : kLayoutTags) {
    std::vector<RecordImage> all = LoadAllOfTag(tag);
    std::move(all.begin(), all.end(), std::back_inserter(note->layout));
  }
  Add(std::move(note));
  TheShared().layoutNoted.insert(TheShared().part);
}

bool FCWriteJournal::BeforeMenuCommand(int32_t command) {
  mPending = mNotes.size();
  DropKept();
  if (command != kRespaceMenuCommand) {
    Withhold();
    return false;
  }
  Pause pause;
  FCMusicRegion selection;
  if (!selection.SetCurrentSelection()) return true;
  const uint32_t version = FCMeasure().GetEDataVersion();
  for (int32_t measure = selection.GetStartMeasure(); measure <= selection.GetEndMeasure(); ++measure) {
    uint8_t key[kJournalKeySize] = {};
    SetRecordWord(key, 0, static_cast<uint16_t>(measure));
    NoteRecordAsIs(MakeEDataTag('S', 'O', 'M', 'S'), key, version);
  }
  return true;
}

void FCWriteJournal::Settle(bool made) {
  if (made) {
    mPending = mNotes.size();
    mPendingNoted = false;
    return;
  }
  Pause pause;
  // A record whose note goes is noted again at its next save.
  if (mPendingNoted) mNotedRecords.erase(mPendingRecord);
  mPendingNoted = false;
  for (size_t i = mPending; i < mNotes.size(); ++i) {
    if (mNotes[i]->kind == Note::Kind::kCell) TheShared().notedCells.erase(mNotes[i]->cell);
    if (mNotes[i]->kind == Note::Kind::kLayout) TheShared().layoutNoted.erase(mNotes[i]->part);
  }
  mNotes.erase(mNotes.begin() + static_cast<std::ptrdiff_t>(std::min(mPending, mNotes.size())), mNotes.end());
}

void FCWriteJournal::AfterPartSwitch() {
  Pause pause;
  TheShared().part = static_cast<int16_t>(FX_GetCurrentPartID());
}

bool FCWriteJournal::PutBackNote(Note* note) {
  RecordImage& was = note->record;
  switch (note->kind) {
    case Note::Kind::kRecord: {
      const RecordImage now = LoadImage(was.tag, was.key, was.version);
      if (now.SameAs(was)) return true;
      return was.exists ? SaveImage(&was, was.key) : DeleteRecord(was);
    }
    case Note::Kind::kCreated:
      return LoadImage(was.tag, was.key, was.version).exists && DeleteRecord(was);
    case Note::Kind::kDeleted: {
      RecordImage now = LoadImage(was.tag, was.key, was.version);
      if (!now.exists) return SaveImage(&was, was.key);
      // The later incidents moved down into the gap: each goes up again, the last first.
      if (note->incidentOffset < 0) return false;
      std::vector<RecordImage> later;
      while (now.exists) {
        later.push_back(std::move(now));
        uint8_t next[kJournalKeySize];
        std::memcpy(next, later.back().key, kJournalKeySize);
        SetRecordWord(next, static_cast<size_t>(note->incidentOffset),
                      static_cast<uint16_t>(GetRecordWord(next, static_cast<size_t>(note->incidentOffset)) + 1));
        now = LoadImage(was.tag, next, was.version);
      }
      for (auto it = later.rbegin(); it != later.rend(); ++it) {
        uint8_t up[kJournalKeySize];
        std::memcpy(up, it->key, kJournalKeySize);
        SetRecordWord(up, static_cast<size_t>(note->incidentOffset),
                      static_cast<uint16_t>(GetRecordWord(up, static_cast<size_t>(note->incidentOffset)) + 1));
        if (!SaveImage(&*it, up)) return false;
      }
      return SaveImage(&was, was.key);
    }
    case Note::Kind::kCell: {
      void* now = LoadCell(note->cell);
      bool done;
      if (note->frame) {
        done = (now && SameEntries(now, note->frame)) || FX_SaveTGF(note->frame) != 0;
      } else {
        // The host gave no frame for the empty cell: what is there now goes.
        const int32_t count = now ? tgf::EntryCount(now) : 0;
        done = count == 0 || (FX_DeleteEXENTRY(now, 0, static_cast<int16_t>(count)) != 0 && FX_SaveTGF(now) != 0);
      }
      if (now) FX_FreeTGF(now);
      return done;
    }
    case Note::Kind::kLayout: {
      bool done = true;
      for (uint32_t tag : kLayoutTags) {
        const std::vector<RecordImage> now = LoadAllOfTag(tag);
        // What the layout added goes, the last first, so that no incident moves down.
        for (auto it = now.rbegin(); it != now.rend(); ++it) {
          const bool kept = std::any_of(note->layout.begin(), note->layout.end(),
                                        [&](const RecordImage& old) { return old.tag == tag && SameKey(old, *it); });
          if (!kept) done = DeleteRecord(*it) && done;
        }
        for (RecordImage& old : note->layout) {
          if (old.tag != tag) continue;
          const auto same = std::find_if(now.begin(), now.end(), [&](const RecordImage& r) { return SameKey(r, old); });
          if (same == now.end() || !same->SameAs(old)) done = SaveImage(&old, old.key) && done;
        }
      }
      return done;
    }
  }
  return false;
}

bool FCWriteJournal::PutBack() {
  if (!mNoting) return true;
  Pause pause;
  const int16_t inView = TheShared().part;
  bool all = true;
  for (auto it = mNotes.rbegin(); it != mNotes.rend(); ++it) {
    SwitchPart((*it)->part);
    all = PutBackNote(it->get()) && all;
  }
  SwitchPart(inView);
  Forget();
  return all;
}

void FCWriteJournal::Forget() {
  if (!mNoting) return;
  Pause pause;
  mNotes.clear();
  mPending = 0;
  DropKept();
  TheShared().notedCells.clear();
  TheShared().layoutNoted.clear();
}
