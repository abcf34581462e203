// FCDurationStartFinder: finds the first entry of a layer that starts, in its measure, at the
// region's start position (grace notes never).
#ifndef QV_FCDURATIONSTARTFINDER_H
#define QV_FCDURATIONSTARTFINDER_H

#include "fccollection.h"

class FCMusicRegion;

class FCDurationStartFinder : public FCIteratorHandler {
 public:
  explicit FCDurationStartFinder(FCMusicRegion* region) : mRegion(region) {}

  bool IsMatch(__FCBase* item) override;

 private:
  FCMusicRegion* mRegion;
};

#endif
