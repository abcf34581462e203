/*
 * Holds one articulation definition in two inline records: 48 bytes for hosts below 0x11000000 and
 * 60 bytes from that version on. IsNewLayout picks the live record at every access, so each read
 * or write follows the host version current at that call. Each Field gives a value's offset and
 * width in both layouts, and every accessor goes through Get and Set, which widen or truncate to
 * that width. Built on these are the above/below symbol choice by flag bits, placement decoding,
 * font lookup by name, and the comparison used to match two definitions.
 */
#include "fcarticulationdef.h"

#include <cstring>

#include "fcbytes.h"
#include "fcfontinfo.h"
#include "fcstring.h"
#include "hostbinding.h"

namespace {

using Field = FCArticulationDef::Field;
// Old layout first, then new: the main character is one byte at offset 0 of the 48-byte record and
// four bytes at offset 0 of the 60-byte one, so in the old layout only values up to 255 survive a
// Set.
constexpr Field kMainChar{0, 1, 0, 4};
constexpr Field kMainSize{1, 1, 8, 2};
constexpr Field kMainFont{2, 1, 4, 2};
constexpr Field kMainEffects{3, 1, 6, 2};
// The flags word sits at the same offset with the same width in both layouts.
constexpr Field kFlags{10, 2, 10, 2};
constexpr Field kAltChar{12, 1, 12, 4};
constexpr Field kAltSize{13, 1, 28, 2};
constexpr Field kAltFont{14, 1, 16, 2};
constexpr Field kAltEffects{15, 1, 26, 2};
// Eight two-byte values in enum order: in the old layout the fourth lies at 30 and the last four
// at 40-46, in the new one at 32 and 42-48.
constexpr Field kPlacementValues[] = {{16, 2, 18, 2}, {18, 2, 20, 2}, {20, 2, 22, 2}, {30, 2, 32, 2},
                                      {40, 2, 42, 2}, {42, 2, 44, 2}, {44, 2, 46, 2}, {46, 2, 48, 2}};
// Keeps this table and the PlacementValue enum the same length, so the kValueCount range check in
// the accessors covers every entry.
static_assert(sizeof kPlacementValues / sizeof kPlacementValues[0] == FCArticulationDef::kValueCount);
// One byte in both layouts, at 22 in the old record and 24 in the new one.
constexpr Field kOptions{22, 1, 24, 1};
constexpr Field kMainShape{32, 2, 34, 2};
constexpr Field kAltShape{34, 2, 36, 2};

// Placement code (flags bits 0-3): with bit 3 set, the low three bits select a placement.
constexpr uint16_t kPlacementSet = 0x0008;
// Indexed by flag bits 0-2 when bit 3 is set. For example, flags 0x000A give choice 2 and
// placement 5, while choices 5-7 have no entry and read as 0.
constexpr int kPlacements[] = {2, 3, 5, 4, 1};

// Flag bits compared always, and only in the full comparison (after options bit 0).
constexpr uint16_t kComparedFlags = 0x0100 | 0x2000 | 0x4000 | 0x0040 | 0x0020;
// Checked only when IsIdentical is called with full, together with options bit 0x01.
constexpr uint16_t kFullComparedFlags = 0x1000 | 0x0080 | 0x0010 | 0x0200;
constexpr uint8_t kFullComparedOptions = 0x01;

}  // namespace

FCArticulationDef::FCArticulationDef() {
  // GetDataPtr and GetDataSize resolve to this class's versions here, so the base data gets the
  // inline record of the current layout, unowned, with its whole size counted as loaded.
  SetDataPointer(GetDataPtr(), false);
  SetLoadedSize(GetDataSize());
}

// Compared on every call rather than cached, so Get, Set and the size all switch together with the
// host version.
bool FCArticulationDef::IsNewLayout() { return gHostVersion >= 0x11000000; }

void* FCArticulationDef::GetDataPtr() { return IsNewLayout() ? mRecord : mOldRecord; }
const uint8_t* FCArticulationDef::Record() const { return IsNewLayout() ? mRecord : mOldRecord; }
uint32_t FCArticulationDef::GetEDataVersion() { return IsNewLayout() ? 0x11000000 : 0x0F000000; }
uint32_t FCArticulationDef::GetDataSize() { return IsNewLayout() ? kSize : kOldSize; }

void FCArticulationDef::CopyDataFrom(__FCBaseData* other) {
  // Only another object of class id 4 is copied: its live record's bytes, at this layout's size,
  // go into this object's own inline record. Any other class leaves the record as it is.
  if (other && other->ClassID() == ClassID()) CopyRecordInto(GetDataPtr(), GetDataSize(), other);
}

uint32_t FCArticulationDef::Get(const Field& field) const {
  const bool newer = IsNewLayout();
  const uint8_t* record = Record();
  const uint8_t offset = newer ? field.offset : field.oldOffset;
  // Width 1 zero-extends a byte, width 2 reads a word through the record helper, and any other
  // width is read as a four-byte long.
  switch (newer ? field.width : field.oldWidth) {
    case 1:
      return record[offset];
    case 2:
      return GetRecordWord(record, offset);
    default:
      return GetRecordLong(record, offset);
  }
}

