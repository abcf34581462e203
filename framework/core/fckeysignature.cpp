/*
 * Decodes a 16-bit key code into major or minor, sharps or flats, the tonic letter and the
 * accidental on each letter. The decoding goes through GetKey, which adds the key offset to the
 * stored count first, so a transposing staff's key is decoded as shifted. The standard and mode
 * tests, the sharp and flat counts, the tonic lookup in the two tables and the per-letter
 * alteration each build on the ones before them, and GetKeyName and IsIdentical sit on top.
 */
#include "fckeysignature.h"

#include "fcbytes.h"
#include "fcstring.h"

namespace {

// Tonic letters (0 = A ... 6 = G) by sharps, or by 7 - flats.
constexpr int32_t kMajorTonics[8] = {2, 6, 3, 0, 4, 1, 5, 2};
constexpr int32_t kMinorTonics[8] = {0, 4, 1, 5, 2, 6, 3, 0};

// Codes from 0x100 to 0x1FF are minor and codes from 0x200 up are another kind; a stored code from
// 0x4000 up never counts as standard, whatever GetKey gives.
constexpr uint16_t kMinorBase = 0x100;
constexpr uint16_t kOtherKinds = 0x200;
constexpr uint16_t kNeverStandard = 0x4000;

}  // namespace

FCKeySignature::FCKeySignature() { SetDataPointer(mRecord, false); }

void FCKeySignature::CopyDataFrom(__FCBaseData* other) {
  if (!IsSameClass(other)) return;
  auto* key = static_cast<FCKeySignature*>(other);
  CopyRecordInto(mRecord, kRecordSize, key);
  // The offset lives outside the record, so it is copied by hand.
  mKeyOffset = key->mKeyOffset;
}

uint16_t FCKeySignature::GetKeyCode() const { return GetRecordWord(mRecord, 0); }

void FCKeySignature::SetKeyCode(uint16_t code) {
  SetRecordWord(mRecord, 0, code);
  SetLoadedSize(kRecordSize);
}

uint16_t FCKeySignature::GetKey() const {
  const uint16_t code = GetKeyCode();
  if (code >= kOtherKinds) return code;
  // Only the low byte moves, and it wraps modulo 256, so the signed count shifts while the minor
  // bit is put back: code 0x00FE (two flats) with offset 3 gives 0x0101 & 0xFF = 1, one sharp;
  // code 0x0003 with offset -2 gives 1.
  const auto shifted = static_cast<uint16_t>((code + mKeyOffset) & 0xFF);
  return code < kMinorBase ? shifted : static_cast<uint16_t>(shifted | kMinorBase);
}

bool FCKeySignature::IsStandardKey() const { return GetKeyCode() < kNeverStandard && GetKey() < kOtherKinds; }
bool FCKeySignature::IsMajorKey() const { return IsStandardKey() && GetKey() < kMinorBase; }
bool FCKeySignature::IsMinorKey() const { return IsStandardKey() && GetKey() >= kMinorBase; }

// The low byte read as signed: 0xFE gives -2, two flats.
int8_t FCKeySignature::SignedCount() const { return static_cast<int8_t>(GetKey() & 0xFF); }

int32_t FCKeySignature::CalcSharps() const {
  if (!IsStandardKey()) return -1;
  return SignedCount() > 0 ? SignedCount() : 0;
}

int32_t FCKeySignature::CalcFlats() const {
  if (!IsStandardKey()) return -1;
  return SignedCount() < 0 ? -SignedCount() : 0;
}

int32_t FCKeySignature::CalcTonicLetter() const {
  if (!IsStandardKey()) return -1;
  const int32_t* table = IsMinorKey() ? kMinorTonics : kMajorTonics;
  const int32_t flats = CalcFlats();
  // Flats index from the top of the table and sharps from the bottom: two flats major reads
  // kMajorTonics[5], 1 (B); two sharps major reads kMajorTonics[2], 3 (D); seven sharps wrap to
  // index 0.
  return flats > 0 ? table[7 - flats % 7] : table[CalcSharps() % 7];
}

int32_t FCKeySignature::CalcTonicStep() const {
  // Letters count from A, steps from C, which is letter 2.
  const int32_t letter = CalcTonicLetter();
  // A (0) gives 5 and C (2) gives 0.
  return letter < 0 ? -1 : (letter + 5) % 7;
}

namespace {

// The place of a letter (0 A to 6 G) in the order of sharps (F first) or of flats (B first):
// 1 to 7.
int32_t PlaceInOrder(int32_t value) {
  const int32_t place = value % 7;
  return place == 0 ? 7 : place;
}

}  // namespace

int32_t FCKeySignature::CalcAlterationOnStep(int32_t letter) const {
  if (letter < 0 || letter > 6) return 0;
  const int32_t sharps = CalcSharps();
  const int32_t flats = CalcFlats();
  const int32_t count = sharps > 0 ? sharps : flats;
  // A key with no accidentals alters nothing, and neither does a key of another kind, whose counts
  // are -1.
  if (count <= 0) return 0;
  // Sharps run F C G D A E B, so 2 * letter + 5 puts F (5) first and B (1) last; flats run the
  // other way from B, through 17 - 2 * letter: B gives 1, E gives 2, A gives 3.
  const int32_t place = sharps > 0 ? PlaceInOrder(2 * letter + 5) : PlaceInOrder(17 - 2 * letter);
  // D major, with two sharps, touches only F and C; G's place of 3 is past the count.
  if (place > count) return 0;
  // Past seven the order starts again: G sharp major sharpens F twice.
  const int32_t times = (count - place) / 7 + 1;
  return sharps > 0 ? times : -times;
}

bool FCKeySignature::HasSharpOnStep(int32_t letter) const { return CalcAlterationOnStep(letter) > 0; }

bool FCKeySignature::HasFlatOnStep(int32_t letter) const { return CalcAlterationOnStep(letter) < 0; }

void FCKeySignature::GetKeyName(FCString* out) const {
  out->SetCStr("");
  if (!IsStandardKey()) return;
  const int32_t tonic = CalcTonicLetter();
  const bool minor = IsMinorKey();
  // The tonic's own accidental goes into the name: two flats major gives letter 1, 'B', and B's
  // flat adds ' flat'.
  out->AppendCharacter(static_cast<char16_t>((minor ? 'a' : 'A') + tonic));
  if (HasSharpOnStep(tonic)) out->AppendCStr(" sharp");
  if (HasFlatOnStep(tonic)) out->AppendCStr(" flat");
  out->AppendCStr(minor ? " minor" : " major");
}

bool FCKeySignature::IsIdentical(const FCKeySignature* other) const {
  // Compares what the codes decode to, offsets included, not the stored codes: 0x0001 with offset
  // 0 and 0x0003 with offset -2 match.
  return other && IsMinorKey() == other->IsMinorKey() && IsMajorKey() == other->IsMajorKey() &&
         CalcTonicLetter() == other->CalcTonicLetter() && CalcFlats() == other->CalcFlats() &&
         CalcSharps() == other->CalcSharps();
}
