// FCTextBlock: the layout of a text on the page or of an expression, naming the raw text that
// holds its characters.
#ifndef QV_FCTEXTBLOCK_H
#define QV_FCTEXTBLOCK_H

#include <cstdint>

#include "fcbasedata.h"

class FCTextBlock : public __FCNoInciOther {
 public:
  static constexpr uint32_t kSize = 26;
  static constexpr uint16_t kBlockText = 0x626C;       // 'bl'
  static constexpr uint16_t kExpressionText = 0x7870;  // 'xp'

  // The defaults of a new block, ready to be created.
  FCTextBlock();

  int ClassID() const override { return 104; }
  const char* ClassName() const override { return "FCTextBlock"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCTextBlock; }
  uint32_t GetEDataTag() override { return 0x534F5458; }  // 'SOTX'
  uint32_t GetDataSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override;
  // Deletes the block's raw text, then the block; the result is the block's.
  bool DeepDelete() override;

  uint16_t GetRawTextNumber() const;
  void SetRawTextNumber(uint16_t number);
  // Two characters, such as 'bl' or 'xp'; the raw text's tag is 'tx' and these.
  uint16_t GetTextType() const;
  void SetTextType(uint16_t type);

 private:
  uint8_t mRecord[kSize] = {};
};

#endif
