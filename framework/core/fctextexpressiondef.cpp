/*
 * Reads and writes a text expression definition record whose layout depends on the host: from
 * 0x11000000 the description after the fixed part is UTF-16, before it 8-bit, with a minimum size
 * of 38 or 36 bytes. The definition names a text block, which names a raw text of tag 'txxp';
 * CreateTextString follows that chain, SaveNewTextBlock builds it, and the delete methods remove a
 * link only where nothing else names it. Saves and deletes keep an FCTextUsersHold table of which
 * definition names which block.
 */
#include "fctextexpressiondef.h"

#include <algorithm>
#include <cstring>

#include "fcbytes.h"
#include "fccategorydef.h"
#include "fcenclosure.h"
#include "fcrawtext.h"
#include "fcstring.h"
#include "fctextblock.h"
#include "hostbinding.h"

namespace {

constexpr uint32_t kExpressionTextTag = 0x74787870;  // 'txxp'
constexpr uint32_t kTextBlockOffset = 0;
constexpr uint32_t kRehearsalOffset = 2;
constexpr uint32_t kTextDefValueOffset = 4;
constexpr uint32_t kTempoUnitOffset = 6;
constexpr uint32_t kTextDefFlagsOffset = 10;
constexpr uint32_t kTextDefCategoryOffset = 26;
// The low 14 bits of the category word hold the category ID; IsCategoryAssigned reads only the top
// bit, 0x8000.
constexpr uint16_t kCategoryIDBits = 0x3FFF;
constexpr uint16_t kCategoryAssigned = 0xC000;
// Where the category's six values go, in the category's order.
constexpr uint32_t kCategoryValueOffsets[] = {14, 12, 16, 24, 32, 30};
// The smallest record in either layout: the fixed part, room for one zero unit and a pad.
constexpr uint32_t kLargestMinimum = 38;

bool IsUTF16Host() { return gHostVersion >= 0x11000000; }

}  // namespace

FCTextExpressionDef::FCTextExpressionDef() {
  NewBuffer(MinimumSize());
  SetLoadedSize(MinimumSize());
}

uint32_t FCTextExpressionDef::MinimumSize() { return IsUTF16Host() ? 38 : 36; }

// Every buffer is at least 38 bytes, the larger minimum, so either layout's fixed part and
// terminator fit whatever size is asked.
uint8_t* FCTextExpressionDef::NewBuffer(uint32_t size) { return NewRecordBuffer(std::max(size, kLargestMinimum)); }

void* FCTextExpressionDef::GetDataPtr() {
  const uint32_t size = GetDataSize();
  // A record the host reports as size 0 gets no buffer; otherwise the buffer is sized for it,
  // never below the minimum, and the loaded size set to match.
  if (size == 0) {
    FreeRecordBuffer();
    return nullptr;
  }
  uint8_t* buffer = NewBuffer(size);
  SetLoadedSize(size);
  return buffer;
}

void FCTextExpressionDef::FreeDynamicData() { FreeRecordBuffer(); }

uint32_t FCTextExpressionDef::GetEDataVersion() { return IsUTF16Host() ? 0x19000000 : 0x0F000000; }

uint32_t FCTextExpressionDef::GetDataSize() {
  const uint32_t size = AskRecordSize();
  // A nonzero host size under the minimum is raised to it: 20 becomes 38 on a UTF-16 host; 0 stays
  // 0.
  return size ? std::max(size, MinimumSize()) : 0;
}

bool FCTextExpressionDef::IsDescriptionEmpty() const {
  const uint8_t* record = Record();
  if (!record || !IsLoaded()) return true;
  // The first description unit is a 16-bit word on a UTF-16 host and a single byte before.
  return IsUTF16Host() ? GetRecordWord(record, kFixedSize) == 0 : record[kFixedSize] == 0;
}

