// Metrics lines: what the document sets over the metrics the host works out for cells and
// entries.
#include "documenttext.h"

namespace testhost::documenttext {

namespace {

std::string FormatMetrics(const MetricValues& values) {
  std::string text;
  for (const auto& [offset, value] : values) text += " " + std::to_string(offset) + "=" + std::to_string(value);
  return text;
}

}  // namespace

// Chord symbols that are the host's analysis of the notes at their position.
// Metrics the document sets over what the host works out, of cells and of entries.
void Writer::Metrics() {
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

// metrics <cell or entry> <offset>=<value>...: 32-bit values of the host's metrics record.
bool Reader::Metrics(const std::vector<std::string>& tokens) {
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
    // A 32-bit value of an entry's metrics that a document may set, or inside a cell's record.
    if (m.ofEntry ? !IsEntryMetricOffset(offset) : size_t{offset} + 4 > kMeasureMetricsSize) {
      return Fail("a metrics offset past the record: " + tokens[i]);
    }
    m.values[offset] = value;
  }
  metrics.push_back(m);
  return true;
}

// The metrics lines once the entries have their numbers; nothing is set before every line
// is found good.
bool Reader::StoreMetrics() {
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

}  // namespace testhost::documenttext
