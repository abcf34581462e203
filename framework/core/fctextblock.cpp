/*
 * Stores and deletes text blocks while keeping, under an FCTextUsersHold, a table of which block
 * names which raw text. Each successful Save, SaveAs or SaveNew records the block's text type and
 * raw text number under its item number, and DeleteData drops that entry. DeepDelete asks the
 * table, or with no hold a walk of every block, whether another block shares the raw text before
 * removing it. The hold state is file-wide: a count of live holds and a number raised each time
 * the first of them opens.
 */
#include "fctextblock.h"

#include <utility>

#include "fcbytes.h"
#include "fcrawtext.h"
#include "fcstring.h"
#include "hostbinding.h"

namespace {
constexpr size_t kRawTextOffset = 0;
constexpr size_t kBlockValueOffset = 8;
constexpr size_t kBlockFlagsOffset = 14;
constexpr size_t kBlockTypeOffset = 24;
// A raw text's tag is this ORed with the block's text type: 'xp' (0x7870) gives 0x74787870,
// 'txxp'.
constexpr uint32_t kRawTextTagHigh = 0x74780000;  // 'tx'
constexpr uint32_t kAutoNameHost = 0x11000000;

int gTextUsersHolds = 0;
uint32_t gTextUsersHolding = 0;

// Under a hold, each block's text type and raw text.
using RawTextOfBlock = std::pair<uint16_t, uint16_t>;

FCTextUsersTable<RawTextOfBlock>& RawTextUsers() {
  static FCTextUsersTable<RawTextOfBlock> users;
  return users;
}

RawTextOfBlock RawTextOf(const FCTextBlock& block) { return {block.GetTextType(), block.GetRawTextNumber()}; }

}  // namespace

FCTextUsersHold::FCTextUsersHold() {
  // Only the outermost hold raises the number, so nested holds share the tables read under it, and
  // a table read under an earlier outermost hold no longer counts as read.
  if (gTextUsersHolds++ == 0) ++gTextUsersHolding;
}

FCTextUsersHold::~FCTextUsersHold() { --gTextUsersHolds; }

bool FCTextUsersHold::IsHeld() { return gTextUsersHolds > 0; }

uint32_t FCTextUsersHold::Holding() { return gTextUsersHolding; }

bool FCTextBlock::Save() {
  const bool saved = __FCNoInciOther::Save();
  // Only a write the host took updates the table, keyed by the item number the block has after the
  // save.
  if (saved) RawTextUsers().Keep(GetItemNo(), RawTextOf(*this));
  return saved;
}

bool FCTextBlock::SaveAs(uint16_t item) {
  const bool saved = __FCNoInciOther::SaveAs(item);
  if (saved) RawTextUsers().Keep(GetItemNo(), RawTextOf(*this));
  return saved;
}

bool FCTextBlock::SaveNew() {
  const bool saved = __FCNoInciOther::SaveNew();
  if (saved) RawTextUsers().Keep(GetItemNo(), RawTextOf(*this));
  return saved;
}

bool FCTextBlock::DeleteData() {
  const bool deleted = __FCNoInciOther::DeleteData();
  if (deleted) RawTextUsers().Forget(GetItemNo());
  return deleted;
}

FCTextBlock::FCTextBlock() {
  // Defaults of a new block: the word at offset 8 is 100, the flags word is 0x1A08, and the type
  // is a plain block text.
  SetRecordWord(mRecord, kBlockValueOffset, 100);
  SetRecordWord(mRecord, kBlockFlagsOffset, 0x1A08);
  SetRecordWord(mRecord, kBlockTypeOffset, kBlockText);
  SetDataPointer(mRecord, false);
  SetLoadedSize(kSize);
}

void FCTextBlock::CopyDataFrom(__FCBaseData* other) {
  // Only another block copies its record in; null or any other class leaves this one unchanged.
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}

bool FCTextBlock::DeepDelete() {
  FCRawText text;
  text.SetCustomTag(kRawTextTagHigh | GetTextType());
  text.SetItemNo(GetRawTextNumber());
  // A raw text that is not there is nothing to delete.
  if (text.Load() && !IsRawTextShared() && !text.DeleteData()) return false;
  return DeleteData();
}

bool FCTextBlock::IsRawTextShared() {
  // Shared means another block item with both the same text type and the same raw text number;
  // this block's own item is left out.
  return RawTextUsers().HasAnother<FCTextBlock>(GetItemNo(), RawTextOf(*this), RawTextOf);
}

uint16_t FCTextBlock::GetRawTextNumber() const { return GetRecordWord(mRecord, kRawTextOffset); }
void FCTextBlock::SetRawTextNumber(uint16_t number) { SetRecordWord(mRecord, kRawTextOffset, number); }
uint16_t FCTextBlock::GetTextType() const { return GetRecordWord(mRecord, kBlockTypeOffset); }
void FCTextBlock::SetTextType(uint16_t type) { SetRecordWord(mRecord, kBlockTypeOffset, type); }

FCString* FCTextBlock::CreateRawTextString() {
  FCRawText raw;
  raw.SetCustomTag(kRawTextTagHigh | GetTextType());
  raw.SetItemNo(GetRawTextNumber());
  raw.Load();
  return raw.CreateTextString();
}

FCString* FCTextBlock::CreateRawTextStringOf(uint16_t block) {
  FCTextBlock loaded;
  return loaded.LoadItem(block) ? loaded.CreateRawTextString() : new FCString;
}

FCString* FCTextBlock::CreateDisplayNameStringOf(uint16_t block, uint16_t ownerStaff) {
  if (gHostVersion >= kAutoNameHost) {
    char16_t name[kAutoNameUnits] = {};
    if (FX_AutoNumberedName_UTF16(static_cast<int16_t>(block), static_cast<int16_t>(ownerStaff), name)) {
      name[kAutoNameUnits - 1] = 0;
      auto* text = new FCString;
      text->SetUTF16Text(name);
      // A name cut to the buffer may have lost the low half of its last character.
      text->Truncate(kAutoNameUnits - 1);
      return text;
    }
  }
  FCString* text = CreateRawTextStringOf(block);
  text->StripFontCommands();
  text->ReplaceCStr("^flat()", "b");
  text->ReplaceCStr("^sharp()", "#");
  return text;
}
