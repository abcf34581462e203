#include "fcshapeexpressiondef.h"

#include <cstring>
#include <vector>

#include "fcbytes.h"
#include "hostbinding.h"

namespace {
constexpr uint32_t kShapeDataTagHigh = 0x4F010000;
constexpr size_t kShapeDefFlagsOffset = 10;
constexpr uint16_t kNewFlags = 0x0800;
constexpr size_t kShapeDefCategoryOffset = 26;
// The pieces are read in the older layout's version whatever the object's.
constexpr uint32_t kPieceLoadVersion = 0x0F000000;

void SetPieceKey(uint8_t* key, uint16_t item, int16_t incident) {
  std::memset(key, 0, __FCBaseData::kKeySize);
  SetRecordWord(key, 0, item);
  SetRecordWord(key, 2, static_cast<uint16_t>(incident));
}

}  // namespace

FCShapeExpressionDef::FCShapeExpressionDef() : mNewLayout(gHostVersion >= 0x11000000) { AllocateData(kNewSize); }

void FCShapeExpressionDef::AllocateData(uint32_t n) {
  if (n == 0) {
    SetDataPointer(nullptr, false);
    return;
  }
  uint8_t* buffer = NewRecordBuffer(n);
  // A buffer shorter than the flags word has none.
  if (n >= kShapeDefFlagsOffset + 2) SetRecordWord(buffer, kShapeDefFlagsOffset, kNewFlags);
  SetLoadedSize(n);
}

void* FCShapeExpressionDef::GetDataPtr() {
  AllocateData(GetDataSize());
  return GetDataPointer();
}

void FCShapeExpressionDef::FreeDynamicData() { FreeRecordBuffer(); }

void FCShapeExpressionDef::CopyDataFrom(__FCBaseData* other) {
  __FCNoInciOther::CopyDataFrom(other);
  if (!other || !IsSameClass(other)) return;
  const auto* shape = static_cast<const FCShapeExpressionDef*>(other);
  mPiecesItem = shape->mPiecesItem;
  mPieces = shape->mPieces;
}

uint32_t FCShapeExpressionDef::GetShapeDataTag() { return kShapeDataTagHigh | (GetEDataTag() & 0xFFFF); }

uint16_t FCShapeExpressionDef::GetCategoryWord() {
  const void* record = GetDataPointer();
  return record && GetLoadedSize() >= kShapeDefCategoryOffset + 2 ? GetRecordWord(record, kShapeDefCategoryOffset) : 0;
}

void FCShapeExpressionDef::SetCategoryWord(uint16_t word) {
  void* record = GetDataPointer();
  if (record && GetLoadedSize() >= kShapeDefCategoryOffset + 2) SetRecordWord(record, kShapeDefCategoryOffset, word);
}

uint32_t FCShapeExpressionDef::GetDataSize() {
  const uint32_t size = CalcShapeDataSize(GetItemNo());
  return (size + kPieceSize - 1) / kPieceSize * kPieceSize;
}

uint32_t FCShapeExpressionDef::CalcShapeDataSize(uint16_t item) {
  uint8_t key[kKeySize];
  uint8_t piece[kPieceSize];
  uint32_t total = 0;
  for (int16_t incident = 0; incident >= 0; ++incident) {
    SetPieceKey(key, item, incident);
    uint32_t size = kPieceSize;
    if (FX_LoadEData(GetShapeDataTag(), key, piece, &size, GetEDataVersion()) == 0) break;
    total += size;
  }
  return total;
}

bool FCShapeExpressionDef::SaveShapeData(uint16_t item, const void* buffer, uint32_t n) {
  if (!IsLoaded() || item == 0 || !buffer) return false;
  const uint32_t count = (n + kPieceSize - 1) / kPieceSize;
  if (count == 0) return false;
  // Until every write went through, the pieces the host holds are not known.
  const bool known = item == mPiecesItem;
  const std::vector<uint8_t> held = known ? std::move(mPieces) : std::vector<uint8_t>();
  const auto before = static_cast<uint32_t>(held.size() / kPieceSize);
  mPiecesItem = 0;
  mPieces.clear();
  std::vector<uint8_t> written(count * kPieceSize, 0);
  std::memcpy(written.data(), buffer, n);
  uint8_t key[kKeySize];
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* piece = written.data() + i * kPieceSize;
    // A piece the host holds as it is needs no write.
    if (i < before && std::memcmp(piece, held.data() + i * kPieceSize, kPieceSize) == 0) continue;
    SetPieceKey(key, item, static_cast<int16_t>(i));
    if (FX_SaveEData(GetShapeDataTag(), key, piece, kPieceSize, GetEDataVersion()) == 0) return false;
  }
  // Pieces of a longer earlier version: the host moves the later ones down as each goes. A
  // load that read the item's pieces up to the last knows how many there are beyond them;
  // otherwise they go until none is left, which a load then confirms (a refused delete also
  // answers 0).
  SetPieceKey(key, item, static_cast<int16_t>(count));
  if (known) {
    for (uint32_t i = count; i < before; ++i) {
      if (FX_DeleteEData(GetShapeDataTag(), key, GetEDataVersion()) == 0) return false;
    }
  } else {
    while (FX_DeleteEData(GetShapeDataTag(), key, GetEDataVersion()) != 0) {
    }
    uint8_t piece[kPieceSize];
    uint32_t size = kPieceSize;
    if (FX_LoadEData(GetShapeDataTag(), key, piece, &size, kPieceLoadVersion) != 0) return false;
  }
  mPiecesItem = item;
  mPieces = std::move(written);
  return true;
}

