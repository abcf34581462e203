// The pitch names a user types into the From and To fields: a letter and its accidentals,
// no octave.
#ifndef QV_PITCHSYNTAX_H
#define QV_PITCHSYNTAX_H

class FCString;

// 1 to 5 characters: a letter "A" to "G" (a lower-case one is made upper case), then nothing,
// a run of "#", a run of "b" or "B" (made "b"), or one "x" alone after the letter. True when
// the text is such a name; the letter and flats are then in their normal case in the text.
bool CheckPitchSyntax(FCString* text);
// Every "x" becomes "##".
void NormalizePitchText(FCString* text);

#endif
