/*
 * Holds a music region as a fixed-size record of start and end staff-list contexts, slots,
 * measures and measure positions, along with the document it came from. The record is filled from
 * the host's current selection or full document, from a raw host record, from another region or
 * from a staff system. It goes back to the host as the selection, or in a clip block to copy and
 * insert music. Queries map slots to staves through the host and compare measures and positions
 * with inclusive bounds. Duration work asks the host for each measure's length, and while any
 * FCMeasureDurationHold lives those answers are kept in two maps shared by every region.
 */
#include "fcmusicregion.h"

#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "fcbytes.h"
#include "fcnoteentry.h"
#include "fcregionrecord.h"
#include "fcstaffsystem.h"
#include "hostbinding.h"

namespace {

using namespace regionrecord;

int16_t SignedWord(const uint8_t* record, size_t offset) { return static_cast<int16_t>(GetRecordWord(record, offset)); }

// What the host answered while an FCMeasureDurationHold is alive.
int gMeasureDurationHolds = 0;
// One map is keyed by (slot, context) and gives the staff; the other is keyed by (staff, measure)
// and gives that measure's duration. Both are filled only while a hold is alive.
std::map<std::pair<int16_t, int16_t>, int16_t> gHeldSlotStaves;
std::map<std::pair<int16_t, int16_t>, int32_t> gHeldDurations;

}  // namespace

FCMeasureDurationHold::FCMeasureDurationHold() { ++gMeasureDurationHolds; }

FCMeasureDurationHold::~FCMeasureDurationHold() {
  // Holds nest by count, and only the last one to end clears the maps, so until then a length the
  // host changes is still answered from the map.
  if (--gMeasureDurationHolds > 0) return;
  gHeldSlotStaves.clear();
  gHeldDurations.clear();
}

int16_t FCMusicRegion::GetStartContext() const { return SignedWord(mRecord, kStartContext); }
void FCMusicRegion::SetStartContext(int16_t context) { SetRecordWord(mRecord, kStartContext, static_cast<uint16_t>(context)); }
int16_t FCMusicRegion::GetEndContext() const { return SignedWord(mRecord, kEndContext); }
void FCMusicRegion::SetEndContext(int16_t context) { SetRecordWord(mRecord, kEndContext, static_cast<uint16_t>(context)); }
int16_t FCMusicRegion::GetStartSlot() const { return SignedWord(mRecord, kStartSlot); }
void FCMusicRegion::SetStartSlot(int16_t slot) { SetRecordWord(mRecord, kStartSlot, static_cast<uint16_t>(slot)); }
int16_t FCMusicRegion::GetEndSlot() const { return SignedWord(mRecord, kEndSlot); }
void FCMusicRegion::SetEndSlot(int16_t slot) { SetRecordWord(mRecord, kEndSlot, static_cast<uint16_t>(slot)); }
int16_t FCMusicRegion::GetStartMeasure() const { return SignedWord(mRecord, kStartMeasure); }
void FCMusicRegion::SetStartMeasure(int16_t measure) { SetRecordWord(mRecord, kStartMeasure, static_cast<uint16_t>(measure)); }
int16_t FCMusicRegion::GetEndMeasure() const { return SignedWord(mRecord, kEndMeasure); }
void FCMusicRegion::SetEndMeasure(int16_t measure) { SetRecordWord(mRecord, kEndMeasure, static_cast<uint16_t>(measure)); }
int32_t FCMusicRegion::GetStartMeasurePos() const { return static_cast<int32_t>(GetRecordLong(mRecord, kStartPos)); }
void FCMusicRegion::SetStartMeasurePos(int32_t position) { SetRecordLong(mRecord, kStartPos, static_cast<uint32_t>(position)); }
int32_t FCMusicRegion::GetEndMeasurePos() const { return static_cast<int32_t>(GetRecordLong(mRecord, kEndPos)); }
void FCMusicRegion::SetEndMeasurePos(int32_t position) { SetRecordLong(mRecord, kEndPos, static_cast<uint32_t>(position)); }

