// FCRawText: the characters of a text, a variable-size host record ('tx' + the text type)
// that the object always keeps on its own heap buffer.
#ifndef QV_FCRAWTEXT_H
#define QV_FCRAWTEXT_H

#include <cstdint>

#include "fcbasedata.h"

class FCString;

class FCRawText : public __FCBaseData {
 public:
  int ClassID() const override { return 77; }
  const char* ClassName() const override { return "FCRawText"; }
  // A new buffer of GetDataSize bytes.
  void* GetDataPtr() override;
  void FreeDynamicData() override;
  bool IsDynamicSize() override { return true; }
  // Raw texts are never cloned or kept in record collections.
  __FCBaseData* NewInstance() override { return nullptr; }
  uint32_t GetEDataTag() override;
  uint32_t GetEDataVersion() override;
  // The size the host reports for the record; 0 when there is none.
  uint32_t GetDataSize() override;
  // The first raw text of the tag that the host reports after number 0.
  bool LoadFirst() override;

  void SetItemNo(uint16_t number);
  uint16_t GetItemNo() const;
  bool IsUTF16() const;
  // Replaces the record by the text in the host's form, ready to be saved.
  void SetText(const FCString* text);
  // The record's text, up to its zero or the end of the record; out is left as it is when
  // nothing is loaded.
  void GetText(FCString* out) const;
  // A new string with the record's text; empty when nothing is loaded. The caller owns it.
  FCString* CreateTextString() const;
  // Creates the text as a new raw text of its tag; the key then holds the number the host gave.
  // False when nothing is set or loaded.
  bool SaveNew();
};

#endif
