#include "fcnote.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <memory>
#include <optional>

#include "fccell.h"
#include "fcclefdef.h"
#include "fcentrydetailmods.h"
#include "fcentrymetrics.h"
#include "fckeysignature.h"
#include "fcnoteentry.h"
#include "fcpercussionstaff.h"
#include "fcprefs.h"
#include "fcstaff.h"
#include "fcstring.h"
#include "hostbinding.h"

namespace {

// Staff flag: the staff's notes take MIDI keys without the key signature.
constexpr uint16_t kMidiWithoutKey = 0x0001;

}  // namespace

int16_t FCNote::CalcMIDIKey() {
  if (!mEntry) return 0;
  FCCurrentStaffSpec spec;
  spec.LoadForEntry(mEntry);
  uint16_t keyCode = 0;
  if (!(spec.IsLoaded() && (*spec.GetStaffFlagsPtr() & kMidiWithoutKey))) {
    FCCell cell(mEntry->GetMeasure(), mEntry->GetStaff());
    keyCode = cell.GetKeySignature()->GetKeyCode();
  }
  return static_cast<int16_t>(FX_NoteToMidi(mRecord, static_cast<int16_t>(keyCode)));
}

bool FCNote::IsIdenticalPitch(FCNote* other) {
  if (!other) return false;
  // Notes of one cell share its key: only notes of two cells ask the host for their keys.
  const bool sameCell = mEntry && other->mEntry && mEntry->GetMeasure() == other->mEntry->GetMeasure() &&
                        mEntry->GetStaff() == other->mEntry->GetStaff();
  if (mEntry && other->mEntry && !sameCell) {
    FCCell mine(mEntry->GetMeasure(), mEntry->GetStaff());
    FCCell theirs(other->mEntry->GetMeasure(), other->mEntry->GetStaff());
    if (!mine.GetKeySignature()->IsIdentical(theirs.GetKeySignature())) return CalcMIDIKey() == other->CalcMIDIKey();
  }
  return GetDisplacement() == other->GetDisplacement() && GetRaiseLower() == other->GetRaiseLower();
}

void FCNote::SetTieStart(bool on) {
  const uint32_t flags = GetNoteFlags();
  SetNoteFlags(on ? flags | tgf::kTieStart : flags & ~tgf::kTieStart);
}

FCNotePitch::FCNotePitch(const uint8_t* record) : FCNote(0, mCopy, nullptr) {
  std::memcpy(mCopy, record, tgf::kNoteSize);
}

void FCNotePitch::GetPitchText(FCString* out) const {
  if (!out) return;
  if (const auto* text = reinterpret_cast<const FCString*>(GetUserValue1())) {
    out->SetString(text);
  } else {
    out->SetCStr("");
  }
}

FCNotePitch* FCNotePitches::GetItemAt(int32_t index) const {
  return static_cast<FCNotePitch*>(__FCCollection::GetItemAt(index));
}

