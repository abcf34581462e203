/*
 * Keeps a text's characters in a variable-size record that lives in a buffer the object owns. The
 * record's form depends on the host version. From 0x11000000 each character is a 16-bit word;
 * below that, each is one byte. Key word 0 holds the item number. LoadFirst resets it to 0 and
 * lets LoadNext step to the first text. SaveNew passes 0xFFFF in it when it asks the host to
 * create the record.
 */
#include "fcrawtext.h"

#include <cstring>

#include "fcbytes.h"
#include "fcstring.h"
#include "hostbinding.h"

namespace {
constexpr uint32_t kBlockTextTag = 0x7478626C;  // 'txbl'
}

// Each call makes a new buffer of the size the host reports.
void* FCRawText::GetDataPtr() { return NewRecordBuffer(GetDataSize()); }

void FCRawText::FreeDynamicData() { FreeRecordBuffer(); }

// A nonzero custom tag takes precedence over 'txbl'.
uint32_t FCRawText::GetEDataTag() { return GetCustomTag() ? GetCustomTag() : kBlockTextTag; }

uint32_t FCRawText::GetEDataVersion() { return gHostVersion; }

uint32_t FCRawText::GetDataSize() { return AskRecordSize(); }

bool FCRawText::LoadFirst() {
  SetItemNo(0);
  return LoadNext();
}

void FCRawText::SetItemNo(uint16_t number) { SetRecordWord(GetKey(), 0, number); }
uint16_t FCRawText::GetItemNo() const { return GetRecordWord(GetKey(), 0); }
bool FCRawText::IsUTF16() const { return gHostVersion >= 0x11000000; }

void FCRawText::SetText(const FCString* text) {
  if (!text) return;
  uint32_t size;
  if (IsUTF16()) {
    const uint64_t units = text->GetLength();
    // The size leaves room for one word after the text, so 5 units give 12 bytes.
    size = static_cast<uint32_t>((units + 1) * 2);
    uint8_t* buffer = NewRecordBuffer(size);
    for (uint64_t i = 0; i < units; ++i) {
      SetRecordWord(buffer, 2 * i, text->GetCharacterAt(static_cast<int64_t>(i)));
    }
  } else {
    // One byte for each unit, its low byte.
    FCString copy;
    copy.SetString(text);
    // The +1 brings the C string's terminating zero into both the size and the copy.
    size = static_cast<uint32_t>(copy.GetLength() + 1);
    std::memcpy(NewRecordBuffer(size), copy.GetCStr(), size);
  }
  // The loaded size matches the buffer just made.
  SetLoadedSize(size);
}

void FCRawText::GetText(FCString* out) const { GetRecordText(0, IsUTF16(), out); }

FCString* FCRawText::CreateTextString() const {
  auto* text = new FCString;
  GetText(text);
  return text;
}

bool FCRawText::SaveNew() {
  if (!IsLoaded()) return false;
  SetItemNo(0xFFFF);
  return FX_CreateEData(GetEDataTag(), GetKey(), GetDataPointer(), static_cast<uint32_t>(GetLoadedSize()),
                        GetEDataVersion()) != 0;
}