int32_t FCMusicRegion::ReadHostRegion(int output) {
  uint8_t first[kFirstOutputSize] = {};
  uint8_t regions[2][kRecordSize] = {};
  // The host call takes two region buffers; output 1 copies the first and output 2 the second, so
  // only those two values index the array.
  const int32_t result = FX_GetCurERegions(first, regions[0], regions[1]);
  std::memcpy(mRecord, regions[output - 1], kRecordSize);
  // The document is noted so that SetAsHostSelection can refuse another document.
  mDocumentID = static_cast<int16_t>(FX_GetCurrentEnigmaDocument());
  return result;
}

bool FCMusicRegion::SetCurrentSelection() { return ReadHostRegion(1) != 0; }

bool FCMusicRegion::SetFullDocument() {
  // The host's result is ignored, so this always reports success.
  ReadHostRegion(2);
  return true;
}

void FCMusicRegion::SetFromHostRecord(const void* record) {
  if (record) {
    std::memcpy(mRecord, record, kRecordSize);
  } else {
    // A null record clears the region to zeros.
    std::memset(mRecord, 0, kRecordSize);
  }
  mDocumentID = static_cast<int16_t>(FX_GetCurrentEnigmaDocument());
}

bool FCMusicRegion::SetFromStaffSystem(FCStaffSystem* system, FCMusicRegion* region) {
  // Rejects a null system or region, a first measure of 0, and a next-system measure that is not
  // positive as a signed value, leaving the region unchanged.
  if (!system || !region || system->GetFirstMeasure() == 0 || static_cast<int16_t>(system->GetNextSysMeasure()) <= 0) {
    return false;
  }
  // The staves object is needed only for its count and is freed here; a system with no staves
  // gives false.
  FCSystemStaves* staves = system->CreateSystemStaves();
  const int32_t count = staves->GetCount();
  delete staves;
  if (count == 0) return false;
  const auto context = static_cast<int16_t>(system->GetStaffListNumber());
  region->SetStartContext(context);
  region->SetEndContext(context);
  region->SetStartSlot(1);
  region->SetEndSlot(static_cast<int16_t>(count));
  region->SetStartMeasure(static_cast<int16_t>(system->GetFirstMeasure()));
  // Measures run up to the one before the next system, so first 5 with next 9 gives measures 5 to
  // 8, from position 0 to kEndOfMeasure.
  region->SetEndMeasure(static_cast<int16_t>(system->GetNextSysMeasure() - 1));
  region->SetStartMeasurePos(0);
  region->SetEndMeasurePos(kEndOfMeasure);
  region->mDocumentID = static_cast<int16_t>(FX_GetCurrentEnigmaDocument());
  return true;
}

bool FCMusicRegion::Overlaps(const FCMusicRegion* other) const {
  if (!other) return false;
  // Bounds are inclusive. Where one region ends in the measure the other starts in, positions
  // decide: an end at 512 and a start at 1024 in the same measure do not overlap.
  if (GetEndMeasure() < other->GetStartMeasure() || other->GetEndMeasure() < GetStartMeasure()) return false;
  if (GetEndMeasure() == other->GetStartMeasure() && GetEndMeasurePos() < other->GetStartMeasurePos()) return false;
  if (GetStartMeasure() == other->GetEndMeasure() && GetStartMeasurePos() > other->GetEndMeasurePos()) return false;
  std::set<int32_t> staves;
  for (int32_t slot = GetStartSlot(); slot <= GetEndSlot(); ++slot) {
    // Slots are compared as staves, each region's through its own start context, so the same staff
    // in two staff lists still overlaps; slots that map to no staff (0) are left out of the set.
    const int32_t staff = FX_SlotToInst(static_cast<int16_t>(slot), GetStartContext());
    if (staff != 0) staves.insert(staff);
  }
  for (int32_t slot = other->GetStartSlot(); slot <= other->GetEndSlot(); ++slot) {
    if (staves.count(FX_SlotToInst(static_cast<int16_t>(slot), other->GetStartContext()))) return true;
  }
  return false;
}