namespace {

// A layout note that cannot be found sits far below every staff.
constexpr int16_t kNoLayoutPosition = -10000;
// Layout positions count from the top line; staff positions from the clef's origin.
constexpr int16_t kLayoutToStaff = 10;
// The general preferences' word that moves the octave numbers of note names.
constexpr size_t kOctaveBaseWord = 40;
// Holds alive, and the octave word's octaves they keep (unset: not read yet).
int gOctaveBaseHolds = 0;
std::optional<int32_t> gOctaveBaseKept;

// The octaves the general preferences' octave word moves the octave numbers by (its half steps
// divided by 12, toward zero), read afresh at every use unless a hold keeps it.
int32_t OctaveBase() {
  if (gOctaveBaseKept) return *gOctaveBaseKept;
  FCGeneralPrefs prefs;
  prefs.LoadPrefs(1);
  const int32_t base = static_cast<int16_t>(GetRecordWord(prefs.GetDataPtr(), kOctaveBaseWord)) / 12;
  if (gOctaveBaseHolds > 0) gOctaveBaseKept = base;
  return base;
}

constexpr int32_t kLowestOctave = -5;
constexpr int32_t kHighestOctave = 15;
constexpr int32_t kMidiNameSize = 20;

// The clef's position word for the entry's clef; 0 when the clef does not load.
int32_t ClefPosition(const FCNoteEntry* entry) {
  const uint8_t* record = entry->GetEntryRecord();
  if (!record) return 0;
  FCClefDef clef;
  return clef.LoadIndex(GetRecordWord(record, tgf::kClef)) ? clef.GetClefPosition() : 0;
}

// Staff steps of a transposing staff's transposition.
int32_t TranspositionSteps(FCCurrentStaffSpec* spec) {
  if (!spec->IsSecondTranspositionForm()) return spec->GetTranspositionInterval();
  const uint8_t low = static_cast<uint8_t>(*spec->GetTranspositionPtr() & 0xFF);
  return (low & 0x80) ? static_cast<int8_t>(low) : low + 1;
}

// The key a note is named in, with the key's offset: the key itself, or C major for a key of
// another kind, which the host reads as C major (no signature, displacement 0 at C4).
void SetNamingKey(FCKeySignature* named, const FCKeySignature* key) {
  named->CopyDataFrom(const_cast<FCKeySignature*>(key));
  if (!named->IsStandardKey()) named->SetKeyCode(0);
}

// The letter (0 A to 6 G) from which the note's displacement counts in the key.
int32_t NamingTonic(const FCKeySignature* key) {
  FCKeySignature named;
  SetNamingKey(&named, key);
  return named.CalcTonicLetter();
}

// The octave number after the letter and its accidentals: an optional sign and decimal digits,
// none read as 0; false when it lies outside the octaves a name may give.
bool ReadOctave(const char* text, int32_t* octave) {
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    if (value > kHighestOctave - kLowestOctave) return false;
  }
  *octave = negative ? -value : value;
  return *octave >= kLowestOctave && *octave <= kHighestOctave;
}

}  // namespace

int16_t FCNote::CalcStaffPosition() {
  if (!mEntry) return 0;
  const int32_t clef = ClefPosition(mEntry);
  FCCurrentStaffSpec spec;
  const bool loaded = spec.LoadForEntry(mEntry);
  if (loaded && spec.IsPercussion()) {
    FCPercussionNoteMod mod;
    if (mod.LoadForNote(this)) {
      std::unique_ptr<FCPercussionStaff> percussion(FCPercussionStaff::CreateForStaff(&spec));
      if (percussion) {
        std::unique_ptr<FCPercussionLayoutNotes> layout(percussion->CreateLayoutNotes());
        // A copy of a note type (high bits set) sits where its type does.
        FCPercussionLayoutNote* found =
            layout ? layout->FindByNoteType(mod.GetNoteType() & kPercussionNoteTypeMask) : nullptr;
        const int32_t position = found ? found->GetStaffPosition() : kNoLayoutPosition;
        return static_cast<int16_t>(position - kLayoutToStaff);
      }
    }
    return static_cast<int16_t>(clef + GetDisplacement());
  }
  FCCell cell(mEntry->GetMeasure(), mEntry->GetStaff());
  FCKeySignature key;
  SetNamingKey(&key, cell.GetKeySignature());
  const int32_t tonic = key.CalcTonicStep();
  const int32_t transposition = loaded ? TranspositionSteps(&spec) : 0;
  return static_cast<int16_t>(tonic + transposition + clef + GetDisplacement());
}

namespace {

// A note name read: its letter (0 A to 6 G), the half steps of its accidentals ("#"s, "b"s
// or "B"s, one "x" or "X") and its octave number.
struct NoteName {
  int32_t letter = 0;
  int32_t accidentals = 0;
  int32_t octave = 0;
};

// False for a text that does not begin with "A" to "G" or whose octave lies outside -5 to 15.
bool ReadNoteName(FCString* text, NoteName* name) {
  if (!text || text->GetLength() == 0) return false;
  const char* rest = text->GetCStr();
  if (*rest < 'A' || *rest > 'G') return false;
  name->letter = *rest++ - 'A';
  name->accidentals = 0;
  if (*rest == 'x' || *rest == 'X') {
    name->accidentals = 2;
    ++rest;
  } else if (*rest == '#') {
    for (; *rest == '#'; ++rest) ++name->accidentals;
  } else {
    for (; *rest == 'b' || *rest == 'B'; ++rest) --name->accidentals;
  }
  return ReadOctave(rest, &name->octave);
}

// Steps from the tonic (of letter index tonic) in the octave from C4 that the octave word
// moves by base octaves, to the named letter and octave.
int32_t DisplacementOf(const NoteName& name, int32_t tonic, int32_t base) {
  int32_t displacement = name.letter - 28 + 7 * (name.octave - base) - tonic;
  if (tonic < 2) displacement -= 7;
  if (name.letter < 2) displacement += 7;
  return displacement;
}

// The raise/lower that gives the name's accidentals against the key's signature on its letter.
int32_t AlterationAgainst(const NoteName& name, const FCKeySignature* key) {
  return name.accidentals - key->CalcAlterationOnStep(name.letter);
}

}  // namespace

