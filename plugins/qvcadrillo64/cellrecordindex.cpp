/*
 * Walks a kind's keys once, on the first question about it, and then answers every later question
 * for that tag from its stored (measure, staff) pairs.
 */
#include "cellrecordindex.h"

#include <cstring>

#include "fcbytes.h"
#include "hostbinding.h"

namespace cadrillo {

bool CellRecordIndex::CellHasRecords(__FCBaseData&& kind, int32_t measure, int32_t staff) {
  const uint32_t tag = kind.GetEDataTag();
  auto found = mCells.find(tag);
  if (found == mCells.end()) {
    found = mCells.emplace(tag, std::set<std::pair<int32_t, int32_t>>()).first;
    uint8_t key[__FCBaseData::kKeySize] = {};
    for (;;) {
      uint8_t before[sizeof key];
      std::memcpy(before, key, sizeof key);
      // The walk ends when the host finds no next key or hands back the same key.
      if (FX_NextEData(tag, key, nullptr, nullptr, kind.GetEDataVersion()) == 0 ||
          std::memcmp(before, key, sizeof key) == 0) {
        break;
      }
      found->second.insert({GetRecordWord(key, 2), GetRecordWord(key, 0)});
    }
  }
  return found->second.count({measure, staff}) != 0;
}

}  // namespace cadrillo
