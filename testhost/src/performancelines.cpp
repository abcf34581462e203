// Performance lines: the playback data of single notes ('edac', an entry's incidents, 10 bytes:
// the note id, then the start and end offsets, a word kept as it is, and the velocity offset),
// `performance <entry> note=<id> start=<edus> end=<edus> velocity=<offset>`. The values are
// offsets from what the notes' timing and dynamics give: 0 plays the note as written.
#include "documenttext.h"

namespace testhost::documenttext {

namespace {

constexpr uint32_t kPerformanceTag = Tag("edac");
constexpr size_t kPerformanceSize = 10;

struct PerformanceField {
  const char* name;
  size_t offset;
};

constexpr PerformanceField kPerformanceFields[] = {
    {"note", 0}, {"start", 2}, {"end", 4}, {"velocity", 8}};

RecordBytes PerformanceRecord(const RecordBytes& bytes) {
  RecordBytes base(kPerformanceSize, 0);
  for (const PerformanceField& field : kPerformanceFields) PutWord(base, field.offset, WordAt(bytes, field.offset));
  return base;
}

}  // namespace

// In the order of the entries' cells, each entry's records in incident order, when they run
// 0, 1, 2, ... and are all 10 bytes; others stay record lines.
void Writer::Performances() {
  std::vector<std::string> lines;
  for (const auto& [cell, list] : cellEntries) {
    for (const EntryBytes& entry : list) {
      const uint32_t number = GetRecordLong(entry.data(), kEntryNumber);
      const std::vector<RecordKey> keys = RecordKeys(kPerformanceTag, number);
      if (keys.empty() || !Dense(keys)) continue;
      std::vector<RecordBytes> records;
      for (const RecordKey& key : keys) records.push_back(*GetRecord(kPerformanceTag, key));
      if (std::any_of(records.begin(), records.end(),
                      [](const RecordBytes& bytes) { return bytes.size() != kPerformanceSize; })) {
        continue;
      }
      for (size_t k = 0; k < keys.size(); ++k) {
        std::string line = "performance " + places[number];
        for (const PerformanceField& field : kPerformanceFields) {
          const auto value = static_cast<int16_t>(WordAt(records[k], field.offset));
          line += std::string(" ") + field.name + "=" + std::to_string(field.offset == 0 ? WordAt(records[k], 0) : value);
        }
        lines.push_back(line + DiffExtras(records[k], PerformanceRecord(records[k])));
        written.insert({kWholeDocument, kPerformanceTag, keys[k]});
      }
    }
  }
  if (!lines.empty()) out << "\n";
  for (const std::string& line : lines) out << line << "\n";
}

bool Reader::Performance(const std::vector<std::string>& tokens) {
  ParsedPerformance p;
  p.line = line;
  if (tokens.size() < 2) return Fail("expected: performance <entry> note=<id> start=<edus> end=<edus> velocity=<n>");
  if (!ReadEntryRef(tokens[1], &p.entry)) return false;
  p.bytes.assign(kPerformanceSize, 0);
  bool noted = false;
  for (size_t i = 2; i < tokens.size(); ++i) {
    if (tokens[i][0] == '+') {
      if (!Extra(tokens[i], p.bytes)) return false;
      continue;
    }
    const PerformanceField* named = nullptr;
    std::string value;
    for (const PerformanceField& field : kPerformanceFields) {
      if (Attribute(tokens[i], field.name, &value)) named = &field;
    }
    if (!named) return Fail("unknown performance word '" + tokens[i] + "'");
    uint16_t word;
    if (!Word(value, named->name, &word)) return false;
    PutWord(p.bytes, named->offset, word);
    noted |= named->offset == 0;
  }
  if (!noted) return Fail("a performance line names its note: note=<id>");
  performances.push_back(p);
  return true;
}

// Once the entries have their numbers: each line the next incident of its entry.
bool Reader::StorePerformances() {
  for (const ParsedPerformance& p : performances) {
    const uint32_t number = Resolve(p.line, p.entry);
    if (!number) return false;
    const int64_t incident = FreeIncident(made, kWholeDocument, kPerformanceTag, {number});
    if (!Make(p.line, {kWholeDocument, kPerformanceTag, {number, incident}}, p.bytes)) return false;
  }
  return true;
}

}  // namespace testhost::documenttext