bool FCNote::SetPitchFromString(FCString* text) {
  NoteName name;
  if (!ReadNoteName(text, &name) || !mEntry) return false;
  FCCurrentStaffSpec spec;
  if (!spec.LoadForEntry(mEntry)) return false;
  // Percussion staves name their notes in C major.
  FCKeySignature cMajor;
  FCCell cell(mEntry->GetMeasure(), mEntry->GetStaff());
  FCKeySignature key;
  SetNamingKey(&key, spec.IsPercussion() ? &cMajor : cell.GetKeySignature());
  SetDisplacement(static_cast<int16_t>(DisplacementOf(name, key.CalcTonicLetter(), OctaveBase())));
  SetRaiseLower(static_cast<int16_t>(AlterationAgainst(name, &key)));
  return true;
}

bool FCNote::SetPitchFromMidiKey(int16_t key) {
  char name[kMidiNameSize] = {};
  FX_MidiNoteToString(key, name, kMidiNameSize);
  name[kMidiNameSize - 1] = 0;
  FCString text;
  text.SetCStr(name);
  return SetPitchFromString(&text);
}

namespace {

constexpr uint32_t kHostDrawsAccidentals = 0x12000000;
// Letters from A; the octave numbers change at C.
constexpr int32_t kLetterC = 2;

int32_t FloorDiv(int32_t value, int32_t divisor) {
  return value / divisor - (value % divisor != 0 && (value < 0) != (divisor < 0) ? 1 : 0);
}

int32_t FloorMod(int32_t value, int32_t divisor) { return value - divisor * FloorDiv(value, divisor); }

// In the newer metrics record: whether the host draws the accidental of the note with the id;
// false when the record lists no such note.
bool DrawsAccidental(const uint8_t* metrics, int16_t id) {
  const int32_t count = std::min<int32_t>(GetRecordWord(metrics, tgf::kMetricsNoteCount), tgf::kMaxNotes);
  for (int32_t i = 0; i < count; ++i) {
    if (tgf::GetSigned(metrics, tgf::kMetricsNotes + tgf::kMetricsNoteSize * i + tgf::kMetricsNoteID) == id) {
      return metrics[tgf::kMetricsDrawnAccidentals + i] != 0;
    }
  }
  return false;
}

}  // namespace

FCOctaveBaseHold::FCOctaveBaseHold() { ++gOctaveBaseHolds; }

FCOctaveBaseHold::~FCOctaveBaseHold() {
  if (--gOctaveBaseHolds == 0) gOctaveBaseKept.reset();
}

char FCNote::CalcLetter() {
  if (!mEntry || mEntry->IsRest()) return 0;
  FCCell cell(mEntry->GetMeasure(), mEntry->GetStaff());
  return static_cast<char>('A' + FloorMod(GetDisplacement() + NamingTonic(cell.GetKeySignature()), 7));
}

int16_t FCNote::CalcAlteration() {
  if (!mEntry || mEntry->IsRest()) return 0;
  FCCell cell(mEntry->GetMeasure(), mEntry->GetStaff());
  return AlterationIn(cell.GetKeySignature());
}

int16_t FCNote::AlterationIn(const FCKeySignature* key) const {
  if ((mEntry && mEntry->IsRest()) || !key || !key->IsStandardKey()) return 0;
  const int32_t letter = FloorMod(GetDisplacement() + key->CalcTonicLetter(), 7);
  return static_cast<int16_t>(GetRaiseLower() + key->CalcAlterationOnStep(letter));
}

