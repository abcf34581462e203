// Definition lines: articulations, text expressions, categories, shapes and shape expressions.
#include "documenttext.h"

namespace testhost::documenttext {

namespace {

// An articulation symbol: a printable character in quotes, another as U+XXXX, a shape by number.
std::string FormatSymbol(uint32_t character) {
  // Only printable ASCII other than space and the single quote is written in quotes. For example,
  // 0x3E gives "'>'", while 0x27 and anything at or above 0x7F take the U+ form.
  if (character > 0x20 && character < 0x7F && character != '\'') {
    return std::string("'") + static_cast<char>(character) + "'";
  }
  char text[16];
  // %04X pads to at least four hex digits, and larger values use up to eight. "U+", eight digits
  // and the terminator fit in 16 bytes.
  std::snprintf(text, sizeof text, "U+%04X", character);
  return text;
}

std::string FormatSymbol(const Symbol& symbol) {
  // A shape symbol holds a shape number rather than a character and is written as shape<number>.
  return symbol.shape ? "shape" + std::to_string(symbol.value) : FormatSymbol(symbol.value);
}

// A shape instruction's tag: its two characters, "end" for 0, else in hex.
std::string FormatShapeTag(uint16_t tag) {
  if (tag == 0) return "end";
  // The high byte is the first character. Only a pair of letters is written as text, so a tag
  // built from 'a' and 'b' gives "ab", and any other nonzero tag goes to Hex.
  const char first = static_cast<char>(tag >> 8), second = static_cast<char>(tag & 0xFF);
  if (std::isalpha(static_cast<unsigned char>(first)) && std::isalpha(static_cast<unsigned char>(second))) {
    return std::string{first, second};
  }
  return Hex(tag);
}

std::string FormatShapeInstruction(const ShapeInstruction& instruction) {
  // Values follow the tag in parentheses, separated by commas, for example "ab(1,-2)". An
  // instruction without values is the tag alone.
  std::string text = FormatShapeTag(instruction.tag);
  for (size_t v = 0; v < instruction.values.size(); ++v) {
    text += (v ? "," : "(") + std::to_string(instruction.values[v]);
  }
  return instruction.values.empty() ? text : text + ")";
}

}  // namespace

// Articulation, text expression and shape expression definitions, each written as a line
// when that line makes exactly what the document holds.
void Writer::Definitions() {
  // This counts how many articulation definitions share each main symbol, so that references to a
  // shared symbol fall back to the definition number below.
  std::map<std::string, int> symbolUses;
  std::vector<std::pair<int64_t, std::string>> lines;
  for (const RecordKey& item : RecordKeys(kCategoryTag)) {
    const RecordBytes bytes = *GetRecord(kCategoryTag, item);
    const std::optional<std::u16string> name = UnitsOf(bytes, kCategoryName);
    // The record is skipped unless it has the category size, its name can be read, its first word
    // repeats the item number, and the name plus a 2-byte terminating unit ends by
    // kCategoryNameEnd. For example, a 5-unit name needs 12 bytes from kCategoryName.
    if (bytes.size() != kCategorySize || !name || WordAt(bytes, 0) != item[0] ||
        kCategoryName + 2 * name->size() + 2 > kCategoryNameEnd) {
      continue;
    }
    const bool custom = WordAt(bytes, kCategoryFlags) & kCategoryCustom;
    const std::string line = "category " + std::to_string(item[0]) + " " + QuoteText(*name) + (custom ? " custom" : "");
    // The line is compared with the record its fields rebuild, and each byte difference is
    // appended as an extra so the line reproduces the stored bytes.
    lines.emplace_back(item[0], line + DiffExtras(bytes, CategoryRecord(item[0], *name, custom)));
    written.insert({kWholeDocument, kCategoryTag, item});
  }
  Section(lines);

  for (const RecordKey& item : RecordKeys(kShapeTag)) {
    const RecordBytes bytes = *GetRecord(kShapeTag, item);
    const std::optional<std::vector<ShapeInstruction>> instructions = ShapeInstructions(bytes, HostVersion());
    // A shape is written only if its instructions decode for the host version and its storage
    // record at {item, 0} equals the one derived from the shape's byte size. Both records are then
    // recorded in written.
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
    // Only full-size definition records are written. Others stay out of written and out of the
    // articulations map.
    if (bytes.size() != kArticulationDefSize) continue;
    const Symbol main = MainSymbol(bytes);
    const std::optional<Symbol> alt = AltSymbol(bytes);
    std::string line = "articulation " + std::to_string(item[0]) + " " + FormatSymbol(main);
    if (alt) line += " alt " + FormatSymbol(*alt);
    // The main symbol of each written definition becomes its name for art= references on entries.
    lines.emplace_back(item[0], line + DiffExtras(bytes, ArticulationDefinitionRecord(main, alt)));
    ++symbolUses[FormatSymbol(main)];
    articulations[item[0]] = FormatSymbol(main);
    written.insert({kWholeDocument, kArticulationDefTag, item});
  }
  // A symbol used by more than one definition cannot name a definition uniquely, so those
  // definitions are referred to by number. StoreArticulations rejects such a symbol when reading
  // it back.
  for (auto& [item, name] : articulations) {
    if (symbolUses[name] > 1) name = std::to_string(item);
  }
  Section(lines);

  std::map<std::string, int> textUses;
  for (const RecordKey& item : RecordKeys(kTextDefTag)) {
    const RecordBytes bytes = *GetRecord(kTextDefTag, item);
    TextDefinition d;
    d.item = item[0];
    // A text definition points to a text block, and the block's first word points to the raw
    // expression text that holds the characters.
    const std::optional<RecordBytes> block = GetRecord(kTextBlockTag, {WordAt(bytes, kTextDefBlock)});
    if (bytes.size() < kTextDefMinimum || !block) continue;
    d.block = WordAt(bytes, kTextDefBlock);
    d.raw = WordAt(*block, 0);
    const std::optional<RecordBytes> raw = GetRecord(kExpressionTextTag, {d.raw});
    const std::optional<std::u16string> text = raw ? UnitsOf(*raw, 0) : std::nullopt;
    const std::optional<std::u16string> description = UnitsOf(bytes, kTextDefFixed);
    // A definition is skipped if its text or description cannot be read, or if its block or raw
    // text was already recorded in written by an earlier definition. That keeps a shared block or
    // raw text from being claimed by two lines.
    if (!text || !description || written.count({kWholeDocument, kTextBlockTag, {d.block}}) ||
        written.count({kWholeDocument, kExpressionTextTag, {d.raw}})) {
      continue;
    }
    d.text = *text;
    d.description = *description;
    const uint16_t category = WordAt(bytes, kTextDefCategory);
    // A category counts only when every kCategoryAssigned bit is set. Its id is the masked low
    // bits.
    if ((category & kCategoryAssigned) == kCategoryAssigned) d.category = category & kCategoryID;
    // The rehearsal word is kept only when it matches one of the known styles. Any other value is
    // left for DiffExtras to report.
    for (const auto& style : kRehearsalStyles) {
      if (WordAt(bytes, kTextDefRehearsal) == style.style) d.rehearsal = style.style;
    }
    // The enclosure record is looked up only when the enclosed flag is set. It is under the same
    // key as the definition.
    if (WordAt(bytes, kTextDefFlags) & kTextDefEnclosed) d.enclosure = GetRecord(kEnclosureTag, item);
    const RecordBytes base = TextDefinitionRecord(d);
    const RecordSet parts = TextDefinitionParts(d);
    // A definition is written only if the rebuilt record has the stored size and Holds accepts
    // every auxiliary record the fields imply. Otherwise none of its records are recorded in
    // written.
    if (base.size() != bytes.size() || !Holds(parts)) continue;
    std::string line = "textexpression " + std::to_string(d.item) + " " + QuoteText(d.text);
    if (d.category) line += " category=" + std::to_string(d.category);
    for (const auto& style : kRehearsalStyles) {
      if (d.rehearsal == style.style) line += std::string(" rehearsal=") + style.name;
    }
    if (d.enclosure) {
      line += " enclosure";
      // Trailing zero words are dropped, so words 3,5,0,0,0,0 print as two hex words after "=". An
      // all-zero enclosure prints as the bare word, which TextDef reads back as a zeroed record.
      size_t used = d.enclosure->size() / 2;
      while (used && !WordAt(*d.enclosure, 2 * (used - 1))) --used;
      for (size_t k = 0; k < used; ++k) line += (k ? "," : "=") + Hex(WordAt(*d.enclosure, 2 * k));
    }
    if (!d.description.empty()) line += " description=" + QuoteText(d.description);
    // block and raw are printed only when they differ from the item number and the block number
    // respectively.
    if (d.block != d.item) line += " block=" + std::to_string(d.block);
    if (d.raw != d.block) line += " raw=" + std::to_string(d.raw);
    lines.emplace_back(d.item, line + DiffExtras(bytes, base));
    // Texts become the names by which other lines refer to text expressions. A text shared by
    // several definitions is replaced below by text=<item>.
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
    // The record must be a positive multiple of kShapePiece bytes. The shape data records under
    // the item must be as many as the pieces the record implies, and all of those pieces must be
    // held, before the line claims them.
    if (bytes.empty() || bytes.size() % kShapePiece || RecordKeys(kShapeDataTag, item[0]).size() != pieces.size() ||
        !Holds(pieces)) {
      continue;
    }
    const uint16_t categoryWord = WordAt(bytes, kTextDefCategory);
    const uint16_t category =
        (categoryWord & kCategoryAssigned) == kCategoryAssigned ? categoryWord & kCategoryID : 0;
    std::string line = "shapeexpression " + std::to_string(item[0]);
    // size= is printed only when the size differs from kShapeDefSize.
    if (bytes.size() != kShapeDefSize) line += " size=" + std::to_string(bytes.size());
    if (category) line += " category=" + std::to_string(category);
    lines.emplace_back(item[0], line + DiffExtras(bytes, ShapeDefinitionRecord(bytes.size(), category)));
    Mark(pieces);
    written.insert({kWholeDocument, kShapeDefTag, item});
  }
  Section(lines);
}

bool Reader::ReadSymbol(const std::string& token, Symbol* symbol) {
  // A quoted token takes its middle byte as the character, whatever that byte is.
  if (token.size() == 3 && token[0] == '\'' && token[2] == '\'') {
    *symbol = {false, static_cast<unsigned char>(token[1])};
    return true;
  }
  // A U+ value must parse as hex between 1 and 0xFFFFFFFF. A U+ token that fails this falls
  // through to the error at the end.
  if (token.rfind("U+", 0) == 0 && token.size() > 2) {
    int64_t value;
    if (ParseInt("0x" + token.substr(2), &value) && value > 0 && value <= 0xFFFFFFFF) {
      *symbol = {false, static_cast<uint32_t>(value)};
      return true;
    }
  }
  // Here the number must fit 16 bits, and any error from Number is kept as it stands.
  if (token.rfind("shape", 0) == 0 && token.size() > 5) {
    uint16_t shape;
    if (!Number(token.substr(5), "a shape number", &shape)) return false;
    *symbol = {true, shape};
    return true;
  }
  return Fail("expected a symbol ('>', U+E4A0 or shape3), found '" + token + "'");
}

// A numbered definition line: its number, the words after it.
bool Reader::Item(const std::vector<std::string>& tokens, int64_t* item) {
  uint16_t number;
  if (tokens.size() < 2 || !Number(tokens[1], "a definition number", &number)) {
    // When Number has already set an error, that message is kept rather than replaced.
    return error.empty() ? Fail(tokens[0] + " without its number") : false;
  }
  // Definitions are numbered from 1, so 0 is refused here before any record is built.
  if (number == 0) return Fail(tokens[0] + " 0: definitions count from 1");
  *item = number;
  return true;
}

// shape <number> <instruction>...: tag(value,value,...), a tag alone, or end.
bool Reader::Shape(const std::vector<std::string>& tokens) {
  ParsedShape shape;
  shape.line = line;
  if (!Item(tokens, &shape.item)) return false;
  for (size_t i = 2; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    const size_t open = token.find('(');
    const std::string tag = token.substr(0, open);
    ShapeInstruction instruction{0, {}};
    // Two letters are packed first-high, which reverses FormatShapeTag. "end" leaves the tag at 0.
    // Any other tag must parse as a word.
    if (tag.size() == 2 && std::isalpha(static_cast<unsigned char>(tag[0])) &&
        std::isalpha(static_cast<unsigned char>(tag[1]))) {
      instruction.tag = static_cast<uint16_t>(static_cast<unsigned char>(tag[0]) << 8 | static_cast<unsigned char>(tag[1]));
    } else if (tag != "end" && !Word(tag, "a shape instruction", &instruction.tag)) {
      return false;
    }
    if (open != std::string::npos) {
      if (token.back() != ')') return Fail("a shape instruction's values end with ')': '" + token + "'");
      // This keeps the text between '(' and the final ')'. For "ab(1,2)", open is 2 and the size
      // is 7, so the length is 7 - 2 - 2 = 3, giving "1,2". An empty "()" yields no values.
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

bool Reader::ArticulationDef(const std::vector<std::string>& tokens) {
  ParsedArticulationDef d;
  d.line = line;
  if (!Item(tokens, &d.item)) return false;
  if (tokens.size() < 3) return Fail("an articulation without its symbol");
  if (!ReadSymbol(tokens[2], &d.main)) return false;
  for (size_t i = 3; i < tokens.size(); ++i) {
    // "alt" must be followed by another token, which is read as the alternate symbol. A trailing
    // "alt" on its own goes to Extra.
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
bool Reader::Attribute(const std::string& token, const char* name, std::string* value) {
  const std::string prefix = std::string(name) + "=";
  // A token without the prefix returns false without setting an error, so callers can go on to
  // test the next attribute name.
  if (token.rfind(prefix, 0) != 0) return false;
  *value = token.substr(prefix.size());
  return true;
}

bool Reader::Quoted(const std::string& token, std::u16string* text) {
  // Fail's false result makes the whole call fail with a message whenever unquoting fails.
  return UnquoteText(token, text) || Fail("expected a text in double quotes, found '" + token + "'");
}

bool Reader::TextDef(const std::vector<std::string>& tokens) {
  TextDefinition d;
  d.line = line;
  if (!Item(tokens, &d.item)) return false;
  if (tokens.size() < 3) return Fail("a text expression without its text");
  if (!Quoted(tokens[2], &d.text)) return false;
  for (size_t i = 3; i < tokens.size(); ++i) {
    std::string value;
    if (Attribute(tokens[i], "category", &value)) {
      if (!Category(value, &d.category)) return false;
    } else if (Attribute(tokens[i], "rehearsal", &value)) {
      for (const auto& style : kRehearsalStyles) {
        // The style is matched by name. An unknown name leaves d.rehearsal unset and fails.
        if (value == style.name) d.rehearsal = style.style;
      }
      if (!d.rehearsal) return Fail("a rehearsal style is letters or numbers, not '" + value + "'");
    } else if (tokens[i] == "enclosure" || Attribute(tokens[i], "enclosure", &value)) {
      // A bare "enclosure" leaves value empty, which gives an all-zero record. Otherwise the
      // comma-separated words fill it from the start, up to kEnclosureSize / 2 words.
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
      // The block must lie in 1..65535. An error already set by Number is kept; otherwise a range
      // message is set.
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
bool Reader::Category(const std::string& value, uint16_t* category) {
  if (!Number(value, "a category", category)) return false;
  // An id is accepted from 1 up to kCategoryID, the mask of the id bits.
  return (*category >= 1 && *category <= kCategoryID) || Fail("a category out of range: " + value);
}

bool Reader::CategoryDef(const std::vector<std::string>& tokens) {
  ParsedCategory d;
  d.line = line;
  if (!Item(tokens, &d.item)) return false;
  if (tokens.size() < 3) return Fail("a category without its name");
  if (!Quoted(tokens[2], &d.name)) return false;
  // This is the same fit rule the writer checks, so a category line that is read back can always
  // be written again.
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

bool Reader::ShapeDef(const std::vector<std::string>& tokens) {
  ParsedShapeDef d;
  d.line = line;
  if (!Item(tokens, &d.item)) return false;
  for (size_t i = 2; i < tokens.size(); ++i) {
    std::string value;
    if (Attribute(tokens[i], "size", &value)) {
      uint16_t size;
      if (!Number(value, "a size", &size)) return false;
      // The size must be a nonzero multiple of kShapePiece, because that is how the writer splits
      // the record into pieces.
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

// Categories, articulations, text definitions and shape definitions are stored in that order. Each
// record is rebuilt from its fields, its extras are laid over it, and then it is made. Text and
// shape definitions also make their auxiliary records. The first failure stops the whole run.
bool Reader::StoreDefinitions() {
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

bool Reader::StoreShapes() {
  for (const ParsedShape& shape : shapes) {
    // The shape is encoded for the host version, and its storage record is derived from the
    // encoded size. This is the same pair the writer checks before writing a shape line.
    const RecordBytes bytes = ShapeRecord(shape.instructions, HostVersion());
    if (!Make(shape.line, {kWholeDocument, kShapeTag, {shape.item}}, bytes) ||
        !Make(shape.line, {kWholeDocument, kShapeStorageTag, {shape.item, 0}}, ShapeStorageRecord(bytes.size()))) {
      return false;
    }
  }
  return true;
}

}  // namespace testhost::documenttext
