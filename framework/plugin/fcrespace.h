// Steps a task window takes around a run: respacing the music after a change, and the warning
// beep of a run that did nothing.
#ifndef QV_FCRESPACE_H
#define QV_FCRESPACE_H

class FCMusicRegion;

// Runs the host's respacing command over the measures of the current selection, once per
// linked part (allParts) or in the part in view only, then gives the selection and the part in
// view back. A measures region replaces the selection's first and last measure (0 and 0 when
// it is empty); the selection keeps its staves and positions.
void RespaceRegion(bool allParts, const FCMusicRegion* measures);

// Every linked part over the selected measures.
inline void RespaceParts() { RespaceRegion(true, nullptr); }

// The exclamation beep, or the simple beep when that cannot sound.
void WarningBeep();

#endif