int16_t FCNote::CalcOctave(const FCKeySignature* key, int16_t offset) {
  if (!key) return 0;
  const int32_t base = OctaveBase();
  const int32_t tonic = NamingTonic(key);
  // Steps from C of octave 0; the floor keeps the octaves below 0 whole.
  const int32_t steps = (4 + base) * 7 + tonic + offset + GetDisplacement() - kLetterC;
  return static_cast<int16_t>(FloorDiv(steps, 7) + (tonic < kLetterC ? 1 : 0));
}

void FCNote::CalcPitchText(FCString* out, const FCKeySignature* key) {
  if (!out) return;
  std::unique_ptr<FCCell> cell;
  if (!key && mEntry) {
    cell = std::make_unique<FCCell>(mEntry->GetMeasure(), mEntry->GetStaff());
    key = cell->GetKeySignature();
  }
  const int32_t tonic = key ? NamingTonic(key) : 0;
  out->SetCStr("");
  out->AppendCharacter(static_cast<char16_t>('A' + FloorMod(GetDisplacement() + tonic, 7)));
  const int16_t alteration = AlterationIn(key);
  if (alteration == 2) {
    out->AppendCStr("x");
  } else {
    for (int16_t i = 0; i < std::abs(alteration); ++i) out->AppendCStr(alteration < 0 ? "b" : "#");
  }
  out->AppendInteger(CalcOctave(key, 0));
}

bool FCNote::WrittenTransposition(bool written, bool* transposed, int32_t* keyAlteration, int32_t* interval) {
  *transposed = false;
  *keyAlteration = 0;
  *interval = 0;
  if (!written || !mEntry) return true;
  FCPartScopePrefs scope;
  // Notes written at sounding pitch: written and sounding names are one.
  if (scope.LoadPrefs(1) && scope.GetWord() != 0) return true;
  FCCurrentStaffSpec spec;
  // Without the staff's settings the written pitch is not known: it is never taken for the
  // sounding one.
  if (!spec.LoadForEntry(mEntry)) return false;
  if (!spec.IsTransposed() || spec.IsSecondTranspositionForm()) return true;
  *transposed = true;
  *keyAlteration = spec.GetTranspositionKeyAlteration();
  *interval = spec.GetTranspositionInterval();
  return true;
}

char FCNote::CalcWrittenLetter() {
  if (!mEntry || mEntry->IsRest()) return 0;
  FCCell cell(mEntry->GetMeasure(), mEntry->GetStaff());
  FCKeySignature key;
  SetNamingKey(&key, cell.GetKeySignature());
  FCCurrentStaffSpec spec;
  if (spec.LoadForEntry(mEntry) && spec.IsTransposed() && !spec.IsSecondTranspositionForm()) {
    key.SetKeyOffset(static_cast<int16_t>(spec.GetTranspositionKeyAlteration()));
  }
  return static_cast<char>('A' + FloorMod(GetDisplacement() + key.CalcTonicLetter(), 7));
}

int16_t FCNote::CalcAccidentals(bool transposed) {
  if (!mEntry || mEntry->IsRest()) return 0;
  FCCell cell(mEntry->GetMeasure(), mEntry->GetStaff());
  int32_t keyAlteration = 0;
  if (transposed) {
    FCCurrentStaffSpec spec;
    if (spec.LoadForEntry(mEntry)) keyAlteration = spec.GetTranspositionKeyAlteration();
  }
  return AccidentalsIn(cell.GetKeySignature(), transposed, keyAlteration);
}

int16_t FCNote::AccidentalsIn(const FCKeySignature* key, bool transposed, int32_t keyAlteration) {
  if ((mEntry && mEntry->IsRest()) || !key) return 0;
  // The key as the note is read: the key given, or the written key of a transposing staff.
  FCKeySignature shown;
  SetNamingKey(&shown, key);
  shown.SetKeyOffset(static_cast<int16_t>(key->GetKeyOffset() + (transposed ? keyAlteration : 0)));
  const int32_t letter = FloorMod(GetDisplacement() + shown.CalcTonicLetter(), 7);
  return static_cast<int16_t>(GetRaiseLower() + shown.CalcAlterationOnStep(letter));
}

