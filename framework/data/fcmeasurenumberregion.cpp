/*
 * Reads and writes measure number region records whose field offsets depend on the host version.
 * The constructor binds one static Layout row for the running host, and every accessor goes
 * through Word and SetWord with that row's offsets, so a field the layout lacks reads as 0 and
 * ignores writes. Newer layouts keep separate score and parts view blocks with fonts, positions
 * and view flags; the oldest keeps one font and one position. GetDisplayText turns a measure into
 * digits or letters, and CreateMeasureNumberString adds the prefix and suffix.
 */
#include "fcmeasurenumberregion.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "fcbytes.h"
#include "fcfontinfo.h"
#include "fcmusicregion.h"
#include "fcstring.h"
#include "hostbinding.h"

namespace {

constexpr size_t kNoField = SIZE_MAX;

// Within a view block.
constexpr size_t kFontSize = 6;
constexpr size_t kFontSizeWord = 2;
constexpr size_t kFontEffectsWord = 4;
constexpr size_t kPositionWords[] = {44, 48};

struct NumberingStyle {
  uint16_t base;
  uint16_t startCharacter;
  uint16_t set;
  uint16_t clear;
};

// The table is indexed by SetNumberingStyle's style: 0 gives decimal digits from '0', 1 and 2 give
// repeated lower or upper letters, and 3 and 4 give combined lower or upper letters. The set and
// clear fields are the region flags each style turns on and off.
constexpr NumberingStyle kNumberingStyles[] = {
    {10, '0', FCMeasureNumberRegion::kNumeric,
     FCMeasureNumberRegion::kLettersCombined | FCMeasureNumberRegion::kLettersRepeated},
    {26, 'a', FCMeasureNumberRegion::kLettersRepeated,
     FCMeasureNumberRegion::kNumeric | FCMeasureNumberRegion::kLettersCombined},
    {26, 'A', FCMeasureNumberRegion::kLettersRepeated,
     FCMeasureNumberRegion::kNumeric | FCMeasureNumberRegion::kLettersCombined},
    {26, 'a', FCMeasureNumberRegion::kLettersCombined,
     FCMeasureNumberRegion::kNumeric | FCMeasureNumberRegion::kLettersRepeated},
    {26, 'A', FCMeasureNumberRegion::kLettersCombined,
     FCMeasureNumberRegion::kNumeric | FCMeasureNumberRegion::kLettersRepeated},
};

}  // namespace

// Where the fields lie in each of the host's three layouts; kNoField for a field it lacks.
struct FCMeasureNumberRegion::Layout {
  uint32_t fromVersion;
  uint32_t size;
  uint32_t version;
  size_t enclosures[kEnclosureCount];
  size_t startMeasure, endMeasure, startCharacter, base, numberOffset;
  // Texts: UTF-16 units, or bytes; the field's size in bytes.
  size_t prefix, suffix;
  bool utf16Texts;
  size_t textBytes;
  size_t regionFlags, regionNumber;
  // View blocks: the score block's offset, the parts block's, the view flags within a block.
  // The 88-byte layout has the single font at the score block's offset and one position word.
  size_t scoreBlock, partsBlock, blockSize, viewFlags, singlePosition;
};

// Host 0x10000000, for example, is below 0x11000000 but reaches 0x0F000000, so it gets the
// 196-byte layout with 24-byte byte texts and 66-byte view blocks at 0 and 66.
const FCMeasureNumberRegion::Layout& FCMeasureNumberRegion::LayoutOf(uint32_t hostVersion) {
  // Newest first; the last row takes every older host.
  static constexpr Layout kLayouts[] = {
      {0x11000000, 350, 0x11000000, {18, 88, 30, 100}, 140, 142, 144, 148, 150, 152, 248, true, 96, 344, 346,
       0, 70, 70, 66, kNoField},
      {0x0F000000, 196, 0x0F000200, {18, 84, 30, 96}, 132, 134, 136, 138, 140, 142, 166, false, 24, 190, 192,
       0, 66, 66, 62, kNoField},
      {0, 88, 0x0A000000, {70, 70, 70, 70}, 6, 8, 12, 14, 16, 22, 46, false, 24, 82, 86, 0, 0, 0, kNoField, 20},
  };
  for (const Layout& layout : kLayouts) {
    if (hostVersion >= layout.fromVersion) return layout;
  }
  return kLayouts[2];
}