bool FCMusicRegion::SetAsHostSelection() {
  // Works only in the document the record was read or set from.
  if (mDocumentID != FX_GetCurrentEnigmaDocument()) return false;
  FX_SetCurERegion(mRecord);
  return true;
}

// The end contexts are used only to map the end slots; they are not compared themselves.
bool FCMusicRegion::IsIdentical(const FCMusicRegion* other) const {
  if (!other) return false;
  // Each slot is compared as the staff it names in its own context.
  return GetStartContext() == other->GetStartContext() &&
         FX_SlotToInst(GetStartSlot(), GetStartContext()) ==
             FX_SlotToInst(other->GetStartSlot(), other->GetStartContext()) &&
         FX_SlotToInst(GetEndSlot(), GetEndContext()) == FX_SlotToInst(other->GetEndSlot(), other->GetEndContext()) &&
         GetStartMeasure() == other->GetStartMeasure() && GetEndMeasure() == other->GetEndMeasure() &&
         GetStartMeasurePos() == other->GetStartMeasurePos() && GetEndMeasurePos() == other->GetEndMeasurePos();
}

bool FCMusicRegion::IsMeasurePosInRegion(int32_t measure, int32_t position) const {
  // Inclusive: with measures 3 to 4, start 256 and end 511, measure 3 position 256 and measure 4
  // position 511 are inside, while measure 3 position 255 is not.
  if (measure < GetStartMeasure() || measure > GetEndMeasure()) return false;
  if (measure == GetStartMeasure() && position < GetStartMeasurePos()) return false;
  if (measure == GetEndMeasure() && position > GetEndMeasurePos()) return false;
  return true;
}

bool FCMusicRegion::IsStaffInRegion(int32_t staff) const {
  // The last staff's slot is cached in members keyed by staff and start context, so a changed
  // staff or context asks the host again.
  if (staff != mKnownStaff || GetStartContext() != mKnownContext) {
    mKnownSlot = FX_InstToSlot(static_cast<int16_t>(staff), GetStartContext());
    mKnownStaff = staff;
    mKnownContext = GetStartContext();
  }
  const int32_t slot = mKnownSlot;
  // A slot of 0 or less, meaning a staff not in the context, is never inside.
  return slot > 0 && slot >= GetStartSlot() && slot <= GetEndSlot();
}

bool FCMusicRegion::IsEntryInRegion(const FCNoteEntry* entry) const {
  // A null entry is outside; the staff is checked first, then the measure and position.
  return entry && IsStaffInRegion(entry->GetStaff()) &&
         IsMeasurePosInRegion(entry->GetMeasure(), entry->GetMeasurePos());
}

int32_t FCMusicRegion::MeasureDuration(int32_t measure) const {
  // Without a hold every call asks the host, and only the start slot's staff is asked, whatever
  // the other slots hold.
  if (gMeasureDurationHolds == 0) {
    const auto staff = static_cast<int16_t>(FX_SlotToInst(GetStartSlot(), GetStartContext()));
    return FX_GetMeasureDuration(staff, static_cast<int16_t>(measure));
  }
  const std::pair<int16_t, int16_t> slot{GetStartSlot(), GetStartContext()};
  auto staff = gHeldSlotStaves.find(slot);
  if (staff == gHeldSlotStaves.end()) {
    staff = gHeldSlotStaves.emplace(slot, static_cast<int16_t>(FX_SlotToInst(slot.first, slot.second))).first;
  }
  const std::pair<int16_t, int16_t> cell{staff->second, static_cast<int16_t>(measure)};
  auto duration = gHeldDurations.find(cell);
  if (duration == gHeldDurations.end()) {
    duration = gHeldDurations.emplace(cell, FX_GetMeasureDuration(cell.first, cell.second)).first;
  }
  return duration->second;
}

