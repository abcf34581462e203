// The plain-text form of a document: reading it into the host's records and entries, and
// writing them back. docs/testhost.md describes the format.
#include "testhost/document.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "chordanalysis.h"
#include "documentrecords.h"
#include "entrystore.h"
#include "fcentryframe.h"
#include "pitch.h"
#include "recordstore.h"
#include "scorelayout.h"
#include "shapedefs.h"
#include "testhost/chords.h"
#include "testhost/entries.h"
#include "testhost/score.h"
#include "testhost/testhost.h"
#include "texts_internal.h"

namespace testhost {

namespace {

using namespace tgf;

using namespace score;
using namespace documents;

struct DurationName {
  char letter;
  int32_t edus;
};
constexpr DurationName kDurations[] = {{'w', 4096}, {'h', 2048}, {'q', 1024}, {'e', 512}, {'s', 256}, {'t', 128}};
constexpr int kMaxDots = 2;

// Entry flags by name; a name stands for all its bits, and earlier rows are matched first.
struct FlagName {
  const char* name;
  uint32_t bits;
};
constexpr FlagName kFlagNames[] = {
    {"rewritten", kRewritten},        {"placeholder", kPlaceholderNote},   {"grace", kGrace},
    {"notedetails", kNoteDetails},    {"articulations", kArticulations},   {"tuplet", kTupletStart},
    {"performance", kPerformanceDetails}, {"dotdetails", kDotTieDetails}, {"beam", kBeamStart},
    {"beambreak", kSecondaryBeamBreak}, {"stemup", kFrozenStem | kFrozenStemUp}, {"stemdown", kFrozenStem},
    {"stemdetails", kStemDetails},
};

// Keys by the signed count of sharps (flats negative), -7 to 7.
constexpr const char* kMajorKeys[] = {"Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C",
                                      "G",  "D",  "A",  "E",  "B",  "F#", "C#"};
constexpr const char* kMinorKeys[] = {"Abm", "Ebm", "Bbm", "Fm",  "Cm",  "Gm",  "Dm", "Am",
                                      "Em",  "Bm",  "F#m", "C#m", "G#m", "D#m", "A#m"};
constexpr int kKeyRange = 7;

// Time signature units: the beat duration of each denominator.
constexpr int32_t kDenominators[] = {1, 2, 4, 8, 16, 32, 64};
constexpr int32_t kWhole = 4096;

constexpr char kLetters[] = "CDEFGAB";

// The host's layer settings after a reset: four layers, all shown.
constexpr int16_t kDefaultLayers = 4;

// ---------------------------------------------------------------------------------------
// Formatting

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

std::string FormatTag(uint32_t tag) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>(tag >> shift);
    if (!std::isalnum(static_cast<unsigned char>(c))) return Hex(tag);
    text += c;
  }
  return text;
}

std::string FormatDuration(int32_t edus) {
  for (const DurationName& d : kDurations) {
    int32_t value = d.edus;
    std::string text(1, d.letter);
    for (int dots = 0; dots <= kMaxDots; ++dots) {
      if (value == edus) return text;
      value += d.edus >> (dots + 1);
      text += '.';
    }
  }
  return std::to_string(edus);
}

std::string FormatKey(uint16_t code) {
  const KeyInfo key = DecodeKey(code);
  if (key.standard && key.accidentals >= -kKeyRange && key.accidentals <= kKeyRange) {
    return (key.minor ? kMinorKeys : kMajorKeys)[key.accidentals + kKeyRange];
  }
  return Hex(code);
}

// The denominator of a beat duration ("8", "4." dotted); empty when it has none.
std::string FormatUnit(int32_t beatDuration) {
  for (int32_t d : kDenominators) {
    if (kWhole / d == beatDuration) return std::to_string(d);
    if (kWhole / d * 3 / 2 == beatDuration) return std::to_string(d) + ".";
  }
  return "";
}

std::string FormatTime(int16_t beats, int16_t beatDuration) {
  const std::string unit = FormatUnit(beatDuration);
  if (!unit.empty()) return std::to_string(beats) + "/" + unit;
  return std::to_string(beats) + ":" + std::to_string(beatDuration);
}

// Words in which a record differs from the one its line makes, as +offset=value. Past the
// base's end its words read 0: an empty base gives every word that is not 0.
std::string DiffExtras(const RecordBytes& bytes, const RecordBytes& base) {
  std::string text;
  for (size_t offset = 0; offset + 1 < bytes.size(); offset += 2) {
    const uint16_t word = GetRecordWord(bytes.data(), offset);
    if (word != WordAt(base, offset)) text += " +" + std::to_string(offset) + "=" + Hex(word);
  }
  return text;
}

// A record word: decimal, but hex from 0x8000 on, so that a flag word never reads as a negative
// number.
std::string FormatRecordWord(uint16_t word) {
  return word >= 0x8000 ? Hex(word) : std::to_string(word);
}

// An articulation symbol: a printable character in quotes, another as U+XXXX, a shape by number.
std::string FormatSymbol(uint32_t character) {
  if (character > 0x20 && character < 0x7F && character != '\'') {
    return std::string("'") + static_cast<char>(character) + "'";
  }
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", character);
  return text;
}

std::string FormatSymbol(const Symbol& symbol) {
  return symbol.shape ? "shape" + std::to_string(symbol.value) : FormatSymbol(symbol.value);
}

// A shape instruction's tag: its two characters, "end" for 0, else in hex.
std::string FormatShapeTag(uint16_t tag) {
  if (tag == 0) return "end";
  const char first = static_cast<char>(tag >> 8), second = static_cast<char>(tag & 0xFF);
  if (std::isalpha(static_cast<unsigned char>(first)) && std::isalpha(static_cast<unsigned char>(second))) {
    return std::string{first, second};
  }
  return Hex(tag);
}

std::string FormatShapeInstruction(const ShapeInstruction& instruction) {
  std::string text = FormatShapeTag(instruction.tag);
  for (size_t v = 0; v < instruction.values.size(); ++v) {
    text += (v ? "," : "(") + std::to_string(instruction.values[v]);
  }
  return instruction.values.empty() ? text : text + ")";
}

std::string FormatMetrics(const MetricValues& values) {
  std::string text;
  for (const auto& [offset, value] : values) text += " " + std::to_string(offset) + "=" + std::to_string(value);
  return text;
}

std::string FormatChord(const RecordBytes& chord) {
  const uint16_t kind = WordAt(chord, kChordKind);
  const uint16_t root = WordAt(chord, kChordRoot) % 12;
  const uint16_t bass = WordAt(chord, kChordBass) % 12;
  std::string name = kPitchClasses[root];
  name += kind < std::size(kChordSuffixes) ? kChordSuffixes[kind] : "?";
  if (bass != root) name += std::string("/") + kPitchClasses[bass];
  return name;
}

std::string FormatPitch(const uint8_t* note, const KeyInfo& key, bool named) {
  const int displacement = GetSigned(note, kDisplacement);
  const int raiseLower = GetSigned(note, kRaiseLower);
  if (named) {
    const int step = StepFromC4(key, displacement);
    const int letter = FloorMod(step, 7);
    const int accidental = raiseLower + KeyAlteration(key, letter);
    if (accidental >= -kMaxDots && accidental <= kMaxDots) {
      return std::string(1, kLetters[letter]) + std::string(std::abs(accidental), accidental > 0 ? '#' : 'b') +
             std::to_string(4 + FloorDiv(step, 7));
    }
  }
  std::string text = "@" + std::to_string(displacement);
  if (raiseLower) text += (raiseLower > 0 ? "+" : "") + std::to_string(raiseLower);
  return text;
}

uint32_t CanonicalNoteFlags(int16_t id, bool tie) {
  return kNoteCreated | (tie ? kTieStart : 0) | ((static_cast<uint32_t>(id) << kIDCopyShift) & kIDCopyMask);
}

// A note as written: its pitch, a tie, and its id and flags where they are not the usual ones.
std::string FormatNote(const uint8_t* note, int32_t index, bool rest, const KeyInfo& key) {
  const int16_t id = GetSigned(note, kNoteID);
  const uint32_t flags = GetRecordLong(note, kNoteFlags);
  const bool tie = (flags & kTieStart) != 0;
  std::string text = FormatPitch(note, key, !rest);
  if (tie) text += '~';
  std::vector<std::string> attributes;
  if (id != index + 1) attributes.push_back("id=" + std::to_string(id));
  if (flags != CanonicalNoteFlags(id, tie)) attributes.push_back("flags=" + Hex(flags));
  if (!attributes.empty()) {
    text += '{';
    for (size_t i = 0; i < attributes.size(); ++i) text += (i ? "," : "") + attributes[i];
    text += '}';
  }
  return text;
}

// A rest with the note record the normaliser gives it: id 0 after the first save, 1 after the
// next ones.
bool IsPlainRest(const uint8_t* entry) {
  const uint8_t* note = entry + kNotes;
  const int16_t id = GetSigned(note, kNoteID);
  return NoteCount(entry) == 1 && (GetRecordLong(entry, kEntryFlags) & kPlaceholderNote) && (id == 0 || id == 1) &&
         GetRecordLong(note, kNoteFlags) == CanonicalNoteFlags(id, false) && GetRecordWord(note, kDisplacement) == 0 &&
         GetRecordWord(note, kRaiseLower) == 0;
}

// A tuplet record that the entry line can carry: nothing but the four numbers.
bool IsPlainTuplet(const RecordBytes& bytes) {
  return bytes.size() == kTupletSize &&
         std::all_of(bytes.begin() + kTupletRefUnit + 2, bytes.end(), [](uint8_t b) { return b == 0; });
}

std::string FormatTuplet(const RecordBytes& bytes) {
  const auto part = [&](size_t notes, size_t unit) {
    const std::string duration = FormatDuration(GetSigned(bytes.data(), unit));
    return std::to_string(GetSigned(bytes.data(), notes)) +
           (std::isdigit(static_cast<unsigned char>(duration[0])) ? "(" + duration + ")" : duration);
  };
  return part(kTupletNotes, kTupletUnit) + ":" + part(kTupletRefNotes, kTupletRefUnit);
}

// ---------------------------------------------------------------------------------------
// Writing

// The record as the current document holds it, where its tag lives for the part in view.
std::optional<RecordBytes> Held(const RecordId& id) { return GetRecord(id.tag, id.key); }

// True when the document holds exactly these records.
bool Holds(const RecordSet& records) {
  for (const auto& [id, bytes] : records) {
    if (Held(id) != bytes) return false;
  }
  return true;
}

constexpr size_t kImpliedFlagWords[] = {kMeasureFlagsA, kMeasureFlagsB, kMeasureFlagsC};

// Measure flags that the host keeps in step with what the measure holds, in the words of
// kImpliedFlagWords, for every measure that has any: one pass over the records they follow.
std::map<int64_t, std::array<uint16_t, 3>> ImpliedMeasureFlags() {
  const struct {
    uint32_t tag;
    size_t measureField;
    uint16_t bit;
  } held[] = {{kMeasureMarkTag, 0, kHasSmartShapes}, {kExpressionTag, 0, kHasExpressions}, {kChordTag, 1, kHasChords}};
  std::map<int64_t, std::array<uint16_t, 3>> flags;
  for (size_t k = 0; k < std::size(held); ++k) {
    for (const RecordKey& key : RecordKeys(held[k].tag)) flags[key[held[k].measureField]][k] = held[k].bit;
  }
  return flags;
}

bool HasDetail(uint32_t tag, uint32_t entry) { return !RecordKeys(tag, entry).empty(); }

struct Writer {
  std::ostringstream out;
  std::set<RecordId> written;  // records the text carries already
  uint32_t nextNumber = 1;
  const CellEntryMap cellEntries = DocumentEntries();
  std::map<uint32_t, std::string> places;       // entry number -> its place in its cell
  std::map<uint32_t, std::pair<int16_t, int16_t>> entryCells;  // entry number -> its staff and measure
  std::map<int64_t, std::string> articulations;  // definition -> how an entry names it
  std::map<int64_t, std::string> texts;          // text definition -> how an expression names it

  void Mark(const RecordSet& records) {
    for (const auto& [id, bytes] : records) written.insert(id);
  }

  // Entries by their place: s<staff>m<measure>[L<layer>].<index from 1>.
  void Places() {
    for (const auto& [cell, entries] : cellEntries) {
      const auto [staff, measure, layer] = cell;
      std::string head = "s" + std::to_string(staff) + "m" + std::to_string(measure);
      if (layer) head += "L" + std::to_string(layer + 1);
      for (size_t i = 0; i < entries.size(); ++i) {
        const uint32_t number = GetRecordLong(entries[i].data(), kEntryNumber);
        places[number] = head + "." + std::to_string(i + 1);
        entryCells[number] = {staff, measure};
      }
    }
  }

  std::string EntryKey(int64_t number) {
    auto it = places.find(static_cast<uint32_t>(number));
    return it != places.end() ? it->second : std::to_string(number);
  }

