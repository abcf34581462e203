// FCStavesFromLayersHandler: every used layer of one staff goes to a staff of its own, the
// staves lying below or above the source staff, optionally with the source keeping all its
// layers.
#ifndef QV_FCSTAVESFROMLAYERSHANDLER_H
#define QV_FCSTAVESFROMLAYERSHANDLER_H

#include <cstdint>

#include "fcbase.h"
#include "fcstring.h"

class FCMusicRegion;

class FCStavesFromLayersHandler : public __FCBase {
 public:
  const char* ClassName() const override { return "FCStavesFromLayersHandler"; }

  // Counts the used visible layers of the region's staff and checks that the block of
  // destination staves exists and is empty; false with the message and the caption set.
  bool Check(const FCMusicRegion* region);
  // Check, then the copies and the clean-ups; false when the check failed or the host refused
  // a copy, an insert or a change.
  bool Run(const FCMusicRegion* region);

  int32_t GetUsedLayerCount() const { return mUsedLayers; }
  int32_t GetHighestUsedLayer() const { return mHighestLayer; }
  FCString* GetMessageText() { return &mMessage; }
  FCString* GetCaption() { return &mCaption; }

  // "Down, keep original staff" or "Up, keep original staff".
  static bool IsKeepOriginalStaff();

 private:
  bool Fail(const char* message);

  int32_t mUsedLayers = 0;
  int32_t mHighestLayer = 0;
  FCString mMessage;
  FCString mCaption;
};

#endif
