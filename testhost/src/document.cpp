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

#include "entrystore.h"
#include "fcentryframe.h"
#include "pitch.h"
#include "recordstore.h"
#include "scorelayout.h"
#include "testhost/score.h"

namespace testhost {

namespace {

using namespace tgf;

using namespace score;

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

// ---------------------------------------------------------------------------------------
// Writing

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

std::string FormatTime(int16_t beats, int16_t beatDuration) {
  for (int32_t d : kDenominators) {
    if (kWhole / d == beatDuration) return std::to_string(beats) + "/" + std::to_string(d);
    if (kWhole / d * 3 / 2 == beatDuration) return std::to_string(beats) + "/" + std::to_string(d) + ".";
  }
  return std::to_string(beats) + ":" + std::to_string(beatDuration);
}

// Words of a record other than those the line names, as +offset=value.
std::string FormatExtras(const RecordBytes& bytes, const std::set<size_t>& named) {
  std::string text;
  for (size_t offset = 0; offset + 1 < bytes.size(); offset += 2) {
    const uint16_t word = GetRecordWord(bytes.data(), offset);
    if (word && !named.count(offset)) text += " +" + std::to_string(offset) + "=" + Hex(word);
  }
  return text;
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

struct Writer {
  std::ostringstream out;
  std::set<std::tuple<int16_t, uint32_t, RecordKey>> written;  // records the text carries already
  uint32_t nextNumber = 1;

  std::string Entry(const EntryBytes& e, const KeyInfo& key) {
    const uint8_t* record = e.data();
    const uint32_t number = GetRecordLong(record, kEntryNumber);
    const uint32_t flags = GetRecordLong(record, kEntryFlags);
    const bool rest = !(flags & kNoteEntry);
    uint32_t implied = rest ? 0 : kNoteEntry;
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
    uint32_t remaining = flags & ~implied;
    for (const FlagName& name : kFlagNames) {
      if ((remaining & name.bits) == name.bits) {
        text += std::string(" ") + name.name;
        remaining &= ~name.bits;
      }
    }
    if (remaining) text += " flags=" + Hex(remaining);
    if (const uint16_t flags2 = GetRecordWord(record, kEntryFlags2)) text += " flags2=" + Hex(flags2);
    if (const int16_t word6 = GetSigned(record, kDuration + 2)) text += " w6=" + std::to_string(word6);
    if (const int16_t clef = GetSigned(record, kClef)) text += " clef=" + std::to_string(clef);
    return text;
  }

  void Measures() {
    std::optional<std::pair<int16_t, int16_t>> time;
    std::optional<uint16_t> key;
    for (const RecordKey& item : RecordKeys(kMeasureTag)) {
      const RecordBytes bytes = *GetRecord(kMeasureTag, item);
      if (bytes.size() != kMeasureSize) continue;
      const std::pair<int16_t, int16_t> thisTime{GetSigned(bytes.data(), kMeasureBeats),
                                                 GetSigned(bytes.data(), kMeasureBeatDuration)};
      const uint16_t thisKey = GetRecordWord(bytes.data(), kMeasureKey);
      out << "measure " << item[0];
      if (time != thisTime) out << " time " << FormatTime(thisTime.first, thisTime.second);
      if (key != thisKey) out << " key " << FormatKey(thisKey);
      out << FormatExtras(bytes, {kMeasureKey, kMeasureBeats, kMeasureBeatDuration}) << "\n";
      time = thisTime;
      key = thisKey;
      written.insert({kWholeDocument, kMeasureTag, item});
    }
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
      std::vector<RecordKey> staves;
      for (const RecordKey& key : RecordKeys(kSystemStaffTag)) {
        if (key[0] == 0) staves.push_back(key);
      }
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
      out << FormatExtras(bytes, {}) << "\n";
      written.insert({kWholeDocument, kPartTag, item});
    }
    SetCurrentPart(inView);
  }

  void Staves() {
    const CellEntryMap cells = DocumentEntries();
    std::set<int16_t> staves;
    for (const RecordKey& item : RecordKeys(kStaffTag)) staves.insert(static_cast<int16_t>(item[0]));
    for (const auto& [cell, entries] : cells) staves.insert(std::get<0>(cell));
    for (int16_t staff : staves) {
      out << "\nstaff " << staff;
      const std::optional<RecordBytes> bytes = GetRecord(kStaffTag, {staff});
      if (bytes && bytes->size() == kStaffSize) {
        out << FormatExtras(*bytes, {});
        written.insert({kWholeDocument, kStaffTag, {staff}});
      }
      out << "\n";
      for (const auto& [cell, entries] : cells) {
        const auto [cellStaff, measure, layer] = cell;
        if (cellStaff != staff) continue;
        out << "  m" << measure;
        if (layer) out << " L" << layer + 1;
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

  void Records() {
    bool first = true;
    for (const auto& [id, bytes] : SnapshotRecords()) {
      const auto& [document, part, tag, key] = id;
      if (document != CurrentDocument() || written.count({part, tag, key})) continue;
      out << (first ? "\n" : "") << "record " << FormatTag(tag) << " ";
      first = false;
      for (size_t i = 0; i < key.size(); ++i) out << (i ? "," : "") << key[i];
      if (part != kWholeDocument) out << " part " << part;
      if (bytes.size() % 2 == 0) {
        out << " =";
        for (size_t i = 0; i < bytes.size(); i += 2) out << " " << static_cast<int16_t>(GetRecordWord(bytes.data(), i));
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
};

struct ParsedCell {
  CellKey cell;
  std::vector<ParsedEntry> entries;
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

std::vector<std::string> Split(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> tokens;
  for (std::string token; in >> token;) tokens.push_back(token);
  return tokens;
}

struct Reader {
  std::string error;
  std::vector<std::pair<int16_t, RecordBytes>> measures;
  std::vector<std::pair<int16_t, RecordBytes>> staves;
  std::vector<std::tuple<int16_t, std::vector<int16_t>, RecordBytes>> parts;  // id, staff list, record
  std::vector<std::tuple<uint32_t, RecordKey, std::optional<int16_t>, RecordBytes>> records;
  std::vector<ParsedCell> cells;
  std::optional<int16_t> staff;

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

  bool Entries(const std::vector<std::string>& tokens, size_t i, int line, std::vector<ParsedEntry>* entries) {
    while (i < tokens.size()) {
      ParsedEntry entry;
      entry.line = line;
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

  bool Time(const std::string& token, int16_t* beats, int16_t* beatDuration) {
    const size_t split = token.find_first_of("/:");
    if (split == std::string::npos) return Fail("expected a time signature, found '" + token + "'");
    if (!Number(token.substr(0, split), "beats", beats)) return false;
    std::string unit = token.substr(split + 1);
    if (token[split] == ':') return Number(unit, "a beat duration", beatDuration);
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

  // +offset=value: a word of a measure or staff record.
  bool Extra(const std::string& token, RecordBytes& bytes) {
    const size_t equals = token.find('=');
    if (token[0] != '+' || equals == std::string::npos) return Fail("unexpected '" + token + "'");
    int32_t offset;
    uint16_t value;
    if (!Number(token.substr(1, equals - 1), "an offset", &offset) ||
        !Word(token.substr(equals + 1), "a word", &value)) {
      return false;
    }
    if (offset < 0 || offset % 2 || static_cast<size_t>(offset) + 2 > bytes.size()) {
      return Fail("no word at offset " + std::to_string(offset));
    }
    SetRecordWord(bytes.data(), static_cast<size_t>(offset), value);
    return true;
  }

  bool Measure(const std::vector<std::string>& tokens) {
    int16_t measure;
    if (tokens.size() < 2 || !Number(tokens[1], "a measure number", &measure)) {
      return Fail("a measure without its number");
    }
    RecordBytes bytes(kMeasureSize, 0);
    if (measures.empty()) {
      SetSigned(bytes.data(), kMeasureBeats, 4);
      SetSigned(bytes.data(), kMeasureBeatDuration, 1024);
    } else {
      for (size_t offset : {kMeasureKey, kMeasureBeats, kMeasureBeatDuration}) {
        SetRecordWord(bytes.data(), offset, GetRecordWord(measures.back().second.data(), offset));
      }
    }
    for (size_t i = 2; i < tokens.size(); ++i) {
      if (tokens[i] == "time" && i + 1 < tokens.size()) {
        int16_t beats, beatDuration;
        if (!Time(tokens[++i], &beats, &beatDuration)) return false;
        SetSigned(bytes.data(), kMeasureBeats, beats);
        SetSigned(bytes.data(), kMeasureBeatDuration, beatDuration);
      } else if (tokens[i] == "key" && i + 1 < tokens.size()) {
        uint16_t code;
        if (!Key(tokens[++i], &code)) return false;
        SetRecordWord(bytes.data(), kMeasureKey, code);
      } else if (!Extra(tokens[i], bytes)) {
        return false;
      }
    }
    measures.emplace_back(measure, bytes);
    return true;
  }

  bool Staff(const std::vector<std::string>& tokens) {
    int16_t id;
    if (tokens.size() < 2 || !Number(tokens[1], "a staff id", &id)) return Fail("a staff without its id");
    RecordBytes bytes(kStaffSize, 0);
    for (size_t i = 2; i < tokens.size(); ++i) {
      if (!Extra(tokens[i], bytes)) return false;
    }
    staff = id;
    staves.emplace_back(id, bytes);
    return true;
  }

  bool Part(const std::vector<std::string>& tokens) {
    int16_t id;
    if (tokens.size() < 2 || !Number(tokens[1], "a part id", &id)) return Fail("a part without its id");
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
    parts.emplace_back(id, list, bytes);
    return true;
  }

  bool Record(std::vector<std::string> tokens) {
    std::optional<int16_t> part;
    if (tokens.size() > 4 && tokens[3] == "part") {
      int16_t id;
      if (!Number(tokens[4], "a part id", &id)) return false;
      part = id;
      tokens.erase(tokens.begin() + 3, tokens.begin() + 5);
    }
    if (tokens.size() < 4) return Fail("expected: record <tag> <key> = <words>");
    uint32_t tag;
    if (tokens[1].size() == 4 && tokens[1].rfind("0x", 0) != 0) {
      tag = Tag({tokens[1][0], tokens[1][1], tokens[1][2], tokens[1][3], '\0'});
    } else if (!Number(tokens[1], "a record tag", &tag)) {
      return false;
    }
    RecordKey key;
    std::istringstream fields(tokens[2]);
    for (std::string field; std::getline(fields, field, ',');) {
      int64_t value;
      if (!Number(field, "a key field", &value)) return false;
      key.push_back(value);
    }
    const bool words = tokens[3] == "=";
    if (!words && tokens[3] != "bytes") return Fail("expected '=' or 'bytes', found '" + tokens[3] + "'");
    RecordBytes bytes;
    for (size_t i = 4; i < tokens.size(); ++i) {
      uint16_t value;
      if (words) {
        if (!Word(tokens[i], "a word", &value)) return false;
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
      } else {
        uint8_t byte;
        if (!Number("0x" + tokens[i], "a byte", &byte)) return false;
        bytes.push_back(byte);
      }
    }
    records.emplace_back(tag, key, part, bytes);
    return true;
  }

  bool Cell(const std::vector<std::string>& tokens, int line) {
    if (!staff) return Fail("entries outside a staff");
    std::string head = tokens[0];
    const bool closed = head.back() == ':';
    if (closed) head.pop_back();
    int16_t measure;
    if (!Number(head.substr(1), "a measure number", &measure)) return false;
    int16_t layer = 1;
    size_t i = 1;
    if (!closed) {
      const std::string word = i < tokens.size() ? tokens[i++] : "";
      if (word.size() < 3 || word[0] != 'L' || word.back() != ':') return Fail("expected L<layer>: after " + head);
      if (!Number(word.substr(1, word.size() - 2), "a layer", &layer)) return false;
      if (layer < 1) return Fail("layers count from 1");
    }
    cells.push_back({{*staff, measure, static_cast<int16_t>(layer - 1)}, {}});
    return Entries(tokens, i, line, &cells.back().entries);
  }

  bool Line(const std::string& text, int line) {
    const std::vector<std::string> tokens = Split(text);
    if (tokens.empty() || tokens[0][0] == '#') return true;
    const std::string& word = tokens[0];
    if (word == "measure") return Measure(tokens);
    if (word == "staff") return Staff(tokens);
    if (word == "part") return Part(tokens);
    if (word == "record") return Record(tokens);
    if (word.size() > 1 && word[0] == 'm' && std::isdigit(static_cast<unsigned char>(word[1]))) {
      return Cell(tokens, line);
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

  // Puts what was read into the current document.
  bool Store() {
    for (const auto& [measure, bytes] : measures) PutRecord(kMeasureTag, {measure}, bytes);
    for (const auto& [id, bytes] : staves) PutRecord(kStaffTag, {id}, bytes);
    for (const auto& [id, list, bytes] : parts) {
      PutRecord(kPartTag, {id}, bytes);
      SetCurrentPart(id);
      for (size_t k = 0; k < list.size(); ++k) {
        RecordBytes staff(kSystemStaffSize, 0);
        SetSigned(staff.data(), 0, list[k]);
        PutRecord(kSystemStaffTag, {0, static_cast<int64_t>(k)}, staff);
      }
    }
    for (const auto& [tag, key, part, bytes] : records) {
      SetCurrentPart(part.value_or(0));
      if (!PutRecord(tag, key, bytes)) return Fail("the host keeps no record " + FormatTag(tag) + " with such a key");
    }
    SetCurrentPart(0);
    std::map<CellKey, std::vector<EntryBytes>> entries;
    std::set<uint32_t> numbers;
    uint32_t next = 1;
    for (const ParsedCell& cell : cells) {
      const int16_t measure = std::get<1>(cell.cell);
      const KeyInfo key = DecodeKey(KeyCodeAt(std::get<0>(cell.cell), measure));
      for (const ParsedEntry& parsed : cell.entries) {
        const std::string at = "line " + std::to_string(parsed.line) + ": ";
        if (!MeasureExists(measure)) return Fail(at + "measure " + std::to_string(measure) + " does not exist");
        const uint32_t number = parsed.number ? parsed.number : next;
        if (!numbers.insert(number).second) return Fail(at + "entry number " + std::to_string(number) + " twice");
        next = number + 1;
        for (size_t k = 0; k < parsed.tuplets.size(); ++k) {
          RecordBytes tuplet(kTupletSize, 0);
          for (size_t w = 0; w < 4; ++w) SetSigned(tuplet.data(), 2 * w, parsed.tuplets[k][w]);
          PutRecord(kTupletTag, {number, static_cast<int64_t>(k)}, tuplet);
        }
        entries[cell.cell].emplace_back();
        if (!BuildEntry(parsed, number, key, &entries[cell.cell].back())) {
          error = at + error;
          return false;
        }
      }
    }
    for (const auto& [cell, list] : entries) {
      PutCellEntries(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell), list);
    }
    return true;
  }
};

void Clear() {
  ClearDocumentRecords();
  ClearDocumentEntries();
  SetCurrentPart(0);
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
  writer.Measures();
  writer.Parts();
  writer.Staves();
  writer.Records();
  return writer.out.str();
}

std::string CanonicalDocument(const std::string& text) {
  const int16_t current = CurrentDocument();
  SetCurrentDocument(kScratchDocument);
  std::string error;
  const std::string canonical = LoadDocument(text, &error) ? WriteDocument() : "error: " + error;
  Clear();
  SetCurrentDocument(current);
  return canonical;
}

}  // namespace testhost
