// Steps a task window takes around a run: respacing the music of every linked part after a
// change, and the warning beep of a run that did nothing.
#ifndef QV_FCRESPACE_H
#define QV_FCRESPACE_H

// Runs the host's respacing command once per linked part over the measures of the current
// selection, then gives the selection and the part in view back.
void RespaceParts();

// The exclamation beep, or the simple beep when that cannot sound.
void WarningBeep();

#endif