  // A composite time signature as written ("3+2/8", "2/4+3/8"), when the measure's items are
  // its own and hold exactly what that text makes; empty otherwise.
  std::string CompositeTime(int64_t measure, const RecordBytes& bytes, RecordSet* records) {
    const uint16_t flags = WordAt(bytes, kMeasureFlagsA);
    const int16_t beats = static_cast<int16_t>(WordAt(bytes, kMeasureBeats));
    const int16_t duration = static_cast<int16_t>(WordAt(bytes, kMeasureBeatDuration));
    const bool compositeBottom = (flags & kCompositeBottom) != 0;
    if (!(flags & kCompositeTop) || beats != measure || (compositeBottom && duration != measure)) return "";
    std::vector<TimeGroup> groups;
    for (const RecordKey& key : RecordKeys(kCompositeTopTag, measure)) {
      const RecordBytes top = *GetRecord(kCompositeTopTag, key);
      for (int k = 0; k < kTopPairs; ++k) {
        const auto count = static_cast<int32_t>(LongAt(top, 6 * k));
        if (!count) continue;
        if (WordAt(top, 6 * k + 4) || groups.empty()) groups.emplace_back();
        groups.back().counts.push_back(count);
      }
    }
    std::vector<int16_t> units;
    for (const RecordKey& key : RecordKeys(kCompositeBottomTag, measure)) {
      const RecordBytes bottom = *GetRecord(kCompositeBottomTag, key);
      for (int k = 0; k < kBottomEntries; ++k) {
        if (WordAt(bottom, 4 * k)) units.push_back(static_cast<int16_t>(WordAt(bottom, 4 * k)));
      }
    }
    if (groups.empty() || (compositeBottom && units.size() != groups.size())) return "";
    std::string text;
    for (size_t g = 0; g < groups.size(); ++g) {
      groups[g].unit = compositeBottom ? units[g] : duration;
      const std::string unit = FormatUnit(groups[g].unit);
      if (unit.empty()) return "";
      for (size_t k = 0; k < groups[g].counts.size(); ++k) {
        text += (text.empty() ? "" : "+") + std::to_string(groups[g].counts[k]);
      }
      text += "/" + unit;
    }
    bool bottom = false;
    *records = CompositeRecords(groups, measure, &bottom);
    const size_t held = RecordKeys(kCompositeTopTag, measure).size() + RecordKeys(kCompositeBottomTag, measure).size();
    if (bottom != compositeBottom || held != records->size() || !Holds(*records)) return "";
    return text;
  }

  std::string Entry(const EntryBytes& e, const KeyInfo& key) {
    const uint8_t* record = e.data();
    const uint32_t number = GetRecordLong(record, kEntryNumber);
    const uint32_t flags = GetRecordLong(record, kEntryFlags);
    const bool rest = !(flags & kNoteEntry);
    uint32_t implied = rest ? 0 : kNoteEntry;
    if (HasDetail(kArticulationTag, number)) implied |= kArticulations;
    std::string text;

    std::vector<RecordBytes> tuplets;
    for (int16_t incident = 0;; ++incident) {
      std::optional<RecordBytes> tuplet = GetRecord(kTupletTag, {number, incident});
      if (!tuplet) break;
      tuplets.push_back(*tuplet);
    }
    if ((flags & kTupletStart) && !tuplets.empty() && std::all_of(tuplets.begin(), tuplets.end(), IsPlainTuplet)) {
      implied |= kTupletStart;
      for (size_t k = 0; k < tuplets.size(); ++k) {
        text += FormatTuplet(tuplets[k]) + " ";
        written.insert({kWholeDocument, kTupletTag, {number, static_cast<int64_t>(k)}});
      }
    }

    text += FormatDuration(GetSigned(record, kDuration)) + " ";
    const int32_t count = NoteCount(record);
    if (rest && IsPlainRest(record)) {
      implied |= kPlaceholderNote;
      text += "r";
    } else {
      std::string notes;
      for (int32_t i = 0; i < count; ++i) {
        notes += (i ? " " : "") + FormatNote(record + kNotes + kNoteSize * i, i, rest, key);
      }
      text += rest ? "r[" + notes + "]" : count == 1 ? notes : "[" + notes + "]";
    }

    if (number != nextNumber) text += " #" + std::to_string(number);
    nextNumber = number + 1;
    text += Articulations(number);
    uint32_t remaining = flags & ~implied;
    for (const FlagName& name : kFlagNames) {
      if ((remaining & name.bits) == name.bits) {
        text += std::string(" ") + name.name;
        remaining &= ~name.bits;
      }
    }
    if (remaining) text += " flags=" + Hex(remaining);
    uint16_t flags2 = GetRecordWord(record, kEntryFlags2);
    if (HasDetail(kEntryMarkTag, number)) flags2 &= static_cast<uint16_t>(~kSmartShapeEnd);
    if (flags2) text += " flags2=" + Hex(flags2);
    if (const int16_t word6 = GetSigned(record, kDuration + 2)) text += " w6=" + std::to_string(word6);
    if (const int16_t clef = GetSigned(record, kClef)) text += " clef=" + std::to_string(clef);
    return text;
  }

  // The entry's articulations as art=<definition>+2=a+6=b, when each is nothing but its
  // definition and placement words (each written when it is not 0, signed).
  std::string Articulations(uint32_t number) {
    const std::vector<RecordKey> keys = RecordKeys(kArticulationTag, number);
    std::string text;
    for (size_t k = 0; k < keys.size(); ++k) {
      const RecordBytes bytes = *GetRecord(kArticulationTag, keys[k]);
      const int64_t definition = WordAt(bytes, 0);
      RecordBytes base(kArticulationSize, 0);
      PutWord(base, 0, static_cast<uint16_t>(definition));
      std::string words;
      for (size_t offset : kArticulationWords) {
        const uint16_t word = WordAt(bytes, offset);
        PutWord(base, offset, word);
        if (word) words += "+" + std::to_string(offset) + "=" + std::to_string(static_cast<int16_t>(word));
      }
      if (keys[k][1] != static_cast<int64_t>(k) || bytes != base) return "";
      auto it = articulations.find(definition);
      text += " art=" + (it != articulations.end() ? it->second : std::to_string(definition)) + words;
    }
    for (const RecordKey& key : keys) written.insert({kWholeDocument, kArticulationTag, key});
    return text;
  }

  void Measures() {
    std::optional<std::array<uint16_t, 3>> time;
    std::optional<uint16_t> key;
    const std::map<int64_t, std::array<uint16_t, 3>> implied = ImpliedMeasureFlags();
    for (const RecordKey& item : RecordKeys(kMeasureTag)) {
      const RecordBytes bytes = *GetRecord(kMeasureTag, item);
      if (bytes.size() != kMeasureSize) continue;
      const uint16_t compositeBits = WordAt(bytes, kMeasureFlagsA) & (kCompositeTop | kCompositeBottom);
      const std::array<uint16_t, 3> thisTime{WordAt(bytes, kMeasureBeats), WordAt(bytes, kMeasureBeatDuration),
                                             compositeBits};
      const uint16_t thisKey = GetRecordWord(bytes.data(), kMeasureKey);
      RecordBytes base(kMeasureSize, 0);
      PutWord(base, kMeasureKey, thisKey);
      PutWord(base, kMeasureBeats, thisTime[0]);
      PutWord(base, kMeasureBeatDuration, thisTime[1]);
      if (const auto flags = implied.find(item[0]); flags != implied.end()) {
        for (size_t k = 0; k < flags->second.size(); ++k) PutWord(base, kImpliedFlagWords[k], flags->second[k]);
      }
      out << "measure " << item[0];
      if (time != thisTime) {
        RecordSet composite;
        const std::string text = compositeBits ? CompositeTime(item[0], bytes, &composite) : "";
        if (!text.empty()) {
          out << " time " << text;
          Mark(composite);
          PutWord(base, kMeasureFlagsA, static_cast<uint16_t>(WordAt(base, kMeasureFlagsA) | compositeBits));
        } else {
          out << " time " << FormatTime(static_cast<int16_t>(thisTime[0]), static_cast<int16_t>(thisTime[1]));
        }
      } else {
        PutWord(base, kMeasureFlagsA, static_cast<uint16_t>(WordAt(base, kMeasureFlagsA) | compositeBits));
      }
      if (key != thisKey) out << " key " << FormatKey(thisKey);
      out << DiffExtras(bytes, base) << "\n";
      time = thisTime;
      key = thisKey;
      written.insert({kWholeDocument, kMeasureTag, item});
    }
  }

  // The part in view and the selection, when there are any.
  void View() {
    std::string hidden;
    for (int16_t layer = 0; layer < MaxLayers(); ++layer) {
      if (!ShowLayer(layer)) hidden += " " + std::to_string(layer + 1);
    }
    if (MaxLayers() != kDefaultLayers || !hidden.empty()) {
      out << "layers " << MaxLayers() << (hidden.empty() ? "" : " hidden" + hidden) << "\n";
    }
    for (const auto& [id, name] : FontTable()) out << "font " << id << " " << QuoteText(name) << "\n";
    if (CurrentPart() != 0) out << "view part " << CurrentPart() << "\n";
    const std::optional<Region> selection = Selection();
    if (!selection) return;
    const auto end = [](int16_t measure, int32_t position, int32_t plain) {
      return "m" + std::to_string(measure) + (position == plain ? "" : "@" + std::to_string(position));
    };
    out << "select slots " << selection->startSlot << "-" << selection->endSlot << " "
        << end(selection->startMeasure, selection->startPos, 0) << "-"
        << end(selection->endMeasure, selection->endPos, kEndOfMeasure);
    if (selection->startContext || selection->endContext) {
      out << " contexts=" << selection->startContext << "," << selection->endContext;
    }
    out << "\n";
  }
  // A part line for every part record, with the part's staff list when its system 0 holds
  // nothing but the staff ids.
  void Parts() {
    const int16_t inView = CurrentPart();
    bool first = true;
    for (const RecordKey& item : RecordKeys(kPartTag)) {
      const RecordBytes bytes = *GetRecord(kPartTag, item);
      if (bytes.size() != kPartSize) continue;
      const auto part = static_cast<int16_t>(item[0]);
      out << (first ? "\n" : "") << "part " << part;
      first = false;
      SetCurrentPart(part);
      const std::vector<RecordKey> staves = RecordKeys(kSystemStaffTag, 0);
      bool plain = !staves.empty();
      for (size_t k = 0; k < staves.size() && plain; ++k) {
        const RecordBytes staff = *GetRecord(kSystemStaffTag, staves[k]);
        plain = staves[k][1] == static_cast<int64_t>(k) && staff.size() == kSystemStaffSize &&
                std::all_of(staff.begin() + 2, staff.end(), [](uint8_t b) { return b == 0; });
      }
      if (plain) {
        out << " staves";
        for (const RecordKey& key : staves) {
          out << " " << GetSigned(GetRecord(kSystemStaffTag, key)->data(), 0);
          written.insert({part, kSystemStaffTag, key});
        }
      }
      out << DiffExtras(bytes, {}) << "\n";
      written.insert({kWholeDocument, kPartTag, item});
    }
    SetCurrentPart(inView);
  }

  void Staves() {
    // A locked cell is written even when it holds nothing, so that its lock comes back.
    const std::set<CellKey> locked = LockedCells();
    CellEntryMap cells = cellEntries;
    for (const CellKey& cell : locked) cells.try_emplace(cell);
    std::set<int16_t> staves;
    for (const RecordKey& item : RecordKeys(kStaffTag)) staves.insert(static_cast<int16_t>(item[0]));
    for (const auto& [cell, entries] : cells) staves.insert(std::get<0>(cell));
    for (int16_t staff : staves) {
      out << "\nstaff " << staff;
      const std::optional<RecordBytes> bytes = GetRecord(kStaffTag, {staff});
      if (bytes && bytes->size() == kStaffSize) {
        out << DiffExtras(*bytes, {});
        written.insert({kWholeDocument, kStaffTag, {staff}});
      }
      out << "\n";
      for (const auto& [cell, entries] : cells) {
        const auto [cellStaff, measure, layer] = cell;
        if (cellStaff != staff) continue;
        out << "  m" << measure;
        if (layer) out << " L" << layer + 1;
        if (locked.count(cell)) out << " locked";
        out << ":";
        const KeyInfo key = DecodeKey(KeyCodeAt(staff, measure));
        const char* gap = " ";
        for (const EntryBytes& e : entries) {
          out << gap << Entry(e, key);
          gap = "  ";
        }
        out << "\n";
      }
    }
  }