uint64_t FCTextExpressionDef::GetLoadedSize() {
  if (!IsLoaded()) return 0;
  // An empty description counts as just the minimum record, whatever larger size was loaded, so
  // CopyDataFrom takes no bytes past it.
  return IsDescriptionEmpty() ? MinimumSize() : __FCNoInciOther::GetLoadedSize();
}

void FCTextExpressionDef::CopyDataFrom(__FCBaseData* other) {
  if (!other || other->ClassID() != ClassID() || !other->IsLoaded()) return;
  auto* source = static_cast<FCTextExpressionDef*>(other);
  const auto size = static_cast<uint32_t>(source->GetLoadedSize());
  std::memcpy(NewBuffer(size), source->Record(), size);
  SetLoadedSize(size);
}

uint16_t FCTextExpressionDef::Word(uint32_t offset) const {
  const uint8_t* record = Record();
  return record ? GetRecordWord(record, offset) : 0;
}

void FCTextExpressionDef::SetWord(uint32_t offset, uint16_t value) {
  if (uint8_t* record = Record()) SetRecordWord(record, offset, value);
}

uint16_t FCTextExpressionDef::GetTextBlockNumber() const { return Word(kTextBlockOffset); }
void FCTextExpressionDef::SetTextBlockNumber(uint16_t number) { SetWord(kTextBlockOffset, number); }
uint16_t FCTextExpressionDef::GetRehearsalMark() const { return Word(kRehearsalOffset); }

bool FCTextExpressionDef::GetAutoRehearsalText(FCString* out, int32_t measure) const {
  if (!out) return false;
  const auto definition = static_cast<int16_t>(GetItemNo());
  const auto at = static_cast<int16_t>(measure);
  // Older hosts give 8-bit text; in either case the last slot is zeroed so a mark that filled the
  // buffer still ends.
  if (gHostVersion < 0x11000000) {
    char text[kRehearsalTextUnits] = {};
    if (!FX_AutoRehearsalInsert(definition, at, text)) return false;
    text[kRehearsalTextUnits - 1] = 0;
    out->SetCStr(text);
    return true;
  }
  char16_t text[kRehearsalTextUnits] = {};
  if (!FX_AutoRehearsalInsert_UTF16(definition, at, text)) return false;
  text[kRehearsalTextUnits - 1] = 0;
  out->SetUTF16Text(text);
  // A mark that filled the buffer may have lost the low half of its last character.
  out->Truncate(kRehearsalTextUnits - 1);
  return true;
}

uint16_t FCTextExpressionDef::GetFlags() const { return Word(kTextDefFlagsOffset); }
void FCTextExpressionDef::SetFlags(uint16_t flags) { SetWord(kTextDefFlagsOffset, flags); }
int16_t FCTextExpressionDef::GetValue() const { return static_cast<int16_t>(Word(kTextDefValueOffset)); }
void FCTextExpressionDef::SetValue(int16_t value) { SetWord(kTextDefValueOffset, static_cast<uint16_t>(value)); }
int16_t FCTextExpressionDef::GetTempoUnit() const { return static_cast<int16_t>(Word(kTempoUnitOffset)); }
void FCTextExpressionDef::SetTempoUnit(int16_t unit) { SetWord(kTempoUnitOffset, static_cast<uint16_t>(unit)); }
uint16_t FCTextExpressionDef::GetCategoryWord() const { return Word(kTextDefCategoryOffset); }
void FCTextExpressionDef::SetCategoryWord(uint16_t word) { SetWord(kTextDefCategoryOffset, word); }

FCString* FCTextExpressionDef::CreateTextString() {
  auto* text = new FCString;
  FCTextBlock block;
  // Without its block the definition has no characters, whatever raw text 0 holds.
  if (!block.LoadItem(GetTextBlockNumber())) return text;
  FCRawText raw;
  raw.SetCustomTag(kExpressionTextTag);
  // The raw text is looked up with tag 'txxp' whatever text type the block itself has.
  raw.SetItemNo(block.GetRawTextNumber());
  if (raw.Load()) raw.GetText(text);
  return text;
}

