// Chord symbol lines.
#include "documenttext.h"

namespace testhost::documenttext {

namespace {

// Root and bass are taken modulo 12, so any stored word picks one of the twelve pitch classes. A
// kind past the end of the suffix table prints as "?". The slash bass is added only when its class
// differs from the root; for example, a root of 14 and a bass of 2 both become 2, so no slash is
// added.
std::string FormatChord(const RecordBytes& chord) {
  const uint16_t kind = WordAt(chord, kChordKind);
  const uint16_t root = WordAt(chord, kChordRoot) % 12;
  const uint16_t bass = WordAt(chord, kChordBass) % 12;
  std::string name = kPitchClasses[root];
  name += kind < std::size(kChordSuffixes) ? kChordSuffixes[kind] : "?";
  if (bass != root) name += std::string("/") + kPitchClasses[bass];
  return name;
}

}  // namespace

// Chord records are grouped by their first two key words (staff, measure), and any group that
// fails Dense is skipped whole. For each record, the host's own analysis is re-run at the stored
// position into a zeroed base record. The line's name comes from that analysis, not from the
// stored bytes. A record of the wrong size, or one the host finds no chord for, is left unwritten.
void Writer::Chords() {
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
      // The flags word is copied into the base record once it is printed, so DiffExtras does not
      // report it a second time as an extra.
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

// tokens[1] gives staff, measure and position, and tokens[2] gives the chord name. Every later
// token is either flags or an extra. Several flags tokens are ORed together, and each one must fit
// in 16 bits because it is stored as one word.
bool Reader::Chord(const std::vector<std::string>& tokens) {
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

// Chord symbols are what the host's analysis makes of the notes stored by then.
bool Reader::StoreChords() {
  // The record is filled by the host's analysis first, so the written name must equal what that
  // analysis formats. Flags and then extras are laid over it. The incident is the next free one
  // under (staff, measure) among the records made so far.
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

}  // namespace testhost::documenttext