  // Articulation, text expression and shape expression definitions, each written as a line
  // when that line makes exactly what the document holds.
  void Definitions() {
    std::map<std::string, int> symbolUses;
    std::vector<std::pair<int64_t, std::string>> lines;
    for (const RecordKey& item : RecordKeys(kCategoryTag)) {
      const RecordBytes bytes = *GetRecord(kCategoryTag, item);
      const std::optional<std::u16string> name = UnitsOf(bytes, kCategoryName);
      if (bytes.size() != kCategorySize || !name || WordAt(bytes, 0) != item[0] ||
          kCategoryName + 2 * name->size() + 2 > kCategoryNameEnd) {
        continue;
      }
      const bool custom = WordAt(bytes, kCategoryFlags) & kCategoryCustom;
      const std::string line = "category " + std::to_string(item[0]) + " " + QuoteText(*name) + (custom ? " custom" : "");
      lines.emplace_back(item[0], line + DiffExtras(bytes, CategoryRecord(item[0], *name, custom)));
      written.insert({kWholeDocument, kCategoryTag, item});
    }
    Section(lines);

    for (const RecordKey& item : RecordKeys(kShapeTag)) {
      const RecordBytes bytes = *GetRecord(kShapeTag, item);
      const std::optional<std::vector<ShapeInstruction>> instructions = ShapeInstructions(bytes, HostVersion());
      if (!instructions || GetRecord(kShapeStorageTag, {item[0], 0}) != ShapeStorageRecord(bytes.size())) continue;
      std::string line = "shape " + std::to_string(item[0]);
      for (const ShapeInstruction& instruction : *instructions) line += " " + FormatShapeInstruction(instruction);
      lines.emplace_back(item[0], line);
      written.insert({kWholeDocument, kShapeTag, item});
      written.insert({kWholeDocument, kShapeStorageTag, {item[0], 0}});
    }
    Section(lines);

    for (const RecordKey& item : RecordKeys(kArticulationDefTag)) {
      const RecordBytes bytes = *GetRecord(kArticulationDefTag, item);
      if (bytes.size() != kArticulationDefSize) continue;
      const Symbol main = MainSymbol(bytes);
      const std::optional<Symbol> alt = AltSymbol(bytes);
      std::string line = "articulation " + std::to_string(item[0]) + " " + FormatSymbol(main);
      if (alt) line += " alt " + FormatSymbol(*alt);
      lines.emplace_back(item[0], line + DiffExtras(bytes, ArticulationDefinitionRecord(main, alt)));
      ++symbolUses[FormatSymbol(main)];
      articulations[item[0]] = FormatSymbol(main);
      written.insert({kWholeDocument, kArticulationDefTag, item});
    }
    for (auto& [item, name] : articulations) {
      if (symbolUses[name] > 1) name = std::to_string(item);
    }
    Section(lines);

    std::map<std::string, int> textUses;
    for (const RecordKey& item : RecordKeys(kTextDefTag)) {
      const RecordBytes bytes = *GetRecord(kTextDefTag, item);
      TextDefinition d;
      d.item = item[0];
      const std::optional<RecordBytes> block = GetRecord(kTextBlockTag, {WordAt(bytes, kTextDefBlock)});
      if (bytes.size() < kTextDefMinimum || !block) continue;
      d.block = WordAt(bytes, kTextDefBlock);
      d.raw = WordAt(*block, 0);
      const std::optional<RecordBytes> raw = GetRecord(kExpressionTextTag, {d.raw});
      const std::optional<std::u16string> text = raw ? UnitsOf(*raw, 0) : std::nullopt;
      const std::optional<std::u16string> description = UnitsOf(bytes, kTextDefFixed);
      if (!text || !description || written.count({kWholeDocument, kTextBlockTag, {d.block}}) ||
          written.count({kWholeDocument, kExpressionTextTag, {d.raw}})) {
        continue;
      }
      d.text = *text;
      d.description = *description;
      const uint16_t category = WordAt(bytes, kTextDefCategory);
      if ((category & kCategoryAssigned) == kCategoryAssigned) d.category = category & kCategoryID;
      if (WordAt(bytes, kTextDefFlags) & kTextDefEnclosed) d.enclosure = GetRecord(kEnclosureTag, item);
      const RecordBytes base = TextDefinitionRecord(d);
      const RecordSet parts = TextDefinitionParts(d);
      if (base.size() != bytes.size() || !Holds(parts)) continue;
      std::string line = "textexpression " + std::to_string(d.item) + " " + QuoteText(d.text);
      if (d.category) line += " category=" + std::to_string(d.category);
      if (d.enclosure) {
        line += " enclosure";
        size_t used = d.enclosure->size() / 2;
        while (used && !WordAt(*d.enclosure, 2 * (used - 1))) --used;
        for (size_t k = 0; k < used; ++k) line += (k ? "," : "=") + Hex(WordAt(*d.enclosure, 2 * k));
      }
      if (!d.description.empty()) line += " description=" + QuoteText(d.description);
      if (d.block != d.item) line += " block=" + std::to_string(d.block);
      if (d.raw != d.block) line += " raw=" + std::to_string(d.raw);
      lines.emplace_back(d.item, line + DiffExtras(bytes, base));
      texts[d.item] = QuoteText(d.text);
      ++textUses[texts[d.item]];
      Mark(parts);
      written.insert({kWholeDocument, kTextDefTag, item});
    }
    for (auto& [item, name] : texts) {
      if (textUses[name] > 1) name = "text=" + std::to_string(item);
    }
    Section(lines);

    for (const RecordKey& item : RecordKeys(kShapeDefTag)) {
      const RecordBytes bytes = *GetRecord(kShapeDefTag, item);
      const RecordSet pieces = ShapePieces(item[0], bytes);
      if (bytes.empty() || bytes.size() % kShapePiece || RecordKeys(kShapeDataTag, item[0]).size() != pieces.size() ||
          !Holds(pieces)) {
        continue;
      }
      const uint16_t categoryWord = WordAt(bytes, kTextDefCategory);
      const uint16_t category =
          (categoryWord & kCategoryAssigned) == kCategoryAssigned ? categoryWord & kCategoryID : 0;
      std::string line = "shapeexpression " + std::to_string(item[0]);
      if (bytes.size() != kShapeDefSize) line += " size=" + std::to_string(bytes.size());
      if (category) line += " category=" + std::to_string(category);
      lines.emplace_back(item[0], line + DiffExtras(bytes, ShapeDefinitionRecord(bytes.size(), category)));
      Mark(pieces);
      written.insert({kWholeDocument, kShapeDefTag, item});
    }
    Section(lines);
  }

  void Section(std::vector<std::pair<int64_t, std::string>>& lines) {
    if (!lines.empty()) out << "\n";
    for (const auto& [item, line] : lines) out << line << "\n";
    lines.clear();
  }

  // The incidents of an owner's records when they run 0, 1, 2, ... without a gap, so that the
  // lines put them back in the same places.
  static bool Dense(const std::vector<RecordKey>& keys) {
    for (size_t k = 0; k < keys.size(); ++k) {
      if (keys[k].back() != static_cast<int64_t>(k)) return false;
    }
    return true;
  }

  void Expressions() {
    std::vector<std::pair<int64_t, std::string>> lines;
    std::map<int64_t, std::vector<RecordKey>> measures;
    for (const RecordKey& key : RecordKeys(kExpressionTag)) measures[key[0]].push_back(key);
    for (const auto& [measure, keys] : measures) {
      if (!Dense(keys) || !GetRecord(kMeasureTag, {measure})) continue;
      for (const RecordKey& key : keys) {
        const RecordBytes bytes = *GetRecord(kExpressionTag, key);
        if (bytes.size() != kExpressionSize) continue;
        const auto staff = static_cast<int16_t>(WordAt(bytes, kExpressionStaff));
        const uint16_t definition = WordAt(bytes, kExpressionDef);
        const uint16_t flags = WordAt(bytes, kExpressionFlags);
        std::string line = "expression m" + std::to_string(measure);
        if (staff) line += " staff " + std::to_string(staff);
        line += " at " + std::to_string(ExpressionPosition(bytes));
        if (flags & kExpressionShape) {
          line += " shape=" + std::to_string(definition);
        } else {
          auto it = texts.find(definition);
          line += " " + (it != texts.end() ? it->second : "text=" + std::to_string(definition));
        }
        uint16_t remaining = flags & static_cast<uint16_t>(~kExpressionShape);
        for (const WordFlagName& name : kExpressionFlagNames) {
          if (remaining & name.bits) line += std::string(" ") + name.name;
          remaining &= static_cast<uint16_t>(~name.bits);
        }
        if (remaining) line += " flags=" + Hex(remaining);
        lines.emplace_back(measure, line + DiffExtras(bytes, ExpressionRecord(staff, ExpressionPosition(bytes),
                                                                               definition, flags)));
        written.insert({kWholeDocument, kExpressionTag, key});
      }
    }
    Section(lines);
  }

  // An end of a smart shape: the entry's place, or staff, measure and position.
  bool ShapeEndText(const RecordBytes& shape, size_t segment, bool onEntries, std::string* text, ShapeEnd* end) {
    end->staff = static_cast<int16_t>(WordAt(shape, segment));
    end->measure = static_cast<int16_t>(WordAt(shape, segment + 2));
    end->entryOrPosition = LongAt(shape, segment + 4);
    if (!onEntries) {
      if (!GetRecord(kMeasureTag, {static_cast<uint16_t>(end->measure)})) return false;
      *text = "s" + std::to_string(end->staff) + "m" + std::to_string(end->measure) + "@" +
              std::to_string(static_cast<int32_t>(end->entryOrPosition));
      return true;
    }
    auto it = places.find(end->entryOrPosition);
    if (it == places.end()) return false;
    *text = it->second;
    std::tie(end->staff, end->measure) = entryCells[end->entryOrPosition];
    return true;
  }

  // Smart shapes as lines when every mark and centre shape of the document is exactly what
  // the shapes make; otherwise all of them stay records.
  void SmartShapes() {
    std::vector<std::pair<int64_t, std::string>> lines;
    RecordSet made;
    int64_t next = 1;
    for (const RecordKey& item : RecordKeys(kSmartShapeTag)) {
      const RecordBytes bytes = *GetRecord(kSmartShapeTag, item);
      if (bytes.size() != kSmartShapeSize) return;
      const auto type = static_cast<int16_t>(WordAt(bytes, 0));
      const uint32_t flags = LongAt(bytes, kShapeFlags);
      const bool onEntries = (flags & kShapeOnEntries) != 0;
      ShapeEnd ends[2];
      std::string from, to;
      if (!ShapeEndText(bytes, kSegments[0], onEntries, &from, &ends[0]) ||
          !ShapeEndText(bytes, kSegments[1], onEntries, &to, &ends[1])) {
        return;
      }
      std::string line;
      for (const ShapeTypeName& name : kShapeTypes) {
        if (name.type == type) line = name.name;
      }
      if (line.empty()) line = "smartshape " + std::to_string(type);
      line += " " + from + " " + to;
      if (item[0] != next) line += " #" + std::to_string(item[0]);
      next = item[0] + 1;
      if (flags != (kShapeFlagsNew | (onEntries ? kShapeOnEntries : 0))) line += " flags=" + Hex(flags);
      lines.emplace_back(item[0], line + DiffExtras(bytes, SmartShapeRecord(type, flags, ends)));
      AddShapeMarks(item[0], bytes, &made);
    }
    const size_t held =
        RecordKeys(kMeasureMarkTag).size() + RecordKeys(kEntryMarkTag).size() + RecordKeys(kCentreShapeTag).size();
    if (held != made.size() || !Holds(made)) return;
    Mark(made);
    for (const RecordKey& item : RecordKeys(kSmartShapeTag)) written.insert({kWholeDocument, kSmartShapeTag, item});
    Section(lines);
  }

  // Chord symbols that are the host's analysis of the notes at their position.
  // Metrics the document sets over what the host works out, of cells and of entries.
  void Metrics() {
    std::vector<std::string> lines;
    for (const auto& [cell, values] : MeasureMetricsSet()) {
      lines.push_back("metrics s" + std::to_string(cell.first) + "m" + std::to_string(cell.second) + FormatMetrics(values));
    }
    for (const auto& [entry, values] : EntryMetricsSet()) {
      if (places.count(entry)) lines.push_back("metrics " + places[entry] + FormatMetrics(values));
    }
    if (!lines.empty()) out << "\n";
    for (const std::string& line : lines) out << line << "\n";
  }

  void Chords() {
    std::vector<std::pair<int64_t, std::string>> lines;
    std::map<std::pair<int64_t, int64_t>, std::vector<RecordKey>> cells;
    for (const RecordKey& key : RecordKeys(kChordTag)) cells[{key[0], key[1]}].push_back(key);
    for (const auto& [cell, keys] : cells) {
      if (!Dense(keys)) continue;
      for (const RecordKey& key : keys) {
        const RecordBytes bytes = *GetRecord(kChordTag, key);
        const auto position = static_cast<int32_t>(LongAt(bytes, kChordPosition));
        RecordBytes base(kChordSize, 0);
        if (bytes.size() != kChordSize ||
            !AnalyzeChordAt(static_cast<int16_t>(cell.first), static_cast<int16_t>(cell.second), position,
                            base.data())) {
          continue;
        }
        std::string line = "chord s" + std::to_string(cell.first) + "m" + std::to_string(cell.second) + "@" +
                           std::to_string(position) + " " + FormatChord(base);
        if (const uint16_t flags = WordAt(bytes, kChordFlags)) {
          line += " flags=" + Hex(flags);
          PutWord(base, kChordFlags, flags);
        }
        lines.emplace_back(cell.first, line + DiffExtras(bytes, base));
        written.insert({kWholeDocument, kChordTag, key});
      }
    }
    Section(lines);
  }

  void Records() {
    bool first = true;
    for (const auto& [id, bytes] : SnapshotRecords()) {
      const auto& [document, part, tag, key] = id;
      if (document != CurrentDocument() || written.count({part, tag, key})) continue;
      // A part's copy of a linked record is written where its own bits differ.
      if (part != kWholeDocument && LinkedPartBits(tag) && GetDocumentRecord(document, tag, key) == bytes) continue;
      out << (first ? "\n" : "") << "record " << FormatTag(tag) << " ";
      first = false;
      const KeyLayout* layout = FindKeyLayout(tag);
      for (size_t i = 0; i < key.size(); ++i) {
        out << (i ? "," : "") << (i == 0 && IsEntryKeyed(layout) ? EntryKey(key[i]) : std::to_string(key[i]));
      }
      if (part != kWholeDocument) out << " part " << part;
      if (bytes.size() % 2 == 0) {
        out << " =";
        for (size_t i = 0; i < bytes.size(); i += 2) out << " " << FormatRecordWord(GetRecordWord(bytes.data(), i));
      } else {
        out << " bytes";
        char hex[4];
        for (uint8_t b : bytes) {
          std::snprintf(hex, sizeof hex, " %02X", b);
          out << hex;
        }
      }
      out << "\n";
    }
  }
};

// ---------------------------------------------------------------------------------------
// Reading. Each step returns false once it has put the reason into the reader's error.

struct ParsedNote {
  bool named = false;
  int letter = 0;
  int accidental = 0;
  int octave = 0;
  int displacement = 0;
  int raiseLower = 0;
  bool tie = false;
  std::optional<int16_t> id;
  std::optional<uint32_t> flags;
};

// An articulation on an entry line: its definition as the line names it, and its placement
// words.
struct ParsedArticulation {
  std::string definition;
  std::vector<std::pair<size_t, uint16_t>> words;
};

struct ParsedEntry {
  int line = 0;
  std::vector<std::array<int16_t, 4>> tuplets;
  int16_t duration = 0;
  bool rest = false;
  bool plainRest = false;
  std::vector<ParsedNote> notes;
  uint32_t number = 0;  // 0: one more than the entry before
  uint32_t flags = 0;
  uint16_t flags2 = 0;
  int16_t word6 = 0;
  int16_t clef = 0;
  std::string label;
  std::vector<ParsedArticulation> articulations;
};

// An entry named by a label, "(name)", or by its place in its cell: s1m2.3 (the third entry of
// staff 1, measure 2, layer 1), s1m2L2.1.
struct EntryRef {
  std::string label;
  CellKey cell;
  size_t index = 0;
};

struct ParsedArticulationDef {
  int line = 0;
  int64_t item = 0;
  Symbol main;
  std::optional<Symbol> alt;
  std::vector<std::pair<size_t, uint16_t>> extras;
};

struct ParsedCategory {
  int line = 0;
  int64_t item = 0;
  std::u16string name;
  bool custom = false;
  std::vector<std::pair<size_t, uint16_t>> extras;
};

