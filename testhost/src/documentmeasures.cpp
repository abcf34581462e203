// Measure lines: time signatures, composite ones too, and keys.
#include "documenttext.h"

namespace testhost::documenttext {

namespace {

// A standard key with accidentals within ±kKeyRange is named from the tables at index accidentals
// + kKeyRange; every other code is written in hex. The Reader's Key method turns it back through
// Word.
std::string FormatKey(uint16_t code) {
  const KeyInfo key = DecodeKey(code);
  if (key.standard && key.accidentals >= -kKeyRange && key.accidentals <= kKeyRange) {
    return (key.minor ? kMinorKeys : kMajorKeys)[key.accidentals + kKeyRange];
  }
  return Hex(code);
}

// The denominator of a beat duration ("8", "4." dotted); empty when it has none.
std::string FormatUnit(int32_t beatDuration) {
  // The first denominator in kDenominators that matches wins, and the plain form is tried before
  // the dotted one. The dotted duration is 3/2 of the plain one, computed in integer division.
  for (int32_t d : kDenominators) {
    if (kWhole / d == beatDuration) return std::to_string(d);
    if (kWhole / d * 3 / 2 == beatDuration) return std::to_string(d) + ".";
  }
  return "";
}

std::string FormatTime(int16_t beats, int16_t beatDuration) {
  const std::string unit = FormatUnit(beatDuration);
  if (!unit.empty()) return std::to_string(beats) + "/" + unit;
  // A duration with no denominator is written raw as beats:duration, which Reader::Time reads
  // through its ':' branch.
  return std::to_string(beats) + ":" + std::to_string(beatDuration);
}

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

}  // namespace

// A composite time signature as written ("3+2/8", "2/4+3/8"), when the measure's items are
// its own and hold exactly what that text makes; empty otherwise.
std::string Writer::CompositeTime(int64_t measure, const RecordBytes& bytes, RecordSet* records) {
  const uint16_t flags = WordAt(bytes, kMeasureFlagsA);
  const int16_t beats = static_cast<int16_t>(WordAt(bytes, kMeasureBeats));
  const int16_t duration = static_cast<int16_t>(WordAt(bytes, kMeasureBeatDuration));
  const bool compositeBottom = (flags & kCompositeBottom) != 0;
  // A composite measure stores the measure number in its beats word, and also in its duration word
  // when it has a composite bottom, as Reader::Measure writes it. Any other content means these
  // words are not the composite's own.
  if (!(flags & kCompositeTop) || beats != measure || (compositeBottom && duration != measure)) return "";
  std::vector<TimeGroup> groups;
  for (const RecordKey& key : RecordKeys(kCompositeTopTag, measure)) {
    const RecordBytes top = *GetRecord(kCompositeTopTag, key);
    for (int k = 0; k < kTopPairs; ++k) {
      // Each top pair is 6 bytes: a 4-byte count, then a word. A count of 0 is skipped, and a
      // nonzero word starts a new group.
      const auto count = static_cast<int32_t>(LongAt(top, 6 * k));
      if (!count) continue;
      // The first counted pair always opens a group, even when its word is 0.
      if (WordAt(top, 6 * k + 4) || groups.empty()) groups.emplace_back();
      groups.back().counts.push_back(count);
    }
  }
  std::vector<int16_t> units;
  for (const RecordKey& key : RecordKeys(kCompositeBottomTag, measure)) {
    const RecordBytes bottom = *GetRecord(kCompositeBottomTag, key);
    for (int k = 0; k < kBottomEntries; ++k) {
      // Bottom entries are 4 bytes apart, and each nonzero word is the unit of the next group in
      // order.
      if (WordAt(bottom, 4 * k)) units.push_back(static_cast<int16_t>(WordAt(bottom, 4 * k)));
    }
  }
  // With a composite bottom, each group needs its own unit. Without one, every group takes the
  // measure's duration.
  if (groups.empty() || (compositeBottom && units.size() != groups.size())) return "";
  std::string text;
  for (size_t g = 0; g < groups.size(); ++g) {
    groups[g].unit = compositeBottom ? units[g] : duration;
    const std::string unit = FormatUnit(groups[g].unit);
    if (unit.empty()) return "";
    for (size_t k = 0; k < groups[g].counts.size(); ++k) {
      // Since text is no longer empty after the first group, '+' also joins groups. For example,
      // {2}/4 then {3}/8 gives 2/4+3/8, and {3,2}/8 gives 3+2/8.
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

void Writer::Measures() {
  // Both start empty, so the first measure always writes its time and key. Later measures write
  // each only when it changes, and the Reader carries unchanged values from the measure before.
  std::optional<std::array<uint16_t, 3>> time;
  std::optional<uint16_t> key;
  const std::map<int64_t, std::array<uint16_t, 3>> implied = ImpliedMeasureFlags();
  for (const RecordKey& item : RecordKeys(kMeasureTag)) {
    const RecordBytes bytes = *GetRecord(kMeasureTag, item);
    if (bytes.size() != kMeasureSize) continue;
    // The composite bits are part of thisTime, so a change between plain and composite counts as a
    // time change.
    const uint16_t compositeBits = WordAt(bytes, kMeasureFlagsA) & (kCompositeTop | kCompositeBottom);
    const std::array<uint16_t, 3> thisTime{WordAt(bytes, kMeasureBeats), WordAt(bytes, kMeasureBeatDuration),
                                           compositeBits};
    const uint16_t thisKey = GetRecordWord(bytes.data(), kMeasureKey);
    // base holds what the Reader rebuilds from this line, so DiffExtras writes only the other
    // bytes. The implied flags are set in base because Reader::MarkMeasures ORs them back.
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
        // The composite bits go into base only where the line or the previous measure implies
        // them. With the plain fallback they are left out, so any that are set appear as extras.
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
  // Each part's own copy of a measure, where its layout words differ.
  for (const auto& [id, bytes] : SnapshotRecords()) {
    const auto& [document, part, tag, item] = id;
    // The loop only looks at a part's copy of a measure already written for the whole document.
    if (document != CurrentDocument() || tag != kMeasureTag || part == kWholeDocument || !written.count({kWholeDocument, tag, item})) continue;
    const std::optional<RecordBytes> base = GetDocumentRecord(document, tag, item);
    // A copy identical to the document's record is not written, nor is one of a different size,
    // since extras compare byte for byte.
    if (!base || *base == bytes || base->size() != bytes.size()) continue;
    out << "measure " << item[0] << " part " << part << measurelines::Extras(bytes, *base) << "\n";
    written.insert({part, tag, item});
  }
}

bool Reader::Key(const std::string& token, uint16_t* code) {
  for (int n = -kKeyRange; n <= kKeyRange; ++n) {
    // A named key becomes the low byte of its accidental count, plus 0x100 for minor. For example,
    // n = -2 gives 0x00FE for major and 0x01FE for minor.
    if (token == kMajorKeys[n + kKeyRange]) *code = static_cast<uint8_t>(n);
    else if (token == kMinorKeys[n + kKeyRange]) *code = 0x100 | static_cast<uint8_t>(n);
    else continue;
    return true;
  }
  return Word(token, "a key", code);
}

// A denominator, dotted or not: the beat duration it stands for.
bool Reader::Unit(std::string unit, const std::string& token, int16_t* beatDuration) {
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
bool Reader::CompositeTime(const std::string& token, std::vector<TimeGroup>* groups) {
  std::istringstream parts(token);
  TimeGroup group;
  // Parts without '/' add counts to the open group, and a part with '/' closes it. For example,
  // "3+2/8" gives one group {3,2} with unit 8, and "2/4+3/8" gives two groups.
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
  // getline yields no empty last part for "3/8+", so the trailing '+' is checked directly. The
  // token is non-empty because Measure calls this only when it contains '+'.
  if (!group.counts.empty() || token.back() == '+') return Fail("a composite time signature ends with its denominator");
  return true;
}

bool Reader::Time(const std::string& token, int16_t* beats, int16_t* beatDuration) {
  const size_t split = token.find_first_of("/:");
  if (split == std::string::npos) return Fail("expected a time signature, found '" + token + "'");
  if (!Number(token.substr(0, split), "beats", beats)) return false;
  std::string unit = token.substr(split + 1);
  // With ':', the beat duration is taken raw instead of through a denominator.
  if (token[split] == ':') return Number(unit, "a beat duration", beatDuration);
  return Unit(unit, token, beatDuration);
}

bool Reader::Measure(const std::vector<std::string>& tokens) {
  int16_t measure;
  if (tokens.size() < 2 || !Number(tokens[1], "a measure number", &measure)) {
    return Fail("a measure without its number");
  }
  if (measure < 1) return Fail("measures count from 1: " + tokens[1]);
  if (tokens.size() > 2 && tokens[2] == "part") {
    // A part's own copy of the measure: the measure's record with other layout words.
    int16_t part;
    // The generic message is used only when Number has not already set an error.
    if (tokens.size() < 4 || !Number(tokens[3], "a part id", &part)) return error.empty() ? Fail("expected: measure <number> part <id> +offset=value...") : false;
    if (part < 1) return Fail("a part's copy of a measure is of a part from 1, not " + tokens[3]);
    std::vector<std::pair<size_t, uint16_t>> extras;
    for (size_t i = 4; i < tokens.size(); ++i) {
      if (!Extra(tokens[i], &extras)) return false;
    }
    // A part's copy holds only extras; they are applied later against the measure's record.
    partMeasures.push_back({line, measure, part, extras});
    return true;
  }
  ParsedMeasure parsed{line, measure, RecordBytes(kMeasureSize, 0), {}};
  RecordBytes& bytes = parsed.bytes;
  // The first measure starts at 4 beats and a duration of 1024, with key word 0. Later ones copy
  // the previous measure's key, time words and composite bits, matching the Writer, which leaves
  // out unchanged values.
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
      // The beats word, and with a composite bottom also the duration word, holds the measure
      // number, which is what Writer::CompositeTime checks. Otherwise the duration is the first
      // group's unit.
      PutWord(bytes, kMeasureBeats, static_cast<uint16_t>(measure));
      if (!bottom) PutWord(bytes, kMeasureBeatDuration, static_cast<uint16_t>(parsed.composite[0].unit));
      if (bottom) PutWord(bytes, kMeasureBeatDuration, static_cast<uint16_t>(measure));
      PutWord(bytes, kMeasureFlagsA, static_cast<uint16_t>(kCompositeTop | (bottom ? kCompositeBottom : 0)));
    } else if (tokens[i] == "time" && i + 1 < tokens.size()) {
      int16_t beats, beatDuration;
      if (!Time(tokens[++i], &beats, &beatDuration)) return false;
      SetSigned(bytes.data(), kMeasureBeats, beats);
      SetSigned(bytes.data(), kMeasureBeatDuration, beatDuration);
      // A plain time clears the whole flags word, dropping the composite bits carried from the
      // measure before.
      PutWord(bytes, kMeasureFlagsA, 0);
    } else if (tokens[i] == "key" && i + 1 < tokens.size()) {
      uint16_t code;
      if (!Key(tokens[++i], &code)) return false;
      SetRecordWord(bytes.data(), kMeasureKey, code);
    } else if (!Extra(tokens[i], &extras)) {
      return false;
    }
  }
  // Extras are applied after every named field, so they override those words.
  if (!ApplyExtras(extras, bytes)) return false;
  measures.push_back(parsed);
  return true;
}

// Measure flags the host keeps in step with the records of the measure.
void Reader::MarkMeasures() {
  const std::map<int64_t, std::array<uint16_t, 3>> implied = ImpliedMeasureFlags();
  // Each made measure record gets the implied flags ORed in and is then stored through PutRecord.
  // Records of other tags, and measures of another size, are skipped.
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
  // The current part goes back to 0, so later PutRecord calls are not sent to the last part used
  // here.
  SetCurrentPart(0);
}

}  // namespace testhost::documenttext
