#include "fcnoteentry.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "fcarticulation.h"
#include "fcbeamstemmods.h"
#include "fccollectiondata.h"
#include "fcentrydetailmods.h"
#include "fcentrymetrics.h"
#include "fcmeasure.h"
#include "fcnoteentrylayer.h"
#include "fcpercussionstaff.h"
#include "fcprefs.h"
#include "fcsmartshape.h"
#include "fcsmartshapemark.h"
#include "fcstaff.h"
#include "fctimesignature.h"
#include "fctuplet.h"
#include "hostbinding.h"

using namespace tgf;

namespace {

constexpr int16_t kQuarterDuration = 1024;
constexpr size_t kBeamOverRestsByte = 18;
constexpr uint32_t kNotesAddedBelow = 0x12000000;

bool IsShort(const FCNoteEntry* entry) { return entry->GetDuration() < kQuarterDuration; }
bool InOtherMeasure(const FCNoteEntry* a, const FCNoteEntry* b) { return a->GetMeasure() != b->GetMeasure(); }
bool InOtherLayer(const FCNoteEntry* a, const FCNoteEntry* b) { return a->GetLayerIndex() != b->GetLayerIndex(); }

// The sign of a's pitch against b's, by displacement, then alteration.
int ComparePitch(const FCNote* a, const FCNote* b) {
  const int32_t d = a->GetDisplacement() != b->GetDisplacement() ? a->GetDisplacement() - b->GetDisplacement()
                                                                  : a->GetRaiseLower() - b->GetRaiseLower();
  return (d > 0) - (d < 0);
}

// Holds alive, and the option they keep (-1: not read yet).
int gBeamOverRestsHolds = 0;
int gBeamOverRestsKept = -1;

// The document's option to beam over rests, read afresh at every use unless a hold keeps it.
bool BeamsOverRests() {
  if (gBeamOverRestsKept >= 0) return gBeamOverRestsKept != 0;
  FCMiscDocPrefs prefs;
  const bool on =
      prefs.LoadPrefs(1) && (static_cast<const uint8_t*>(prefs.GetDataPtr())[kBeamOverRestsByte] & 1) != 0;
  if (gBeamOverRestsHolds > 0) gBeamOverRestsKept = on ? 1 : 0;
  return on;
}

}  // namespace

FCBeamOverRestsHold::FCBeamOverRestsHold() { ++gBeamOverRestsHolds; }

FCBeamOverRestsHold::~FCBeamOverRestsHold() {
  if (--gBeamOverRestsHolds == 0) gBeamOverRestsKept = -1;
}

FCNoteEntry::FCNoteEntry(uint8_t* entryRecord, void* frame, FCNoteEntry* previous)
    : mEntryRecord(entryRecord), mFrame(frame), mPrevious(previous) {
  if (frame) {
    mMeasure = GetSigned(frame, kMeasure);
    // The entries of one frame share its staff, and so do the frames of one slot in a chain of
    // entries (a layer's measures): the host is asked once a chain.
    const bool sameSlot = previous && previous->mFrame &&
                          (previous->mFrame == frame || (GetSigned(previous->mFrame, kSlot) == GetSigned(frame, kSlot) &&
                                                         GetSigned(previous->mFrame, kContext) == GetSigned(frame, kContext)));
    mStaff = sameSlot ? previous->mStaff : FCFrameLoadHold::StaffOfSlot(GetSigned(frame, kSlot), GetSigned(frame, kContext));
  }
  CreateNotes();
}

FCNoteEntry::~FCNoteEntry() { delete mArticulations; }

FCNote* FCNoteEntry::GetItemAt(int32_t index) const { return static_cast<FCNote*>(__FCCollection::GetItemAt(index)); }

void FCNoteEntry::SetArticulations(__FCCollectionEntryDetail* articulations) {
  if (articulations != mArticulations) delete mArticulations;
  mArticulations = articulations;
}

uint32_t FCNoteEntry::GetEntryNumber() const { return mEntryRecord ? GetRecordLong(mEntryRecord, kEntryNumber) : 0; }

int16_t FCNoteEntry::GetDuration() const { return mEntryRecord ? GetSigned(mEntryRecord, kDuration) : 0; }
void FCNoteEntry::SetDuration(int16_t duration) {
  if (mEntryRecord) SetSigned(mEntryRecord, kDuration, duration);
}
uint32_t FCNoteEntry::GetEntryFlags() const { return mEntryRecord ? GetRecordLong(mEntryRecord, kEntryFlags) : 0; }
void FCNoteEntry::SetEntryFlags(uint32_t flags) {
  if (mEntryRecord) SetRecordLong(mEntryRecord, kEntryFlags, flags);
}
uint16_t FCNoteEntry::GetEntryFlags2() const { return mEntryRecord ? GetRecordWord(mEntryRecord, kEntryFlags2) : 0; }
void FCNoteEntry::SetEntryFlags2(uint16_t flags) {
  if (mEntryRecord) SetRecordWord(mEntryRecord, kEntryFlags2, flags);
}
int32_t FCNoteEntry::GetNoteCount() const { return mEntryRecord ? NoteCount(mEntryRecord) : 0; }
void FCNoteEntry::SetNoteCount(int32_t count) { SetSigned(mEntryRecord, kNoteCount, static_cast<int16_t>(count)); }
int32_t FCNoteEntry::GetMeasurePos() const {
  return mEntryRecord ? static_cast<int32_t>(GetRecordLong(mEntryRecord, kPosition)) : 0;
}
int32_t FCNoteEntry::GetActualDuration() const {
  return mEntryRecord ? static_cast<int32_t>(GetRecordLong(mEntryRecord, kActualDuration)) : 0;
}

