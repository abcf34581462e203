/*
 * Reads and writes a measure record whose layout depends on the host version. Each field is a pair
 * of offsets, and Word, SetWord and SetFlag pick the one for the running host on each call,
 * working on whichever of the two record buffers GetDataPtr returns. The key, time and display
 * time signatures are built from the record on first request and cached as owned objects. A load
 * or copy that replaces the record drops them, and Save writes the cached ones back into the
 * record before the base save. FCMeasures::LoadRegion loads a region's measures, one record each.
 */
#include "fcmeasure.h"

#include "fcbytes.h"
#include "fckeysignature.h"
#include "fcmusicregion.h"
#include "fctimesignature.h"
#include "hostbinding.h"

namespace {

constexpr uint32_t kMeasureLayoutHost = 0x12000000;

using MeasureField = FCMeasure::Field;
// From the beats word on, the newer layout sits four bytes further along, so each later word's two
// offsets differ by 4.
constexpr MeasureField kWidth{0, 0};
constexpr MeasureField kKeyWord{2, 2};
constexpr MeasureField kBeats{4, 8};
constexpr MeasureField kBeatDurationField{6, 10};
constexpr MeasureField kFlagsA{8, 12};
constexpr MeasureField kFlagsB{10, 14};
constexpr MeasureField kDisplayBeats{12, 16};
constexpr MeasureField kDisplayBeatDuration{14, 18};
constexpr MeasureField kFlagsC{16, 20};
constexpr MeasureField kOffset18Word{18, 22};
constexpr MeasureField kSpaceBefore{22, 26};
constexpr MeasureField kSpaceAfter{24, 28};
constexpr size_t kNewLayoutWord6 = 6;

// Flags A bits saying that the time signature's top, or its bottom, is composite.
constexpr uint16_t kCompositeBeats = 0x0080;
constexpr uint16_t kCompositeDuration = 0x0040;
constexpr uint16_t kDisplayFifthField = 0x0002;
constexpr uint16_t kDisplayCompositeBeats = 0x0100;  // flags C
constexpr uint16_t kDisplayCompositeDuration = 0x0200;
constexpr uint16_t kHasSmartShapes = 0x2000;  // flags A
constexpr uint16_t kHasExpressions = 0x4000;  // flags B
constexpr uint16_t kHasChords = 0x0008;       // flags C
constexpr uint16_t kHasMeasureTexts = 0x0100;  // flags B
constexpr uint16_t kBarlineBits = 0x00F0;      // flags B

// Barline nibble (bits 4-7 of flags B) to style.
constexpr int32_t kBarlineStyles[16] = {0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 7, 0};

// This is checked on every call, so offsets, buffer and size all follow the host version at that
// moment; the two buffers are kept apart, and data written into one is not seen through the other.
bool MeasureNewLayout() { return gHostVersion >= kMeasureLayoutHost; }

}  // namespace

FCMeasure::~FCMeasure() { DeleteSignatures(); }

void FCMeasure::DeleteSignatures() {
  // The pointers go back to null so that the getters rebuild from the current record and a second
  // call deletes nothing twice.
  delete mKeySig;
  delete mTimeSig;
  delete mDisplayTimeSig;
  mKeySig = nullptr;
  mTimeSig = nullptr;
  mDisplayTimeSig = nullptr;
}

void* FCMeasure::GetDataPtr() { return MeasureNewLayout() ? mNewRecord : mOldRecord; }
uint32_t FCMeasure::GetEDataTag() { return MakeEDataTag('S', 'O', 'M', 'S'); }
uint32_t FCMeasure::GetEDataVersion() { return MeasureNewLayout() ? 0x12000000 : 0x0A000000; }
uint32_t FCMeasure::GetDataSize() { return MeasureNewLayout() ? kNewSize : kOldSize; }

void FCMeasure::CopyDataFrom(__FCBaseData* other) {
  // Copying from itself stops here and keeps the cached signatures. Otherwise they are dropped so
  // the getters rebuild them from the copied bytes, which use the size of the running layout.
  if (!IsSameClass(other) || other == this) return;
  DeleteSignatures();
  CopyRecordInto(GetDataPtr(), GetDataSize(), other);
}

uint16_t FCMeasure::Word(const MeasureField& field) {
  return GetRecordWord(GetDataPtr(), MeasureNewLayout() ? field.newer : field.older);
}
void FCMeasure::SetWord(const MeasureField& field, uint16_t value) {
  SetRecordWord(GetDataPtr(), MeasureNewLayout() ? field.newer : field.older, value);
}
// Reads the word, changes one bit and writes it back, so the word's other bits stay as they were.
void FCMeasure::SetFlag(const MeasureField& field, uint16_t bit, bool on) {
  const uint16_t flags = Word(field);
  SetWord(field, static_cast<uint16_t>(on ? flags | bit : flags & ~bit));
}