struct ParsedShapeDef {
  int line = 0;
  int64_t item = 0;
  size_t size = kShapeDefSize;
  uint16_t category = 0;
  std::vector<std::pair<size_t, uint16_t>> extras;
};

struct ParsedShape {
  int line;
  int64_t item;
  std::vector<ShapeInstruction> instructions;
};

// Metrics of a cell (s1m2) or of an entry (s1m2.3, a label).
struct ParsedMetrics {
  int line;
  bool ofEntry;
  EntryRef entry;
  int16_t staff;
  int16_t measure;
  MetricValues values;
};

struct ParsedExpression {
  int line = 0;
  int16_t measure = 0;
  int16_t staff = 0;
  int32_t position = 0;
  std::optional<std::u16string> text;  // a text definition by its text
  int64_t definition = 0;               // else by number
  uint16_t flags = 0;
  std::vector<std::pair<size_t, uint16_t>> extras;
};

struct ParsedShapeEnd {
  std::optional<EntryRef> entry;
  ShapeEnd point;
};

struct ParsedSmartShape {
  int line = 0;
  int16_t type = 0;
  ParsedShapeEnd ends[2];
  int64_t number = 0;  // 0: one more than the shape before
  std::optional<uint32_t> flags;
  std::vector<std::pair<size_t, uint16_t>> extras;
};

struct ParsedChord {
  int line = 0;
  int16_t staff = 0;
  int16_t measure = 0;
  int32_t position = 0;
  std::string name;
  uint16_t flags = 0;
  std::vector<std::pair<size_t, uint16_t>> extras;
};

struct ParsedCell {
  CellKey cell;
  std::vector<ParsedEntry> entries;
  bool locked = false;  // its frames come with the lock word set
  int line = 0;
};

// A whole token as a number: decimal, or hexadecimal after 0x, with an optional sign.
bool ParseInt(const std::string& text, int64_t* value) {
  size_t at = text[0] == '-' || text[0] == '+' ? 1 : 0;
  const bool hex = text.compare(at, 2, "0x") == 0;
  if (hex) at += 2;
  if (at >= text.size() || text.size() - at > 16) return false;
  for (size_t i = at; i < text.size(); ++i) {
    if (!(hex ? std::isxdigit(static_cast<unsigned char>(text[i]))
              : std::isdigit(static_cast<unsigned char>(text[i])))) {
      return false;
    }
  }
  const uint64_t magnitude = std::strtoull(text.c_str() + at, nullptr, hex ? 16 : 10);
  if (magnitude > static_cast<uint64_t>(INT64_MAX)) return false;
  *value = text[0] == '-' ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

// A duration at the front of text: a letter with dots, or EDUs; the characters it took.
size_t ReadDuration(const std::string& text, int16_t* edus) {
  for (const DurationName& d : kDurations) {
    if (text.empty() || text[0] != d.letter) continue;
    int32_t value = d.edus;
    size_t at = 1;
    for (int dots = 0; dots < kMaxDots && at < text.size() && text[at] == '.'; ++dots, ++at) {
      value += d.edus >> (dots + 1);
    }
    *edus = static_cast<int16_t>(value);
    return at;
  }
  size_t at = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  int64_t value;
  if (at == 0 || !ParseInt(text.substr(0, at), &value) || value > INT16_MAX) return 0;
  *edus = static_cast<int16_t>(value);
  return at;
}

// 3e:1q or 3(341):1q: notes and unit, reference notes and unit.
bool ReadTuplet(const std::string& token, std::array<int16_t, 4>* tuplet) {
  size_t at = 0;
  for (int half = 0; half < 2; ++half) {
    if (half && (at >= token.size() || token[at++] != ':')) return false;
    const size_t digits = at;
    while (at < token.size() && std::isdigit(static_cast<unsigned char>(token[at]))) ++at;
    int64_t count;
    if (!ParseInt(token.substr(digits, at - digits), &count) || count > INT16_MAX) return false;
    const bool bracketed = at < token.size() && token[at] == '(';
    if (bracketed) ++at;
    int16_t unit;
    const size_t taken = ReadDuration(token.substr(at), &unit);
    if (!taken) return false;
    at += taken;
    if (bracketed && (at >= token.size() || token[at++] != ')')) return false;
    (*tuplet)[2 * half] = static_cast<int16_t>(count);
    (*tuplet)[2 * half + 1] = unit;
  }
  return at == token.size();
}

// The words of a line; a text in double quotes is one word with its spaces (\" inside it does
// not end it).
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> tokens;
  std::string token;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '\\' && i + 1 < line.size()) {
      token += c;
      token += line[++i];
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  if (!token.empty()) tokens.push_back(token);
  return tokens;
}