void FCArticulationDef::Set(const Field& field, uint32_t value) {
  const bool newer = IsNewLayout();
  auto* record = static_cast<uint8_t*>(GetDataPtr());
  const uint8_t offset = newer ? field.offset : field.oldOffset;
  // Values are truncated to the field's width. For example, setting 0x1234 on the old layout's
  // one-byte main size stores 0x34.
  switch (newer ? field.width : field.oldWidth) {
    case 1:
      record[offset] = static_cast<uint8_t>(value);
      break;
    case 2:
      SetRecordWord(record, offset, static_cast<uint16_t>(value));
      break;
    default:
      SetRecordLong(record, offset, value);
  }
}

uint32_t FCArticulationDef::GetMainSymbolChar() const { return Get(kMainChar); }
void FCArticulationDef::SetMainSymbolChar(uint32_t character) { Set(kMainChar, character); }
uint32_t FCArticulationDef::GetAltSymbolChar() const { return Get(kAltChar); }
void FCArticulationDef::SetAltSymbolChar(uint32_t character) { Set(kAltChar, character); }
int16_t FCArticulationDef::GetMainSymbolFontID() const { return static_cast<int16_t>(Get(kMainFont)); }
int16_t FCArticulationDef::GetMainSymbolSize() const { return static_cast<int16_t>(Get(kMainSize)); }
uint16_t FCArticulationDef::GetMainSymbolEffects() const { return static_cast<uint16_t>(Get(kMainEffects)); }
int16_t FCArticulationDef::GetAltSymbolFontID() const { return static_cast<int16_t>(Get(kAltFont)); }
int16_t FCArticulationDef::GetAltSymbolSize() const { return static_cast<int16_t>(Get(kAltSize)); }
uint16_t FCArticulationDef::GetAltSymbolEffects() const { return static_cast<uint16_t>(Get(kAltEffects)); }
uint16_t FCArticulationDef::GetFlags() const { return static_cast<uint16_t>(Get(kFlags)); }
void FCArticulationDef::SetFlags(uint16_t flags) { Set(kFlags, flags); }
uint8_t FCArticulationDef::GetOptions() const { return static_cast<uint8_t>(Get(kOptions)); }
void FCArticulationDef::SetOptions(uint8_t options) { Set(kOptions, options); }
uint16_t FCArticulationDef::GetMainShapeID() const { return static_cast<uint16_t>(Get(kMainShape)); }
void FCArticulationDef::SetMainShapeID(uint16_t shape) { Set(kMainShape, shape); }
void FCArticulationDef::SetAltShapeID(uint16_t shape) { Set(kAltShape, shape); }
// Reads as 0 unless options bit 0x04 marks the alternate symbol as a shape, whatever the shape
// field holds. SetAltShapeID writes the field regardless of that bit.
uint16_t FCArticulationDef::GetAltShapeID() const { return IsAltSymbolShape() ? static_cast<uint16_t>(Get(kAltShape)) : 0; }

int16_t FCArticulationDef::GetPlacementValue(int index) const {
  return index >= 0 && index < kValueCount ? static_cast<int16_t>(Get(kPlacementValues[index])) : 0;
}

void FCArticulationDef::SetPlacementValue(int index, int16_t value) {
  if (index >= 0 && index < kValueCount) Set(kPlacementValues[index], static_cast<uint16_t>(value));
}

uint32_t FCArticulationDef::GetCharAbove() const {
  if (GetFlags() & kAltFirst) return IsAltSymbolShape() ? 0 : GetAltSymbolChar();
  return IsMainSymbolShape() ? 0 : GetMainSymbolChar();
}

uint32_t FCArticulationDef::GetCharBelow() const {
  if (GetFlags() & kAltSecond) return IsAltSymbolShape() ? 0 : GetAltSymbolChar();
  return IsMainSymbolShape() ? 0 : GetMainSymbolChar();
}

void FCArticulationDef::SetCharAbove(uint32_t character) {
  // The setters ignore the shape options, so a character written to a symbol that is a shape lands
  // in its character field, yet the getter still returns 0.
  if (GetFlags() & kAltFirst) {
    SetAltSymbolChar(character);
  } else {
    SetMainSymbolChar(character);
  }
}

void FCArticulationDef::SetCharBelow(uint32_t character) {
  if (GetFlags() & kAltSecond) {
    SetAltSymbolChar(character);
  } else {
    SetMainSymbolChar(character);
  }
}

bool FCArticulationDef::UsesShapeSymbol() const {
  // For one position, resolves which symbol it shows (the alternate one when its flag bit is set)
  // and reports whether that symbol is a shape. For example, flags 0x2000 with option 0x04 give
  // true through the above position.
  const auto shape = [this](uint16_t altFlag) {
    return (GetFlags() & altFlag) ? IsAltSymbolShape() : IsMainSymbolShape();
  };
  return shape(kAltFirst) || shape(kAltSecond);
}

