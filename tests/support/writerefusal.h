// A host that refuses a record write by its place: the n-th save, create or delete of any tag
// (counted from 1 after RefuseWrite) answers 0 and changes nothing, and so, when asked, does
// every one after it; every other call goes through to the test host. RefuseWrite routes the
// binding through it.
#ifndef QV_TESTS_WRITEREFUSAL_H
#define QV_TESTS_WRITEREFUSAL_H

#include <cstdint>
#include <string>

#include "hostbinding.h"
#include "testhost/testhost.h"

namespace writerefusal {

inline int gRefusedWrite = 0;
inline bool gRefuseLater = false;
inline int gWrites = 0;

inline bool Refused() {
  ++gWrites;
  return gRefusedWrite > 0 && (gWrites == gRefusedWrite || (gRefuseLater && gWrites > gRefusedWrite));
}

inline int16_t Save(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version) {
  using Host = int16_t (*)(uint32_t, void*, void*, uint32_t, uint32_t);
  if (Refused()) return 0;
  return reinterpret_cast<Host>(testhost::Lookup("FX_SaveEData"))(tag, key, data, size, version);
}

inline int16_t Create(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version) {
  using Host = int16_t (*)(uint32_t, void*, void*, uint32_t, uint32_t);
  if (Refused()) return 0;
  return reinterpret_cast<Host>(testhost::Lookup("FX_CreateEData"))(tag, key, data, size, version);
}

inline int16_t Delete(uint32_t tag, void* key, uint32_t version) {
  using Host = int16_t (*)(uint32_t, void*, uint32_t);
  if (Refused()) return 0;
  return reinterpret_cast<Host>(testhost::Lookup("FX_DeleteEData"))(tag, key, version);
}

inline void* Lookup(const char* name) {
  const std::string function(name);
  if (function == "FX_SaveEData") return reinterpret_cast<void*>(&Save);
  if (function == "FX_CreateEData") return reinterpret_cast<void*>(&Create);
  if (function == "FX_DeleteEData") return reinterpret_cast<void*>(&Delete);
  return testhost::Lookup(name);
}

}  // namespace writerefusal

// From now on the n-th record write is refused (0: none is), and with andLater every one after
// it too; the count starts again.
inline void RefuseWrite(int n, bool andLater = false) {
  writerefusal::gRefusedWrite = n;
  writerefusal::gRefuseLater = andLater;
  writerefusal::gWrites = 0;
  FXBindingResetForTests(&writerefusal::Lookup);
}

// The record writes made since RefuseWrite.
inline int WritesMade() { return writerefusal::gWrites; }

#endif
