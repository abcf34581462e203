// __FCCollectionNoInciCellDetail: a collection of cell details that each cell has at most one
// of, loaded for the cells of a region.
#ifndef QV_FCNOINCICELLDETAILS_H
#define QV_FCNOINCICELLDETAILS_H

#include <cstdint>

#include "fccollectiondata.h"

class FCMusicRegion;

class __FCCollectionNoInciCellDetail : public __FCCollectionDetail {
 public:
  // The record of every cell of the region that has one, staff slot by staff slot and
  // measure by measure within each slot; the count. The elements keep their keys but are
  // bound to no cell: they can be saved again, not created anew.
  virtual int32_t LoadAllInRegion(FCMusicRegion* region);
};

#endif