int16_t FCNoteEntry::CalcDots() const {
  const auto duration = static_cast<uint16_t>(GetDuration());
  uint16_t bit = 8192;
  while (bit && !(duration & bit)) bit >>= 1;
  int16_t dots = 0;
  for (bit >>= 1; bit && (duration & bit); bit >>= 1) ++dots;
  return dots;
}

int16_t FCNoteEntry::GetLayerIndex() const { return mFrame ? GetSigned(mFrame, kLayer) : 0; }

void FCNoteEntry::Repoint(void* frame, uint8_t* entryRecord) {
  mFrame = frame;
  mEntryRecord = entryRecord;
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCNote* note = GetItemAt(i);
    if (note) note->SetNoteRecord(NoteAt(entryRecord, note->GetIndex()));
  }
}

FCNote* FCNoteEntry::NewNoteAt(int32_t index) { return new FCNote(index, NoteAt(mEntryRecord, index), this); }

void FCNoteEntry::CreateNotes() {
  ClearAll();
  const int32_t count = GetNoteCount();
  for (int32_t i = 0; i < count; ++i) Add(NewNoteAt(i));
}

FCNote* FCNoteEntry::AddNewNote() {
  const int32_t count = GetNoteCount();
  if (!mEntryRecord || count >= kMaxNotes || IsRest()) return nullptr;
  uint8_t* record = NoteAt(mEntryRecord, count);
  std::memset(record, 0, kNoteSize);
  FCNote* note = NewNoteAt(count);
  note->SetNoteFlags(kNoteCreated);
  const auto taken = [&](int16_t id) {
    for (int32_t i = 0; i < count; ++i) {
      if (GetSigned(NoteAt(mEntryRecord, i), kNoteID) == id) return true;
    }
    return false;
  };
  int16_t id = 1;
  while (taken(id)) ++id;
  note->SetNoteID(id);
  Add(note);
  SetNoteCount(count + 1);
  return note;
}

void FCNoteEntry::ClearTieStarts() {
  if (IsRest()) return;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (FCNote* note = GetItemAt(i)) note->SetTieStart(false);
  }
}

bool FCNoteEntry::HasTieStart() const {
  if (IsRest()) return false;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (FCNote* note = GetItemAt(i); note && note->IsTieStart()) return true;
  }
  return false;
}

bool FCNoteEntry::CalcTiedFromPrevious() const {
  if (!mPrevious || IsRest() || mPrevious->IsRest()) return false;
  if (!mPrevious->HasTieStart()) return false;
  return mPrevious->GetLayerIndex() == GetLayerIndex() && mPrevious->GetMeasure() >= mMeasure - 1;
}

void FCNoteEntry::CopyNotesFrom(FCNoteEntry* source) {
  if (!source || !source->mEntryRecord || !mEntryRecord) return;
  const int32_t count = source->GetNoteCount();
  if (source != this) std::memcpy(NoteAt(mEntryRecord, 0), NoteAt(source->mEntryRecord, 0), kNoteSize * count);
  SetNoteCount(count);
  CreateNotes();
}

void FCNoteEntry::MakeRest() {
  if (!mEntryRecord) return;
  SetNoteCount(0);
  CreateNotes();
  SetEntryFlags(GetEntryFlags() & ~kNoteOnlyFlags);
}

void FCNoteEntry::MakeNote() {
  if (!mEntryRecord) return;
  SetEntryFlags(GetEntryFlags() | kNoteEntry);
  if (GetNoteCount() == 0) {
    std::memset(NoteAt(mEntryRecord, 0), 0, kNoteSize);
    SetNoteCount(1);
    CreateNotes();
    GetItemAt(0)->SetNoteFlags(kNoteCreated);
  }
  FCNote* first = GetItemAt(0);
  first->SetDisplacement(0);
  first->SetRaiseLower(0);
  first->SetNoteID(0);
}

void FCNoteEntry::CopyEntryFrom(FCNoteEntry* source) {
  if (!source || !source->mEntryRecord || !mEntryRecord) return;
  if (source->IsNote()) {
    MakeNote();
  } else {
    MakeRest();
  }
  SetDuration(source->GetDuration());
  const bool restNote =
      source->GetNoteCount() > 0 && GetSigned(NoteAt(source->mEntryRecord, 0), kNoteID) == kRestNoteID;
  if (source->IsNote() || restNote) CopyNotesFrom(source);
  SetEntryFlags(GetEntryFlags() | kRewritten);
}

bool FCNoteEntry::DeleteNote(FCNote* note) {
  bool mine = false;
  for (int32_t i = 0; i < GetCount() && !mine; ++i) mine = GetItemAt(i) == note;
  if (!mine || !mEntryRecord) return false;
  note->SetDeleted(true);
  bool live = false;
  for (int32_t i = 0; i < GetCount() && !live; ++i) live = !GetItemAt(i)->IsDeleted();
  if (live) {
    PurgeDeletedNotes();
  } else {
    MakeRest();
  }
  return true;
}

