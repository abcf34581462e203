#include "fcmeasure.h"

#include "fcbytes.h"
#include "fckeysignature.h"
#include "fctimesignature.h"
#include "hostbinding.h"

namespace {

constexpr uint32_t kNewLayoutHost = 0x12000000;

using Field = FCMeasure::Field;
constexpr Field kKeyWord{2, 2};
constexpr Field kBeats{4, 8};
constexpr Field kBeatDuration{6, 10};
constexpr Field kFlagsA{8, 12};
constexpr Field kFlagsB{10, 14};
constexpr Field kDisplayBeats{12, 16};
constexpr Field kDisplayBeatDuration{14, 18};
constexpr Field kFlagsC{16, 20};

constexpr uint16_t kCompositeBeats = 0x0080;
constexpr uint16_t kCompositeDuration = 0x0040;
constexpr uint16_t kDisplayFifthField = 0x0002;
constexpr uint16_t kHasSmartShapes = 0x2000;  // flags A
constexpr uint16_t kHasExpressions = 0x4000;  // flags B
constexpr uint16_t kHasChords = 0x0008;       // flags C

// Barline nibble (bits 4-7 of flags B) to style.
constexpr int32_t kBarlineStyles[16] = {0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 7, 0};

bool NewLayout() { return gHostVersion >= kNewLayoutHost; }

}  // namespace

FCMeasure::~FCMeasure() { DeleteSignatures(); }

void FCMeasure::DeleteSignatures() {
  delete mKeySig;
  delete mTimeSig;
  delete mDisplayTimeSig;
  mKeySig = nullptr;
  mTimeSig = nullptr;
  mDisplayTimeSig = nullptr;
}

void* FCMeasure::GetDataPtr() { return NewLayout() ? mNewRecord : mOldRecord; }
uint32_t FCMeasure::GetEDataTag() { return MakeEDataTag('S', 'O', 'M', 'S'); }
uint32_t FCMeasure::GetEDataVersion() { return NewLayout() ? 0x12000000 : 0x0A000000; }
uint32_t FCMeasure::GetDataSize() { return NewLayout() ? kNewSize : kOldSize; }

void FCMeasure::CopyDataFrom(__FCBaseData* other) {
  if (!IsSameClass(other) || other == this) return;
  DeleteSignatures();
  CopyRecordInto(GetDataPtr(), GetDataSize(), other);
}

uint16_t FCMeasure::Word(const Field& field) {
  return GetRecordWord(GetDataPtr(), NewLayout() ? field.newer : field.older);
}
void FCMeasure::SetWord(const Field& field, uint16_t value) {
  SetRecordWord(GetDataPtr(), NewLayout() ? field.newer : field.older, value);
}
void FCMeasure::SetFlag(const Field& field, uint16_t bit, bool on) {
  const uint16_t flags = Word(field);
  SetWord(field, static_cast<uint16_t>(on ? flags | bit : flags & ~bit));
}

bool FCMeasure::LoadItem(uint16_t measure) {
  if (measure == 0) return false;
  DeleteSignatures();
  return __FCNoInciOther::LoadItem(measure);
}

// At the end of the walk the record, and what was built from it, stays.
bool FCMeasure::LoadNext() {
  const uint16_t before = GetItemNo();
  const bool loaded = __FCNoInciOther::LoadNext();
  if (loaded || GetItemNo() != before) DeleteSignatures();
  return loaded;
}

FCKeySignature* FCMeasure::GetKeySignature() {
  if (!IsLoaded()) return nullptr;
  if (!mKeySig) {
    mKeySig = new FCKeySignature;
    mKeySig->SetKeyCode(Word(kKeyWord));
  }
  return mKeySig;
}

FCTimeSignature* FCMeasure::GetTimeSignature() {
  if (!IsLoaded()) return nullptr;
  if (!mTimeSig) {
    mTimeSig = new FCTimeSignature;
    const uint16_t flags = Word(kFlagsA);
    mTimeSig->SetBeats(static_cast<int16_t>(Word(kBeats)));
    mTimeSig->SetBeatDuration(static_cast<int16_t>(Word(kBeatDuration)));
    mTimeSig->SetCompositeTop((flags & kCompositeBeats) != 0);
    mTimeSig->SetCompositeBottom((flags & kCompositeDuration) != 0);
  }
  return mTimeSig;
}

void FCMeasure::SetDisplayTimeSignature(FCTimeSignature* signature) {
  if (signature == mDisplayTimeSig) return;
  delete mDisplayTimeSig;
  mDisplayTimeSig = signature;
}

int32_t FCMeasure::GetBarlineStyle() { return kBarlineStyles[(Word(kFlagsB) >> 4) & 0xF]; }

bool FCMeasure::GetHasSmartShapes() { return (Word(kFlagsA) & kHasSmartShapes) != 0; }
void FCMeasure::SetHasSmartShapes(bool on) { SetFlag(kFlagsA, kHasSmartShapes, on); }
bool FCMeasure::GetHasExpressions() { return (Word(kFlagsB) & kHasExpressions) != 0; }
void FCMeasure::SetHasExpressions(bool on) { SetFlag(kFlagsB, kHasExpressions, on); }
bool FCMeasure::GetHasChords() { return (Word(kFlagsC) & kHasChords) != 0; }
void FCMeasure::SetHasChords(bool on) { SetFlag(kFlagsC, kHasChords, on); }

bool FCMeasure::Save() {
  if (mKeySig) SetWord(kKeyWord, mKeySig->GetKeyCode());
  if (mTimeSig) {
    SetWord(kBeats, static_cast<uint16_t>(mTimeSig->GetBeats()));
    SetWord(kBeatDuration, static_cast<uint16_t>(mTimeSig->GetBeatDuration()));
    SetFlag(kFlagsA, kCompositeBeats, mTimeSig->GetCompositeTop());
    SetFlag(kFlagsA, kCompositeDuration, mTimeSig->GetCompositeBottom());
  }
  if (mDisplayTimeSig) {
    // A composite part of the displayed signature keeps the word it has.
    if (!mDisplayTimeSig->GetCompositeTop()) {
      SetWord(kDisplayBeats, static_cast<uint16_t>(mDisplayTimeSig->GetBeats()));
    }
    if (!mDisplayTimeSig->GetCompositeBottom()) {
      SetWord(kDisplayBeatDuration, static_cast<uint16_t>(mDisplayTimeSig->GetBeatDuration()));
    }
    SetFlag(kFlagsC, kDisplayFifthField, mDisplayTimeSig->GetFifthField() != 0);
  }
  return __FCNoInciOther::Save();
}
