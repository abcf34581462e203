// Expression category definitions: one host record per category, in a layout that depends on
// the host version.
#ifndef QV_FCCATEGORYDEF_H
#define QV_FCCATEGORYDEF_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollectiondata.h"

class FCString;

class FCCategoryDef : public __FCNoInciOther {
 public:
  static constexpr uint32_t kOldSize = 104;  // below host 0x11000000, 8-bit name
  static constexpr uint32_t kSize = 296;     // UTF-16 name

  FCCategoryDef();

  int ClassID() const override { return 10; }
  const char* ClassName() const override { return "FCCategoryDef"; }
  // The same category: the same id, flags and name (case-sensitive).
  bool IsSameClass(const __FCBase* other) const override;
  void* GetDataPtr() override;
  __FCBaseData* NewInstance() override { return new FCCategoryDef; }
  uint32_t GetEDataTag() override { return 0x534F4D43; }  // 'SOMC'
  uint32_t GetEDataVersion() override;
  uint32_t GetDataSize() override;
  void CopyDataFrom(__FCBaseData* other) override;

  // The name, read no further than the record.
  void GetName(FCString* name) const;
  int16_t GetID() const;
  // Record word 0 in both layouts. Not saved.
  void SetID(int16_t id);
  uint16_t GetFlags() const;
  int16_t GetTextFontID() const;
  int16_t GetTextFontSize() const;
  uint16_t GetTextFontEffects() const;
  // The six words a text expression definition takes from its category (index 0-5); the
  // second is the horizontal alignment.
  int16_t GetCategoryValue(int index) const;

 private:
  static bool IsNewLayout();
  // The record word at its offset in the older layout, moved where the newer one has it.
  uint16_t FieldWord(uint32_t oldOffset) const;

  uint8_t mOldRecord[kOldSize] = {};
  uint8_t mRecord[kSize] = {};
};

class FCCategoryDefs : public __FCCollectionNoInciOther {
 public:
  const char* ClassName() const override { return "FCCategoryDefs"; }
  __FCBaseData* NewElement() override { return new FCCategoryDef; }
  // The first category whose name has exactly the units of name; null for none or no name.
  FCCategoryDef* FindByName(const FCString* name) const;
  FCCategoryDef* GetItemAt(int32_t index) const {
    return static_cast<FCCategoryDef*>(__FCCollection::GetItemAt(index));
  }
};

#endif