bool FCArticulationDef::HasSuppressedSymbol() const {
  constexpr uint8_t kCharacterOff = 0x02;
  constexpr uint8_t kShapeOff = 0x04;
  constexpr uint16_t kMainShape = 0x2000;
  constexpr uint16_t kFlippedShape = 0x4000;
  const uint8_t options = GetOptions();
  const uint16_t flags = GetFlags();
  // Each half tests option 0x02 or 0x04, chosen by one flag bit. With flags 0 and options 0x04,
  // both halves test 0x02 and the result is false.
  const auto off = [options](bool shape) { return (options & (shape ? kShapeOff : kCharacterOff)) != 0; };
  return off((flags & kMainShape) != 0) || off((flags & kFlippedShape) != 0);
}

int FCArticulationDef::GetPlacement() const {
  const uint16_t code = GetFlags() & 0x000F;
  const uint16_t choice = code & 0x0007;
  // Only the low nibble counts: bit 3 must be set and the choice must be below five, otherwise the
  // placement is 0.
  if (!(code & kPlacementSet) || choice >= sizeof kPlacements / sizeof kPlacements[0]) return 0;
  return kPlacements[choice];
}

void FCArticulationDef::GetMainSymbolFontInfo(FCFontInfo* out) const {
  if (!out) return;
  FCString name;
  // A shape has no font, so its name stays empty and its effects are forced to 0; the size field
  // is still copied.
  if (!IsMainSymbolShape()) {
    // The host names the font in 8 bits before 0x19000000 and in UTF-16 from it.
    FCFontInfo looked;
    looked.SetNameByFontID(GetMainSymbolFontID());
    looked.GetNameString(&name);
    // An empty string name falls back to the C-string name of the same lookup.
    if (name.IsEmpty()) name.SetCStr(looked.GetName());
  }
  out->SetNameString(&name);
  out->SetSize(GetMainSymbolSize());
  out->SetEffects(IsMainSymbolShape() ? 0 : GetMainSymbolEffects());
}

FCFontInfo* FCArticulationDef::CreateMainSymbolFontInfo() const {
  auto* font = new FCFontInfo;
  GetMainSymbolFontInfo(font);
  return font;
}

void FCArticulationDef::SetSymbolFont(const FCFontInfo* font, const Field& id, const Field& size,
                                      const Field& effects) {
  if (!font) return;
  FCString name;
  font->GetHostName(&name);
  char buffer[256] = {};
  // The buffer is zero-filled and its last byte is never written, so the name passed on is always
  // terminated, cut to 255 bytes.
  std::strncpy(buffer, name.GetCStr(), sizeof buffer - 1);
  // Missing function: -1, which the one-byte field keeps as 0xFF.
  Set(id, static_cast<uint16_t>(FX_FontNameToNum(buffer)));
  // Size and effects are masked to one byte because the old layout holds each in a single byte, so
  // both layouts keep the same range.
  Set(size, static_cast<uint16_t>(font->GetSize()) & 0xFF);
  Set(effects, font->GetEffects() & 0xFF);
}

void FCArticulationDef::SetMainSymbolFont(const FCFontInfo* font) { SetSymbolFont(font, kMainFont, kMainSize, kMainEffects); }
void FCArticulationDef::SetAltSymbolFont(const FCFontInfo* font) { SetSymbolFont(font, kAltFont, kAltSize, kAltEffects); }

// Checks run in this order: the 0x0100 flag; each symbol's kind and its shape id or character; the
// main fonts; the always-compared flags; the full-only option bit and flags; and last the decoded
// placement. For example, flags 0x0000 and 0x000D both decode to placement 0 and match.
bool FCArticulationDef::IsIdentical(const FCArticulationDef* other, bool full) const {
  if (other == this) return true;
  if (!other) return false;
  const uint16_t flags = GetFlags();
  const uint16_t otherFlags = other->GetFlags();
  if ((flags ^ otherFlags) & 0x0100) return false;
  if (IsMainSymbolShape() != other->IsMainSymbolShape()) return false;
  if (IsMainSymbolShape() ? GetMainShapeID() != other->GetMainShapeID()
                          : GetMainSymbolChar() != other->GetMainSymbolChar()) {
    return false;
  }
  if (IsAltSymbolShape() != other->IsAltSymbolShape()) return false;
  if (IsAltSymbolShape() ? GetAltShapeID() != other->GetAltShapeID() : GetAltSymbolChar() != other->GetAltSymbolChar()) {
    return false;
  }
  // Only the main symbol's font takes part in the comparison. Both temporary font objects are
  // deleted before the result is used.
  FCFontInfo* font = CreateMainSymbolFontInfo();
  FCFontInfo* otherFont = other->CreateMainSymbolFontInfo();
  const bool sameFont = font->IsIdentical(otherFont);
  delete font;
  delete otherFont;
  if (!sameFont) return false;
  if ((flags ^ otherFlags) & kComparedFlags) return false;
  if (full && (((GetOptions() ^ other->GetOptions()) & kFullComparedOptions) || ((flags ^ otherFlags) & kFullComparedFlags))) {
    return false;
  }
  return GetPlacement() == other->GetPlacement();
}