void FCNoteEntry::PurgeDeletedNotes() {
  if (!mEntryRecord) return;
  uint8_t kept[kMaxNotes * kNoteSize] = {};
  int32_t count = 0;
  bool marked = false;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const FCNote* note = GetItemAt(i);
    if (note->IsDeleted()) {
      marked = true;
    } else if (count < kMaxNotes) {
      std::memcpy(kept + kNoteSize * count++, note->GetNoteRecord(), kNoteSize);
    }
  }
  if (!marked) return;
  std::memcpy(NoteAt(mEntryRecord, 0), kept, kNoteSize * count);
  SetNoteCount(count);
  if (count == 0) SetEntryFlags(GetEntryFlags() & ~kNoteEntry);
  CreateNotes();
}

int32_t FCNoteEntry::MergeNotesFrom(FCNoteEntry* source, bool copyTieStarts) {
  if (!source || !IsNote() || !source->IsNote()) return 0;
  int32_t added = 0;
  for (int32_t i = 0; i < source->GetCount(); ++i) {
    FCNote* from = source->GetItemAt(i);
    if (FindPitch(from)) continue;
    FCNote* note = AddNewNote();
    if (!note) break;
    note->SetDisplacement(from->GetDisplacement());
    note->SetRaiseLower(from->GetRaiseLower());
    if (copyTieStarts) note->SetTieStart(from->IsTieStart());
    ++added;
  }
  // Also after the note limit cut the merge short: the notes that were added still count.
  if (added > 0 && gHostVersion < kNotesAddedBelow) SetEntryFlags2(GetEntryFlags2() | kNotesAdded);
  return added;
}

void FCNoteEntry::ResetRestNote() {
  if (!mEntryRecord) return;
  ClearAll();
  std::memset(NoteAt(mEntryRecord, 0), 0, kNoteSize);
  SetNoteCount(1);
  FCNote* note = NewNoteAt(0);
  note->SetNoteFlags(kNoteCreated);
  note->SetNoteID(kRestNoteID);
  note->SetDisplacement(0);
  Add(note);
  SetEntryFlags(GetEntryFlags() & ~kPlaceholderNote);
}

void FCNoteEntry::SetTieStarts(bool on) {
  if (IsRest()) return;
  for (int32_t i = 0; i < GetNoteCount(); ++i) {
    uint8_t* record = NoteAt(mEntryRecord, i);
    const uint32_t flags = GetRecordLong(record, kNoteFlags);
    SetRecordLong(record, kNoteFlags, on ? flags | kTieStart : flags & ~kTieStart);
  }
}

FCNote* FCNoteEntry::FindNextNote(FCNote* reference, int direction) {
  // Without a reference every note competes; with one, the notes beyond it in the direction.
  // The winner is the most extreme against the direction (the top note, or the one right
  // below the reference, when looking down), the first of equals. Displacements are taken to
  // lie within +-10000.
  constexpr int32_t kBound = 10000;
  bool passed = !reference || reference->GetEntry() != this;
  bool unison = false;
  FCNote* best = nullptr;
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCNote* note = GetItemAt(i);
    if (note == reference) {
      passed = true;
      continue;
    }
    if ((note->GetDisplacement() - direction * kBound) * -direction <= 0) continue;
    if (!reference || ComparePitch(note, reference) * direction > 0) {
      if (!best || unison || ComparePitch(note, best) * -direction > 0) best = note;
      unison = false;
    } else if (passed && !best && note->IsIdenticalPitch(reference)) {
      // A unison partner counts only after the reference, so that walking a chord note by
      // note never returns to a note it left; a reference from another entry has every note
      // after it.
      best = note;
      unison = true;
    }
  }
  return best;
}

namespace {

enum class ProcessNotesTest { kAny, kOnBeat, kOffBeat, kDuration, kNoteCount, kMoreNotes };
struct ProcessNotesRow {
  ProcessNotesTest test;
  int32_t value;
};
// By filter value: the test and its duration or note count.
constexpr ProcessNotesRow kProcessNotesRows[] = {
    {ProcessNotesTest::kAny, 0},          {ProcessNotesTest::kOnBeat, 0},       {ProcessNotesTest::kOffBeat, 0},
    {ProcessNotesTest::kDuration, 4096},  {ProcessNotesTest::kDuration, 2048},  {ProcessNotesTest::kDuration, 1024},
    {ProcessNotesTest::kDuration, 512},   {ProcessNotesTest::kDuration, 256},   {ProcessNotesTest::kDuration, 128},
    {ProcessNotesTest::kNoteCount, 1},    {ProcessNotesTest::kNoteCount, 2},    {ProcessNotesTest::kNoteCount, 3},
    {ProcessNotesTest::kNoteCount, 4},    {ProcessNotesTest::kMoreNotes, 4},
};

}  // namespace

bool FCNoteEntry::MatchesProcessNotesFilter(int32_t filter) {
  if (IsRest() || filter < 0 || filter >= static_cast<int32_t>(std::size(kProcessNotesRows))) return false;
  const ProcessNotesRow& row = kProcessNotesRows[filter];
  switch (row.test) {
    case ProcessNotesTest::kAny:
      return true;
    case ProcessNotesTest::kOnBeat:
    case ProcessNotesTest::kOffBeat: {
      FCMeasure measure;
      FCTimeSignature* signature = measure.LoadItem(static_cast<uint16_t>(mMeasure)) ? measure.GetTimeSignature() : nullptr;
      const bool onBeat = signature && signature->IsBeatStart(GetMeasurePos());
      return onBeat == (row.test == ProcessNotesTest::kOnBeat);
    }
    case ProcessNotesTest::kDuration:
      return GetDuration() == row.value;
    case ProcessNotesTest::kNoteCount:
      return GetNoteCount() == row.value;
    case ProcessNotesTest::kMoreNotes:
      return GetNoteCount() > row.value;
  }
  return false;
}