// The layout is fixed at construction. The enclosures are views into mRecord at the layout's
// offsets, and in the 88-byte layout all four share offset 70.
FCMeasureNumberRegion::FCMeasureNumberRegion()
    : mLayout(LayoutOf(gHostVersion)),
      mEnclosures{FCEnclosure(mRecord + mLayout.enclosures[0]), FCEnclosure(mRecord + mLayout.enclosures[1]),
                  FCEnclosure(mRecord + mLayout.enclosures[2]), FCEnclosure(mRecord + mLayout.enclosures[3])} {
  SetDataPointer(mRecord, false);
  SetLoadedSize(mLayout.size);
}

uint32_t FCMeasureNumberRegion::GetEDataVersion() { return mLayout.version; }

uint32_t FCMeasureNumberRegion::GetDataSize() { return mLayout.size; }

void FCMeasureNumberRegion::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, mLayout.size, other);
}

// After the key is cleared, StepToNextKey has to move it onto an existing record before Load can
// read it; if either step fails, the result is false.
bool FCMeasureNumberRegion::LoadFirst() {
  std::memset(GetKey(), 0, kKeySize);
  return StepToNextKey() && Load();
}

bool FCMeasureNumberRegion::HasViewBlocks() const { return mLayout.blockSize != 0; }

uint16_t FCMeasureNumberRegion::Word(size_t offset) const {
  return offset == kNoField ? 0 : GetRecordWord(mRecord, offset);
}

void FCMeasureNumberRegion::SetWord(size_t offset, uint16_t value) {
  if (offset != kNoField) SetRecordWord(mRecord, offset, value);
}

int16_t FCMeasureNumberRegion::GetStartMeasure() const { return static_cast<int16_t>(Word(mLayout.startMeasure)); }

void FCMeasureNumberRegion::SetStartMeasure(int16_t measure) {
  SetWord(mLayout.startMeasure, static_cast<uint16_t>(measure));
}

// The record stores one past the last measure, so a stored 33 means the region ends at measure 32.
int32_t FCMeasureNumberRegion::GetEndMeasure() const { return GetEndMeasureWord() - 1; }

int16_t FCMeasureNumberRegion::GetEndMeasureWord() const { return static_cast<int16_t>(Word(mLayout.endMeasure)); }

void FCMeasureNumberRegion::SetEndMeasureWord(int16_t measure) {
  SetWord(mLayout.endMeasure, static_cast<uint16_t>(measure));
}

void FCMeasureNumberRegion::SetEndMeasure(int32_t last) {
  // Last measure 32 is stored as 33. The sum is clamped to the 16-bit range before it is narrowed.
  SetEndMeasureWord(static_cast<int16_t>(std::clamp<int32_t>(last + 1, INT16_MIN, INT16_MAX)));
}

bool FCMeasureNumberRegion::IsMeasureIncluded(int32_t measure) const {
  const auto m = static_cast<int16_t>(measure);
  return GetStartMeasure() <= m && m <= GetEndMeasure();
}