// Digits (with a leading minus when allowed) at text[at]; the end of the run.
size_t DigitRun(const std::string& text, size_t at, bool sign) {
  if (sign && at < text.size() && text[at] == '-') ++at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// A record line: its tag, key fields (an entry-keyed tag's entry by reference), part and bytes.
struct ParsedRecord {
  int line = 0;
  uint32_t tag = 0;
  RecordKey key;
  std::optional<EntryRef> entry;
  std::optional<int16_t> part;
  RecordBytes bytes;
};

struct ParsedMeasure {
  int line = 0;
  int16_t measure = 0;
  RecordBytes bytes;
  std::vector<TimeGroup> composite;  // a composite time signature of its own
};

struct Reader {
  std::string error;
  int line = 0;
  std::vector<ParsedMeasure> measures;
  std::vector<std::tuple<int16_t, RecordBytes, int>> staves;
  std::vector<std::tuple<int16_t, std::vector<int16_t>, RecordBytes, int>> parts;  // id, staff list, record
  std::vector<ParsedRecord> records;
  std::vector<ParsedCell> cells;
  std::optional<int16_t> staff;
  std::optional<int16_t> view;
  int viewLine = 0;
  std::optional<int16_t> layers;
  std::set<int16_t> hiddenLayers;
  std::map<int16_t, std::pair<std::u16string, int>> fonts;  // id -> name, line
  std::optional<Region> selection;
  std::vector<ParsedArticulationDef> articulationDefs;
  std::vector<TextDefinition> textDefs;
  std::vector<ParsedShapeDef> shapeDefs;
  std::vector<ParsedShape> shapes;
  std::vector<ParsedMetrics> metrics;
  std::vector<ParsedCategory> categories;
  std::vector<ParsedExpression> expressions;
  std::vector<ParsedSmartShape> smartShapes;
  std::vector<ParsedChord> chords;

  bool Fail(const std::string& message) {
    if (error.empty()) error = message;
    return false;
  }

  template <typename T>
  bool Number(const std::string& token, const std::string& what, T* out) {
    int64_t value;
    if (!ParseInt(token, &value)) return Fail("expected " + what + ", found '" + token + "'");
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
      return Fail(what + " out of range: " + token);
    }
    *out = static_cast<T>(value);
    return true;
  }

  // A 16-bit word given signed or unsigned.
  bool Word(const std::string& token, const std::string& what, uint16_t* out) {
    int32_t value;
    if (!Number(token, what, &value)) return false;
    if (value < INT16_MIN || value > UINT16_MAX) return Fail(what + " out of range: " + token);
    *out = static_cast<uint16_t>(value);
    return true;
  }

  bool Note(const std::string& token, ParsedNote* note) {
    size_t at = 0;
    const auto numberRun = [&](size_t from) {
      size_t end = from;
      if (end < token.size() && (token[end] == '-' || token[end] == '+')) ++end;
      while (end < token.size() && std::isdigit(static_cast<unsigned char>(token[end]))) ++end;
      return end;
    };
    if (token[0] == '@') {
      const size_t end = numberRun(1);
      if (!Number(token.substr(1, end - 1), "a displacement", &note->displacement)) return false;
      at = end;
      if (at < token.size() && (token[at] == '+' || token[at] == '-')) {
        const size_t alteration = numberRun(at);
        if (!Number(token.substr(at, alteration - at), "an alteration", &note->raiseLower)) return false;
        at = alteration;
      }
    } else {
      const char* letter = std::strchr(kLetters, token[0]);
      if (!letter) return Fail("expected a pitch, found '" + token + "'");
      note->named = true;
      note->letter = static_cast<int>(letter - kLetters);
      for (at = 1; at < token.size() && (token[at] == '#' || token[at] == 'b'); ++at) {
        note->accidental += token[at] == '#' ? 1 : -1;
      }
      const size_t end = numberRun(at);
      if (!Number(token.substr(at, end - at), "an octave in '" + token + "'", &note->octave)) return false;
      at = end;
    }
    if (at < token.size() && token[at] == '~') {
      note->tie = true;
      ++at;
    }
    if (at < token.size() && token[at] == '{') {
      const size_t close = token.find('}', at);
      if (close != token.size() - 1) return Fail("expected '}' at the end of '" + token + "'");
      std::istringstream attributes(token.substr(at + 1, close - at - 1));
      for (std::string attribute; std::getline(attributes, attribute, ',');) {
        if (attribute.rfind("id=", 0) == 0) {
          int16_t id;
          if (!Number(attribute.substr(3), "a note id", &id)) return false;
          note->id = id;
        } else if (attribute.rfind("flags=", 0) == 0) {
          uint32_t flags;
          if (!Number(attribute.substr(6), "note flags", &flags)) return false;
          note->flags = flags;
        } else {
          return Fail("unknown note attribute '" + attribute + "'");
        }
      }
      at = token.size();
    }
    return at == token.size() || Fail("unexpected '" + token.substr(at) + "' in '" + token + "'");
  }

  // The notes between brackets; tokens[i] is the first, without its bracket.
  bool NoteList(const std::vector<std::string>& tokens, size_t& i, std::string token, std::vector<ParsedNote>* notes) {
    for (;;) {
      const bool last = !token.empty() && token.back() == ']';
      if (last) token.pop_back();
      if (!token.empty()) {
        notes->emplace_back();
        if (!Note(token, &notes->back())) return false;
      }
      ++i;
      if (last) return true;
      if (i >= tokens.size()) return Fail("unclosed '['");
      token = tokens[i];
    }
  }

  // An attribute after an entry's notes; false without an error when the token is none.
  bool EntryAttribute(const std::string& token, ParsedEntry* entry) {
    if (token.size() > 2 && token.front() == '(' && token.back() == ')') {
      entry->label = token.substr(1, token.size() - 2);
      return true;
    }
    if (token.rfind("art=", 0) == 0 && token.size() > 4) {
      entry->articulations.emplace_back();
      return Articulation(token.substr(4), &entry->articulations.back());
    }
    for (const FlagName& name : kFlagNames) {
      if (token == name.name) {
        entry->flags |= name.bits;
        return true;
      }
    }
    if (token.size() > 1 && token[0] == '#') {
      return Number(token.substr(1), "an entry number", &entry->number) &&
             (entry->number != 0 || Fail("entry number 0"));
    }
    uint32_t flags;
    if (token.rfind("flags=", 0) == 0) {
      if (!Number(token.substr(6), "flags", &flags)) return false;
      entry->flags |= flags;
      return true;
    }
    if (token.rfind("flags2=", 0) == 0) return Word(token.substr(7), "flags2", &entry->flags2);
    if (token.rfind("w6=", 0) == 0) return Number(token.substr(3), "w6", &entry->word6);
    if (token.rfind("clef=", 0) == 0) return Number(token.substr(5), "a clef", &entry->clef);
    return false;
  }

  // <definition>[+2=a][+6=b]: the definition's name ends at the '+' of its first word (a quoted
  // symbol and U+XXXX may hold a '+' of their own).
  bool Articulation(const std::string& value, ParsedArticulation* articulation) {
    const size_t nameStart = value[0] == '\'' ? 3 : value.rfind("U+", 0) == 0 ? 2 : 0;
    size_t at = value.find('+', std::min(nameStart, value.size()));
    articulation->definition = value.substr(0, at);
    while (at != std::string::npos) {
      const size_t next = value.find('+', at + 1);
      if (!Extra(value.substr(at, next - at), &articulation->words)) return false;
      const size_t offset = articulation->words.back().first;
      if (std::find(std::begin(kArticulationWords), std::end(kArticulationWords), offset) ==
          std::end(kArticulationWords)) {
        return Fail("an articulation on an entry sets words 2 and 6, not " + std::to_string(offset));
      }
      at = next;
    }
    return true;
  }

  bool Entries(const std::vector<std::string>& tokens, size_t i, int number, std::vector<ParsedEntry>* entries) {
    while (i < tokens.size()) {
      ParsedEntry entry;
      entry.line = number;
      std::array<int16_t, 4> tuplet;
      for (; i < tokens.size() && ReadTuplet(tokens[i], &tuplet); ++i) entry.tuplets.push_back(tuplet);
      if (i >= tokens.size()) return Fail("a tuplet without its entry");
      if (ReadDuration(tokens[i], &entry.duration) != tokens[i].size()) {
        return Fail("expected a duration, found '" + tokens[i] + "'");
      }
      if (++i >= tokens.size()) return Fail("a duration without notes or rest");
      const std::string& body = tokens[i];
      if (body == "r") {
        entry.rest = entry.plainRest = true;
        ++i;
      } else if (body.rfind("r[", 0) == 0) {
        entry.rest = true;
        if (!NoteList(tokens, i, body.substr(2), &entry.notes)) return false;
      } else if (body[0] == '[') {
        if (!NoteList(tokens, i, body.substr(1), &entry.notes)) return false;
      } else {
        entry.notes.emplace_back();
        if (!Note(body, &entry.notes.back())) return false;
        ++i;
      }
      for (; i < tokens.size() && EntryAttribute(tokens[i], &entry); ++i) {}
      if (!error.empty()) return false;
      if (!entry.tuplets.empty()) entry.flags |= kTupletStart;
      if (entry.notes.size() > static_cast<size_t>(kMaxNotes)) return Fail("more than 12 notes");
      entries->push_back(std::move(entry));
    }
    return true;
  }

  bool Key(const std::string& token, uint16_t* code) {
    for (int n = -kKeyRange; n <= kKeyRange; ++n) {
      if (token == kMajorKeys[n + kKeyRange]) *code = static_cast<uint8_t>(n);
      else if (token == kMinorKeys[n + kKeyRange]) *code = 0x100 | static_cast<uint8_t>(n);
      else continue;
      return true;
    }
    return Word(token, "a key", code);
  }

  // A denominator, dotted or not: the beat duration it stands for.
  bool Unit(std::string unit, const std::string& token, int16_t* beatDuration) {
    const bool dotted = !unit.empty() && unit.back() == '.';
    if (dotted) unit.pop_back();
    int32_t d;
    if (!Number(unit, "a denominator", &d)) return false;
    if (std::find(std::begin(kDenominators), std::end(kDenominators), d) == std::end(kDenominators)) {
      return Fail("unknown denominator in '" + token + "'");
    }
    *beatDuration = static_cast<int16_t>(dotted ? kWhole / d * 3 / 2 : kWhole / d);
    return true;
  }

  // 3+2/8 or 2/4+3/8: beat counts joined by '+', each group closed by its denominator.
  bool CompositeTime(const std::string& token, std::vector<TimeGroup>* groups) {
    std::istringstream parts(token);
    TimeGroup group;
    for (std::string part; std::getline(parts, part, '+');) {
      const size_t slash = part.find('/');
      int32_t count;
      if (!Number(part.substr(0, slash), "beats", &count)) return false;
      if (count <= 0) return Fail("beats out of range: " + part);
      group.counts.push_back(count);
      if (slash == std::string::npos) continue;
      if (!Unit(part.substr(slash + 1), token, &group.unit)) return false;
      groups->push_back(group);
      group = TimeGroup();
    }
    if (!group.counts.empty() || token.back() == '+') return Fail("a composite time signature ends with its denominator");
    return true;
  }

  bool Time(const std::string& token, int16_t* beats, int16_t* beatDuration) {
    const size_t split = token.find_first_of("/:");
    if (split == std::string::npos) return Fail("expected a time signature, found '" + token + "'");
    if (!Number(token.substr(0, split), "beats", beats)) return false;
    std::string unit = token.substr(split + 1);
    if (token[split] == ':') return Number(unit, "a beat duration", beatDuration);
    return Unit(unit, token, beatDuration);
  }

  // +offset=value: another word of the record a line makes.
  bool Extra(const std::string& token, std::vector<std::pair<size_t, uint16_t>>* extras) {
    const size_t equals = token.find('=');
    if (token[0] != '+' || equals == std::string::npos) return Fail("unexpected '" + token + "'");
    int32_t offset;
    uint16_t value;
    if (!Number(token.substr(1, equals - 1), "an offset", &offset) ||
        !Word(token.substr(equals + 1), "a word", &value)) {
      return false;
    }
    if (offset < 0 || offset % 2) return Fail("no word at offset " + std::to_string(offset));
    extras->emplace_back(static_cast<size_t>(offset), value);
    return true;
  }

  bool Extra(const std::string& token, RecordBytes& bytes) {
    std::vector<std::pair<size_t, uint16_t>> extras;
    return Extra(token, &extras) && ApplyExtras(extras, bytes);
  }

  bool ApplyExtras(const std::vector<std::pair<size_t, uint16_t>>& extras, RecordBytes& bytes) {
    for (const auto& [offset, value] : extras) {
      if (offset + 2 > bytes.size()) return Fail("no word at offset " + std::to_string(offset));
      SetRecordWord(bytes.data(), offset, value);
    }
    return true;
  }

  bool Measure(const std::vector<std::string>& tokens) {
    int16_t measure;
    if (tokens.size() < 2 || !Number(tokens[1], "a measure number", &measure)) {
      return Fail("a measure without its number");
    }
    if (measure < 1) return Fail("measures count from 1: " + tokens[1]);
    ParsedMeasure parsed{line, measure, RecordBytes(kMeasureSize, 0), {}};
    RecordBytes& bytes = parsed.bytes;
    if (measures.empty()) {
      SetSigned(bytes.data(), kMeasureBeats, 4);
      SetSigned(bytes.data(), kMeasureBeatDuration, 1024);
    } else {
      const RecordBytes& before = measures.back().bytes;
      for (size_t offset : {kMeasureKey, kMeasureBeats, kMeasureBeatDuration}) {
        SetRecordWord(bytes.data(), offset, GetRecordWord(before.data(), offset));
      }
      PutWord(bytes, kMeasureFlagsA, WordAt(before, kMeasureFlagsA) & (kCompositeTop | kCompositeBottom));
    }
    std::vector<std::pair<size_t, uint16_t>> extras;
    for (size_t i = 2; i < tokens.size(); ++i) {
      if (tokens[i] == "time" && i + 1 < tokens.size() && tokens[i + 1].find('+') != std::string::npos) {
        if (!CompositeTime(tokens[++i], &parsed.composite)) return false;
        const bool bottom = HasCompositeBottom(parsed.composite);
        PutWord(bytes, kMeasureBeats, static_cast<uint16_t>(measure));
        if (!bottom) PutWord(bytes, kMeasureBeatDuration, static_cast<uint16_t>(parsed.composite[0].unit));
        if (bottom) PutWord(bytes, kMeasureBeatDuration, static_cast<uint16_t>(measure));
        PutWord(bytes, kMeasureFlagsA, static_cast<uint16_t>(kCompositeTop | (bottom ? kCompositeBottom : 0)));
      } else if (tokens[i] == "time" && i + 1 < tokens.size()) {
        int16_t beats, beatDuration;
        if (!Time(tokens[++i], &beats, &beatDuration)) return false;
        SetSigned(bytes.data(), kMeasureBeats, beats);
        SetSigned(bytes.data(), kMeasureBeatDuration, beatDuration);
        PutWord(bytes, kMeasureFlagsA, 0);
      } else if (tokens[i] == "key" && i + 1 < tokens.size()) {
        uint16_t code;
        if (!Key(tokens[++i], &code)) return false;
        SetRecordWord(bytes.data(), kMeasureKey, code);
      } else if (!Extra(tokens[i], &extras)) {
        return false;
      }
    }
    if (!ApplyExtras(extras, bytes)) return false;
    measures.push_back(parsed);
    return true;
  }

  bool Staff(const std::vector<std::string>& tokens) {
    int16_t id;
    if (tokens.size() < 2 || !Number(tokens[1], "a staff id", &id)) return Fail("a staff without its id");
    if (id < 1) return Fail("staff ids count from 1: " + tokens[1]);
    RecordBytes bytes(kStaffSize, 0);
    for (size_t i = 2; i < tokens.size(); ++i) {
      if (!Extra(tokens[i], bytes)) return false;
    }
    staff = id;
    staves.emplace_back(id, bytes, line);
    return true;
  }

  bool Part(const std::vector<std::string>& tokens) {
    int16_t id;
    if (tokens.size() < 2 || !Number(tokens[1], "a part id", &id)) return Fail("a part without its id");
    if (id < 0) return Fail("part ids count from 0: " + tokens[1]);
    std::vector<int16_t> list;
    RecordBytes bytes(kPartSize, 0);
    size_t i = 2;
    if (i < tokens.size() && tokens[i] == "staves") {
      for (++i; i < tokens.size() && tokens[i][0] != '+'; ++i) {
        int16_t staff;
        if (!Number(tokens[i], "a staff id", &staff)) return false;
        list.push_back(staff);
      }
    }
    for (; i < tokens.size(); ++i) {
      if (!Extra(tokens[i], bytes)) return false;
    }
    parts.emplace_back(id, list, bytes, line);
    return true;
  }

  bool Record(std::vector<std::string> tokens) {
    ParsedRecord record;
    record.line = line;
    if (tokens.size() > 4 && tokens[3] == "part") {
      int16_t id;
      if (!Number(tokens[4], "a part id", &id)) return false;
      record.part = id;
      tokens.erase(tokens.begin() + 3, tokens.begin() + 5);
    }
    if (tokens.size() < 4) return Fail("expected: record <tag> <key> = <words>");
    if (tokens[1].size() == 4 && tokens[1].rfind("0x", 0) != 0) {
      record.tag = Tag({tokens[1][0], tokens[1][1], tokens[1][2], tokens[1][3], '\0'});
    } else if (!Number(tokens[1], "a record tag", &record.tag)) {
      return false;
    }
    const KeyLayout* layout = FindKeyLayout(record.tag);
    const std::string name = "record " + FormatTag(record.tag);
    if (!layout) return Fail("the host keeps no " + name);
    if (record.part && !KeptPerPart(record.tag) && !LinkedPartBits(record.tag)) {
      return Fail(name + " is the document's, kept once for all parts: no part " + std::to_string(*record.part));
    }
    std::vector<std::string> fields;
    std::istringstream keyText(tokens[2]);
    for (std::string field; std::getline(keyText, field, ',');) fields.push_back(field);
    if (static_cast<int>(fields.size()) != layout->count) {
      return Fail(name + " has " + std::to_string(layout->count) + " key fields, not " + std::to_string(fields.size()));
    }
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i == 0 && IsEntryKeyed(layout) && !std::isdigit(static_cast<unsigned char>(fields[0][0]))) {
        EntryRef ref;
        if (!ReadEntryRef(fields[0], &ref)) return false;
        record.entry = ref;
        record.key.push_back(0);
        continue;
      }
      int64_t value;
      if (!Number(fields[i], "a key field", &value)) return false;
      const KeyField& field = layout->fields[i];
      const int bits = 8 * field.width;
      const int64_t low = field.isSigned ? -(int64_t{1} << (bits - 1)) : 0;
      const int64_t high = field.isSigned ? (int64_t{1} << (bits - 1)) - 1 : (int64_t{1} << bits) - 1;
      if (value < low || value > high) {
        return Fail("key field " + std::to_string(i + 1) + " of " + name + " out of range: " + fields[i] + " (" +
                    std::to_string(low) + " to " + std::to_string(high) + ")");
      }
      record.key.push_back(value);
    }
    const bool words = tokens[3] == "=";
    if (!words && tokens[3] != "bytes") return Fail("expected '=' or 'bytes', found '" + tokens[3] + "'");
    for (size_t i = 4; i < tokens.size(); ++i) {
      uint16_t value;
      if (words) {
        if (!Word(tokens[i], "a word", &value)) return false;
        record.bytes.push_back(static_cast<uint8_t>(value));
        record.bytes.push_back(static_cast<uint8_t>(value >> 8));
      } else {
        uint8_t byte;
        if (!Number("0x" + tokens[i], "a byte", &byte)) return false;
        record.bytes.push_back(byte);
      }
    }
    records.push_back(record);
    return true;
  }

  // s<staff>m<measure>: the cell part of a place; the end of what it took.
  size_t ReadCell(const std::string& token, int16_t* staffId, int16_t* measure) {
    if (token.size() < 4 || token[0] != 's') return 0;
    const size_t m = DigitRun(token, 1, false);
    if (m == 1 || m >= token.size() || token[m] != 'm') return 0;
    const size_t end = DigitRun(token, m + 1, false);
    if (end == m + 1) return 0;
    int64_t s, n;
    if (!ParseInt(token.substr(1, m - 1), &s) || !ParseInt(token.substr(m + 1, end - m - 1), &n) || s > INT16_MAX ||
        n > INT16_MAX) {
      return 0;
    }
    *staffId = static_cast<int16_t>(s);
    *measure = static_cast<int16_t>(n);
    return end;
  }

  bool ReadEntryRef(const std::string& token, EntryRef* ref) {
    if (token.size() > 2 && token.front() == '(' && token.back() == ')') {
      ref->label = token.substr(1, token.size() - 2);
      return true;
    }
    int16_t staffId, measure;
    size_t at = ReadCell(token, &staffId, &measure);
    const auto bad = [&] { return Fail("expected an entry (s1m2.3 or a label), found '" + token + "'"); };
    if (!at) return bad();
    int64_t layer = 1;
    if (at < token.size() && token[at] == 'L') {
      const size_t end = DigitRun(token, at + 1, false);
      if (end == at + 1 || !ParseInt(token.substr(at + 1, end - at - 1), &layer) || layer < 1 || layer > INT16_MAX) {
        return bad();
      }
      at = end;
    }
    int64_t index;
    if (at >= token.size() || token[at] != '.' || DigitRun(token, at + 1, false) != token.size() ||
        !ParseInt(token.substr(at + 1), &index) || index < 1) {
      return bad();
    }
    ref->cell = {staffId, measure, static_cast<int16_t>(layer - 1)};
    ref->index = static_cast<size_t>(index - 1);
    return true;
  }

  // s<staff>m<measure>@<position>.
  bool ReadPoint(const std::string& token, ShapeEnd* point) {
    const size_t at = ReadCell(token, &point->staff, &point->measure);
    int32_t position;
    if (!at || at >= token.size() || token[at] != '@') {
      return Fail("expected a point (s1m2@512), found '" + token + "'");
    }
    if (!Number(token.substr(at + 1), "a position", &position)) return false;
    point->entryOrPosition = static_cast<uint32_t>(position);
    return true;
  }

  // layers <count> [hidden <layer> ...]: the host's layer settings, layers counted from 1.
  bool Layers(const std::vector<std::string>& tokens) {
    int16_t count;
    if (tokens.size() < 2 || !Number(tokens[1], "a layer count", &count)) {
      return error.empty() ? Fail("expected: layers <count> [hidden <layer>...]") : false;
    }
    if (count < 1) return Fail("a layer count out of range: " + tokens[1]);
    if (tokens.size() > 2 && tokens[2] != "hidden") return Fail("unexpected '" + tokens[2] + "'");
    for (size_t i = 3; i < tokens.size(); ++i) {
      int16_t layer;
      if (!Number(tokens[i], "a layer", &layer)) return false;
      if (layer < 1 || layer > count) return Fail("no layer " + tokens[i] + " of " + tokens[1]);
      hiddenLayers.insert(static_cast<int16_t>(layer - 1));
    }
    layers = count;
    return true;
  }

  // font <id> "name": a font of the host's table.
  bool Font(const std::vector<std::string>& tokens) {
    int16_t id;
    std::u16string name;
    if (tokens.size() != 3) return Fail("expected: font <id> \"name\"");
    if (!Number(tokens[1], "a font id", &id) || !Quoted(tokens[2], &name)) return false;
    const auto [it, added] = fonts.emplace(id, std::make_pair(name, line));
    return added || Fail("font " + tokens[1] + " is also named by line " + std::to_string(it->second.second));
  }

  bool View(const std::vector<std::string>& tokens) {
    int16_t part;
    if (tokens.size() != 3 || tokens[1] != "part") return Fail("expected: view part <id>");
    if (!Number(tokens[2], "a part id", &part)) return false;
    view = part;
    viewLine = line;
    return true;
  }

  // m<measure>[@position]: one end of a selection.
  bool SelectionEnd(const std::string& text, int32_t plain, int16_t* measure, int32_t* position) {
    const size_t at = text.find('@');
    if (text.size() < 2 || text[0] != 'm' || !Number(text.substr(1, at == std::string::npos ? at : at - 1),
                                                    "a measure number", measure)) {
      return error.empty() ? Fail("expected m<measure>[@position], found '" + text + "'") : false;
    }
    *position = plain;
    return at == std::string::npos || Number(text.substr(at + 1), "a position", position);
  }

  bool Select(const std::vector<std::string>& tokens) {
    if (tokens.size() < 4 || tokens[1] != "slots") return Fail("expected: select slots <a>-<b> m<a>-m<b>");
    Region region;
    const size_t dash = tokens[2].find('-');
    if (dash == std::string::npos || !Number(tokens[2].substr(0, dash), "a slot", &region.startSlot) ||
        !Number(tokens[2].substr(dash + 1), "a slot", &region.endSlot)) {
      return error.empty() ? Fail("expected slots <a>-<b>, found '" + tokens[2] + "'") : false;
    }
    const size_t split = tokens[3].find("-m");
    if (split == std::string::npos) return Fail("expected m<a>-m<b>, found '" + tokens[3] + "'");
    if (!SelectionEnd(tokens[3].substr(0, split), 0, &region.startMeasure, &region.startPos) ||
        !SelectionEnd(tokens[3].substr(split + 1), kEndOfMeasure, &region.endMeasure, &region.endPos)) {
      return false;
    }
    if (region.startMeasure == 0 && region.endMeasure == 0) return Fail("a selection without measures");
    for (size_t i = 4; i < tokens.size(); ++i) {
      const size_t comma = tokens[i].find(',');
      if (tokens[i].rfind("contexts=", 0) != 0 || comma == std::string::npos) {
        return Fail("unexpected '" + tokens[i] + "'");
      }
      if (!Number(tokens[i].substr(9, comma - 9), "a context", &region.startContext) ||
          !Number(tokens[i].substr(comma + 1), "a context", &region.endContext)) {
        return false;
      }
    }
    selection = region;
    return true;
  }

  bool ReadSymbol(const std::string& token, Symbol* symbol) {
    if (token.size() == 3 && token[0] == '\'' && token[2] == '\'') {
      *symbol = {false, static_cast<unsigned char>(token[1])};
      return true;
    }
    if (token.rfind("U+", 0) == 0 && token.size() > 2) {
      int64_t value;
      if (ParseInt("0x" + token.substr(2), &value) && value > 0 && value <= 0xFFFFFFFF) {
        *symbol = {false, static_cast<uint32_t>(value)};
        return true;
      }
    }
    if (token.rfind("shape", 0) == 0 && token.size() > 5) {
      uint16_t shape;
      if (!Number(token.substr(5), "a shape number", &shape)) return false;
      *symbol = {true, shape};
      return true;
    }
    return Fail("expected a symbol ('>', U+E4A0 or shape3), found '" + token + "'");
  }

  // A numbered definition line: its number, the words after it.
  bool Item(const std::vector<std::string>& tokens, int64_t* item) {
    uint16_t number;
    if (tokens.size() < 2 || !Number(tokens[1], "a definition number", &number)) {
      return error.empty() ? Fail(tokens[0] + " without its number") : false;
    }
    if (number == 0) return Fail(tokens[0] + " 0: definitions count from 1");
    *item = number;
    return true;
  }

  // shape <number> <instruction>...: tag(value,value,...), a tag alone, or end.
  bool Shape(const std::vector<std::string>& tokens) {
    ParsedShape shape;
    shape.line = line;
    if (!Item(tokens, &shape.item)) return false;
    for (size_t i = 2; i < tokens.size(); ++i) {
      const std::string& token = tokens[i];
      const size_t open = token.find('(');
      const std::string tag = token.substr(0, open);
      ShapeInstruction instruction{0, {}};
      if (tag.size() == 2 && std::isalpha(static_cast<unsigned char>(tag[0])) &&
          std::isalpha(static_cast<unsigned char>(tag[1]))) {
        instruction.tag = static_cast<uint16_t>(static_cast<unsigned char>(tag[0]) << 8 | static_cast<unsigned char>(tag[1]));
      } else if (tag != "end" && !Word(tag, "a shape instruction", &instruction.tag)) {
        return false;
      }
      if (open != std::string::npos) {
        if (token.back() != ')') return Fail("a shape instruction's values end with ')': '" + token + "'");
        std::stringstream values(token.substr(open + 1, token.size() - open - 2));
        for (std::string value; std::getline(values, value, ',');) {
          int32_t number;
          if (!Number(value, "a shape value", &number)) return false;
          instruction.values.push_back(number);
        }
        if (instruction.values.size() > 0xFF) return Fail("a shape instruction holds at most 255 values");
      }
      shape.instructions.push_back(instruction);
    }
    if (shape.instructions.empty()) return Fail("a shape without instructions");
    shapes.push_back(shape);
    return true;
  }

  // metrics <cell or entry> <offset>=<value>...: 32-bit values of the host's metrics record.
  bool Metrics(const std::vector<std::string>& tokens) {
    ParsedMetrics m{line, false, {}, 0, 0, {}};
    if (tokens.size() < 3) return Fail("metrics without a place and values");
    const size_t at = ReadCell(tokens[1], &m.staff, &m.measure);
    m.ofEntry = at != tokens[1].size();
    if (m.ofEntry && !ReadEntryRef(tokens[1], &m.entry)) return false;
    for (size_t i = 2; i < tokens.size(); ++i) {
      const size_t equals = tokens[i].find('=');
      uint16_t offset;
      int32_t value;
      if (equals == std::string::npos) return Fail("expected <offset>=<value>, found '" + tokens[i] + "'");
      if (!Number(tokens[i].substr(0, equals), "a metrics offset", &offset) ||
          !Number(tokens[i].substr(equals + 1), "a metrics value", &value)) {
        return false;
      }
      // A 32-bit value inside the header of an entry's metrics, or inside a cell's record.
      const size_t size = m.ofEntry ? kMetricsHeaderSize : kMeasureMetricsSize;
      if (size_t{offset} + 4 > size) return Fail("a metrics offset past the record: " + tokens[i]);
      m.values[offset] = value;
    }
    metrics.push_back(m);
    return true;
  }

  bool ArticulationDef(const std::vector<std::string>& tokens) {
    ParsedArticulationDef d;
    d.line = line;
    if (!Item(tokens, &d.item)) return false;
    if (tokens.size() < 3) return Fail("an articulation without its symbol");
    if (!ReadSymbol(tokens[2], &d.main)) return false;
    for (size_t i = 3; i < tokens.size(); ++i) {
      if (tokens[i] == "alt" && i + 1 < tokens.size()) {
        d.alt.emplace();
        if (!ReadSymbol(tokens[++i], &*d.alt)) return false;
      } else if (!Extra(tokens[i], &d.extras)) {
        return false;
      }
    }
    articulationDefs.push_back(d);
    return true;
  }

  // name=value after a line's fixed words.
  static bool Attribute(const std::string& token, const char* name, std::string* value) {
    const std::string prefix = std::string(name) + "=";
    if (token.rfind(prefix, 0) != 0) return false;
    *value = token.substr(prefix.size());
    return true;
  }

  bool Quoted(const std::string& token, std::u16string* text) {
    return UnquoteText(token, text) || Fail("expected a text in double quotes, found '" + token + "'");
  }

  bool TextDef(const std::vector<std::string>& tokens) {
    TextDefinition d;
    d.line = line;
    if (!Item(tokens, &d.item)) return false;
    if (tokens.size() < 3) return Fail("a text expression without its text");
    if (!Quoted(tokens[2], &d.text)) return false;
    for (size_t i = 3; i < tokens.size(); ++i) {
      std::string value;
      if (Attribute(tokens[i], "category", &value)) {
        if (!Category(value, &d.category)) return false;
      } else if (tokens[i] == "enclosure" || Attribute(tokens[i], "enclosure", &value)) {
        d.enclosure = RecordBytes(kEnclosureSize, 0);
        std::istringstream words(value);
        size_t k = 0;
        for (std::string word; std::getline(words, word, ','); ++k) {
          uint16_t w;
          if (k >= kEnclosureSize / 2) return Fail("an enclosure has 6 words");
          if (!Word(word, "an enclosure word", &w)) return false;
          PutWord(*d.enclosure, 2 * k, w);
        }
      } else if (Attribute(tokens[i], "description", &value)) {
        if (!Quoted(value, &d.description)) return false;
      } else if (Attribute(tokens[i], "block", &value)) {
        if (!Number(value, "a text block", &d.block) || d.block < 1 || d.block > UINT16_MAX) {
          return error.empty() ? Fail("a text block out of range: " + value) : false;
        }
      } else if (Attribute(tokens[i], "raw", &value)) {
        if (!Number(value, "a raw text", &d.raw) || d.raw < 1 || d.raw > UINT16_MAX) {
          return error.empty() ? Fail("a raw text out of range: " + value) : false;
        }
      } else if (!Extra(tokens[i], &d.extras)) {
        return false;
      }
    }
    textDefs.push_back(d);
    return true;
  }

  // A category id: bits 0-13 of the category word, from 1.
  bool Category(const std::string& value, uint16_t* category) {
    if (!Number(value, "a category", category)) return false;
    return (*category >= 1 && *category <= kCategoryID) || Fail("a category out of range: " + value);
  }

  bool CategoryDef(const std::vector<std::string>& tokens) {
    ParsedCategory d;
    d.line = line;
    if (!Item(tokens, &d.item)) return false;
    if (tokens.size() < 3) return Fail("a category without its name");
    if (!Quoted(tokens[2], &d.name)) return false;
    if (kCategoryName + 2 * d.name.size() + 2 > kCategoryNameEnd) return Fail("a category name too long");
    for (size_t i = 3; i < tokens.size(); ++i) {
      if (tokens[i] == "custom") {
        d.custom = true;
      } else if (!Extra(tokens[i], &d.extras)) {
        return false;
      }
    }
    categories.push_back(d);
    return true;
  }

  bool ShapeDef(const std::vector<std::string>& tokens) {
    ParsedShapeDef d;
    d.line = line;
    if (!Item(tokens, &d.item)) return false;
    for (size_t i = 2; i < tokens.size(); ++i) {
      std::string value;
      if (Attribute(tokens[i], "size", &value)) {
        uint16_t size;
        if (!Number(value, "a size", &size)) return false;
        if (size == 0 || size % kShapePiece) return Fail("a shape expression's size is a multiple of 12: " + value);
        d.size = size;
      } else if (Attribute(tokens[i], "category", &value)) {
        if (!Category(value, &d.category)) return false;
      } else if (!Extra(tokens[i], &d.extras)) {
        return false;
      }
    }
    shapeDefs.push_back(d);
    return true;
  }

  // flags=0x.. and +offset=value, the words a line may end with.
  bool FlagsOrExtra(const std::string& token, uint32_t* flags, std::vector<std::pair<size_t, uint16_t>>* extras) {
    std::string value;
    if (Attribute(token, "flags", &value)) return Number(value, "flags", flags);
    return Extra(token, extras);
  }

  bool Expression(const std::vector<std::string>& tokens) {
    ParsedExpression e;
    e.line = line;
    if (tokens.size() < 2 || tokens[1].size() < 2 || tokens[1][0] != 'm' ||
        !Number(tokens[1].substr(1), "a measure number", &e.measure)) {
      return error.empty() ? Fail("expected: expression m<measure> [staff <id>] at <position> <definition>")
                           : false;
    }
    bool named = false;
    for (size_t i = 2; i < tokens.size(); ++i) {
      std::string value;
      uint32_t flags = 0;
      if (tokens[i] == "staff" && i + 1 < tokens.size()) {
        if (!Number(tokens[++i], "a staff id", &e.staff)) return false;
      } else if (tokens[i] == "at" && i + 1 < tokens.size()) {
        if (!Number(tokens[++i], "a position", &e.position)) return false;
      } else if (tokens[i][0] == '"') {
        e.text.emplace();
        if (!Quoted(tokens[i], &*e.text)) return false;
        named = true;
      } else if (Attribute(tokens[i], "text", &value) || Attribute(tokens[i], "shape", &value)) {
        uint16_t definition;
        if (!Number(value, "a definition number", &definition)) return false;
        e.definition = definition;
        if (tokens[i][0] == 's') e.flags |= kExpressionShape;
        named = true;
      } else if (const WordFlagName* name = FindFlag(tokens[i])) {
        e.flags |= name->bits;
      } else if (FlagsOrExtra(tokens[i], &flags, &e.extras)) {
        if (flags > UINT16_MAX) return Fail("flags out of range: " + tokens[i]);
        e.flags |= static_cast<uint16_t>(flags);
      } else {
        return false;
      }
    }
    if (!named) return Fail("an expression without its definition (\"text\", text=<n> or shape=<n>)");
    expressions.push_back(e);
    return true;
  }

  static const WordFlagName* FindFlag(const std::string& token) {
    for (const WordFlagName& name : kExpressionFlagNames) {
      if (token == name.name) return &name;
    }
    return nullptr;
  }

  bool ShapeEndAt(const std::string& token, ParsedShapeEnd* end) {
    if (token.find('@') != std::string::npos) return ReadPoint(token, &end->point);
    end->entry.emplace();
    return ReadEntryRef(token, &*end->entry);
  }

  bool SmartShape(const std::vector<std::string>& tokens, int16_t type, size_t i) {
    ParsedSmartShape shape;
    shape.line = line;
    shape.type = type;
    if (i + 2 > tokens.size()) return Fail("a smart shape runs from one end to another");
    for (ParsedShapeEnd& end : shape.ends) {
      if (!ShapeEndAt(tokens[i++], &end)) return false;
    }
    if (shape.ends[0].entry.has_value() != shape.ends[1].entry.has_value()) {
      return Fail("a smart shape's ends are both entries or both points");
    }
    for (; i < tokens.size(); ++i) {
      uint32_t flags = 0;
      if (tokens[i].size() > 1 && tokens[i][0] == '#') {
        uint16_t number;
        if (!Number(tokens[i].substr(1), "a smart shape number", &number)) return false;
        if (number == 0) return Fail("smart shape number 0");
        shape.number = number;
      } else if (tokens[i].rfind("flags=", 0) == 0) {
        if (!FlagsOrExtra(tokens[i], &flags, &shape.extras)) return false;
        shape.flags = flags;
      } else if (!Extra(tokens[i], &shape.extras)) {
        return false;
      }
    }
    smartShapes.push_back(shape);
    return true;
  }

  bool Chord(const std::vector<std::string>& tokens) {
    ParsedChord chord;
    chord.line = line;
    ShapeEnd point;
    if (tokens.size() < 3) return Fail("expected: chord s<staff>m<measure>@<position> <name>");
    if (!ReadPoint(tokens[1], &point)) return false;
    chord.staff = point.staff;
    chord.measure = point.measure;
    chord.position = static_cast<int32_t>(point.entryOrPosition);
    chord.name = tokens[2];
    for (size_t i = 3; i < tokens.size(); ++i) {
      uint32_t flags = 0;
      if (!FlagsOrExtra(tokens[i], &flags, &chord.extras)) return false;
      if (flags > UINT16_MAX) return Fail("flags out of range: " + tokens[i]);
      chord.flags |= static_cast<uint16_t>(flags);
    }
    chords.push_back(chord);
    return true;
  }

  bool Cell(const std::vector<std::string>& tokens, int number) {
    if (!staff) return Fail("entries outside a staff");
    std::string head = tokens[0];
    const bool closed = head.back() == ':';
    if (closed) head.pop_back();
    int16_t measure;
    if (!Number(head.substr(1), "a measure number", &measure)) return false;
    int16_t layer = 1;
    bool locked = false;
    size_t i = 1;
    // The head goes on to the word that ends in ':': an optional L<layer>, then "locked".
    for (bool ended = closed; !ended;) {
      std::string word = i < tokens.size() ? tokens[i++] : "";
      ended = !word.empty() && word.back() == ':';
      if (ended) word.pop_back();
      if (word == "locked" && !locked) {
        locked = true;
      } else if (word.size() >= 2 && word[0] == 'L' && i == 2) {
        if (!Number(word.substr(1), "a layer", &layer)) return false;
        if (layer < 1) return Fail("layers count from 1");
      } else {
        return Fail("expected [L<layer>] [locked]: after " + head);
      }
    }
    cells.push_back({{*staff, measure, static_cast<int16_t>(layer - 1)}, {}, locked, number});
    return Entries(tokens, i, number, &cells.back().entries);
  }

  bool Line(std::string text, int number) {
    line = number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const std::vector<std::string> tokens = Split(text);
    if (tokens.empty() || tokens[0][0] == '#') return true;
    const std::string& word = tokens[0];
    if (word == "measure") return Measure(tokens);
    if (word == "staff") return Staff(tokens);
    if (word == "part") return Part(tokens);
    if (word == "record") return Record(tokens);
    if (word == "view") return View(tokens);
    if (word == "layers") return Layers(tokens);
    if (word == "font") return Font(tokens);
    if (word == "select") return Select(tokens);
    if (word == "articulation") return ArticulationDef(tokens);
    if (word == "textexpression") return TextDef(tokens);
    if (word == "shapeexpression") return ShapeDef(tokens);
    if (word == "shape") return Shape(tokens);
    if (word == "metrics") return Metrics(tokens);
    if (word == "category") return CategoryDef(tokens);
    if (word == "expression") return Expression(tokens);
    if (word == "chord") return Chord(tokens);
    for (const ShapeTypeName& name : kShapeTypes) {
      if (word == name.name) return SmartShape(tokens, name.type, 1);
    }
    if (word == "smartshape") {
      int16_t type;
      if (tokens.size() < 2 || !Number(tokens[1], "a smart shape type", &type)) {
        return error.empty() ? Fail("a smart shape without its type") : false;
      }
      return SmartShape(tokens, type, 2);
    }
    if (word.size() > 1 && word[0] == 'm' && std::isdigit(static_cast<unsigned char>(word[1]))) {
      return Cell(tokens, number);
    }
    return Fail("unknown line '" + word + "'");
  }

  bool BuildEntry(const ParsedEntry& parsed, uint32_t number, const KeyInfo& key, EntryBytes* bytes) {
    bytes->assign(kEntrySize, 0);
    uint8_t* record = bytes->data();
    SetRecordLong(record, kEntryNumber, number);
    SetSigned(record, kDuration, parsed.duration);
    SetSigned(record, kDuration + 2, parsed.word6);
    SetRecordLong(record, kEntryFlags,
                  parsed.flags | (parsed.rest ? 0 : kNoteEntry) | (parsed.plainRest ? kPlaceholderNote : 0));
    SetRecordWord(record, kEntryFlags2, parsed.flags2);
    SetSigned(record, kClef, parsed.clef);
    if (parsed.plainRest) {
      SetSigned(record, kNoteCount, 1);
      SetSigned(record + kNotes, kNoteID, 1);
      SetRecordLong(record + kNotes, kNoteFlags, CanonicalNoteFlags(1, false));
      return true;
    }
    SetSigned(record, kNoteCount, static_cast<int16_t>(parsed.notes.size()));
    for (size_t i = 0; i < parsed.notes.size(); ++i) {
      const ParsedNote& note = parsed.notes[i];
      uint8_t* slot = record + kNotes + kNoteSize * i;
      int displacement = note.displacement;
      int raiseLower = note.raiseLower;
      if (note.named) {
        displacement = note.letter + 7 * (note.octave - 4) - TonicStep(key);
        raiseLower = note.accidental - KeyAlteration(key, note.letter);
      }
      if (displacement < INT16_MIN || displacement > INT16_MAX) return Fail("a pitch out of range");
      const int16_t id = note.id ? *note.id : static_cast<int16_t>(i + 1);
      SetSigned(slot, kDisplacement, static_cast<int16_t>(displacement));
      SetSigned(slot, kRaiseLower, static_cast<int16_t>(raiseLower));
      SetSigned(slot, kNoteID, id);
      SetRecordLong(slot, kNoteFlags, note.flags ? *note.flags : CanonicalNoteFlags(id, note.tie));
    }
    return true;
  }

  // ---- Storing. Everything is checked and made here first; the document changes only once
  // every line has been found good.

  RecordSet made;
  std::map<RecordId, int> madeBy;  // the line that made each record
  std::map<std::string, std::pair<CellKey, size_t>> labels;
  std::map<CellKey, std::vector<EntryBytes>> entries;
  std::map<uint32_t, std::pair<CellKey, size_t>> numbered;  // entry number -> its cell and index

  bool FailAt(int at, const std::string& message) { return Fail("line " + std::to_string(at) + ": " + message); }

  bool Make(int at, const RecordId& id, const RecordBytes& bytes) {
    if (made.count(id)) {
      std::string key;
      for (size_t i = 0; i < id.key.size(); ++i) key += (i ? "," : "") + std::to_string(id.key[i]);
      return FailAt(at, "record " + FormatTag(id.tag) + " " + key + " is also made by line " +
                            std::to_string(madeBy[id]));
    }
    made[id] = bytes;
    madeBy[id] = at;
    return true;
  }

  bool MakeAll(int at, const RecordSet& records) {
    for (const auto& [id, bytes] : records) {
      if (!Make(at, id, bytes)) return false;
    }
    return true;
  }

  // The entry a reference names: its number (its cell in *where), or 0 with the error set.
  uint32_t Resolve(int at, const EntryRef& ref, CellKey* where = nullptr) {
    CellKey cell = ref.cell;
    size_t index = ref.index;
    if (!ref.label.empty()) {
      auto it = labels.find(ref.label);
      if (it == labels.end()) return FailAt(at, "no entry is labelled (" + ref.label + ")"), 0;
      std::tie(cell, index) = it->second;
    }
    auto it = entries.find(cell);
    if (it == entries.end() || index >= it->second.size()) {
      const auto [s, m, l] = cell;
      return FailAt(at, "there is no entry " + std::to_string(index + 1) + " in staff " + std::to_string(s) +
                            ", measure " + std::to_string(m) + ", layer " + std::to_string(l + 1)),
             0;
    }
    if (where) *where = cell;
    return GetRecordLong(it->second[index].data(), kEntryNumber);
  }

  EntryBytes* FindEntry(uint32_t number) {
    const auto it = numbered.find(number);
    return it == numbered.end() ? nullptr : &entries[it->second.first][it->second.second];
  }

  bool StoreEntries() {
    uint32_t next = 1;
    const int16_t layerCount = layers.value_or(MaxLayers());
    for (const ParsedCell& cell : cells) {
      const int16_t measure = std::get<1>(cell.cell);
      const int16_t layer = std::get<2>(cell.cell);
      if (layer >= layerCount && (!cell.entries.empty() || cell.locked)) {
        return FailAt(cell.line, "layer " + std::to_string(layer + 1) + " is beyond the host's " +
                                     std::to_string(layerCount) + " layers");
      }
      if (cell.locked && !made.count({kWholeDocument, kMeasureTag, {measure}})) {
        return FailAt(cell.line, "measure " + std::to_string(measure) + " does not exist");
      }
      const KeyInfo key = DecodeKey(KeyCodeAt(std::get<0>(cell.cell), measure));
      for (const ParsedEntry& parsed : cell.entries) {
        if (!made.count({kWholeDocument, kMeasureTag, {measure}})) {
          return FailAt(parsed.line, "measure " + std::to_string(measure) + " does not exist");
        }
        const uint32_t number = parsed.number ? parsed.number : next;
        std::vector<EntryBytes>& list = entries[cell.cell];
        if (!numbered.emplace(number, std::make_pair(cell.cell, list.size())).second) {
          return FailAt(parsed.line, "entry number " + std::to_string(number) + " twice");
        }
        next = number + 1;
        for (size_t k = 0; k < parsed.tuplets.size(); ++k) {
          RecordBytes tuplet(kTupletSize, 0);
          for (size_t w = 0; w < 4; ++w) SetSigned(tuplet.data(), 2 * w, parsed.tuplets[k][w]);
          if (!Make(parsed.line, {kWholeDocument, kTupletTag, {number, static_cast<int64_t>(k)}}, tuplet)) return false;
        }
        if (!parsed.label.empty() && !labels.emplace(parsed.label, std::make_pair(cell.cell, list.size())).second) {
          return FailAt(parsed.line, "two entries are labelled (" + parsed.label + ")");
        }
        list.emplace_back();
        if (!BuildEntry(parsed, number, key, &list.back())) return FailAt(parsed.line, TakeError());
      }
    }
    return true;
  }

  std::string TakeError() {
    std::string message;
    message.swap(error);
    return message;
  }

  bool StoreRecordLines() {
    for (ParsedRecord& record : records) {
      if (record.part && *record.part != 0 && !made.count({kWholeDocument, kPartTag, {*record.part}})) {
        return FailAt(record.line, "part " + std::to_string(*record.part) + " does not exist");
      }
      if (record.entry) {
        record.key[0] = Resolve(record.line, *record.entry);
        if (!record.key[0]) return false;
      } else if (IsEntryKeyed(FindKeyLayout(record.tag)) && !FindEntry(static_cast<uint32_t>(record.key[0]))) {
        return FailAt(record.line, "record " + FormatTag(record.tag) + " is a detail of entry " +
                                       std::to_string(record.key[0]) + ", which does not exist");
      }
      if (!Make(record.line, {PartOf(record.tag, record.part.value_or(0)), record.tag, record.key}, record.bytes)) {
        return false;
      }
    }
    return true;
  }

  bool StoreDefinitions() {
    for (const ParsedCategory& d : categories) {
      RecordBytes bytes = CategoryRecord(d.item, d.name, d.custom);
      if (!ApplyExtras(d.extras, bytes)) return FailAt(d.line, TakeError());
      if (!Make(d.line, {kWholeDocument, kCategoryTag, {d.item}}, bytes)) return false;
    }
    for (const ParsedArticulationDef& d : articulationDefs) {
      RecordBytes bytes = ArticulationDefinitionRecord(d.main, d.alt);
      if (!ApplyExtras(d.extras, bytes)) return FailAt(d.line, TakeError());
      if (!Make(d.line, {kWholeDocument, kArticulationDefTag, {d.item}}, bytes)) return false;
    }
    for (const TextDefinition& d : textDefs) {
      RecordBytes bytes = TextDefinitionRecord(d);
      if (!ApplyExtras(d.extras, bytes)) return FailAt(d.line, TakeError());
      if (!Make(d.line, {kWholeDocument, kTextDefTag, {d.item}}, bytes) || !MakeAll(d.line, TextDefinitionParts(d))) {
        return false;
      }
    }
    for (const ParsedShapeDef& d : shapeDefs) {
      RecordBytes bytes = ShapeDefinitionRecord(d.size, d.category);
      if (!ApplyExtras(d.extras, bytes)) return FailAt(d.line, TakeError());
      if (!Make(d.line, {kWholeDocument, kShapeDefTag, {d.item}}, bytes) || !MakeAll(d.line, ShapePieces(d.item, bytes))) {
        return false;
      }
    }
    return true;
  }

  bool StoreExpressions() {
    for (const ParsedExpression& e : expressions) {
      int64_t definition = e.definition;
      if (e.text) {
        for (const TextDefinition& d : textDefs) {
          if (d.text != *e.text) continue;
          if (definition) return FailAt(e.line, "two text expressions read " + QuoteText(*e.text) + ": name it by text=<n>");
          definition = d.item;
        }
        if (!definition) return FailAt(e.line, "no text expression reads " + QuoteText(*e.text));
      }
      if (!made.count({kWholeDocument, kMeasureTag, {e.measure}})) {
        return FailAt(e.line, "measure " + std::to_string(e.measure) + " does not exist");
      }
      RecordBytes bytes = ExpressionRecord(e.staff, e.position, static_cast<uint16_t>(definition), e.flags);
      if (!ApplyExtras(e.extras, bytes)) return FailAt(e.line, TakeError());
      const int64_t incident = FreeIncident(made, kWholeDocument, kExpressionTag, {e.measure});
      if (!Make(e.line, {kWholeDocument, kExpressionTag, {e.measure, incident}}, bytes)) return false;
    }
    return true;
  }

  // The articulations written on entries, in order, each naming a definition by its number or
  // by its main symbol.
  bool StoreArticulations() {
    for (const ParsedCell& cell : cells) {
      for (size_t i = 0; i < cell.entries.size(); ++i) {
        const ParsedEntry& parsed = cell.entries[i];
        const uint32_t number = GetRecordLong(entries[cell.cell][i].data(), kEntryNumber);
        for (const ParsedArticulation& articulation : parsed.articulations) {
          const std::string& name = articulation.definition;
          int64_t definition = 0;
          if (std::isdigit(static_cast<unsigned char>(name[0]))) {
            uint16_t item;
            if (!Number(name, "an articulation definition", &item)) return FailAt(parsed.line, TakeError());
            definition = item;
          } else {
            Symbol symbol;
            if (!ReadSymbol(name, &symbol)) return FailAt(parsed.line, TakeError());
            for (const ParsedArticulationDef& d : articulationDefs) {
              if (!(d.main == symbol)) continue;
              if (definition) return FailAt(parsed.line, "two articulations show " + name + ": name it by number");
              definition = d.item;
            }
            if (!definition) return FailAt(parsed.line, "no articulation shows " + name);
          }
          RecordBytes bytes(kArticulationSize, 0);
          PutWord(bytes, 0, static_cast<uint16_t>(definition));
          if (!ApplyExtras(articulation.words, bytes)) return FailAt(parsed.line, TakeError());
          const int64_t incident = FreeIncident(made, kWholeDocument, kArticulationTag, {number});
          if (!Make(parsed.line, {kWholeDocument, kArticulationTag, {number, incident}}, bytes)) return false;
        }
      }
    }
    return true;
  }

  bool StoreSmartShapes() {
    int64_t next = 1;
    for (const ParsedSmartShape& shape : smartShapes) {
      const int64_t number = shape.number ? shape.number : next;
      next = number + 1;
      ShapeEnd ends[2];
      for (int k = 0; k < 2; ++k) {
        ends[k] = shape.ends[k].point;
        if (!shape.ends[k].entry) continue;
        CellKey cell;
        ends[k].entryOrPosition = Resolve(shape.line, *shape.ends[k].entry, &cell);
        if (!ends[k].entryOrPosition) return false;
        ends[k].staff = std::get<0>(cell);
        ends[k].measure = std::get<1>(cell);
      }
      const bool onEntries = shape.ends[0].entry.has_value();
      const uint32_t flags = shape.flags ? *shape.flags : kShapeFlagsNew | (onEntries ? kShapeOnEntries : 0);
      if (((flags & kShapeOnEntries) != 0) != onEntries) {
        return FailAt(shape.line, onEntries ? "a smart shape between entries has flag 0x40000000"
                                            : "flag 0x40000000 makes a smart shape end at entries");
      }
      for (const ShapeEnd& end : ends) {
        if (!made.count({kWholeDocument, kMeasureTag, {end.measure}})) {
          return FailAt(shape.line, "measure " + std::to_string(end.measure) + " does not exist");
        }
      }
      RecordBytes bytes = SmartShapeRecord(shape.type, flags, ends);
      if (!ApplyExtras(shape.extras, bytes)) return FailAt(shape.line, TakeError());
      if (!Make(shape.line, {kWholeDocument, kSmartShapeTag, {number}}, bytes)) return false;
      RecordSet marks;
      AddShapeMarks(number, bytes, &marks);
      for (const auto& [id, mark] : marks) {
        RecordId at = id;
        if (id.tag != kCentreShapeTag) at.key.back() = FreeIncident(made, kWholeDocument, id.tag, {id.key[0]});
        if (!Make(shape.line, at, mark)) return false;
      }
    }
    return true;
  }

  // Every mark and centre shape names a smart shape of the document.
  bool CheckMarks() {
    for (const auto& [id, bytes] : made) {
      if (id.tag != kMeasureMarkTag && id.tag != kEntryMarkTag && id.tag != kCentreShapeTag) continue;
      const int64_t shape = id.tag == kCentreShapeTag ? id.key[0] : WordAt(bytes, 0);
      if (!made.count({kWholeDocument, kSmartShapeTag, {shape}})) {
        return FailAt(madeBy[id], "a mark of smart shape " + std::to_string(shape) + ", which the document does not have");
      }
    }
    return true;
  }

  // The entry flags that say an entry has articulations and smart shape marks.
  void MarkEntries() {
    for (const auto& [id, bytes] : made) {
      if (id.tag != kArticulationTag && id.tag != kEntryMarkTag) continue;
      EntryBytes* entry = FindEntry(static_cast<uint32_t>(id.key[0]));
      if (!entry) continue;
      if (id.tag == kArticulationTag) {
        SetRecordLong(entry->data(), kEntryFlags, GetRecordLong(entry->data(), kEntryFlags) | kArticulations);
      } else {
        SetRecordWord(entry->data(), kEntryFlags2, GetRecordWord(entry->data(), kEntryFlags2) | kSmartShapeEnd);
      }
    }
  }

  // Chord symbols are what the host's analysis makes of the notes stored by then.
  bool StoreChords() {
    for (const ParsedChord& chord : chords) {
      RecordBytes bytes(kChordSize, 0);
      const std::string at = "s" + std::to_string(chord.staff) + "m" + std::to_string(chord.measure) + "@" +
                             std::to_string(chord.position);
      if (!AnalyzeChordAt(chord.staff, chord.measure, chord.position, bytes.data())) {
        return FailAt(chord.line, "the host finds no chord at " + at);
      }
      if (FormatChord(bytes) != chord.name) {
        return FailAt(chord.line, "the notes at " + at + " make " + FormatChord(bytes) + ", not " + chord.name);
      }
      PutWord(bytes, kChordFlags, chord.flags);
      if (!ApplyExtras(chord.extras, bytes)) return FailAt(chord.line, TakeError());
      const int64_t incident = FreeIncident(made, kWholeDocument, kChordTag, {chord.staff, chord.measure});
      const RecordId id{kWholeDocument, kChordTag, {chord.staff, chord.measure, incident}};
      if (!Make(chord.line, id, bytes)) return false;
      PutRecord(id.tag, id.key, bytes);
    }
    return true;
  }

  void PutMade() {
    for (const auto& [id, bytes] : made) {
      SetCurrentPart(id.part == kWholeDocument ? 0 : id.part);
      PutRecord(id.tag, id.key, bytes);
    }
    SetCurrentPart(0);
  }

  // Measure flags the host keeps in step with the records of the measure.
  void MarkMeasures() {
    const std::map<int64_t, std::array<uint16_t, 3>> implied = ImpliedMeasureFlags();
    for (auto& [id, bytes] : made) {
      if (id.tag != kMeasureTag || bytes.size() != kMeasureSize) continue;
      if (const auto flags = implied.find(id.key[0]); flags != implied.end()) {
        for (size_t k = 0; k < flags->second.size(); ++k) {
          PutWord(bytes, kImpliedFlagWords[k], WordAt(bytes, kImpliedFlagWords[k]) | flags->second[k]);
        }
      }
      // A part's copy of a measure goes back to that part.
      SetCurrentPart(id.part == kWholeDocument ? 0 : id.part);
      PutRecord(id.tag, id.key, bytes);
    }
    SetCurrentPart(0);
  }

  bool StoreShapes() {
    for (const ParsedShape& shape : shapes) {
      const RecordBytes bytes = ShapeRecord(shape.instructions, HostVersion());
      if (!Make(shape.line, {kWholeDocument, kShapeTag, {shape.item}}, bytes) ||
          !Make(shape.line, {kWholeDocument, kShapeStorageTag, {shape.item, 0}}, ShapeStorageRecord(bytes.size()))) {
        return false;
      }
    }
    return true;
  }

  // The metrics lines once the entries have their numbers; nothing is set before every line
  // is found good.
  bool StoreMetrics() {
    std::vector<std::pair<uint32_t, MetricValues>> ofEntries;
    for (const ParsedMetrics& m : metrics) {
      if (m.ofEntry) {
        const uint32_t number = Resolve(m.line, m.entry);
        if (!number) return false;
        ofEntries.emplace_back(number, m.values);
      } else if (!made.count({kWholeDocument, kMeasureTag, {m.measure}}) ||
                 !made.count({kWholeDocument, kStaffTag, {m.staff}})) {
        return FailAt(m.line, "metrics of a cell the document does not have");
      }
    }
    for (const ParsedMetrics& m : metrics) {
      for (const auto& [offset, value] : m.values) {
        if (!m.ofEntry) SetMeasureMetric(m.staff, m.measure, offset, value);
      }
    }
    for (const auto& [number, values] : ofEntries) {
      for (const auto& [offset, value] : values) SetEntryMetric(number, offset, value);
    }
    return true;
  }

  bool Store() {
    for (const ParsedMeasure& m : measures) {
      if (!Make(m.line, {kWholeDocument, kMeasureTag, {m.measure}}, m.bytes)) return false;
      bool bottom = false;
      if (!m.composite.empty() && !MakeAll(m.line, CompositeRecords(m.composite, m.measure, &bottom))) return false;
    }
    for (const auto& [id, bytes, at] : staves) {
      if (!Make(at, {kWholeDocument, kStaffTag, {id}}, bytes)) return false;
    }
    for (const auto& [id, list, bytes, at] : parts) {
      if (!Make(at, {kWholeDocument, kPartTag, {id}}, bytes)) return false;
      for (size_t k = 0; k < list.size(); ++k) {
        RecordBytes staffRecord(kSystemStaffSize, 0);
        SetSigned(staffRecord.data(), 0, list[k]);
        if (!Make(at, {PartOf(kSystemStaffTag, id), kSystemStaffTag, {0, static_cast<int64_t>(k)}}, staffRecord)) {
          return false;
        }
      }
    }
    if (view && *view != 0 && !made.count({kWholeDocument, kPartTag, {*view}})) {
      return FailAt(viewLine, "part " + std::to_string(*view) + " does not exist");
    }
    // Keys in force come from the measures and staves (and a staff's own cell records) while
    // entries are built, so those go in first.
    PutMade();
    for (const ParsedRecord& record : records) {
      if (record.tag == kStaffSpecTag || record.tag == Tag("SDFL") || record.tag == 0x4402464C) {
        PutRecord(record.tag, record.key, record.bytes);
      }
    }
    if (!StoreEntries() || !StoreRecordLines() || !StoreDefinitions() || !StoreShapes() || !StoreExpressions() ||
        !StoreArticulations() || !StoreSmartShapes() || !CheckMarks()) {
      return false;
    }
    MarkEntries();
    PutMade();
    for (const auto& [cell, list] : entries) {
      PutCellEntries(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell), list);
    }
    for (const ParsedCell& cell : cells) {
      if (cell.locked) SetCellLocked(std::get<0>(cell.cell), std::get<1>(cell.cell), std::get<2>(cell.cell), true);
    }
    if (!StoreChords() || !StoreMetrics()) return false;
    MarkMeasures();
    if (view) SetCurrentPart(*view);
    SetSelection(selection);
    if (layers) {
      SetMaxLayers(*layers);
      for (int16_t layer = 0; layer < *layers; ++layer) SetShowLayer(layer, !hiddenLayers.count(layer));
    }
    if (!fonts.empty()) {
      std::map<int16_t, std::u16string> table;
      for (const auto& [id, font] : fonts) table[id] = font.first;
      SetFontTable(table);
    }
    return true;
  }
};