FCNote* FCNoteEntry::FindNoteBelow(FCNote* reference) { return FindNextNote(reference, -1); }
FCNote* FCNoteEntry::FindNoteAbove(FCNote* reference) { return FindNextNote(reference, 1); }

int32_t FCNoteEntry::GetGraceNoteIndex() const {
  if (!(GetEntryFlags() & kGrace)) return -1;
  int32_t index = 0;
  for (const FCNoteEntry* e = mPrevious; e && !InOtherMeasure(e, this) && (e->GetEntryFlags() & kGrace);
       e = e->mPrevious) {
    ++index;
  }
  return index;
}

FCNotePitches* FCNoteEntry::CreateNotePitches() {
  auto* pitches = new FCNotePitches;
  if (IsRest()) return pitches;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (FCNote* note = GetItemAt(i)) pitches->Add(new FCNotePitch(note->GetNoteRecord()));
  }
  return pitches;
}

int32_t FCNoteEntry::GetIndexInFrame() const {
  if (!mFrame || !mEntryRecord) return -1;
  const int32_t count = EntryCount(mFrame);
  for (int32_t i = 0; i < count; ++i) {
    if (EntryAt(mFrame, i) == mEntryRecord) return i;
  }
  return -1;
}

int32_t FCNoteEntry::CopyArticulationsFrom(FCNoteEntry* source, bool* refused) {
  if (GetEntryNumber() == 0) return 0;
  FCArticulations own(this);
  own.LoadAll();
  FCArticulations loaded(source);
  __FCCollectionEntryDetail* sources = source ? source->GetArticulations() : nullptr;
  if (!sources) {
    loaded.LoadAll();
    sources = &loaded;
  }
  int32_t copied = 0;
  for (int32_t i = 0; i < sources->GetCount(); ++i) {
    auto* articulation = static_cast<FCArticulation*>(sources->GetItemAt(i));
    if (!articulation) continue;
    bool shown = false;
    for (int32_t k = 0; k < own.GetCount() && !shown; ++k) {
      shown = own.GetItemAt(k)->GetDefinitionNumber() == articulation->GetDefinitionNumber();
    }
    if (shown) continue;
    // A new incident of this entry, so that no gap hides it; the source's own object stays
    // bound to the source. A saved copy flags this entry.
    FCArticulation copy;
    copy.CopyDataFrom(articulation);
    copy.SetNoteEntry(this);
    if (copy.SaveNew()) {
      ++copied;
    } else if (refused) {
      *refused = true;
    }
  }
  return copied;
}

