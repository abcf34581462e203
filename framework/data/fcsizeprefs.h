// FCSizePrefs: the document's size preferences ('pfSI', number 1), 48 bytes.
#ifndef QV_FCSIZEPREFS_H
#define QV_FCSIZEPREFS_H

#include <cstdint>

#include "fcbytes.h"
#include "fcprefs.h"

class FCSizePrefs : public __FCPrefsRecord<48> {
 public:
  int ClassID() const override { return 86; }
  const char* ClassName() const override { return "FCSizePrefs"; }
  __FCBaseData* NewInstance() override { return new FCSizePrefs; }
  uint32_t GetEDataTag() override { return 0x70665349; }  // 'pfSI'

  // The signed 16-bit word at the record offset.
  int16_t GetWord(size_t offset) const { return static_cast<int16_t>(GetRecordWord(mRecord, offset)); }
};

#endif