bool FCMeasure::LoadItem(uint16_t measure) {
  // Measure 0 is refused before anything is dropped, so the measure keeps its record and
  // signatures.
  if (measure == 0) return false;
  DeleteSignatures();
  return __FCNoInciOther::LoadItem(measure);
}

// At the end of the walk the record, and what was built from it, stays.
bool FCMeasure::LoadNext() {
  const uint16_t before = GetItemNo();
  const bool loaded = __FCNoInciOther::LoadNext();
  // The item number is checked too, so a walk that moved to another measure without loading still
  // drops signatures built from the earlier measure.
  if (loaded || GetItemNo() != before) DeleteSignatures();
  return loaded;
}

FCKeySignature* FCMeasure::GetKeySignature() {
  if (!IsLoaded()) return nullptr;
  if (!mKeySig) {
    mKeySig = new FCKeySignature;
    // Built once from the key word; changes made to the object reach the record only through Save.
    mKeySig->SetKeyCode(Word(kKeyWord));
  }
  return mKeySig;
}

FCTimeSignature* FCMeasure::GetTimeSignature() {
  if (!IsLoaded()) return nullptr;
  if (!mTimeSig) {
    mTimeSig = new FCTimeSignature;
    // The composite flags of the measure's own signature live in flags A, not in flags C.
    const uint16_t flags = Word(kFlagsA);
    mTimeSig->SetBeats(static_cast<int16_t>(Word(kBeats)));
    mTimeSig->SetBeatDuration(static_cast<int16_t>(Word(kBeatDurationField)));
    mTimeSig->SetCompositeTop((flags & kCompositeBeats) != 0);
    mTimeSig->SetCompositeBottom((flags & kCompositeDuration) != 0);
  }
  return mTimeSig;
}

FCTimeSignature* FCMeasure::GetDisplayTimeSignature() {
  // The flags C test runs on every call, so clearing 0x0004 hides a signature already built,
  // though Save still writes it back.
  if (!IsLoaded() || !(Word(kFlagsC) & kUsesDisplaySignature)) return nullptr;
  if (!mDisplayTimeSig) {
    const uint16_t flags = Word(kFlagsC);
    mDisplayTimeSig = new FCTimeSignature;
    mDisplayTimeSig->SetBeats(static_cast<int16_t>(Word(kDisplayBeats)));
    mDisplayTimeSig->SetBeatDuration(static_cast<int16_t>(Word(kDisplayBeatDuration)));
    mDisplayTimeSig->SetCompositeTop((flags & kDisplayCompositeBeats) != 0);
    mDisplayTimeSig->SetCompositeBottom((flags & kDisplayCompositeDuration) != 0);
    mDisplayTimeSig->SetFifthField((flags & kDisplayFifthField) != 0 ? 1 : 0);
  }
  return mDisplayTimeSig;
}

void FCMeasure::SetDisplayTimeSignature(FCTimeSignature* signature) {
  // Passing the owned pointer again returns early so that it is not deleted; passing null drops
  // it. Flag 0x0004 in flags C is left as it is, so the getter returns null until that flag is
  // set.
  if (signature == mDisplayTimeSig) return;
  delete mDisplayTimeSig;
  mDisplayTimeSig = signature;
}

// Bits 4-7 of flags B index the table; codes that the table maps to 0 read as 0.
int32_t FCMeasure::GetBarlineStyle() { return kBarlineStyles[(Word(kFlagsB) >> 4) & 0xF]; }

void FCMeasure::SetBarlineStyle(int32_t style) {
  uint16_t code = 0;
  // A reverse lookup over all sixteen codes that keeps the last match: style 7 finds only code 14,
  // written as 0xE0; style 0 is never matched, so it writes code 0 like any unknown style.
  for (uint16_t c = 0; c < 16; ++c) {
    if (style != 0 && kBarlineStyles[c] == style) code = c;
  }
  // Only bits 4-7 are replaced.
  SetWord(kFlagsB, static_cast<uint16_t>((Word(kFlagsB) & ~kBarlineBits) | (code << 4)));
}