namespace {

// Every record of the source's collection as a new incident of the target.
template <typename Details>
bool CopyAllDetails(FCNoteEntry* source, FCNoteEntry* target) {
  Details details(source);
  if (details.LoadAll() == 0) return true;
  Details copies(target);
  for (int32_t i = 0; i < details.GetCount(); ++i) copies.Add(details.GetItemAt(i)->Clone());
  return copies.SaveAllNew();
}

// A kind of detail record an entry can carry: its tag, the version its class asks with (0:
// the note layout of the host version) and the entry flags that say the entry may have one.
// Every note modifier also sets the note-details bit when it is made.
struct DetailKind {
  uint32_t tag;
  uint32_t version;
  uint32_t flags;
};
constexpr uint32_t kByNoteLayout = 0;
constexpr uint32_t kNoteMods = kNoteDetails | kDotTieDetails | kPerformanceDetails;
constexpr DetailKind kDetailKinds[] = {
    {0x6564494D, 0x19000000, kArticulations},  // 'edIM'
    {kTupletTag, 0x19000000, kTupletStart},
    {0x4502636E, kByNoteLayout, kNoteMods},  // noteheads
    {0x45024168, kByNoteLayout, kNoteMods},  // accidentals
    {0x6564646F, 0x19000000, kNoteMods},     // 'eddo' dots
    {0x65646E43, 0x19000000, kNoteMods},     // 'ednC' percussion note types
    {0x65646163, 0x07000000, kNoteMods},     // 'edac' playback
    {FCTieMod::kStartTag, 0x19000000, kNoteMods},
    {FCTieMod::kEndTag, 0x19000000, kNoteMods},
    {0x65644153, 0x19000000, kNoteMods},  // 'edAS' the entry's alteration
    {FCStemMod::kTag, 0x19000000, kStemDetails},
    {0x65645374, 0x19000000, kStemDetails},  // 'edSt'
    {0x65645355, 0x0A000000, kStemDetails},  // 'edSU' custom stems
    {0x6564736C, 0x0A000000, kStemDetails},  // 'edsl'
    {0x65647562, 0x19000000, kStemDetails},  // 'edub' broken beams
    {FCBeamMod::kPrimaryUpTag, 0x0A000000, kStemDetails},
    {FCBeamMod::kPrimaryDownTag, 0x0A000000, kStemDetails},
    {FCBeamMod::kSecondaryUpTag, 0x0A000000, kStemDetails},
    {FCBeamMod::kSecondaryDownTag, 0x0A000000, kStemDetails},
    {0x65647342, 0x19000000, kSecondaryBeamBreak},  // 'edsB'
};

// Deletes every record of the kind that belongs to the entry number, also past a gap a host
// left in the incidents, the last first; false when the host refused one.
bool DeleteDetailRecords(const DetailKind& kind, uint32_t number) {
  const uint32_t version = kind.version == kByNoteLayout ? FCNoteheadMod().GetEDataVersion() : kind.version;
  uint8_t key[8] = {};
  SetRecordLong(key, 0, number);
  uint8_t record[64];
  uint32_t size = sizeof record;
  std::vector<int16_t> incidents;
  if (FX_LoadEData(kind.tag, key, record, &size, version) != 0) incidents.push_back(0);
  while (FX_NextEData(kind.tag, key, nullptr, nullptr, version) != 0 && GetRecordLong(key, 0) == number) {
    const auto incident = static_cast<int16_t>(GetRecordWord(key, 4));
    // Only a later incident is progress.
    if (!incidents.empty() && incident <= incidents.back()) break;
    incidents.push_back(incident);
  }
  bool deleted = true;
  // The walk may have left the key on the next entry's records.
  SetRecordLong(key, 0, number);
  for (auto k = incidents.rbegin(); k != incidents.rend(); ++k) {
    SetRecordWord(key, 4, static_cast<uint16_t>(*k));
    if (FX_DeleteEData(kind.tag, key, version) == 0) deleted = false;
  }
  return deleted;
}

// The kinds whose records the note-details flag announces: the layout and percussion records
// of single notes and the entry's alteration.
constexpr uint32_t kNoteDetailTags[] = {0x4502636E, 0x45024168, 0x65646E43, 0x65644153};

// Whether the entry number has a record of the kind, at any incident.
bool HasDetailRecord(const DetailKind& kind, uint32_t number) {
  const uint32_t version = kind.version == kByNoteLayout ? FCNoteheadMod().GetEDataVersion() : kind.version;
  uint8_t key[8] = {};
  SetRecordLong(key, 0, number);
  uint8_t record[64];
  uint32_t size = sizeof record;
  if (FX_LoadEData(kind.tag, key, record, &size, version) != 0) return true;
  return FX_NextEData(kind.tag, key, nullptr, nullptr, version) != 0 && GetRecordLong(key, 0) == number;
}

// An entry at the other end of a smart shape that went.
struct OtherEnd {
  uint32_t number;
  int16_t staff;
  int16_t measure;
};

// The entry at the end, found in its cell, which is loaded for it (every layer, without
// notes); null when it is not there.
FCNoteEntry* LoadEndEntry(FCNoteEntryCell* cell, const OtherEnd& end) {
  cell->SetLayerMode(FCNoteEntryCell::kAllLayers);
  cell->SetLoadFlag(false);
  if (end.number == 0 || !cell->Load()) return nullptr;
  for (int32_t i = 0; i < cell->GetCount(); ++i) {
    if (cell->GetItemAt(i)->GetEntryNumber() == end.number) return cell->GetItemAt(i);
  }
  return nullptr;
}

// Takes the shape-end flag off an entry that lost its last mark, loading its cell for it and
// saving only its frame; an entry of a locked frame, or one not found there, is left as it is.
// False when the host refused the save.
bool ClearUnmarkedShapeEnd(const OtherEnd& end) {
  FCNoteEntryCell cell(end.measure, end.staff);
  FCNoteEntry* entry = LoadEndEntry(&cell, end);
  if (!entry) return true;
  const uint16_t flags = entry->GetEntryFlags2();
  if (!(flags & FCSmartShapeEntryMark::kEntryFlag2) || entry->IsInLockedFrame()) return true;
  FCSmartShapeEntryMarks left(entry);
  if (left.LoadAll() > 0) return true;
  entry->SetEntryFlags2(flags & ~FCSmartShapeEntryMark::kEntryFlag2);
  return FX_SaveTGF(entry->GetFrame()) != 0;
}

// The entry of the number among those the entry is linked with, before and after it; null
// when none is.
const FCNoteEntry* LinkedEntry(const FCNoteEntry* from, uint32_t number) {
  for (const FCNoteEntry* e = from->GetPrevious(); e; e = e->GetPrevious()) {
    if (e->GetEntryNumber() == number) return e;
  }
  for (const FCNoteEntry* e = from->GetNext(); e; e = e->GetNext()) {
    if (e->GetEntryNumber() == number) return e;
  }
  return nullptr;
}

// Whether the entry at the end lies in a locked frame, found in its cell; false when it is not
// there.
bool InLockedFrame(const OtherEnd& end) {
  FCNoteEntryCell cell(end.measure, end.staff);
  const FCNoteEntry* entry = LoadEndEntry(&cell, end);
  return entry && entry->IsInLockedFrame();
}

// The entry-attached smart shapes the entry's marks name, each once, and their ends on other
// entries.
void LoadAttachedShapes(FCNoteEntry* entry, std::vector<std::unique_ptr<FCSmartShape>>* shapes,
                        std::vector<OtherEnd>* otherEnds) {
  FCSmartShapeEntryMarks marks(entry);
  marks.LoadAll();
  for (int32_t k = marks.GetCount() - 1; k >= 0; --k) {
    std::unique_ptr<FCSmartShape> shape(marks.GetItemAt(k)->CreateSmartShape());
    if (!shape || !shape->IsEntryAttached()) continue;
    // A shape with both ends on the entry has two marks there.
    if (std::any_of(shapes->begin(), shapes->end(),
                    [&shape](const auto& seen) { return seen->GetItemNo() == shape->GetItemNo(); })) {
      continue;
    }
    for (FCSmartShapeSegment* end : {shape->GetStartSegment(), shape->GetEndSegment()}) {
      if (end->GetEntryNumber() == entry->GetEntryNumber()) continue;
      otherEnds->push_back({end->GetEntryNumber(), static_cast<int16_t>(end->GetStaff()),
                            static_cast<int16_t>(end->GetMeasure())});
    }
    shapes->push_back(std::move(shape));
  }
}

// The first of the ends that lies in a locked frame: an end the entry is linked with is known by
// its frame, another is found in its cell. Null when none does.
const OtherEnd* FindLockedEnd(const FCNoteEntry* entry, const std::vector<OtherEnd>& ends) {
  for (const OtherEnd& end : ends) {
    const FCNoteEntry* linked = LinkedEntry(entry, end.number);
    if (linked ? linked->IsInLockedFrame() : InLockedFrame(end)) return &end;
  }
  return nullptr;
}

bool OnPercussionStaff(const FCNoteEntry* entry) {
  FCCurrentStaffSpec spec;
  return spec.LoadForEntry(entry) && spec.IsPercussion();
}

}  // namespace