bool FCShapeExpressionDef::LoadShapeData(uint16_t item, void* buffer, uint32_t length) {
  if (!buffer) return false;
  auto* bytes = static_cast<uint8_t*>(buffer);
  uint8_t key[kKeySize];
  uint32_t sum = 0;
  for (int16_t incident = 0; incident >= 0; ++incident) {
    if (sum + kPieceSize > length) {
      SetLoadedSize(length);
      return length == sum;
    }
    SetPieceKey(key, item, incident);
    uint32_t size = kPieceSize;
    if (FX_LoadEData(GetShapeDataTag(), key, bytes + sum, &size, kPieceLoadVersion) == 0) break;
    sum += size;
  }
  SetLoadedSize(sum);
  return length == sum;
}

bool FCShapeExpressionDef::LoadItem(uint16_t item) {
  SetRecordWord(GetKey(), 0, item);
  SetRecordWord(GetKey(), 2, 0);
  FreeDynamicData();
  mPiecesItem = 0;
  // Each piece is read once, up to the first the host does not have.
  std::vector<uint8_t> pieces;
  uint8_t key[kKeySize];
  for (int16_t incident = 0; incident >= 0; ++incident) {
    uint8_t piece[kPieceSize];
    uint32_t size = kPieceSize;
    SetPieceKey(key, item, incident);
    if (FX_LoadEData(GetShapeDataTag(), key, piece, &size, kPieceLoadVersion) == 0) break;
    pieces.insert(pieces.end(), piece, piece + (size < kPieceSize ? size : kPieceSize));
  }
  const auto sum = static_cast<uint32_t>(pieces.size());
  const uint32_t length = (sum + kPieceSize - 1) / kPieceSize * kPieceSize;
  AllocateData(length);
  if (!GetDataPointer() || !IsLoaded()) return false;
  std::memcpy(GetDataPointer(), pieces.data(), sum);
  // A short piece leaves the data short of whole pieces: not loaded as a whole.
  if (sum != length) return false;
  mPiecesItem = item;
  mPieces.assign(pieces.begin(), pieces.end());
  return true;
}

bool FCShapeExpressionDef::LoadNext() { return StepToNextKey() && LoadItem(GetItemNo()); }

bool FCShapeExpressionDef::Save() {
  if (!IsLoaded() || GetItemNo() == 0) return false;
  // The pieces go first: until the definition's own record is written it holds the old bytes,
  // from which a refused write puts back the pieces written before it.
  if (SaveShapeData(GetItemNo(), GetDataPointer(), static_cast<uint32_t>(GetLoadedSize())) &&
      __FCNoInciOther::Save()) {
    return true;
  }
  PutBackShapeData();
  return false;
}

bool FCShapeExpressionDef::SaveNew() {
  if (!__FCNoInciOther::SaveNew()) return false;
  if (SaveShapeData(GetItemNo(), GetDataPointer(), static_cast<uint32_t>(GetLoadedSize()))) return true;
  // A definition without its shape data is none: what was written goes again.
  uint8_t key[kKeySize];
  SetPieceKey(key, GetItemNo(), 0);
  while (FX_DeleteEData(GetShapeDataTag(), key, GetEDataVersion()) != 0) {
  }
  DeleteData();
  return false;
}

void FCShapeExpressionDef::PutBackShapeData() {
  const uint32_t size = AskRecordSize();
  if (size == 0) return;
  std::vector<uint8_t> old(size);
  uint32_t read = size;
  if (FX_LoadEData(GetEDataTag(), GetKey(), old.data(), &read, GetEDataVersion()) == 0 || read != size) return;
  SaveShapeData(GetItemNo(), old.data(), size);
}
