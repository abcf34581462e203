/*
 * Formats a finding's location text and proposed accidental text from its stored fields.
 */
#include "fcscanfinding.h"

void FormatFindingLocation(const FCScanFinding* finding, FCString* out) {
  out->SetCStr("M ");
  out->AppendInteger(finding->Measure);
  out->AppendCStr(": L ");
  out->AppendInteger(finding->Layer);
  out->AppendCStr(": #");
  out->AppendInteger(finding->EntryIndex + 1);
}

// Example: NoteText "F#4" loses its digits and becomes "F#", then loses its letter and becomes
// "#"; with Parenthesize and SetFlag2 set, the result is "(#) *". A plain "C4" ends up empty and
// becomes "n".
void FormatFindingAccidental(const FCScanFinding* finding, FCString* out) {
  out->SetString(&finding->NoteText);
  uint64_t length = out->GetLength();
  while (length > 0) {
    const char16_t last = out->GetCharacterAt(static_cast<int64_t>(length - 1));
    // Counts back over the trailing digits; only the length changes until DeleteCharacters cuts
    // the string.
    if (last < u'0' || last > u'9') break;
    --length;
  }
  // The octave goes whole: a minus sign before its digits too ("F-1").
  if (length > 0 && length < out->GetLength() && out->GetCharacterAt(static_cast<int64_t>(length - 1)) == u'-') {
    --length;
  }
  out->DeleteCharacters(length, out->GetLength() - length);
  if (!out->IsEmpty()) out->DeleteLeadingChars(1);
  if (out->IsEmpty()) out->SetCStr("n");
  if (finding->Parenthesize) {
    out->InsertCStr("(", 0);
    out->AppendCStr(")");
  }
  if (finding->SetFlag2) out->AppendCStr(" *");
}