bool FCMeasure::GetHasSmartShapes() { return (Word(kFlagsA) & kHasSmartShapes) != 0; }
void FCMeasure::SetHasSmartShapes(bool on) { SetFlag(kFlagsA, kHasSmartShapes, on); }
bool FCMeasure::GetHasExpressions() { return (Word(kFlagsB) & kHasExpressions) != 0; }
void FCMeasure::SetHasExpressions(bool on) { SetFlag(kFlagsB, kHasExpressions, on); }
bool FCMeasure::GetHasChords() { return (Word(kFlagsC) & kHasChords) != 0; }
void FCMeasure::SetHasChords(bool on) { SetFlag(kFlagsC, kHasChords, on); }
bool FCMeasure::GetHasMeasureTexts() { return (Word(kFlagsB) & kHasMeasureTexts) != 0; }
void FCMeasure::SetHasMeasureTexts(bool on) { SetFlag(kFlagsB, kHasMeasureTexts, on); }

uint16_t FCMeasure::GetWidth() { return Word(kWidth); }
void FCMeasure::SetWidth(uint16_t width) { SetWord(kWidth, width); }
uint16_t FCMeasure::GetFlagsA() { return Word(kFlagsA); }
void FCMeasure::SetFlagsA(uint16_t flags) { SetWord(kFlagsA, flags); }
uint16_t FCMeasure::GetFlagsB() { return Word(kFlagsB); }
void FCMeasure::SetFlagsB(uint16_t flags) { SetWord(kFlagsB, flags); }
uint16_t FCMeasure::GetFlagsC() { return Word(kFlagsC); }
void FCMeasure::SetFlagsC(uint16_t flags) { SetWord(kFlagsC, flags); }
int16_t FCMeasure::GetSpaceBefore() { return static_cast<int16_t>(Word(kSpaceBefore)); }
void FCMeasure::SetSpaceBefore(int16_t space) { SetWord(kSpaceBefore, static_cast<uint16_t>(space)); }
int16_t FCMeasure::GetSpaceAfter() { return static_cast<int16_t>(Word(kSpaceAfter)); }
void FCMeasure::SetSpaceAfter(int16_t space) { SetWord(kSpaceAfter, static_cast<uint16_t>(space)); }
uint16_t FCMeasure::GetOffset18Word() { return Word(kOffset18Word); }
void FCMeasure::SetOffset18Word(uint16_t word) { SetWord(kOffset18Word, word); }
uint16_t FCMeasure::GetOffset6Word() { return MeasureNewLayout() ? GetRecordWord(GetDataPtr(), kNewLayoutWord6) : 0; }

bool FCMeasure::Save() {
  // Only signatures that were built are written, and the words of the others stay as loaded. All
  // of this runs before the base save so that the record it stores holds the edits.
  if (mKeySig) SetWord(kKeyWord, mKeySig->GetKeyCode());
  if (mTimeSig) {
    SetWord(kBeats, static_cast<uint16_t>(mTimeSig->GetBeats()));
    SetWord(kBeatDurationField, static_cast<uint16_t>(mTimeSig->GetBeatDuration()));
    SetFlag(kFlagsA, kCompositeBeats, mTimeSig->GetCompositeTop());
    SetFlag(kFlagsA, kCompositeDuration, mTimeSig->GetCompositeBottom());
  }
  if (mDisplayTimeSig) {
    // The words go with the composite flags that say what they hold (a count or a record
    // number), so that a composite displayed signature reads back whole.
    SetWord(kDisplayBeats, static_cast<uint16_t>(mDisplayTimeSig->GetBeats()));
    SetWord(kDisplayBeatDuration, static_cast<uint16_t>(mDisplayTimeSig->GetBeatDuration()));
    SetFlag(kFlagsC, kDisplayCompositeBeats, mDisplayTimeSig->GetCompositeTop());
    SetFlag(kFlagsC, kDisplayCompositeDuration, mDisplayTimeSig->GetCompositeBottom());
    SetFlag(kFlagsC, kDisplayFifthField, mDisplayTimeSig->GetFifthField() != 0);
  }
  return __FCNoInciOther::Save();
}

int32_t FCMeasures::LoadRegion(const FCMusicRegion* region) {
  ClearAll();
  // Clears first, so a null or empty region leaves the collection empty.
  if (!region || region->IsEmpty()) return 0;
  for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
    auto* measure = new FCMeasure;
    // Measures below 1 are never loaded, and a measure that fails to load is freed rather than
    // added, so indexes need not match measure numbers.
    if (m >= 1 && measure->LoadItem(static_cast<uint16_t>(m))) {
      Add(measure);
    } else {
      delete measure;
    }
  }
  return GetCount();
}