uint16_t FCMeasureNumberRegion::GetStartCharacter() const { return Word(mLayout.startCharacter); }
void FCMeasureNumberRegion::SetStartCharacter(uint16_t character) { SetWord(mLayout.startCharacter, character); }
uint16_t FCMeasureNumberRegion::GetNumberBase() const { return Word(mLayout.base); }
void FCMeasureNumberRegion::SetNumberBase(uint16_t base) { SetWord(mLayout.base, base); }
int16_t FCMeasureNumberRegion::GetNumberOffset() const { return static_cast<int16_t>(Word(mLayout.numberOffset)); }
void FCMeasureNumberRegion::SetNumberOffset(int16_t offset) {
  SetWord(mLayout.numberOffset, static_cast<uint16_t>(offset));
}
uint16_t FCMeasureNumberRegion::GetRegionFlags() const { return Word(mLayout.regionFlags); }
void FCMeasureNumberRegion::SetRegionFlags(uint16_t flags) { SetWord(mLayout.regionFlags, flags); }
uint16_t FCMeasureNumberRegion::GetRegionNumber() const { return Word(mLayout.regionNumber); }
void FCMeasureNumberRegion::SetRegionNumber(uint16_t number) { SetWord(mLayout.regionNumber, number); }

void FCMeasureNumberRegion::SetNumberingStyle(int style) {
  if (style < 0 || style >= static_cast<int>(std::size(kNumberingStyles))) return;
  const NumberingStyle& row = kNumberingStyles[style];
  SetNumberBase(row.base);
  SetStartCharacter(row.startCharacter);
  // Bits outside the style's set and clear masks are kept. Style 1, for example, sets
  // kLettersRepeated, clears kNumeric and kLettersCombined, and gives base 26 starting from 'a'.
  SetRegionFlags(static_cast<uint16_t>((GetRegionFlags() | row.set) & ~row.clear));
}

void FCMeasureNumberRegion::GetText(size_t offset, FCString* out) const {
  out->SetCStr("");
  if (mLayout.utf16Texts) {
    // A UTF-16 field yields at most textBytes / 2 units (48 in the newest layout) and stops at a
    // zero unit. A byte field yields at most textBytes bytes, and each byte becomes one character.
    for (size_t i = 0; i + 1 < mLayout.textBytes; i += 2) {
      const auto unit = static_cast<char16_t>(GetRecordWord(mRecord, offset + i));
      if (!unit) break;
      out->AppendCharacter(unit);
    }
  } else {
    for (size_t i = 0; i < mLayout.textBytes && mRecord[offset + i]; ++i) out->AppendCharacter(mRecord[offset + i]);
  }
}

void FCMeasureNumberRegion::SetText(size_t offset, const FCString* text) {
  // A null text writes only the terminator, which empties the field; count is then 0, so text is
  // never read.
  const int64_t length = text ? static_cast<int64_t>(text->GetLength()) : 0;
  if (mLayout.utf16Texts) {
    const int64_t count = std::min<int64_t>(length, kTextCharacters);
    for (int64_t i = 0; i < count; ++i) SetRecordWord(mRecord, offset + 2 * i, text->GetCharacterAt(i));
    SetRecordWord(mRecord, offset + 2 * count, 0);
  } else {
    // The terminating zero stays inside the field.
    const int64_t count = std::min<int64_t>(length, static_cast<int64_t>(mLayout.textBytes) - 1);
    // Each character is narrowed to its low byte.
    for (int64_t i = 0; i < count; ++i) mRecord[offset + i] = static_cast<uint8_t>(text->GetCharacterAt(i));
    mRecord[offset + count] = 0;
  }
}

void FCMeasureNumberRegion::GetPrefix(FCString* out) const { GetText(mLayout.prefix, out); }
void FCMeasureNumberRegion::GetSuffix(FCString* out) const { GetText(mLayout.suffix, out); }
void FCMeasureNumberRegion::SetPrefix(const FCString* text) { SetText(mLayout.prefix, text); }
void FCMeasureNumberRegion::SetSuffix(const FCString* text) { SetText(mLayout.suffix, text); }

size_t FCMeasureNumberRegion::Block(bool parts) const { return parts ? mLayout.partsBlock : mLayout.scoreBlock; }

