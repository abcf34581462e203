#include "fcrawtext.h"

#include <cstring>

#include "fcbytes.h"
#include "fcstring.h"
#include "hostbinding.h"

namespace {
constexpr uint32_t kBlockTextTag = 0x7478626C;  // 'txbl'
}

FCRawText::~FCRawText() { delete[] mBuffer; }

uint8_t* FCRawText::NewBuffer(uint32_t size) {
  FreeDynamicData();
  mBuffer = new uint8_t[size ? size : 1]();
  return mBuffer;
}

void* FCRawText::GetDataPtr() { return NewBuffer(GetDataSize()); }

void FCRawText::FreeDynamicData() {
  if (GetDataPointer() == mBuffer) SetDataPointer(nullptr, false);
  delete[] mBuffer;
  mBuffer = nullptr;
  SetLoadedSize(0);
}

uint32_t FCRawText::GetEDataTag() { return GetCustomTag() ? GetCustomTag() : kBlockTextTag; }

uint32_t FCRawText::GetEDataVersion() { return gHostVersion; }

uint32_t FCRawText::GetDataSize() {
  uint32_t size = 0;
  return FX_LoadEData(GetEDataTag(), GetKey(), nullptr, &size, GetEDataVersion()) != 0 ? size : 0;
}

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
    size = static_cast<uint32_t>((units + 1) * 2);
    uint8_t* buffer = NewBuffer(size);
    for (uint64_t i = 0; i < units; ++i) {
      SetRecordWord(buffer, 2 * i, text->GetCharacterAt(static_cast<int64_t>(i)));
    }
  } else {
    // One byte for each unit, its low byte.
    FCString copy;
    copy.SetString(text);
    size = static_cast<uint32_t>(copy.GetLength() + 1);
    std::memcpy(NewBuffer(size), copy.GetCStr(), size);
  }
  SetDataPointer(mBuffer, false);
  SetLoadedSize(size);
}

void FCRawText::GetText(FCString* out) const { GetRecordText(0, IsUTF16(), out); }