bool FCNoteEntry::CopyDetailsFrom(FCNoteEntry* source) {
  if (!source || GetEntryNumber() == 0 || source->GetEntryNumber() == 0) return true;
  // Only the kinds the source's flags say it may have: the others would only be probed.
  const uint32_t flags = source->GetEntryFlags();
  bool saved = true;
  if (flags & kArticulations) saved &= CopyAllDetails<FCArticulations>(source, this);
  if (flags & kTupletStart) saved &= CopyAllDetails<FCTuplets>(source, this);
  return CopyModifiersFrom(source) && saved;
}

bool FCNoteEntry::CopyModifiersFrom(FCNoteEntry* source) {
  if (!source || GetEntryNumber() == 0 || source->GetEntryNumber() == 0) return true;
  if (!(source->GetEntryFlags() & kNoteMods)) return true;
  bool saved = true;
  FCEntryAlterMod alter;
  alter.SetNoteEntry(source);
  if (alter.LoadEntryInci(source->GetEntryNumber(), 0)) {
    alter.SetNoteEntry(this);
    saved &= alter.SaveNew();
  }
  saved &= CopyAllDetails<FCDotMods>(source, this);
  if (!source->IsNote() || source->GetNoteCount() != GetNoteCount()) return saved;
  saved &= CopyAllDetails<FCNoteheadMods>(source, this);
  saved &= CopyAllDetails<FCAccidentalMods>(source, this);
  saved &= CopyAllDetails<FCPerformanceMods>(source, this);
  saved &= CopyAllDetails<FCStartTieMods>(source, this);
  saved &= CopyAllDetails<FCEndTieMods>(source, this);
  return saved;
}

bool FCNoteEntry::DeleteDetails() {
  const uint32_t number = GetEntryNumber();
  if (number == 0) return true;
  const uint32_t flags = GetEntryFlags();
  uint32_t looked = 0;
  uint32_t kept = 0;  // the flags of kinds the host would not delete
  for (const DetailKind& kind : kDetailKinds) {
    if (!(flags & kind.flags)) continue;
    looked |= kind.flags;
    if (!DeleteDetailRecords(kind, number)) kept |= kind.flags;
  }
  SetEntryFlags(flags & ~(looked & ~kept));
  return kept == 0;
}

void FCNoteEntry::ClearUnusedNoteDetailsFlag() {
  const uint32_t number = GetEntryNumber();
  if (number == 0 || !(GetEntryFlags() & kNoteDetails)) return;
  for (const DetailKind& kind : kDetailKinds) {
    const bool noteDetail = std::find(std::begin(kNoteDetailTags), std::end(kNoteDetailTags), kind.tag) !=
                            std::end(kNoteDetailTags);
    if (noteDetail && HasDetailRecord(kind, number)) return;
  }
  SetEntryFlags(GetEntryFlags() & ~kNoteDetails);
}

bool FCNoteEntry::Release() {
  if (IsInLockedFrame()) return true;
  bool ok = true;
  if (GetEntryFlags2() & FCSmartShapeEntryMark::kEntryFlag2) {
    std::vector<std::unique_ptr<FCSmartShape>> shapes;
    std::vector<OtherEnd> otherEnds;
    LoadAttachedShapes(this, &shapes, &otherEnds);
    // A shape that ends in a locked frame cannot go without changing that frame's entry: the
    // entry keeps it and stays whole, as an entry of a locked frame does.
    if (FindLockedEnd(this, otherEnds)) return true;
    for (const auto& shape : shapes) ok &= shape->DeleteWithMarks();
    // The other ends stay shape ends only while marks are left on them: those this entry is
    // linked with change with its own frames, the others through frames of their own.
    for (int direction : {-1, 1}) {
      for (FCNoteEntry* other = direction < 0 ? mPrevious : mNext; other;
           other = direction < 0 ? other->GetPrevious() : other->GetNext()) {
        auto end = std::find_if(otherEnds.begin(), otherEnds.end(),
                                [other](const OtherEnd& e) { return e.number == other->GetEntryNumber(); });
        if (end == otherEnds.end()) continue;
        otherEnds.erase(end);
        FCSmartShapeEntryMarks left(other);
        if (left.LoadAll() == 0) other->SetEntryFlags2(other->GetEntryFlags2() & ~FCSmartShapeEntryMark::kEntryFlag2);
      }
    }
    for (const OtherEnd& end : otherEnds) ok &= ClearUnmarkedShapeEnd(end);
  }
  ok &= DeleteDetails();
  SetDuration(0);
  return ok;
}

