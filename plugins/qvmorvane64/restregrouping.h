// Rests of the selection regrouped to the time signature: split at every beat they cross,
// joined again inside each beat, then into half and whole measures where they fill them.
#ifndef QV_RESTREGROUPING_H
#define QV_RESTREGROUPING_H

class FCMusicRegion;
class FCNoteEntry;
class FCNoteEntryLayer;

// The three passes over the layer's rests in the host's selection. The layer is walked by
// index and each entry fetched again after every save and reload.
void RegroupSelectionRests(FCNoteEntryLayer* layer);
// Splits the rest at the first beat start it crosses; the new rest follows it in the layer.
bool SplitRestAtBeat(FCNoteEntryLayer* layer, FCNoteEntry* rest);
// Joins the rests from the rest on into a whole measure, or in 4-beat measures into the first
// or second half. On true the layer was saved and loaded again.
bool MergeRestsToHalfOrWhole(FCNoteEntryLayer* layer, FCNoteEntry* rest, FCMusicRegion* region);

#endif