int32_t FCMusicRegion::CalcDuration() const {
  if (IsEmpty()) return 0;
  int32_t total = 0;
  for (int32_t m = GetStartMeasure(); m <= GetEndMeasure(); ++m) {
    const int32_t first = m == GetStartMeasure() ? GetStartMeasurePos() : 0;
    // kEndOfMeasure as the end position stands for the whole last measure.
    const bool toEnd = m != GetEndMeasure() || GetEndMeasurePos() == kEndOfMeasure;
    const int32_t last = toEnd ? MeasureDuration(m) - 1 : GetEndMeasurePos();
    // Positions are inclusive, hence the +1: measures 3 to 4 of 1024 each, with start 256 and end
    // 511, give 1023 - 256 + 1 = 768 and 511 + 1 = 512, 1280 in all.
    total += last - first + 1;
  }
  return total;
}

bool FCMusicRegion::SetEndFromStart(int32_t duration) {
  if (IsEmpty() || duration < 1) return false;
  int32_t measure = GetStartMeasure();
  int32_t offset = GetStartMeasurePos();
  while (true) {
    const int32_t length = MeasureDuration(measure);
    // A measure of no length stops the walk with false before anything is set.
    if (length < 1) return false;
    const int32_t available = length - offset;
    if (available >= duration) break;
    duration -= available;
    ++measure;
    offset = 0;
  }
  SetEndMeasure(static_cast<int16_t>(measure));
  // Start 3/256 and a duration of 1000, with measures of 1024: 768 fit in measure 3, and the other
  // 232 end in measure 4 at position 232.
  SetEndMeasurePos(offset + duration);
  return true;
}

bool FCMusicRegion::SetStartFromEnd(int32_t duration) {
  if (IsEmpty() || duration <= 0) return false;
  int32_t measure = GetEndMeasure();
  // An end of kEndOfMeasure counts the whole end measure.
  int32_t span = GetEndMeasurePos() == kEndOfMeasure ? MeasureDuration(measure) : GetEndMeasurePos();
  int32_t available = 0;
  while (true) {
    const int32_t length = MeasureDuration(measure);
    if (length <= 0) return false;
    available = span > 0 ? span : length;
    if (available >= duration) break;
    duration -= available;
    --measure;
    span = 0;
  }
  SetStartMeasure(static_cast<int16_t>(measure));
  // End 5/512 and a duration of 800, with measures of 1024: 512 come from measure 5, and the other
  // 288 start measure 4 at 1024 - 288 = 736.
  SetStartMeasurePos(available - duration);
  return true;
}

namespace {

// The record followed by two 32-bit words.
constexpr size_t kClipBlockSize = FCMusicRegion::kRecordSize + 8;

}  // namespace

void FCMusicRegion::FillClipBlock(uint8_t* block) const {
  std::memcpy(block, mRecord, kRecordSize);
  SetRecordLong(block, kRecordSize, 1);
  SetRecordLong(block, kRecordSize + 4, 1);
}

bool FCMusicRegion::CopyMusic() {
  if (IsEmpty()) return false;
  uint8_t block[kClipBlockSize];
  FillClipBlock(block);
  // The host's token is kept for InsertMusic; a token of 0 means the copy failed.
  mClipToken = FX_CopyCutMusic(block);
  return mClipToken != 0;
}

bool FCMusicRegion::InsertMusic() {
  if (IsEmpty()) return false;
  uint8_t block[kClipBlockSize];
  FillClipBlock(block);
  // Inserts whatever the last CopyMusic on this object returned, at this region.
  return FX_InsertMergeMusic(mClipToken, block) != 0;
}

void FCMusicRegion::SetRegion(const FCMusicRegion* other) {
  // The other region must not be null; the document travels with the record so that
  // SetAsHostSelection still checks it.
  std::memcpy(mRecord, other->mRecord, kRecordSize);
  mDocumentID = other->mDocumentID;
}