uint16_t FCMeasureNumberRegion::GetViewFlags(bool parts) const {
  return HasViewBlocks() ? Word(Block(parts) + mLayout.viewFlags) : 0;
}

void FCMeasureNumberRegion::SetViewFlags(bool parts, uint16_t flags) {
  if (HasViewBlocks()) SetWord(Block(parts) + mLayout.viewFlags, flags);
}

// Without view blocks, parts and which are ignored and the single position word is used. With view
// blocks, which 0 or 1 picks block byte 44 or 48, so parts with which 1 reads byte 70 + 48 = 118
// in the newest layout, and any other which reads 0.
int16_t FCMeasureNumberRegion::GetPositionWord(bool parts, int which) const {
  if (!HasViewBlocks()) return static_cast<int16_t>(Word(mLayout.singlePosition));
  if (which < 0 || which > 1) return 0;
  return static_cast<int16_t>(Word(Block(parts) + kPositionWords[which]));
}

void FCMeasureNumberRegion::SetPositionWord(bool parts, int which, int16_t value) {
  if (!HasViewBlocks()) {
    SetWord(mLayout.singlePosition, static_cast<uint16_t>(value));
  } else if (which >= 0 && which <= 1) {
    SetWord(Block(parts) + kPositionWords[which], static_cast<uint16_t>(value));
  }
}

// The oldest layout keeps this bit in the region flags; newer layouts keep it per view.
bool FCMeasureNumberRegion::GetTopStaffFlag(bool parts) const {
  return HasViewBlocks() ? (GetViewFlags(parts) & kTopStaff) != 0 : (GetRegionFlags() & kOldTopStaff) != 0;
}

bool FCMeasureNumberRegion::GetBottomStaffFlag(bool parts) const {
  return HasViewBlocks() ? (GetViewFlags(parts) & kBottomStaff) != 0 : (GetRegionFlags() & kOldBottomStaff) != 0;
}

// Each font is three words (id, size, effects), and fonts lie 6 bytes apart, with which clamped
// into 0 to kFontCount - 1. The oldest layout has only the font at byte 0.
size_t FCMeasureNumberRegion::FontOffset(bool parts, int which) const {
  if (!HasViewBlocks()) return mLayout.scoreBlock;
  return Block(parts) + kFontSize * static_cast<size_t>(std::clamp(which, 0, kFontCount - 1));
}

void FCMeasureNumberRegion::GetFontInfo(FCFontInfo* out, bool parts, int which) const {
  if (!out) return;
  const size_t font = FontOffset(parts, which);
  out->SetNameByFontID(static_cast<int16_t>(Word(font)));
  out->SetSize(static_cast<int16_t>(Word(font + kFontSizeWord)));
  out->SetEffects(Word(font + kFontEffectsWord));
}

void FCMeasureNumberRegion::SetFontInfo(const FCFontInfo* font, bool parts, int which) {
  if (!font) return;
  const size_t offset = FontOffset(parts, which);
  SetWord(offset, static_cast<uint16_t>(font->FindHostFontID()));
  SetWord(offset + kFontEffectsWord, font->GetEffects());
  SetWord(offset + kFontSizeWord, static_cast<uint16_t>(font->GetSize()));
}

void FCMeasureNumberRegion::CopyViewSettingsFrom(const FCMeasureNumberRegion* source) {
  // Layouts are compared by the address of their static row, so both regions must have been built
  // for the same host layout.
  if (!source || !HasViewBlocks() || &source->mLayout != &mLayout) return;
  const size_t size = mLayout.blockSize;
  std::memmove(mRecord + mLayout.scoreBlock, source->mRecord + mLayout.scoreBlock, size);
  // When the source's parts use its score view, the source's score block is copied into the parts
  // block here too. memmove allows the source to be this object.
  const size_t partsSource =
      source->GetRegionFlags() & kPartsUseScoreView ? mLayout.scoreBlock : mLayout.partsBlock;
  std::memmove(mRecord + mLayout.partsBlock, source->mRecord + partsSource, size);
}

