// Expression lines: text and shape expressions placed on measures and entries.
#include "documenttext.h"

namespace testhost::documenttext {

// Expression records are grouped by the measure in key[0], and the std::map writes them in
// ascending measure order. Each record becomes a line that the Reader's Expression method parses
// back: the measure, a staff only when it is nonzero, the position, then either the text, text=<n>
// or shape=<n>, then flag names. Bytes that these fields do not rebuild follow as extras.
void Writer::Expressions() {
  std::vector<std::pair<int64_t, std::string>> lines;
  std::map<int64_t, std::vector<RecordKey>> measures;
  for (const RecordKey& key : RecordKeys(kExpressionTag)) measures[key[0]].push_back(key);
  for (const auto& [measure, keys] : measures) {
    // A measure whose keys fail Dense, or that has no measure record, is skipped whole. None of
    // its expression records go into written.
    if (!Dense(keys) || !GetRecord(kMeasureTag, {measure})) continue;
    for (const RecordKey& key : keys) {
      const RecordBytes bytes = *GetRecord(kExpressionTag, key);
      if (bytes.size() != kExpressionSize) continue;
      const auto staff = static_cast<int16_t>(WordAt(bytes, kExpressionStaff));
      const uint16_t definition = WordAt(bytes, kExpressionDef);
      const uint16_t flags = WordAt(bytes, kExpressionFlags);
      std::string line = "expression m" + std::to_string(measure);
      // The staff word is read as signed, so 0xFFFF prints as -1; staff 0 is left out, and the
      // Reader's ParsedExpression keeps it.
      if (staff) line += " staff " + std::to_string(staff);
      line += " at " + std::to_string(ExpressionPosition(bytes));
      if (flags & kExpressionShape) {
        line += " shape=" + std::to_string(definition);
      } else {
        auto it = texts.find(definition);
        // A definition found in texts is written as texts holds it; otherwise it falls back to
        // text=<n>, which the Reader also accepts.
        line += " " + (it != texts.end() ? it->second : "text=" + std::to_string(definition));
      }
      // The shape bit is already said by shape=, so it is taken out before the flags are named.
      uint16_t remaining = flags & static_cast<uint16_t>(~kExpressionShape);
      for (const WordFlagName& name : kExpressionFlagNames) {
        if (remaining & name.bits) line += std::string(" ") + name.name;
        // Each name's bits are cleared once checked, and whatever no name covers goes out in hex.
        // For example, remaining 0x0005 with one name of bits 0x0001 gives that name plus
        // flags=Hex(0x0004).
        remaining &= static_cast<uint16_t>(~name.bits);
      }
      if (remaining) line += " flags=" + Hex(remaining);
      // The record is rebuilt from the four decoded fields and compared with the stored bytes, so
      // only the differing bytes are written as extras. The Reader puts them back through
      // ApplyExtras.
      lines.emplace_back(measure, line + DiffExtras(bytes, ExpressionRecord(staff, ExpressionPosition(bytes),
                                                                             definition, flags)));
      written.insert({kWholeDocument, kExpressionTag, key});
    }
  }
  Section(lines);
}

bool Reader::Expression(const std::vector<std::string>& tokens) {
  ParsedExpression e;
  e.line = line;
  // tokens[1] must be 'm' followed by at least one character. The generic message is used only
  // when Number has not already set an error.
  if (tokens.size() < 2 || tokens[1].size() < 2 || tokens[1][0] != 'm' ||
      !Number(tokens[1].substr(1), "a measure number", &e.measure)) {
    return error.empty() ? Fail("expected: expression m<measure> [staff <id>] at <position> <definition>")
                         : false;
  }
  bool named = false;
  for (size_t i = 2; i < tokens.size(); ++i) {
    std::string value;
    uint32_t flags = 0;
    // "staff" or "at" as the last token has no value to take, so it falls through to the later
    // branches.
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
      // Attribute matched either text= or shape=, so the first letter tells them apart.
      if (tokens[i][0] == 's') e.flags |= kExpressionShape;
      named = true;
    } else if (const WordFlagName* name = FindFlag(tokens[i])) {
      e.flags |= name->bits;
    } else if (FlagsOrExtra(tokens[i], &flags, &e.extras)) {
      // FlagsOrExtra reads into 32 bits, but the record's flags word holds 16.
      if (flags > UINT16_MAX) return Fail("flags out of range: " + tokens[i]);
      e.flags |= static_cast<uint16_t>(flags);
    } else {
      return false;
    }
  }
  // A line must name its definition by quoted text, text=<n> or shape=<n>. Flags alone are
  // refused.
  if (!named) return Fail("an expression without its definition (\"text\", text=<n> or shape=<n>)");
  expressions.push_back(e);
  return true;
}

// This runs after every line has been read, because quoted texts are resolved against textDefs and
// the measure must already be in made.
bool Reader::StoreExpressions() {
  for (const ParsedExpression& e : expressions) {
    int64_t definition = e.definition;
    if (e.text) {
      for (const TextDefinition& d : textDefs) {
        if (d.text != *e.text) continue;
        // A definition of 0 means none has been found yet. A second text definition with the same
        // text makes the quoted form ambiguous.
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
    // FreeIncident chooses a second key word not yet used in made for this measure. That gives the
    // {measure, incident} key, whose key[0] the Writer groups on.
    const int64_t incident = FreeIncident(made, kWholeDocument, kExpressionTag, {e.measure});
    if (!Make(e.line, {kWholeDocument, kExpressionTag, {e.measure, incident}}, bytes)) return false;
  }
  return true;
}

}  // namespace testhost::documenttext
