// FCCustomSmartLineDef: the definition of a custom smart line (the style a smart shape of type
// 29 names), with the numbers of its five texts, each a raw text 'txss'.
#ifndef QV_FCCUSTOMSMARTLINEDEF_H
#define QV_FCCUSTOMSMARTLINEDEF_H

#include <cstdint>

#include "fcbasedata.h"

class FCString;

// Both host layouts are 72 bytes and live side by side in the object; the one of the host
// version, chosen at construction, is the record.
class FCCustomSmartLineDef : public __FCNoInciOther {
 public:
  FCCustomSmartLineDef();

  int ClassID() const override { return 22; }
  const char* ClassName() const override { return "FCCustomSmartLineDef"; }
  void* GetDataPtr() override { return mLayouts[mLayout]; }
  __FCBaseData* NewInstance() override { return new FCCustomSmartLineDef; }
  uint32_t GetEDataTag() override;
  uint32_t GetEDataVersion() override;
  uint32_t GetDataSize() override { return kRecordSize; }
  void CopyDataFrom(__FCBaseData* other) override;
  // Deletes the definition, then each of its texts that loads and that no other line names;
  // false when the host refuses one of these deletes (a refused definition keeps its texts).
  bool DeepDelete() override;

  // The raw-text number of text 0 to 4; 0 for any other.
  uint16_t GetTextNumber(int which) const;
  void SetTextNumber(int which, uint16_t number);
  // The text (the caller owns it); null when its number is 0 or its raw text does not load.
  FCString* CreateTextString(int which);

  static constexpr uint32_t kRecordSize = 72;
  static constexpr int kTextCount = 5;
  static constexpr uint32_t kTextTag = 0x74787373;  // 'txss'

 private:
  // A line of the document names the raw text among its texts.
  static bool IsTextNamed(uint16_t number);

  uint8_t mLayouts[2][kRecordSize] = {};
  int mLayout;  // 1: the layout of hosts from 0x11000000
};

#endif
