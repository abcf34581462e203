// Rests of the selection regrouped to the time signature: split at every beat they cross,
// joined again inside each beat, then into half and whole measures where they fill them.
#ifndef QV_RESTREGROUPING_H
#define QV_RESTREGROUPING_H

class FCNoteEntryLayer;

// The three passes over the layer's rests in the host's selection (SimplifyRests with half
// measures).
void RegroupSelectionRests(FCNoteEntryLayer* layer);

#endif