bool FCTextExpressionDef::SaveNewTextBlock(const FCString* text) {
  if (!text) return false;
  FCRawText raw;
  raw.SetCustomTag(kExpressionTextTag);
  raw.SetText(text);
  // A raw text that SetText leaves unloaded is not saved; the block then takes the raw text
  // object's item number as it stands.
  if (raw.IsLoaded() && !raw.SaveNew()) return false;
  FCTextBlock block;
  block.SetRawTextNumber(raw.GetItemNo());
  block.SetTextType(FCTextBlock::kExpressionText);
  if (!block.SaveNew()) return false;
  // Only this object's block number changes; the definition itself is not saved here.
  SetTextBlockNumber(block.GetItemNo());
  return true;
}

// Leaving out this definition's own item, the block stays when any other definition names it.
bool FCTextExpressionDef::DeleteTextBlock() { return DeleteUnsharedTextBlock(GetTextBlockNumber(), GetItemNo()); }

// With except 0 no definition of a nonzero item is left out, so a block the saved definition still
// names is kept too.
bool FCTextExpressionDef::DeleteReplacedTextBlock(uint16_t block) { return DeleteUnsharedTextBlock(block, 0); }

namespace {

// Under an FCTextUsersHold, the text block each definition names.
FCTextUsersTable<uint16_t>& TextBlockUsers() {
  static FCTextUsersTable<uint16_t> users;
  return users;
}

uint16_t TextBlockOf(const FCTextExpressionDef& definition) { return definition.GetTextBlockNumber(); }

}  // namespace

bool FCTextExpressionDef::Save() {
  const bool saved = __FCNoInciOther::Save();
  if (saved) TextBlockUsers().Keep(GetItemNo(), GetTextBlockNumber());
  return saved;
}

bool FCTextExpressionDef::SaveAs(uint16_t item) {
  const bool saved = __FCNoInciOther::SaveAs(item);
  if (saved) TextBlockUsers().Keep(GetItemNo(), GetTextBlockNumber());
  return saved;
}

bool FCTextExpressionDef::SaveNew() {
  const bool saved = __FCNoInciOther::SaveNew();
  if (saved) TextBlockUsers().Keep(GetItemNo(), GetTextBlockNumber());
  return saved;
}

bool FCTextExpressionDef::DeleteData() {
  const bool deleted = __FCNoInciOther::DeleteData();
  if (deleted) TextBlockUsers().Forget(GetItemNo());
  return deleted;
}

bool FCTextExpressionDef::DeleteUnsharedTextBlock(uint16_t block, uint16_t except) {
  FCTextBlock loaded;
  // A block that does not load counts as deleted; a shared one is kept and the answer is true;
  // otherwise DeepDelete removes the block and its unshared raw text.
  if (!loaded.LoadItem(block)) return true;
  return TextBlockUsers().HasAnother<FCTextExpressionDef>(except, block, TextBlockOf) || loaded.DeepDelete();
}

FCEnclosure* FCTextExpressionDef::CreateEnclosure() {
  if (!(GetFlags() & kHasEnclosure)) return nullptr;
  auto* enclosure = new FCEnclosure;
  // The enclosure shares the definition's item number; the caller owns what is returned.
  if (enclosure->LoadItem(GetItemNo())) return enclosure;
  delete enclosure;
  return nullptr;
}

bool FCTextExpressionDef::AssignToCategory(const FCCategoryDef* category) {
  if (!category || category->GetID() < 1) return false;
  // Bits above the ID are kept and the ID is masked to 14 bits: word 0x4005 with ID 7 gives
  // 0x4007, and on a UTF-16 host 0xC007.
  uint16_t word = static_cast<uint16_t>((GetCategoryWord() & ~kCategoryIDBits) | (category->GetID() & kCategoryIDBits));
  if (IsUTF16Host()) word |= kCategoryAssigned;
  SetWord(kTextDefCategoryOffset, word);
  // The six category values overwrite the definition's own at their offsets, in the category's
  // order.
  for (int i = 0; i < 6; ++i) {
    SetWord(kCategoryValueOffsets[i], static_cast<uint16_t>(category->GetCategoryValue(i)));
  }
  return true;
}

