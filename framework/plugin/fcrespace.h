// Steps a task window takes around a run: respacing the music of every linked part after a
// change, and the warning beep of a run that did nothing.
#ifndef QV_FCRESPACE_H
#define QV_FCRESPACE_H

// Runs the host's respacing command once per linked part over the measures of the current
// selection, then gives the selection and the part in view back.
void RespaceParts();

// Runs the host's respacing command once over the selected measures of every staff of the
// part in view, then gives the selection back.
void RespaceSelectedMeasures();

class FCNumbers;
// For every part of the document, runs the respacing command over the selected measures once
// when any staff the list marks (a nonzero staff id) shows in that part; then gives the
// selection and the part in view back.
void RespacePartsWithStaves(const FCNumbers* staves);

// The exclamation beep, or the simple beep when that cannot sound.
void WarningBeep();

#endif
