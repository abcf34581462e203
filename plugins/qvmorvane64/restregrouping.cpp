/*
 * Simplifies a layer's rests in the selection; nothing happens without a layer or a selection.
 */
#include "restregrouping.h"

#include "fcmusicregion.h"
#include "restcombining.h"

void RegroupSelectionRests(FCNoteEntryLayer* layer) {
  FCMusicRegion region;
  if (!layer || !region.SetCurrentSelection()) return;
  SimplifyRests(layer, &region, true);
}
