// Staff, part, view, selection, layer and font lines.
#include "documenttext.h"

namespace testhost::documenttext {

// The part in view and the selection, when there are any.
void Writer::View() {
  // Layers are collected 1-based, the way Reader::Layers reads them back, so hidden layers 0 and 2
  // give " 1 3".
  std::string hidden;
  for (int16_t layer = 0; layer < MaxLayers(); ++layer) {
    if (!ShowLayer(layer)) hidden += " " + std::to_string(layer + 1);
  }
  // A document with the default layer count and no hidden layer gets no layers line at all.
  if (MaxLayers() != kDefaultLayers || !hidden.empty()) {
    out << "layers " << MaxLayers() << (hidden.empty() ? "" : " hidden" + hidden) << "\n";
  }
  for (const auto& [id, name] : FontTable()) out << "font " << id << " " << QuoteText(name) << "\n";
  if (CurrentPart() != 0) out << "view part " << CurrentPart() << "\n";
  const std::optional<Region> selection = Selection();
  if (!selection) return;
  // Adds "@position" only when the position differs from the plain value for that end: 0 for the
  // start, kEndOfMeasure for the end. Reader::SelectionEnd fills in the same plain values, so a
  // start at 0 in measure 3 is written "m3" and reads back as position 0.
  const auto end = [](int16_t measure, int32_t position, int32_t plain) {
    return "m" + std::to_string(measure) + (position == plain ? "" : "@" + std::to_string(position));
  };
  out << "select slots " << selection->startSlot << "-" << selection->endSlot << " "
      << end(selection->startMeasure, selection->startPos, 0) << "-"
      << end(selection->endMeasure, selection->endPos, kEndOfMeasure);
  // The contexts word is written only when either context is nonzero; Reader::Select otherwise
  // leaves both at the Region defaults.
  if (selection->startContext || selection->endContext) {
    out << " contexts=" << selection->startContext << "," << selection->endContext;
  }
  out << "\n";
}

// A part line for every part record, with the part's staff list when its system 0 holds
// nothing but the staff ids.
void Writer::Parts() {
  // The part in view is saved because the loop below switches parts to read each part's
  // system-staff records; it is restored at the end.
  const int16_t inView = CurrentPart();
  bool first = true;
  for (const RecordKey& item : RecordKeys(kPartTag)) {
    const RecordBytes bytes = *GetRecord(kPartTag, item);
    // A part record of another size gets no part line and is not marked written, so Records writes
    // it as a raw record line.
    if (bytes.size() != kPartSize) continue;
    const auto part = static_cast<int16_t>(item[0]);
    out << (first ? "\n" : "") << "part " << part;
    first = false;
    const std::u16string name = PartName(part);
    if (!name.empty()) out << " " << QuoteText(name);
    // Makes this part current so that the system-staff records looked up below are the ones of
    // this part.
    SetCurrentPart(part);
    const std::vector<RecordKey> staves = RecordKeys(kSystemStaffTag, 0);
    // An empty staff list never counts as plain, so a part without system-0 staves gets no
    // "staves" word.
    bool plain = !staves.empty();
    std::vector<std::string> words(staves.size());
    // The list is written only if the k-th key's second field is exactly k and every record turns
    // into a word. Keys 0, 1, 3 stop at k = 2, and those records are left for record lines.
    for (size_t k = 0; k < staves.size() && plain; ++k) {
      plain = staves[k][1] == static_cast<int64_t>(k) && measurelines::ListStaffWord(*GetRecord(kSystemStaffTag, staves[k]), &words[k]);
    }
    if (plain) {
      out << " staves";
      for (size_t k = 0; k < staves.size(); ++k) {
        out << " " << words[k];
        // Marked written so that Records does not write these staff records a second time.
        written.insert({part, kSystemStaffTag, staves[k]});
      }
    }
    // DiffExtras is given an empty baseline, and Reader::Part applies the words it writes onto a
    // zeroed kPartSize record.
    out << DiffExtras(bytes, {}) << "\n";
    written.insert({kWholeDocument, kPartTag, item});
  }
  SetCurrentPart(inView);
}

void Writer::Staves() {
  // A locked cell is written even when it holds nothing, so that its lock comes back.
  const std::set<CellKey> locked = LockedCells();
  // A copy, so empty locked cells can be added without changing cellEntries; try_emplace leaves a
  // cell that already has entries as it is.
  CellEntryMap cells = cellEntries;
  for (const CellKey& cell : locked) cells.try_emplace(cell);
  std::set<int16_t> staves;
  for (const RecordKey& item : RecordKeys(kStaffTag)) staves.insert(static_cast<int16_t>(item[0]));
  // A staff with entries but no staff record still gets a staff line.
  for (const auto& [cell, entries] : cells) staves.insert(std::get<0>(cell));
  for (int16_t staff : staves) {
    out << "\nstaff " << staff;
    const std::optional<RecordBytes> bytes = GetRecord(kStaffTag, {staff});
    // Only a staff record of exactly kStaffSize is written here and marked written; any other size
    // is left to Records.
    if (bytes && bytes->size() == kStaffSize) {
      out << DiffExtras(*bytes, {});
      written.insert({kWholeDocument, kStaffTag, {staff}});
    }
    out << "\n";
    for (const auto& [cell, entries] : cells) {
      // Layers in the cell key count from 0 but are written from 1, and only when not 0: layer 1
      // gives "L2".
      const auto [cellStaff, measure, layer] = cell;
      if (cellStaff != staff) continue;
      out << "  m" << measure;
      if (layer) out << " L" << layer + 1;
      if (locked.count(cell)) out << " locked";
      out << ":";
      // The key is decoded once per cell and passed to every entry of that cell.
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

bool Reader::Staff(const std::vector<std::string>& tokens) {
  int16_t id;
  if (tokens.size() < 2 || !Number(tokens[1], "a staff id", &id)) return Fail("a staff without its id");
  if (id < 1) return Fail("staff ids count from 1: " + tokens[1]);
  // Every token after the id must be an +offset=value word, and each is applied onto this zeroed
  // kStaffSize record.
  RecordBytes bytes(kStaffSize, 0);
  for (size_t i = 2; i < tokens.size(); ++i) {
    if (!Extra(tokens[i], bytes)) return false;
  }
  staff = id;
  staves.emplace_back(id, bytes, line);
  return true;
}

bool Reader::Part(const std::vector<std::string>& tokens) {
  int16_t id;
  if (tokens.size() < 2 || !Number(tokens[1], "a part id", &id)) return Fail("a part without its id");
  // Unlike staff ids, part ids may be 0.
  if (id < 0) return Fail("part ids count from 0: " + tokens[1]);
  std::vector<RecordBytes> list;
  RecordBytes bytes(kPartSize, 0);
  size_t i = 2;
  if (i < tokens.size() && tokens[i][0] == '"') {
    std::u16string name;
    if (!Quoted(tokens[i++], &name)) return false;
    // An empty quoted name is accepted but leaves no entry in partNames.
    if (!name.empty()) partNames[id] = name;
  }
  if (i < tokens.size() && tokens[i] == "staves") {
    // Staff words run until the first token that begins with '+', which starts the extras.
    for (++i; i < tokens.size() && tokens[i][0] != '+'; ++i) {
      RecordBytes staff;
      std::string reason;
      if (!measurelines::ReadListStaff(tokens[i], &staff, &reason)) return Fail(reason);
      list.push_back(staff);
    }
  }
  for (; i < tokens.size(); ++i) {
    if (!Extra(tokens[i], bytes)) return false;
  }
  parts.emplace_back(id, list, bytes, line);
  return true;
}

// layers <count> [hidden <layer> ...]: the host's layer settings, layers counted from 1.
bool Reader::Layers(const std::vector<std::string>& tokens) {
  int16_t count;
  if (tokens.size() < 2 || !Number(tokens[1], "a layer count", &count)) {
    // A message already set by Number is kept; the general form is given only when no error was
    // recorded.
    return error.empty() ? Fail("expected: layers <count> [hidden <layer>...]") : false;
  }
  if (count < 1) return Fail("a layer count out of range: " + tokens[1]);
  if (tokens.size() > 2 && tokens[2] != "hidden") return Fail("unexpected '" + tokens[2] + "'");
  for (size_t i = 3; i < tokens.size(); ++i) {
    int16_t layer;
    if (!Number(tokens[i], "a layer", &layer)) return false;
    // "hidden" layers must lie in 1..count and are stored 0-based: "layers 4 hidden 2" stores
    // layer 1.
    if (layer < 1 || layer > count) return Fail("no layer " + tokens[i] + " of " + tokens[1]);
    hiddenLayers.insert(static_cast<int16_t>(layer - 1));
  }
  layers = count;
  return true;
}

// font <id> "name": a font of the host's table.
bool Reader::Font(const std::vector<std::string>& tokens) {
  int16_t id;
  std::u16string name;
  if (tokens.size() != 3) return Fail("expected: font <id> \"name\"");
  if (!Number(tokens[1], "a font id", &id) || !Quoted(tokens[2], &name)) return false;
  // emplace fails on a repeated id, and the error names the line kept with the first font of that
  // id.
  const auto [it, added] = fonts.emplace(id, std::make_pair(name, line));
  return added || Fail("font " + tokens[1] + " is also named by line " + std::to_string(it->second.second));
}

bool Reader::View(const std::vector<std::string>& tokens) {
  int16_t part;
  if (tokens.size() != 3 || tokens[1] != "part") return Fail("expected: view part <id>");
  if (!Number(tokens[2], "a part id", &part)) return false;
  view = part;
  viewLine = line;
  return true;
}

// m<measure>[@position]: one end of a selection.
bool Reader::SelectionEnd(const std::string& text, int32_t plain, int16_t* measure, int32_t* position) {
  // The measure digits run from index 1 up to the '@' or to the end. For "m12@480", at = 3 gives
  // "12" and "480".
  const size_t at = text.find('@');
  if (text.size() < 2 || text[0] != 'm' || !Number(text.substr(1, at == std::string::npos ? at : at - 1),
                                                  "a measure number", measure)) {
    return error.empty() ? Fail("expected m<measure>[@position], found '" + text + "'") : false;
  }
  *position = plain;
  return at == std::string::npos || Number(text.substr(at + 1), "a position", position);
}

bool Reader::Select(const std::vector<std::string>& tokens) {
  if (tokens.size() < 4 || tokens[1] != "slots") return Fail("expected: select slots <a>-<b> m<a>-m<b>");
  Region region;
  // The slot pair is split at its first '-'.
  const size_t dash = tokens[2].find('-');
  if (dash == std::string::npos || !Number(tokens[2].substr(0, dash), "a slot", &region.startSlot) ||
      !Number(tokens[2].substr(dash + 1), "a slot", &region.endSlot)) {
    return error.empty() ? Fail("expected slots <a>-<b>, found '" + tokens[2] + "'") : false;
  }
  // The two ends are split at "-m", and the second keeps its 'm': "m3@480-m5" gives "m3@480" and
  // "m5".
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
    // Index 9 skips the nine characters of "contexts=", so "contexts=2,5" reads 2 and 5.
    if (!Number(tokens[i].substr(9, comma - 9), "a context", &region.startContext) ||
        !Number(tokens[i].substr(comma + 1), "a context", &region.endContext)) {
      return false;
    }
  }
  selection = region;
  return true;
}

}  // namespace testhost::documenttext
