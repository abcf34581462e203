// FCShapeExpressionDef: a shape expression of the document's library. The host keeps its shape
// data as consecutive 12-byte records under the shape-data tag (0x4F01 and the low half of the
// definition's tag), one incident each.
#ifndef QV_FCSHAPEEXPRESSIONDEF_H
#define QV_FCSHAPEEXPRESSIONDEF_H

#include <cstdint>
#include <vector>

#include "fcbasedata.h"
#include "fccollectiondata.h"

class FCShapeExpressionDef : public __FCNoInciOther {
 public:
  static constexpr uint32_t kPieceSize = 12;
  static constexpr uint32_t kNewSize = 36;

  // A zeroed 36-byte record with the word at bytes 10-11 set to 0x0800.
  FCShapeExpressionDef();

  int ClassID() const override { return 84; }
  const char* ClassName() const override { return "FCShapeExpressionDef"; }
  void* GetDataPtr() override;
  void FreeDynamicData() override;
  bool IsDynamicSize() override { return true; }
  // The bytes, and what the other knows of its item's pieces.
  void CopyDataFrom(__FCBaseData* other) override;
  __FCBaseData* NewInstance() override { return new FCShapeExpressionDef; }
  uint32_t GetEDataTag() override { return GetCustomTag() ? GetCustomTag() : 0x4F03444F; }
  // By the host the object was made on.
  uint32_t GetEDataVersion() override { return mNewLayout ? 0x11000000 : 0x0F000000; }
  // The item's shape data, rounded up to whole pieces.
  uint32_t GetDataSize() override;
  // Writes the shape data of the item, then the definition's own record, so that both hold
  // the same bytes (the category word among them). False when the host refused a write: the
  // pieces written before it are put back, and the definition stays as it was.
  bool Save() override;
  // The shape data of the next item number the host reports.
  bool LoadNext() override;
  // Reads the item's pieces once each, up to the first the host does not have.
  bool LoadItem(uint16_t item) override;
  // Creates the definition, then writes its shape data under the new number; when a piece is
  // refused, the new definition and its pieces are deleted again.
  bool SaveNew() override;

  // n > 0: a new zeroed buffer of n bytes (loaded size n) with the word at bytes 10-11 set
  // to 0x0800; 0: no buffer, the loaded size left.
  void AllocateData(uint32_t n);
  // The bytes of the item's shape-data records.
  uint32_t CalcShapeDataSize(uint16_t item);
  // Writes n bytes as the item's pieces, the last one padded with zeros, and removes the
  // pieces left beyond them (none when the item's pieces were read or written through this
  // object and were no more; then a piece that holds its bytes already is not written either).
  // False at the first write the host refused.
  bool SaveShapeData(uint16_t item, const void* buffer, uint32_t n);
  // True when exactly length bytes were read into buffer.
  bool LoadShapeData(uint16_t item, void* buffer, uint32_t length);

  uint32_t GetShapeDataTag();
  // Bits 0-13 the category id; 0 when the data is too short to hold it.
  uint16_t GetCategoryWord();
  // Nothing when the data is too short to hold it. Not saved.
  void SetCategoryWord(uint16_t word);

 private:
  // The pieces written again from the definition's own record, which a refused save left as
  // it was.
  void PutBackShapeData();

  bool mNewLayout;
  // The item whose pieces this object read or wrote last (0: none known), and the bytes the
  // host holds in them.
  uint16_t mPiecesItem = 0;
  std::vector<uint8_t> mPieces;
};

class FCShapeExpressionDefs : public __FCCollectionNoInciOther {
 public:
  const char* ClassName() const override { return "FCShapeExpressionDefs"; }
  __FCBaseData* NewElement() override { return new FCShapeExpressionDef; }
  FCShapeExpressionDef* GetItemAt(int32_t index) const {
    return static_cast<FCShapeExpressionDef*>(__FCCollection::GetItemAt(index));
  }
};

#endif
