/*
 * Gives each pitch of an analyzed entry a heap-allocated pitch text, held as a pointer in the
 * pitch's first user value, and indexes a collection of such entries by measure. Fill loads the
 * pitches and attaches their texts, and the destructor frees them. IndexMeasures must run after
 * the entries are filled; EntriesOfMeasure and LettersOfMeasure read what it built.
 */
#include "fcanalyzeentry.h"

#include <string>

#include "fcnoteentry.h"
#include "fcstring.h"

namespace {

// Returned by reference for a measure with no entries.
const std::vector<int32_t> kNoEntries;

bool IsAccidentalSymbol(char16_t unit) { return unit == u'#' || unit == u'b' || unit == u'x'; }

// The text without its letter (when asked) and without accidental symbols.
std::u16string Stripped(const FCString* text, bool dropLetter) {
  std::u16string out;
  if (!text) return out;
  // With dropLetter, index 0 is skipped and every #, b and x is removed, so "F#5" gives "5".
  for (uint64_t i = dropLetter ? 1 : 0; i < text->GetLength(); ++i) {
    const char16_t unit = text->GetCharacterAt(static_cast<int64_t>(i));
    if (!IsAccidentalSymbol(unit)) out.push_back(unit);
  }
  return out;
}

}  // namespace

const FCString* PitchTextOf(const FCNotePitch* pitch) {
  return pitch ? reinterpret_cast<const FCString*>(pitch->GetUserValue1()) : nullptr;
}

FCAnalyzedEntry::~FCAnalyzedEntry() {
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCNotePitch* pitch = GetItemAt(i);
    // The pointer is cleared after the delete, so a later AttachPitchTexts on this pitch frees
    // nothing twice.
    delete PitchTextOf(pitch);
    pitch->SetUserValue1(0);
  }
}

void FCAnalyzedEntry::Fill(FCNoteEntry* entry, const FCKeySignature* cellKey) {
  LoadFromEntry(entry);
  SetEntryInfo(entry);
  AttachPitchTexts(*this, entry, cellKey);
}

int32_t FCAnalyzedEntry::IndexOf(const FCNotePitch* pitch) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (GetItemAt(i) == pitch) return i;
  }
  return -1;
}

void AttachPitchTexts(FCNotePitches& pitches, FCNoteEntry* entry, const FCKeySignature* cellKey) {
  // Only pitches present in both lists get a text; any extra pitches keep their old user value.
  const int32_t count = entry->GetCount() < pitches.GetCount() ? entry->GetCount() : pitches.GetCount();
  for (int32_t i = 0; i < count; ++i) {
    auto* text = new FCString;
    entry->GetItemAt(i)->CalcPitchText(text, cellKey);
    FCNotePitch* pitch = pitches.GetItemAt(i);
    // Any earlier text is freed first, so a second call leaks nothing.
    delete PitchTextOf(pitch);
    pitch->SetUserValue1(reinterpret_cast<intptr_t>(text));
  }
}

FCAnalyzeEntryCollection::~FCAnalyzeEntryCollection() {
  if (!mOwnsEntries) DetachAll();
}

void FCAnalyzeEntryCollection::IndexMeasures() {
  mByMeasure.clear();
  mLetters.clear();
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCAnalyzedEntry* entry = GetItemAt(i);
    mByMeasure[entry->GetMeasure()].push_back(i);
    uint32_t& letters = mLetters[entry->GetMeasure()];
    for (int32_t n = 0; n < entry->GetCount(); ++n) {
      const FCString* text = PitchTextOf(entry->GetItemAt(n));
      if (!text || text->IsEmpty()) continue;
      const char16_t letter = text->GetCharacterAt(0);
      // Bit 0 stands for A and bit 6 for G. Texts starting with C and E give 4 | 16 = 20.
      if (letter >= u'A' && letter <= u'G') letters |= 1u << (letter - u'A');
    }
  }
}

const std::vector<int32_t>& FCAnalyzeEntryCollection::EntriesOfMeasure(int32_t measure) const {
  auto found = mByMeasure.find(measure);
  return found == mByMeasure.end() ? kNoEntries : found->second;
}

uint32_t FCAnalyzeEntryCollection::LettersOfMeasure(int32_t measure) const {
  auto found = mLetters.find(measure);
  return found == mLetters.end() ? 0 : found->second;
}

bool IsSamePitchText(const FCNotePitch* a, const FCNotePitch* b) {
  const FCString* x = PitchTextOf(a);
  const FCString* y = PitchTextOf(b);
  // Two missing texts count as equal; one missing text never equals a present one.
  if (!x || !y) return !x && !y;
  return x->IsEqual(y);
}

bool IsSameOctaveText(const FCNotePitch* a, const FCNotePitch* b) {
  // Letter and accidentals are dropped, so "F#4" and "Gb4" compare equal.
  return Stripped(PitchTextOf(a), true) == Stripped(PitchTextOf(b), true);
}