bool FCNoteEntry::FindLockedShapeEnd(int16_t* staff, int16_t* measure) {
  if (!(GetEntryFlags2() & FCSmartShapeEntryMark::kEntryFlag2)) return false;
  std::vector<std::unique_ptr<FCSmartShape>> shapes;
  std::vector<OtherEnd> otherEnds;
  LoadAttachedShapes(this, &shapes, &otherEnds);
  const OtherEnd* locked = FindLockedEnd(this, otherEnds);
  if (!locked) return false;
  *staff = locked->staff;
  *measure = locked->measure;
  return true;
}

bool FCNoteEntry::TakeOverFrom(FCNoteEntry* source) {
  bool refused = false;
  if (source->GetEntryFlags() & kArticulations) CopyArticulationsFrom(source, &refused);
  bool ok = !refused;
  if (!(source->GetEntryFlags2() & FCSmartShapeEntryMark::kEntryFlag2) ||
      source->GetMeasure() != GetMeasure()) {
    return ok;
  }
  FCSmartShapeEntryMarks marks(source);
  marks.LoadAll();
  for (int32_t k = marks.GetCount() - 1; k >= 0; --k) {
    FCSmartShapeEntryMark* mark = marks.GetItemAt(k);
    std::unique_ptr<FCSmartShape> shape(mark->CreateSmartShape());
    if (!shape || !shape->IsEntryAttached()) continue;
    for (FCSmartShapeSegment* end : {shape->GetStartSegment(), shape->GetEndSegment()}) {
      if (end->GetEntryNumber() != source->GetEntryNumber()) continue;
      end->SetNoteEntry(this);
      end->SetStaff(static_cast<uint16_t>(GetStaff()));
    }
    FCSmartShapeEntryMark moved;
    moved.SetShapeNumber(mark->GetShapeNumber());
    moved.SetNoteEntry(this);
    ok &= shape->Save() && moved.SaveNew() && mark->DeleteData();
  }
  return ok;
}

bool FCNoteEntry::CopyPercussionNoteModsFrom(FCNoteEntry* source) {
  if (!source || GetEntryNumber() == 0 || source->GetEntryNumber() == 0) return true;
  if (!(source->GetEntryFlags() & kNoteMods) || source->GetNoteCount() != GetNoteCount()) return true;
  if (!OnPercussionStaff(source) || !OnPercussionStaff(this)) return true;
  return CopyAllDetails<FCPercussionNoteMods>(source, this);
}

FCNote* FCNoteEntry::FindLowestPercussionNote() {
  FCCurrentStaffSpec spec;
  if (!spec.LoadForEntry(this) || !spec.IsPercussion()) return nullptr;
  std::unique_ptr<FCPercussionStaff> percussion(FCPercussionStaff::CreateForStaff(&spec));
  if (!percussion) return nullptr;
  FCPercussionLayoutNotes layout;
  layout.LoadAllForItem(percussion->GetLayoutID());
  // Staff positions below every note the layout can place.
  constexpr int32_t kBelowOffset = 8;
  FCNote* lowest = nullptr;
  int32_t lowestPosition = 10000;
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCNote* note = GetItemAt(i);
    FCPercussionNoteMod mod;
    // A copy of a note type (high bits set) sits where its type does.
    FCPercussionLayoutNote* placed =
        mod.LoadForNote(note) ? layout.FindByNoteType(mod.GetNoteType() & kPercussionNoteTypeMask) : nullptr;
    const int32_t position = placed ? placed->GetStaffPosition() : note->CalcStaffPosition() - kBelowOffset;
    if (position < lowestPosition) {
      lowest = note;
      lowestPosition = position;
    }
  }
  return lowest;
}

bool FCNoteEntry::IsInLockedFrame() const { return mFrame && GetSigned(mFrame, kLock) != 0; }

bool FCNoteEntry::IsInFrameGroup() const { return FindFrameGroup(nullptr); }

bool FCNoteEntry::FindFrameGroup(void* out) const {
  if (!mFrame) return false;
  const uint32_t number = GetEntryNumber();
  const int32_t count = EntryCount(mFrame);
  const int32_t groups = TupletCount(mFrame);
  for (int32_t g = 0; g < groups; ++g) {
    const uint8_t* group = TupletAt(mFrame, g);
    const int32_t first = GetSigned(group, kGroupFirst);
    const int32_t last = GetSigned(group, kGroupLast);
    if (first >= count) continue;
    for (int32_t i = first < 0 ? 0 : first; i <= last && i < count; ++i) {
      if (GetRecordLong(EntryAt(mFrame, i), kEntryNumber) != number) continue;
      if (out) std::memcpy(out, group, kTupletGroupSize);
      return true;
    }
  }
  return false;
}