bool FCTextExpressionDef::IsCategoryAssigned() const { return IsUTF16Host() && (GetCategoryWord() & 0x8000) != 0; }

void FCTextExpressionDef::SetDescription(const FCString* description) {
  if (!description) return;
  FCString copy;
  copy.SetString(description);
  const uint64_t length = copy.GetLength();
  const bool utf16 = IsUTF16Host();
  // The size is 36 bytes plus the description: "Forte" makes 46 on a UTF-16 host and 41 before.
  const auto size = static_cast<uint32_t>(36 + (utf16 ? 2 * length : length));
  uint8_t fixed[kFixedSize] = {};
  // The fixed part is copied out before the new buffer is taken; with no buffer it starts zeroed.
  if (const uint8_t* record = Record()) std::memcpy(fixed, record, kFixedSize);
  uint8_t* record = NewBuffer(size);
  std::memcpy(record, fixed, kFixedSize);
  if (utf16) {
    for (uint64_t i = 0; i < length; ++i) {
      SetRecordWord(record, kFixedSize + 2 * i, copy.GetCharacterAt(static_cast<int64_t>(i)));
    }
  } else {
    std::memcpy(record + kFixedSize, copy.GetCStr(), length);
  }
  SetLoadedSize(size);
}

void FCTextExpressionDef::GetDescription(FCString* out) const {
  if (out && !GetRecordText(kFixedSize, IsUTF16Host(), out)) out->SetCStr("");
}

bool FCTextExpressionDef::DeepSaveAs(uint16_t item) {
  // A refused part fails the whole copy before the definition is saved: a definition without
  // a text block of its own would share the original's, and one whose enclosure flag names no
  // enclosure would show none.
  FCString* text = CreateTextString();
  // SaveNewTextBlock makes a new block and raw text holding a copy of the characters and points
  // this definition at it.
  const bool blockSaved = SaveNewTextBlock(text);
  delete text;
  if (!blockSaved) return false;
  if (FCEnclosure* enclosure = CreateEnclosure()) {
    // The enclosure is saved under the new item, matching CreateEnclosure's lookup by item number.
    const bool enclosureSaved = enclosure->SaveAs(item);
    delete enclosure;
    if (!enclosureSaved) return false;
  }
  return SaveAs(item);
}

bool FCTextExpressionDef::DeepDelete() {
  if (!IsLoaded()) return false;
  FCEnclosure* enclosure = CreateEnclosure();
  const uint16_t flags = GetFlags();
  // Only a value whose flag is set is remembered for restoring; otherwise 0.
  const int16_t remembered = (flags & kValueSet) ? GetValue() : 0;
  // A definition with no value to clear is not saved: the host would get the bytes it holds.
  const bool clearing = (flags & kValueSet) || GetValue() != 0;
  SetValue(0);
  SetFlags(flags & static_cast<uint16_t>(~kValueSet));
  bool deleted = false;
  // The record is saved with value and flag cleared, then deleted; a refused first save stops here
  // with nothing deleted and the cleared value left in this object.
  if (!clearing || Save()) {
    deleted = DeleteData();
    if (deleted) {
      // A refused enclosure fails the delete; the definition stays deleted.
      if (enclosure && !enclosure->DeleteData()) deleted = false;
    } else if (clearing) {
      // A refused delete puts the value back: value 5 with the flag set is saved again as 5 with
      // the flag; a remembered 0 is saved with the flag clear.
      SetValue(remembered);
      SetFlags(remembered ? GetFlags() | kValueSet : GetFlags() & static_cast<uint16_t>(~kValueSet));
      Save();
    }
  }
  delete enclosure;
  return deleted;
}
