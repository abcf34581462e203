// __FCGlobals: document-wide records keyed by one 16-bit index; FCClefDef, the document's clef
// definitions.
#ifndef QV_FCCLEFDEF_H
#define QV_FCCLEFDEF_H

#include <cstdint>

#include "fcbasedata.h"

// Key: bytes 0-1 the index.
class __FCGlobals : public __FCBaseData {
 public:
  const char* ClassName() const override { return "__FCGlobals"; }
  // Index 0.
  bool LoadFirst() override;
  // The next index; a failed load leaves the index advanced.
  bool LoadNext() override;

  // Key = index, then Load.
  virtual bool LoadIndex(uint16_t index);
  uint16_t GetIndex() const;
};

// 20 bytes from host 0x11000000, 18 bytes (another layout of the same data) below it.
class FCClefDef : public __FCGlobals {
 public:
  static constexpr uint32_t kSize = 20;
  static constexpr uint32_t kOldSize = 18;

  int ClassID() const override { return 18; }
  const char* ClassName() const override { return "FCClefDef"; }
  // The record of the layout in force.
  void* GetDataPtr() override;
  __FCBaseData* NewInstance() override { return new FCClefDef; }
  uint32_t GetEDataTag() override { return 0x67626366; }  // 'gbcf'
  uint32_t GetEDataVersion() override;
  uint32_t GetDataSize() override;
  void CopyDataFrom(__FCBaseData* other) override;
  // Under an FCClefDefHold, the definition as the host gave it the first time.
  bool LoadIndex(uint16_t index) override;

  // Added to a note's displacement to give its staff position under this clef.
  int16_t GetClefPosition();

 private:
  uint8_t mRecord[kSize] = {};
  uint8_t mOldRecord[kOldSize] = {};
};

// While one is alive, each clef definition is read from the host once: a task that changes
// none and reads them note by note holds one over its run.
class FCClefDefHold {
 public:
  FCClefDefHold();
  ~FCClefDefHold();
  FCClefDefHold(const FCClefDefHold&) = delete;
  FCClefDefHold& operator=(const FCClefDefHold&) = delete;
};

#endif
