// CellRecordIndex: which cells hold records of a kind, from one walk over the kind's keys. A
// run that visits many cells asks it instead of loading each cell's records of the kind, as
// long as the cells it asks about keep the records they had when the kind was walked.
#ifndef QV_CELLRECORDINDEX_H
#define QV_CELLRECORDINDEX_H

#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "fcbasedata.h"

namespace cadrillo {

class CellRecordIndex {
 public:
  // The cell holds a record of the kind (keyed by staff, then measure); the first question
  // about a kind walks its keys.
  bool CellHasRecords(__FCBaseData&& kind, int32_t measure, int32_t staff);

 private:
  // (measure, staff) of every record, by tag.
  std::map<uint32_t, std::set<std::pair<int32_t, int32_t>>> mCells;
};

}  // namespace cadrillo

#endif
