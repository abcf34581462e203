// FCArticulationDef: an articulation of the document's library: a main and an alternate
// symbol, each a font character or a shape, with fonts and placement options;
// FCArticulationDefs holds all of them.
#ifndef QV_FCARTICULATIONDEF_H
#define QV_FCARTICULATIONDEF_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollectiondata.h"

class FCFontInfo;

// 48 bytes below host 0x11000000 (one-byte characters and font fields), 60 from it.
class FCArticulationDef : public __FCNoInciOther {
 public:
  static constexpr uint32_t kOldSize = 48;
  static constexpr uint32_t kSize = 60;
  static constexpr uint8_t kMainIsShape = 0x02;
  static constexpr uint8_t kAltIsShape = 0x04;
  static constexpr uint16_t kAltFirst = 0x2000;
  static constexpr uint16_t kAltSecond = 0x4000;

  // Zeroed, ready to be created.
  FCArticulationDef();

  int ClassID() const override { return 4; }
  const char* ClassName() const override { return "FCArticulationDef"; }
  void* GetDataPtr() override;
  __FCBaseData* NewInstance() override { return new FCArticulationDef; }
  uint32_t GetEDataTag() override { return 0x4F044958; }
  uint32_t GetEDataVersion() override;
  uint32_t GetDataSize() override;
  void CopyDataFrom(__FCBaseData* other) override;

  // The alternate symbol's shape number; 0 when it is a character.
  uint16_t GetAltShapeID() const;
  bool IsAltSymbolShape() const { return (GetOptions() & kAltIsShape) != 0; }
  bool IsMainSymbolShape() const { return (GetOptions() & kMainIsShape) != 0; }
  bool UsesMainSymbolFirst() const { return (GetFlags() & kAltFirst) == 0; }
  bool UsesMainSymbolSecond() const { return (GetFlags() & kAltSecond) == 0; }
  // The main symbol's font: its name as the running host gives it (empty for a shape), its
  // size, and its effects (0 for a shape). The caller owns the result.
  FCFontInfo* CreateMainSymbolFontInfo() const;
  void GetMainSymbolFontInfo(FCFontInfo* out) const;
  // Font id (looked up by the font's name), size and effects of the symbol.
  void SetMainSymbolFont(const FCFontInfo* font);
  void SetAltSymbolFont(const FCFontInfo* font);
  // The same symbols, main font, alternate-symbol choices and placement; full also compares
  // the further options.
  bool IsIdentical(const FCArticulationDef* other, bool full) const;
  // 1 to 5 for the five placements; 0 for none.
  int GetPlacement() const;
  // The main or the flipped symbol is switched off: the option bit for its kind of symbol is
  // set (0x02 for a character, 0x04 for a shape; flags 0x2000 make the main symbol a shape,
  // 0x4000 the flipped one).
  bool HasSuppressedSymbol() const;

  uint32_t GetMainSymbolChar() const;
  void SetMainSymbolChar(uint32_t character);
  uint32_t GetAltSymbolChar() const;
  void SetAltSymbolChar(uint32_t character);
  int16_t GetMainSymbolFontID() const;
  int16_t GetMainSymbolSize() const;
  uint16_t GetMainSymbolEffects() const;
  int16_t GetAltSymbolFontID() const;
  int16_t GetAltSymbolSize() const;
  uint16_t GetAltSymbolEffects() const;
  uint16_t GetFlags() const;
  void SetFlags(uint16_t flags);
  uint8_t GetOptions() const;
  void SetOptions(uint8_t options);
  uint16_t GetMainShapeID() const;
  void SetMainShapeID(uint16_t shape);
  void SetAltShapeID(uint16_t shape);
  // The character of the symbol shown above (flag 0x2000: the alternate one) or below (flag
  // 0x4000); 0 when that symbol is a shape. The setters write the field the flag chooses.
  uint32_t GetCharAbove() const;
  uint32_t GetCharBelow() const;
  void SetCharAbove(uint32_t character);
  void SetCharBelow(uint32_t character);
  // The symbol shown above or the one shown below is a shape.
  bool UsesShapeSymbol() const;

  // The placement values the articulation tasks read and write; others read as 0.
  enum PlacementValue { kValueA, kValueB, kValueC, kValueD, kValueE, kValueF, kValueG, kValueH, kValueCount };
  int16_t GetPlacementValue(int index) const;
  void SetPlacementValue(int index, int16_t value);

  // Where a field lies in each layout; width 1, 2 or 4 bytes.
  struct Field {
    uint8_t oldOffset;
    uint8_t oldWidth;
    uint8_t offset;
    uint8_t width;
  };

 private:
  static bool IsNewLayout();
  const uint8_t* Record() const;
  uint32_t Get(const Field& field) const;
  void Set(const Field& field, uint32_t value);
  // Font id, size and effects of one symbol.
  void SetSymbolFont(const FCFontInfo* font, const Field& id, const Field& size, const Field& effects);

  uint8_t mOldRecord[kOldSize] = {};
  uint8_t mRecord[kSize] = {};
};

class FCArticulationDefs : public __FCCollectionNoInciOther {
 public:
  const char* ClassName() const override { return "FCArticulationDefs"; }
  __FCBaseData* NewElement() override { return new FCArticulationDef; }
  FCArticulationDef* GetItemAt(int32_t index) const {
    return static_cast<FCArticulationDef*>(__FCCollection::GetItemAt(index));
  }
};

#endif
