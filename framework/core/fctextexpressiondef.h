// FCTextExpressionDef: a text expression of the document's library: its characters in a text
// block, an optional enclosure, a category and a description; FCTextExpressionDefs holds all
// of them.
#ifndef QV_FCTEXTEXPRESSIONDEF_H
#define QV_FCTEXTEXPRESSIONDEF_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollectiondata.h"

class FCCategoryDef;
class FCEnclosure;
class FCString;

// The record is variable-size: a 34-byte fixed part, then the zero-terminated description
// (8-bit below host 0x11000000, UTF-16 from it).
class FCTextExpressionDef : public __FCNoInciOther {
 public:
  static constexpr uint32_t kFixedSize = 34;
  static constexpr uint16_t kHasEnclosure = 0x0800;
  static constexpr uint16_t kValueSet = 0x2000;

  // A zeroed record of the smallest size, ready to be created.
  FCTextExpressionDef();

  int ClassID() const override { return 105; }
  const char* ClassName() const override { return "FCTextExpressionDef"; }
  // A zeroed buffer of GetDataSize bytes; null when that is 0.
  void* GetDataPtr() override;
  void FreeDynamicData() override;
  bool IsDynamicSize() override { return true; }
  __FCBaseData* NewInstance() override { return new FCTextExpressionDef; }
  uint32_t GetEDataTag() override { return 0x534F4454; }  // 'SODT'
  uint32_t GetEDataVersion() override;
  // The size the host reports, at least the smallest record; 0 when the host has none.
  uint32_t GetDataSize() override;
  // The smallest record while the description is empty.
  uint64_t GetLoadedSize() override;
  void CopyDataFrom(__FCBaseData* other) override;
  // Deletes the definition and its enclosure; the text stays (DeleteTextBlock). The definition
  // is restored when it cannot be deleted; false too when the enclosure cannot.
  bool DeepDelete() override;
  // The writes keep an FCTextUsersHold's table of which definition names which block.
  bool Save() override;
  bool SaveAs(uint16_t item) override;
  bool SaveNew() override;
  bool DeleteData() override;
  // A copy of the text in a new text block, the enclosure and the definition under the item;
  // false at the first write the host refused.
  bool DeepSaveAs(uint16_t item) override;

  // The definition's characters; empty when they cannot be loaded. The caller owns it.
  FCString* CreateTextString();
  // Stores the text as a new raw text and text block that the definition then uses; the
  // definition itself is not saved.
  bool SaveNewTextBlock(const FCString* text);
  // Deletes the definition's text block with its raw text, unless another definition shows
  // the block. True when nothing is left to delete: a block that is not there, or that another
  // definition shows, counts as done; false when the host refuses a delete.
  bool DeleteTextBlock();
  // The same for a block the definition no longer shows, such as the one SaveNewTextBlock
  // replaced, once the definition is saved: it stays while any definition shows it.
  bool DeleteReplacedTextBlock(uint16_t block);
  // The enclosure, when the definition has one that loads; the caller owns it.
  FCEnclosure* CreateEnclosure();
  // Takes the category's id and its six values; false, with nothing changed, for a category
  // id below 1. The definition is not saved.
  bool AssignToCategory(const FCCategoryDef* category);
  bool IsCategoryAssigned() const;
  // Replaces the description; the record grows or shrinks with it. Not saved.
  void SetDescription(const FCString* description);
  // The description, read no further than the record.
  void GetDescription(FCString* out) const;

  uint16_t GetTextBlockNumber() const;
  void SetTextBlockNumber(uint16_t number);
  // Nonzero for a rehearsal-mark definition.
  uint16_t GetRehearsalMark() const;
  // The text the host shows for this automatic rehearsal mark at the measure; false, with out
  // unchanged, when the host gives none.
  bool GetAutoRehearsalText(FCString* out, int32_t measure) const;
  uint16_t GetFlags() const;
  void SetFlags(uint16_t flags);
  // In use only while kValueSet is set; for a tempo marking, the beats per minute.
  int16_t GetValue() const;
  void SetValue(int16_t value);
  // For a tempo marking, the EDU value of its beat.
  int16_t GetTempoUnit() const;
  void SetTempoUnit(int16_t unit);
  // Bits 0-13 the category id; bit 15 set on assignment from host 0x11000000.
  uint16_t GetCategoryWord() const;
  void SetCategoryWord(uint16_t word);
  uint16_t GetCategoryID() const { return GetCategoryWord() & 0x3FFF; }

 private:
  // The smallest record: the fixed part and an empty description.
  static uint32_t MinimumSize();
  // Deletes the block with its raw text when it exists and no definition but the one of item
  // `except` (0: none) shows it.
  static bool DeleteUnsharedTextBlock(uint16_t block, uint16_t except);
  bool IsDescriptionEmpty() const;
  uint8_t* Record() const { return static_cast<uint8_t*>(GetDataPointer()); }
  // 0 when there is no record.
  uint16_t Word(uint32_t offset) const;
  // Nothing when there is no record.
  void SetWord(uint32_t offset, uint16_t value);
  // A zeroed record buffer for a record of size bytes, never smaller than the smallest
  // record of either layout, so that the smallest size can always be saved from it.
  uint8_t* NewBuffer(uint32_t size);
};

class FCTextExpressionDefs : public __FCCollectionNoInciOther {
 public:
  const char* ClassName() const override { return "FCTextExpressionDefs"; }
  __FCBaseData* NewElement() override { return new FCTextExpressionDef; }
  FCTextExpressionDef* GetItemAt(int32_t index) const {
    return static_cast<FCTextExpressionDef*>(__FCCollection::GetItemAt(index));
  }
};

#endif