FCNoteEntry* FCNoteEntry::FindTupletEndEntry(FCTuplet* tuplet) const {
  if (!tuplet || !mFrame || !(GetEntryFlags() & kTupletStart)) return nullptr;
  const uint32_t number = GetEntryNumber();
  if (tuplet->GetEntryNumber() != number) return nullptr;
  const int32_t count = EntryCount(mFrame);
  const int32_t groups = TupletCount(mFrame);
  for (int32_t g = 0; g < groups; ++g) {
    const uint8_t* group = TupletAt(mFrame, g);
    const int32_t first = GetSigned(group, kGroupFirst);
    if (first < 0 || first >= count || GetRecordLong(EntryAt(mFrame, first), kEntryNumber) != number ||
        GetSigned(group, kGroupIncident) != tuplet->GetIncident()) {
      continue;
    }
    const int32_t last = GetSigned(group, kGroupLast);
    if (last < 0 || last >= count) return nullptr;
    const uint32_t lastNumber = GetRecordLong(EntryAt(mFrame, last), kEntryNumber);
    for (FCNoteEntry* e = mNext; e; e = e->GetNext()) {
      if (e->GetEntryNumber() == lastNumber) return e;
    }
    return nullptr;
  }
  return nullptr;
}

bool FCNoteEntry::CalcBeamStart() {
  if (IsRest()) return CalcRestBeamStart();
  if (IsBeamStart() || !mPrevious || !IsShort(this)) return true;
  if (!mNext || InOtherMeasure(mNext, this)) {
    if (mPrevious->GetDuration() != GetDuration() && !IsShort(mPrevious)) return true;
  }
  if (InOtherMeasure(mPrevious, this) || InOtherLayer(mPrevious, this)) return false;
  return mPrevious->IsRest();
}

bool FCNoteEntry::CalcRestBeamStart() {
  if (!IsShort(this) || !IsBeamStart() || !BeamsOverRests()) return false;
  for (const FCNoteEntry* e = mNext; e; e = e->mNext) {
    if (e->IsBeamStart() || !IsShort(e) || InOtherMeasure(e, this) || InOtherLayer(e, this)) return false;
    if (e->IsNote()) return true;
  }
  return false;
}

bool FCNoteEntry::CalcRestBeamEnd() {
  if (!IsShort(this) || IsBeamStart() || !BeamsOverRests()) return false;
  for (const FCNoteEntry* e = mPrevious; e; e = e->mPrevious) {
    if (!IsShort(e) || InOtherMeasure(e, this) || InOtherLayer(e, this) || (e->IsRest() && e->IsBeamStart())) {
      return false;
    }
  }
  return !mNext || InOtherMeasure(mNext, this) || InOtherLayer(mNext, this) || !IsShort(mNext) || mNext->IsBeamStart();
}

FCNote* FCNoteEntry::FindPitch(FCNote* note) {
  if (IsRest()) return nullptr;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (FCNote* mine = GetItemAt(i); mine && mine->IsIdenticalPitch(note)) return mine;
  }
  return nullptr;
}

int32_t FCNoteEntry::AddNotesFrom(FCNotePitches* pitches, bool skipIdentical) {
  if (IsRest() || !pitches || pitches->GetCount() == 0) return 0;
  int32_t added = 0;
  for (int32_t i = 0; i < pitches->GetCount(); ++i) {
    FCNotePitch* pitch = pitches->GetItemAt(i);
    if (!pitch || (skipIdentical && FindPitch(pitch))) continue;
    FCNote* note = AddNewNote();
    if (!note) return added;
    note->SetDisplacement(pitch->GetDisplacement());
    note->SetRaiseLower(pitch->GetRaiseLower());
    ++added;
  }
  if (added > 0 && gHostVersion < kNotesAddedBelow) SetEntryFlags2(GetEntryFlags2() | kNotesAdded);
  return added;
}

bool FCNoteEntry::CalcStemUp() {
  if (IsRest()) return false;
  if (!mStemKnown) {
    FCEntryMetrics metrics;
    mStemUp = metrics.Load(this) && metrics.IsStemUp();
    mStemKnown = true;
  }
  return mStemUp;
}

bool FCNoteEntry::CalcUnbeamed() {
  if (!IsShort(this)) return true;
  const bool overRests = BeamsOverRests();
  // The stems are asked for only when a side depends on them.
  const auto stemDiffers = [this](FCNoteEntry* other) { return other->CalcStemUp() != CalcStemUp(); };

  bool nextBroken = true;
  if (mNext && !InOtherMeasure(mNext, this)) {
    nextBroken = !overRests;
    for (FCNoteEntry* e = mNext; e && !InOtherMeasure(e, this); e = e->mNext) {
      if (e->IsBeamStart()) break;
      if (e->IsNote()) {
        nextBroken = !IsShort(e) || mNext->IsBeamStart() || !IsShort(mNext) || stemDiffers(mNext);
        break;
      }
    }
  }
  if (IsBeamStart()) return nextBroken;

  bool previousBroken = true;
  if (mPrevious && !InOtherMeasure(mPrevious, this)) {
    previousBroken = !overRests;
    for (FCNoteEntry* e = mPrevious; e && !InOtherMeasure(e, this); e = e->mPrevious) {
      if (e->IsNote()) {
        previousBroken = !IsShort(e) || !IsShort(mPrevious) || stemDiffers(mPrevious);
        break;
      }
      if (e->IsBeamStart()) break;
    }
  }
  return previousBroken && nextBroken;
}
