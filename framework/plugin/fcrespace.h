// Steps a task window takes around a run: respacing the music of every linked part after a
// change, the warning beep of a run that did nothing, and what the user is told of a run the
// host opened no edit block for.
#ifndef QV_FCRESPACE_H
#define QV_FCRESPACE_H

class FCMusicRegion;

// Runs the host's respacing command over the measures of the current selection, once per
// linked part (allParts) or in the part in view only, then gives the selection and the part in
// view back. A measures region replaces the selection's first and last measure (0 and 0 when
// it is empty); the selection keeps its staves and positions.
void RespaceRegion(bool allParts, const FCMusicRegion* measures);

// Every linked part over the selected measures.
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

class FCUI;
class __FCUndoBlockHandler;
// After a failed run without an edit block: tells the user under the caption that the task did
// not run for want of one (the handler's NeededEditBlock), or that what it changed could not
// all be put back (LeftChanges); nothing otherwise. True when it told.
bool ReportRunWithoutEditBlock(FCUI* ui, const __FCUndoBlockHandler& handler, const char* caption);

#endif