bool FCMeasureNumberRegion::GetDisplayText(int32_t measure, FCString* out) const {
  // The result is false only when the measure lies outside the region or out is null. Otherwise it
  // is true, even when the text is left empty.
  if (!IsMeasureIncluded(measure) || !out) return false;
  out->SetCStr("");
  const int32_t base = GetNumberBase();
  const auto start = static_cast<char16_t>(GetStartCharacter());
  // For a numeric region from measure 1 with offset 0, measure 12 gives 0 + 11 + 1 = 12.
  int32_t value = GetNumberOffset() + (static_cast<int16_t>(measure) - GetStartMeasure()) +
                  (GetRegionFlags() & kNumeric ? 1 : 0);
  // A digit below 0 would be a character before the start character.
  if (base == 0 || value % base < 0) return true;
  // Repeated letters write the letter for value % base, value / base + 1 times: base 26 from 'a'
  // with value 27 gives "bb".
  if (GetRegionFlags() & kLettersRepeated) {
    const int32_t copies = value / base + 1;
    for (int32_t i = 0; i < copies; ++i) out->AppendCharacter(static_cast<char16_t>(start + value % base));
    return true;
  }
  // Digits in base 1 would never end.
  if (base == 1) return true;
  FCString digits;
  // Digits are collected lowest first and then reversed. Base 26 from 'a' with value 26 gives 'a'
  // then 'b', which reads "ba". Value 0 still yields one digit.
  do {
    digits.AppendCharacter(static_cast<char16_t>(start + value % base));
    value /= base;
  } while (value >= 1);
  for (int64_t i = static_cast<int64_t>(digits.GetLength()) - 1; i >= 0; --i) out->AppendCharacter(digits.GetCharacterAt(i));
  return true;
}

FCString* FCMeasureNumberRegion::CreateMeasureNumberString(int32_t measure) const {
  FCString number;
  // Returns null when the measure lies outside the region; otherwise a new string the caller owns,
  // holding the prefix, the number and the suffix.
  if (!GetDisplayText(measure, &number)) return nullptr;
  auto* text = new FCString;
  GetPrefix(text);
  text->AppendString(&number);
  FCString suffix;
  GetSuffix(&suffix);
  text->AppendString(&suffix);
  return text;
}

bool FCMeasureNumberRegion::IsCoveredBySelection(const FCMusicRegion* selection, bool selectionReachesEnd) const {
  if (!selection) return false;
  const int16_t first = GetStartMeasure();
  const int32_t last = GetEndMeasure();
  const int16_t from = selection->GetStartMeasure();
  const int16_t to = selection->GetEndMeasure();
  // The region's first measure must lie inside the selection, and its last measure too unless the
  // selection reaches the document's end. A region of measures 1 to 40 is therefore covered by a
  // selection of 1 to 30 only in that case.
  return from <= first && first <= to && ((from <= last && last <= to) || selectionReachesEnd);
}

int32_t FCMeasureNumberRegions::GetMeasureNumberText(int32_t measure, FCString* out) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCMeasureNumberRegion* region = GetItemAt(i);
    // The first region whose range holds the measure wins, and its index is returned. A region
    // that does not hold the measure leaves out untouched.
    if (region && region->GetDisplayText(measure, out)) return i;
  }
  // Without a matching region, the plain measure number is written, prefixed with '#' when regions
  // exist but none of them holds the measure.
  out->SetCStr(GetCount() > 0 ? "#" : "");
  out->AppendInteger(measure);
  return -1;
}

bool SelectionReachesDocumentEnd(const FCMusicRegion* selection) {
  FCMusicRegion document;
  document.SetFullDocument();
  return selection && selection->GetEndMeasure() >= document.GetEndMeasure();
}