void Clear() {
  ClearDocumentRecords();
  ClearDocumentEntries();
  SetCurrentPart(0);
  SetSelection(std::nullopt);
}

constexpr int16_t kScratchDocument = 0x7FFF;

}  // namespace

bool LoadDocument(const std::string& text, std::string* error) {
  Clear();
  Reader reader;
  std::istringstream in(text);
  int number = 0;
  bool ok = true;
  for (std::string line; ok && std::getline(in, line);) {
    ok = reader.Line(line, ++number);
    if (!ok) reader.error = "line " + std::to_string(number) + ": " + reader.error;
  }
  if (ok) ok = reader.Store();
  if (!ok) {
    Clear();
    if (error) *error = reader.error;
  }
  return ok;
}

std::string WriteDocument() {
  Writer writer;
  writer.Places();
  writer.Measures();
  writer.View();
  writer.Parts();
  writer.Definitions();
  writer.Staves();
  writer.Expressions();
  writer.SmartShapes();
  writer.Chords();
  writer.Metrics();
  writer.Records();
  return writer.out.str();
}

std::string CanonicalDocument(const std::string& text) {
  // The layer settings and the font table are the host's, not the scratch document's: they
  // come back as they were.
  const std::map<int16_t, std::u16string> fonts = FontTable();
  const int16_t layers = MaxLayers();
  std::vector<bool> shown;
  for (int16_t layer = 0; layer < layers; ++layer) shown.push_back(ShowLayer(layer) != 0);
  const int16_t current = CurrentDocument();
  SetCurrentDocument(kScratchDocument);
  std::string error;
  const std::string canonical = LoadDocument(text, &error) ? WriteDocument() : "error: " + error;
  Clear();
  SetCurrentDocument(current);
  SetMaxLayers(layers);
  for (size_t layer = 0; layer < shown.size(); ++layer) SetShowLayer(static_cast<int>(layer), shown[layer]);
  SetFontTable(fonts);
  return canonical;
}

}  // namespace testhost
