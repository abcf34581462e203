// Free time and bound time: a passage whose time signatures match its contents and are never
// shown, optionally without barlines or the space around them, and the way back.
#ifndef QV_FREETIME_H
#define QV_FREETIME_H

class FCMusicRegion;

// Each selected measure (and cell with its own signature) gets the signature of its contents
// and never shows it; with "Conceal Barlines" the passage loses its inner barlines. False for
// an empty selection and when the host refused a save.
bool SetFreeTime();
// The selected measures show their signatures again and their barlines are restored. False
// for an empty selection and when the host refused a save.
bool SetBoundTime();
// Conceals (true) or restores (false) the barlines between the region's measures and the
// spaces around them, in the score and in every linked part; false when the host refused a
// save (the part in view is put back first).
bool SetBarlinesConcealed(FCMusicRegion* region, bool conceal);

#endif
