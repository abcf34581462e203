// Tempo marks inside the text of a tempo expression: the note-value code of a mark ("q = 120",
// "(qd=60)") and its tempo numbers, found part by part of a text split at its commands and
// rewritten in place when a meter transform changes the beat or the speed.
#ifndef QV_TEMPOTEXT_H
#define QV_TEMPOTEXT_H

#include <cstdint>

class FCString;
class FCTextExpressionDef;

// What one expression's text parts hold; the last part with a mark gives the mark, the last
// part with a number the numbers.
struct TempoTextMatch {
  bool markFound = false;
  bool firstNumberFound = false;
  bool secondNumberFound = false;
  FCString* markPart = nullptr;
  int32_t markPosition = 0;
  int32_t codeLength = 0;
  int32_t codeValue = 0;
  FCString* numberPart = nullptr;
  int32_t firstPosition = 0;
  int32_t firstLength = 0;
  int32_t firstValue = 0;
  int32_t secondPosition = 0;
  int32_t secondLength = 0;
  int32_t secondValue = 0;
};

// The first code of the table that the part shows as a mark; false when none does.
bool FindTempoMark(FCString* part, TempoTextMatch* match);
// The part's first tempo number (26 to 699) and a later, larger one.
void FindTempoNumbers(FCString* part, TempoTextMatch* match);

// The new values of a mark and its numbers. With changeCode, the mark's code becomes the one of
// the new code value when the table has one; otherwise the numbers are rewritten.
struct TempoRewrite {
  bool changeCode;
  int32_t codeValue;
  int32_t firstValue;
  int32_t secondValue;
};
void RewriteTempoMatch(TempoTextMatch* match, const TempoRewrite& rewrite);

// A tempo playback with a unit and a value (a playback of kind 1 without its set flag counts as
// unit 0 and value 0).
bool HasTempoPlayback(FCTextExpressionDef* definition);
// Makes the playback a tempo playback of the unit and value; the definition is not saved.
void SetTempoPlayback(FCTextExpressionDef* definition, int32_t unit, int32_t value);

// The first text expression definition with a tempo playback of the unit and value, the
// category and exactly the text; 0 when none has.
int32_t FindTextExpressionDef(const FCString* text, int32_t unit, int32_t value, int32_t category);

#endif