void FCNote::GetPitchName(FCString* out, FCKeySignature* key, bool written) {
  if (!out) return;
  out->SetCStr("");
  std::unique_ptr<FCCell> cell;
  if (!key && mEntry) {
    cell = std::make_unique<FCCell>(mEntry->GetMeasure(), mEntry->GetStaff());
    key = cell->GetKeySignature();
  }
  if (!key) return;
  bool transposed = false;
  int32_t keyAlteration = 0;
  int32_t interval = 0;
  if (!WrittenTransposition(written, &transposed, &keyAlteration, &interval)) return;
  FCKeySignature shown;
  SetNamingKey(&shown, key);
  if (transposed) shown.SetKeyOffset(static_cast<int16_t>(keyAlteration));
  out->AppendCharacter(static_cast<char16_t>('A' + FloorMod(GetDisplacement() + shown.CalcTonicLetter(), 7)));
  const int16_t accidentals = AccidentalsIn(key, transposed, keyAlteration);
  for (int16_t i = 0; i < std::abs(accidentals); ++i) out->AppendCStr(accidentals < 0 ? "b" : "#");
  out->AppendInteger(CalcOctave(key, static_cast<int16_t>(interval)));
}

bool FCNote::SetPitchFromName(FCString* text, FCKeySignature* key, bool written) {
  NoteName name;
  if (!ReadNoteName(text, &name)) return false;
  std::unique_ptr<FCCell> cell;
  if (!key && mEntry) {
    cell = std::make_unique<FCCell>(mEntry->GetMeasure(), mEntry->GetStaff());
    key = cell->GetKeySignature();
  }
  if (!key) return false;
  bool transposed = false;
  int32_t keyAlteration = 0;
  int32_t interval = 0;
  if (!WrittenTransposition(written, &transposed, &keyAlteration, &interval)) return false;
  FCKeySignature shown;
  SetNamingKey(&shown, key);
  if (transposed) shown.SetKeyOffset(static_cast<int16_t>(keyAlteration));
  const int32_t alteration = AlterationAgainst(name, &shown);
  // Written pitch lies the staff's interval above the stored pitch.
  const int32_t displacement = DisplacementOf(name, NamingTonic(key), OctaveBase()) - interval;
  SetDisplacement(static_cast<int16_t>(displacement));
  SetRaiseLower(static_cast<int16_t>(alteration));
  return true;
}

bool FCNote::IsAccidentalShown() {
  if (gHostVersion < kHostDrawsAccidentals) return (GetNoteFlags() & tgf::kAccidentalShown) != 0;
  FCEntryMetrics metrics;
  return mEntry && metrics.Load(mEntry) && DrawsAccidental(metrics.GetRecordPtr(), GetNoteID());
}

void FCNotePitches::LoadFromEntry(FCNoteEntry* entry) {
  if (!entry || entry->IsRest()) return;
  const bool hostDraws = gHostVersion >= kHostDrawsAccidentals;
  // One request for the metrics of the entry, whose notes all ask the same record.
  FCEntryMetrics metrics;
  const bool measured = hostDraws && metrics.Load(entry);
  for (int32_t i = 0; i < entry->GetCount(); ++i) {
    FCNote* note = entry->GetItemAt(i);
    auto* pitch = new FCNotePitch(note->GetNoteRecord());
    if (hostDraws) {
      const bool shown = measured && DrawsAccidental(metrics.GetRecordPtr(), note->GetNoteID());
      const uint32_t flags = pitch->GetNoteFlags();
      pitch->SetNoteFlags(shown ? flags | tgf::kAccidentalShown : flags & ~tgf::kAccidentalShown);
    }
    Add(pitch);
  }
}

void FCNotePitches::SetEntryInfo(FCNoteEntry* entry) {
  if (!entry) return;
  mMeasure = entry->GetMeasure();
  mStaff = entry->GetStaff();
  mLayer = entry->GetLayerIndex() + 1;
  mGrace = entry->IsGraceNote();
  mGraceIndex = entry->GetGraceNoteIndex();
  mEntryIndex = entry->GetIndexInFrame();
  mPosition = entry->GetMeasurePos();
  mEntryNumber = static_cast<int32_t>(entry->GetEntryNumber());
  mDuration = entry->GetDuration();
  mActualDuration = entry->GetActualDuration();
}
