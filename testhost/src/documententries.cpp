// Cell lines: a cell's entries with their notes, tuplets and articulations, and the places and
// labels by which other lines name entries.
#include "documenttext.h"

namespace testhost::documenttext {

namespace {

std::string FormatDuration(int32_t edus) {
  // Each named duration is tried with 0 to kMaxDots dots, and each dot adds half of what the
  // previous step added. For a 1024-EDU letter, one dot gives 1536 and two give 1792. The first
  // match in table order wins. Values with no name print as digits.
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

std::string FormatPitch(const uint8_t* note, const KeyInfo& key, bool named) {
  const int displacement = GetSigned(note, kDisplacement);
  const int raiseLower = GetSigned(note, kRaiseLower);
  // A named pitch uses the letter from the step modulo 7 and the octave 4 + floor(step / 7). For
  // example, step -1 gives letter index 6 in octave 3. Its accidental is the note's raise/lower
  // plus the key's alteration for that letter. If the accidental is beyond ±kMaxDots, the pitch
  // falls back to the @ form.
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

uint32_t CanonicalNoteFlags(int16_t id, bool tie, uint32_t accidental = 0) {
  // The canonical flags are the created bit, the tie start bit, the accidental marks, and the note
  // id shifted and masked into its copy field. Both the writer and the reader derive the usual
  // flags here.
  return kNoteCreated | (tie ? kTieStart : 0) | accidental | ((static_cast<uint32_t>(id) << kIDCopyShift) & kIDCopyMask);
}

// The marks of a note's accidental: "!" shown, "?" shown in parentheses.
constexpr uint32_t kShownMark = kAccidentalShown;
// The parentheses mark includes the shown bit, so FormatNote must test for it before the plain
// shown mark.
constexpr uint32_t kParenthesesMark = kAccidentalShown | kAccidentalInParentheses;

// A note as written: its pitch, its accidental's mark, a tie, and its id and flags where they
// are not the usual ones.
std::string FormatNote(const uint8_t* note, int32_t index, bool rest, const KeyInfo& key) {
  const int16_t id = GetSigned(note, kNoteID);
  const uint32_t flags = GetRecordLong(note, kNoteFlags);
  const bool tie = (flags & kTieStart) != 0;
  const uint32_t accidental = (flags & kParenthesesMark) == kParenthesesMark ? kParenthesesMark
                              : (flags & kShownMark)                         ? kShownMark
                                                                             : 0;
  // Rests are never named, so their notes always use the @ displacement form.
  std::string text = FormatPitch(note, key, !rest);
  if (accidental) text += accidental == kShownMark ? '!' : '?';
  if (tie) text += '~';
  std::vector<std::string> attributes;
  // The id is printed only when it differs from the position from 1. The whole flags word is
  // printed only when it differs from the canonical flags rebuilt from the id, tie and accidental.
  if (id != index + 1) attributes.push_back("id=" + std::to_string(id));
  if (flags != CanonicalNoteFlags(id, tie, accidental)) attributes.push_back("flags=" + Hex(flags));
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
  // BuildEntry writes id 1 for a plain rest, so either id counts as long as everything else is the
  // untouched default.
  return NoteCount(entry) == 1 && (GetRecordLong(entry, kEntryFlags) & kPlaceholderNote) && (id == 0 || id == 1) &&
         GetRecordLong(note, kNoteFlags) == CanonicalNoteFlags(id, false) && GetRecordWord(note, kDisplacement) == 0 &&
         GetRecordWord(note, kRaiseLower) == 0;
}

// A tuplet record that the entry line can carry: nothing but the four numbers.
bool IsPlainTuplet(const RecordBytes& bytes) {
  // Every byte after the reference unit word must be zero, because the line carries only the four
  // numbers.
  return bytes.size() == kTupletSize &&
         std::all_of(bytes.begin() + kTupletRefUnit + 2, bytes.end(), [](uint8_t b) { return b == 0; });
}

std::string FormatTuplet(const RecordBytes& bytes) {
  // A unit with no letter form prints as digits. It is put in parentheses so it cannot run into
  // the count, as in "3(341)". ReadTuplet accepts the same form.
  const auto part = [&](size_t notes, size_t unit) {
    const std::string duration = FormatDuration(GetSigned(bytes.data(), unit));
    return std::to_string(GetSigned(bytes.data(), notes)) +
           (std::isdigit(static_cast<unsigned char>(duration[0])) ? "(" + duration + ")" : duration);
  };
  return part(kTupletNotes, kTupletUnit) + ":" + part(kTupletRefNotes, kTupletRefUnit);
}

bool HasDetail(uint32_t tag, uint32_t entry) { return !RecordKeys(tag, entry).empty(); }

// A duration at the front of text: a letter with dots, or EDUs; the characters it took.
size_t ReadDuration(const std::string& text, int16_t* edus) {
  // This returns the number of characters used, or 0 when there is no duration. At most kMaxDots
  // dots are taken, and any further dots are left for the caller; Entries then rejects the token
  // because it was not used up. A digit form must fit in int16.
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
    // The second half must begin with ':'. A failure returns false without an error, so Entries
    // can treat the token as the entry's duration instead.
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
  // Trailing characters make the token something other than a tuplet.
  return at == token.size();
}

// Digits (with a leading minus when allowed) at text[at]; the end of the run.
size_t DigitRun(const std::string& text, size_t at, bool sign) {
  if (sign && at < text.size() && text[at] == '-') ++at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

}  // namespace

// Entries by their place: s<staff>m<measure>[L<layer>].<index from 1>.
void Writer::Places() {
  // The layer is shown from 1 and left out for the first layer. The index counts entries within
  // the cell from 1. EntryKey and other lines name entries by these places.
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

std::string Writer::EntryKey(int64_t number) {
  auto it = places.find(static_cast<uint32_t>(number));
  // An entry that has no place is named by its number.
  return it != places.end() ? it->second : std::to_string(number);
}

std::string Writer::Entry(const EntryBytes& e, const KeyInfo& key) {
  const uint8_t* record = e.data();
  const uint32_t number = GetRecordLong(record, kEntryNumber);
  const uint32_t flags = GetRecordLong(record, kEntryFlags);
  const bool rest = !(flags & kNoteEntry);
  // Implied holds the flag bits that the line's own shape already conveys, so only the rest of the
  // bits are printed as names or hex.
  uint32_t implied = rest ? 0 : kNoteEntry;
  if (HasDetail(kArticulationTag, number)) implied |= kArticulations;
  std::string text;

  std::vector<RecordBytes> tuplets;
  // Tuplets are read by incident 0, 1, … up to the first gap. Records after a gap are not
  // collected.
  for (int16_t incident = 0;; ++incident) {
    std::optional<RecordBytes> tuplet = GetRecord(kTupletTag, {number, incident});
    if (!tuplet) break;
    tuplets.push_back(*tuplet);
  }
  // Tuplets are written inline only when the start flag is set and every tuplet is plain.
  // Otherwise the start flag stays among the printed flags, and the tuplet records are left out of
  // written.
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
    // A plain rest is "r" and other rests are "r[...]". A single note stands bare, and several
    // notes go in brackets.
    text += rest ? "r[" + notes + "]" : count == 1 ? notes : "[" + notes + "]";
  }

  // The number is shown only when it breaks the run from the previous entry. StoreEntries numbers
  // unmarked entries the same way, as the previous number plus 1.
  if (number != nextNumber) text += " #" + std::to_string(number);
  nextNumber = number + 1;
  text += Articulations(number);
  uint32_t remaining = flags & ~implied;
  for (const FlagName& name : kFlagNames) {
    // A name is used only when all of its bits are present, and those bits are then removed so a
    // later name cannot reuse them. Bits that no name covers print as hex.
    if ((remaining & name.bits) == name.bits) {
      text += std::string(" ") + name.name;
      remaining &= ~name.bits;
    }
  }
  if (remaining) text += " flags=" + Hex(remaining);
  uint16_t flags2 = GetRecordWord(record, kEntryFlags2);
  // Entry-mark records make MarkEntries set this bit again when reading, so it is left out here.
  if (HasDetail(kEntryMarkTag, number)) flags2 &= static_cast<uint16_t>(~kSmartShapeEnd);
  if (flags2) text += " flags2=" + Hex(flags2);
  if (const int16_t word6 = GetSigned(record, kDuration + 2)) text += " w6=" + std::to_string(word6);
  if (const int16_t clef = GetSigned(record, kClef)) text += " clef=" + std::to_string(clef);
  return text;
}

// The entry's articulations as art=<definition>+2=a+6=b, when each is nothing but its
// definition and placement words (each written when it is not 0, signed).
std::string Writer::Articulations(uint32_t number) {
  // Each record must sit at incident k and hold only its definition and the placement words.
  // Otherwise an empty string is returned and none of the records are marked. Words are printed
  // signed, as in "+2=-3".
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
    // A definition is named by its unique main symbol when it has one, and by its number
    // otherwise.
    text += " art=" + (it != articulations.end() ? it->second : std::to_string(definition)) + words;
  }
  for (const RecordKey& key : keys) written.insert({kWholeDocument, kArticulationTag, key});
  return text;
}

bool Reader::Note(const std::string& token, ParsedNote* note) {
  size_t at = 0;
  // A number run may begin with one sign. That lets the @ form take a signed displacement and a
  // signed alteration, so "@-3+1" gives displacement -3 and alteration +1.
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
    // A named pitch is a letter from kLetters, then any mix of '#' (+1) and 'b' (-1), then an
    // octave. A second 'b' is read as a flat, because only the first character is taken as the
    // letter.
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
  // After the pitch come, in this order, an accidental mark, a tie, and braced attributes. The
  // braces must close at the very end of the token.
  if (at < token.size() && (token[at] == '!' || token[at] == '?')) {
    note->accidentalMark = token[at] == '!' ? kShownMark : kParenthesesMark;
    ++at;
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
        // id and flags replace the defaults that BuildEntry would otherwise derive from the
        // position and the marks.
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
bool Reader::NoteList(const std::vector<std::string>& tokens, size_t& i, std::string token, std::vector<ParsedNote>* notes) {
  for (;;) {
    // A token ending in ']' is the last one. A bare "[" or "]" adds no note. On return, i points
    // past the closing token.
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
bool Reader::EntryAttribute(const std::string& token, ParsedEntry* entry) {
  // The tests run in this order: a label in parentheses, art=, flag names, #number, flags=,
  // flags2=, w6= and clef=. Anything else returns false with no error, which ends the entry so the
  // next one can begin.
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
    // Entry number 0 is refused because StoreEntries treats 0 as "not given".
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
bool Reader::Articulation(const std::string& value, ParsedArticulation* articulation) {
  // A quoted symbol takes three characters and a U+ name starts with "U+", so the search for '+'
  // starts past them. In "'+'+2=1", the search starts at 3, so the definition is "'+'".
  const size_t nameStart = value[0] == '\'' ? 3 : value.rfind("U+", 0) == 0 ? 2 : 0;
  size_t at = value.find('+', std::min(nameStart, value.size()));
  articulation->definition = value.substr(0, at);
  while (at != std::string::npos) {
    const size_t next = value.find('+', at + 1);
    // Each "+offset=value" piece goes to Extra. The offset it records must be one of the
    // articulation words that Writer::Articulations prints.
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

bool Reader::Entries(const std::vector<std::string>& tokens, size_t i, int number, std::vector<ParsedEntry>* entries) {
  while (i < tokens.size()) {
    ParsedEntry entry;
    entry.line = number;
    std::array<int16_t, 4> tuplet;
    for (; i < tokens.size() && ReadTuplet(tokens[i], &tuplet); ++i) entry.tuplets.push_back(tuplet);
    if (i >= tokens.size()) return Fail("a tuplet without its entry");
    // The duration must use up the whole token, so extra dots or other trailing text are rejected
    // here.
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
    // Attributes are taken until one is not recognised. If an attribute set an error, the loop has
    // already stopped, and the check below reports it.
    for (; i < tokens.size() && EntryAttribute(tokens[i], &entry); ++i) {}
    if (!error.empty()) return false;
    // Written tuplets imply the start flag, which mirrors the writer dropping that flag when it
    // writes tuplets inline.
    if (!entry.tuplets.empty()) entry.flags |= kTupletStart;
    if (entry.notes.size() > static_cast<size_t>(kMaxNotes)) return Fail("more than 12 notes");
    entries->push_back(std::move(entry));
  }
  return true;
}

// s<staff>m<measure>: the cell part of a place; the end of what it took.
size_t Reader::ReadCell(const std::string& token, int16_t* staffId, int16_t* measure) {
  // This returns the index just past "s<digits>m<digits>", so the shortest cell is "s1m2". A
  // return of 0 means the token is not a cell. Both numbers must fit in int16.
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

bool Reader::ReadEntryRef(const std::string& token, EntryRef* ref) {
  if (token.size() > 2 && token.front() == '(' && token.back() == ')') {
    ref->label = token.substr(1, token.size() - 2);
    return true;
  }
  int16_t staffId, measure;
  // For example, "s2m5L2.3" gives cell (2, 5, 1) and index 2. The layer and the index are both
  // stored from 0.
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

bool Reader::Cell(const std::vector<std::string>& tokens, int number) {
  // The staff comes from the current staff state. tokens[0] holds the measure after its first
  // character.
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
    // Running out of tokens gives an empty word, which fails, so a head without ':' is an error. L
    // is accepted only as the second token, and "locked" only once.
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

bool Reader::BuildEntry(const ParsedEntry& parsed, uint32_t number, const KeyInfo& key, EntryBytes* bytes) {
  // The record starts zeroed, so any field the line does not set is 0.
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
    // A named pitch is turned into a displacement from the key's tonic step and an alteration
    // relative to the key's alteration for the letter, which reverses FormatPitch. With tonic step
    // 0, letter index 2 in octave 5 gives 2 + 7 = 9.
    if (note.named) {
      displacement = note.letter + 7 * (note.octave - 4) - TonicStep(key);
      raiseLower = note.accidental - KeyAlteration(key, note.letter);
    }
    if (displacement < INT16_MIN || displacement > INT16_MAX) return Fail("a pitch out of range");
    // By default, note ids follow their position from 1, which matches the default that FormatNote
    // leaves unprinted.
    const int16_t id = note.id ? *note.id : static_cast<int16_t>(i + 1);
    SetSigned(slot, kDisplacement, static_cast<int16_t>(displacement));
    SetSigned(slot, kRaiseLower, static_cast<int16_t>(raiseLower));
    SetSigned(slot, kNoteID, id);
    SetRecordLong(slot, kNoteFlags, note.flags ? *note.flags : CanonicalNoteFlags(id, note.tie, note.accidentalMark));
  }
  return true;
}

// The entry a reference names: its number (its cell in *where), or 0 with the error set.
uint32_t Reader::Resolve(int at, const EntryRef& ref, CellKey* where) {
  CellKey cell = ref.cell;
  size_t index = ref.index;
  if (!ref.label.empty()) {
    auto it = labels.find(ref.label);
    // The comma expression records the error and then returns 0, the failure value.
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
  // where may be null when the caller needs only the number.
  if (where) *where = cell;
  return GetRecordLong(it->second[index].data(), kEntryNumber);
}

EntryBytes* Reader::FindEntry(uint32_t number) {
  const auto it = numbered.find(number);
  // The pointer points into a cell's vector, so it is valid only until that vector grows.
  return it == numbered.end() ? nullptr : &entries[it->second.first][it->second.second];
}

bool Reader::StoreEntries() {
  uint32_t next = 1;
  // The layer limit is the document's own layer setting when there is one, and the host maximum
  // otherwise. An empty, unlocked cell beyond the limit is allowed.
  const int16_t layerCount = layers.value_or(MaxLayers());
  for (const ParsedCell& cell : cells) {
    const int16_t measure = std::get<1>(cell.cell);
    const int16_t layer = std::get<2>(cell.cell);
    if (layer >= layerCount && (!cell.entries.empty() || cell.locked)) {
      return FailAt(cell.line, "layer " + std::to_string(layer + 1) + " is beyond the host's " +
                                   std::to_string(layerCount) + " layers");
    }
    // Cells can refer only to measures already made, so measures must be stored first.
    if (cell.locked && !made.count({kWholeDocument, kMeasureTag, {measure}})) {
      return FailAt(cell.line, "measure " + std::to_string(measure) + " does not exist");
    }
    const KeyInfo key = DecodeKey(KeyCodeAt(std::get<0>(cell.cell), measure));
    for (const ParsedEntry& parsed : cell.entries) {
      if (!made.count({kWholeDocument, kMeasureTag, {measure}})) {
        return FailAt(parsed.line, "measure " + std::to_string(measure) + " does not exist");
      }
      // An entry without #number takes the number after the previous entry, which can be an
      // explicit one. Numbers must be unique across the whole document.
      const uint32_t number = parsed.number ? parsed.number : next;
      std::vector<EntryBytes>& list = entries[cell.cell];
      // list.size() is taken before the entry is appended, so it is the new entry's index within
      // its cell. The label emplace below uses the same index.
      if (!numbered.emplace(number, std::make_pair(cell.cell, list.size())).second) {
        return FailAt(parsed.line, "entry number " + std::to_string(number) + " twice");
      }
      next = number + 1;
      for (size_t k = 0; k < parsed.tuplets.size(); ++k) {
        RecordBytes tuplet(kTupletSize, 0);
        for (size_t w = 0; w < 4; ++w) SetSigned(tuplet.data(), 2 * w, parsed.tuplets[k][w]);
        // Each tuplet is stored at incident k in line order, holding its four words, which is the
        // layout that IsPlainTuplet accepts.
        if (!Make(parsed.line, {kWholeDocument, kTupletTag, {number, static_cast<int64_t>(k)}}, tuplet)) return false;
      }
      if (!parsed.label.empty() && !labels.emplace(parsed.label, std::make_pair(cell.cell, list.size())).second) {
        return FailAt(parsed.line, "two entries are labelled (" + parsed.label + ")");
      }
      list.emplace_back();
      // The key taken from the cell's staff and measure turns named pitches into stored
      // displacements.
      if (!BuildEntry(parsed, number, key, &list.back())) return FailAt(parsed.line, TakeError());
    }
  }
  return true;
}

// The articulations written on entries, in order, each naming a definition by its number or
// by its main symbol.
bool Reader::StoreArticulations() {
  // This must run after StoreEntries, because it reads entry numbers from entries by each cell's
  // position.
  for (const ParsedCell& cell : cells) {
    for (size_t i = 0; i < cell.entries.size(); ++i) {
      const ParsedEntry& parsed = cell.entries[i];
      const uint32_t number = GetRecordLong(entries[cell.cell][i].data(), kEntryNumber);
      for (const ParsedArticulation& articulation : parsed.articulations) {
        const std::string& name = articulation.definition;
        int64_t definition = 0;
        // A leading digit means a definition number. Anything else is read as a symbol and matched
        // only against the main symbols of the definitions parsed from this document.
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
        // Articulations on one entry take successive free incidents, which keeps the order that
        // Writer::Articulations requires.
        const int64_t incident = FreeIncident(made, kWholeDocument, kArticulationTag, {number});
        if (!Make(parsed.line, {kWholeDocument, kArticulationTag, {number, incident}}, bytes)) return false;
      }
    }
  }
  return true;
}

// The entry flags that say an entry has articulations and smart shape marks.
void Reader::MarkEntries() {
  // This must run after articulations and entry marks are made. A record whose first key word
  // names no entry in this document is ignored.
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

}  // namespace testhost::documenttext
