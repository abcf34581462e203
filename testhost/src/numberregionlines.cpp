// Measure number region lines: `numberregion <item> m<first>-m<last> <fields>...`, the 'SOMN'
// record of the item in the layout of the host version in force (350 bytes from 0x11000000,
// 196 from 0x0F000000, else 88), its start measure and its end (one past the last measure) at
// their offsets. The fields a musician reads are named words, written where they are not zero:
//   region=N                 the region number that hand-placed numbers refer to
//   offset=N                 the number of the first measure less one
//   numeric repeated combined parts=score flags=0x..   region flags (flags: the other bits)
//   base=N start='0'         the numbering's base and the character of its digit 0
//   prefix="..." suffix="..."
// and per view block, `score.` and `parts.` before the name (the 88-byte layout has one block
// and no prefix):
//   font1= font2= font3=     font id, size and effects (bold, italic, other bits as 0x..);
//                            the 88-byte layout has one, `font=`
//   enclosure1= enclosure2=  the enclosure shapes (`enclosure=`)
//   position=a,b             the two position words (`position=a`)
//   top bottom flags=0x..    view flags: numbers on the top staff, on the bottom staff, the
//                            other bits (in the 88-byte layout top and bottom are region flags)
// Every other word as +offset=value. A record of another size stays a record line.
#include <algorithm>
#include <cstdio>
#include <sstream>

#include "measurelines.h"
#include "testhost/testhost.h"

namespace testhost::documents {

namespace {

using namespace measurelines;

constexpr size_t kNone = SIZE_MAX;
constexpr size_t kFontWords = 6;
constexpr size_t kEnclosureShape = 10;
constexpr uint16_t kShapeBits = 0x000F;
constexpr uint16_t kBold = 0x0001, kItalic = 0x0002;

// A layout of kNumberRegionLayouts (version, size, start and end) with every other field.
struct RegionLayout {
  const NumberRegionLayout& record;
  size_t startCharacter, base, offset, prefix, suffix;
  bool utf16;
  size_t textBytes, flags, number;
  // The score and parts blocks (one block at 0 in the 88-byte layout), and within a block:
  size_t blocks[2];
  int blockCount, fontCount;
  size_t fonts, enclosures[2], positions[2], viewFlags;
  // Region flags named in the line.
  uint16_t top, bottom, partsUseScore;
};

constexpr RegionLayout kRegionLayouts[] = {
    {kNumberRegionLayouts[0], 144, 148, 150, 152, 248, true, 96, 344, 346, {0, 70}, 2, 3, 0, {18, 30}, {44, 48}, 66, 0,
     0, 0x0002},
    {kNumberRegionLayouts[1], 136, 138, 140, 142, 166, false, 24, 190, 192, {0, 66}, 2, 3, 0, {18, 30}, {44, 48}, 62, 0,
     0, 0x0002},
    {kNumberRegionLayouts[2], 12, 14, 16, 22, 46, false, 24, 82, 86, {0, kNone}, 1, 1, 0, {70, kNone}, {20, kNone}, kNone,
     0x0008, 0x0004, 0},
};
constexpr uint16_t kViewTop = 0x2000, kViewBottom = 0x4000;

struct RegionFlagName {
  const char* name;
  uint16_t bit;
};
constexpr RegionFlagName kRegionFlagNames[] = {{"numeric", 0x0080}, {"repeated", 0x0020}, {"combined", 0x0040}};

const RegionLayout& CurrentLayout() {
  for (const RegionLayout& layout : kRegionLayouts) {
    if (HostVersion() >= layout.record.fromVersion) return layout;
  }
  return kRegionLayouts[2];
}

RecordBytes NumberRegionRecord(const RegionLayout& layout, int64_t first, int64_t last) {
  RecordBytes bytes(layout.record.size, 0);
  PutWord(bytes, layout.record.start, static_cast<uint16_t>(first));
  PutWord(bytes, layout.record.end, static_cast<uint16_t>(last + 1));
  return bytes;
}

// A block's attribute name: "score.font1" or, in the one-block layout, "font".
std::string Name(const RegionLayout& layout, int block, const char* name, int index) {
  if (layout.blockCount == 1) return name;
  std::string text = block ? "parts." : "score.";
  text += name;
  if (index > 0) text += std::to_string(index);
  return text;
}

// The characters of a text field: units up to the first zero, or up to the field's end.
std::u16string FieldText(const RegionLayout& layout, const RecordBytes& bytes, size_t offset) {
  std::u16string text;
  const size_t step = layout.utf16 ? 2 : 1;
  for (size_t i = 0; i + step <= layout.textBytes; i += step) {
    const char16_t unit = layout.utf16 ? WordAt(bytes, offset + i) : bytes[offset + i];
    if (!unit) break;
    text += unit;
  }
  return text;
}

// Writes the text and, when there is room, its zero.
void PutFieldText(const RegionLayout& layout, RecordBytes& bytes, size_t offset, const std::u16string& text) {
  const size_t step = layout.utf16 ? 2 : 1;
  for (size_t i = 0; i <= text.size() && (i + 1) * step <= layout.textBytes; ++i) {
    const char16_t unit = i < text.size() ? text[i] : 0;
    if (layout.utf16) {
      PutWord(bytes, offset + 2 * i, unit);
    } else {
      bytes[offset + i] = static_cast<uint8_t>(unit);
    }
  }
}

std::string FormatCharacter(uint16_t character) {
  if (character > 32 && character < 127 && character != '\'') return std::string("'") + static_cast<char>(character) + "'";
  return std::to_string(character);
}

// The writer's named words; base takes every field they give.
std::string NamedFields(const RegionLayout& layout, const RecordBytes& bytes, RecordBytes* base) {
  std::string line;
  const auto copyWord = [&](size_t offset) { PutWord(*base, offset, WordAt(bytes, offset)); };
  if (const uint16_t number = WordAt(bytes, layout.number)) {
    line += " region=" + std::to_string(number);
    copyWord(layout.number);
  }
  if (const auto offset = static_cast<int16_t>(WordAt(bytes, layout.offset))) {
    line += " offset=" + std::to_string(offset);
    copyWord(layout.offset);
  }
  uint16_t flags = WordAt(bytes, layout.flags);
  for (const RegionFlagName& flag : kRegionFlagNames) {
    if (flags & flag.bit) line += std::string(" ") + flag.name;
  }
  if (flags & layout.partsUseScore) line += " parts=score";
  if (flags & layout.top) line += " top";
  if (flags & layout.bottom) line += " bottom";
  for (const RegionFlagName& flag : kRegionFlagNames) flags &= ~flag.bit;
  flags &= ~(layout.partsUseScore | layout.top | layout.bottom);
  if (flags) line += " flags=" + Hex(flags);
  copyWord(layout.flags);
  if (const uint16_t numberBase = WordAt(bytes, layout.base)) {
    line += " base=" + std::to_string(numberBase);
    copyWord(layout.base);
  }
  if (const uint16_t character = WordAt(bytes, layout.startCharacter)) {
    line += " start=" + FormatCharacter(character);
    copyWord(layout.startCharacter);
  }
  for (const auto& [name, offset] : {std::pair{"prefix", layout.prefix}, std::pair{"suffix", layout.suffix}}) {
    const std::u16string text = FieldText(layout, bytes, offset);
    if (text.empty()) continue;
    line += std::string(" ") + name + "=" + QuoteText(text);
    PutFieldText(layout, *base, offset, text);
  }
  for (int block = 0; block < layout.blockCount; ++block) {
    const size_t at = layout.blocks[block];
    for (int k = 0; k < layout.fontCount; ++k) {
      const size_t font = at + layout.fonts + kFontWords * static_cast<size_t>(k);
      const uint16_t id = WordAt(bytes, font), size = WordAt(bytes, font + 2), effects = WordAt(bytes, font + 4);
      if (!id && !size && !effects) continue;
      line += " " + Name(layout, block, "font", k + 1) + "=" + std::to_string(static_cast<int16_t>(id)) + "," +
              std::to_string(size);
      if (effects & kBold) line += ",bold";
      if (effects & kItalic) line += ",italic";
      if (effects & ~(kBold | kItalic)) line += "," + Hex(effects & ~(kBold | kItalic));
      for (size_t w = 0; w < kFontWords; w += 2) copyWord(font + w);
    }
    for (int k = 0; k < 2 && layout.enclosures[k] != kNone; ++k) {
      const size_t shape = at + layout.enclosures[k] + kEnclosureShape;
      if (!(WordAt(bytes, shape) & kShapeBits)) continue;
      line += " " + Name(layout, block, "enclosure", k + 1) + "=" + std::to_string(WordAt(bytes, shape) & kShapeBits);
      PutWord(*base, shape, static_cast<uint16_t>(WordAt(*base, shape) | (WordAt(bytes, shape) & kShapeBits)));
    }
    std::string positions;
    bool anyPosition = false;
    for (int k = 0; k < 2 && layout.positions[k] != kNone; ++k) {
      const size_t position = at + layout.positions[k];
      positions += (k ? "," : "") + std::to_string(static_cast<int16_t>(WordAt(bytes, position)));
      anyPosition = anyPosition || WordAt(bytes, position) != 0;
      copyWord(position);
    }
    if (anyPosition) line += " " + Name(layout, block, "position", 0) + "=" + positions;
    if (layout.viewFlags == kNone) continue;
    uint16_t view = WordAt(bytes, at + layout.viewFlags);
    if (view & kViewTop) line += " " + Name(layout, block, "top", 0);
    if (view & kViewBottom) line += " " + Name(layout, block, "bottom", 0);
    view &= ~(kViewTop | kViewBottom);
    if (view) line += " " + Name(layout, block, "flags", 0) + "=" + Hex(view);
    copyWord(at + layout.viewFlags);
  }
  return line;
}

bool ReadFont(const std::string& value, RecordBytes* bytes, size_t font, std::string* error) {
  std::istringstream parts(value);
  std::string part;
  int64_t id = 0, size = 0, effects = 0;
  if (!std::getline(parts, part, ',') || !ReadNumber(part, INT16_MIN, UINT16_MAX, "a font id", &id, error) ||
      !std::getline(parts, part, ',') || !ReadNumber(part, 0, UINT16_MAX, "a font size", &size, error)) {
    if (error->empty()) *error = "expected a font as <id>,<size>[,bold][,italic], found '" + value + "'";
    return false;
  }
  while (std::getline(parts, part, ',')) {
    int64_t bits = 0;
    if (part == "bold") {
      effects |= kBold;
    } else if (part == "italic") {
      effects |= kItalic;
    } else if (ReadNumber(part, 0, UINT16_MAX, "a font effect", &bits, error)) {
      effects |= bits;
    } else {
      return false;
    }
  }
  PutWord(*bytes, font, static_cast<uint16_t>(id));
  PutWord(*bytes, font + 2, static_cast<uint16_t>(size));
  PutWord(*bytes, font + 4, static_cast<uint16_t>(effects));
  return true;
}

bool ReadText(const RegionLayout& layout, const std::string& value, RecordBytes* bytes, size_t offset, std::string* error) {
  std::u16string text;
  if (!UnquoteText(value, &text)) {
    *error = "expected a text in double quotes, found '" + value + "'";
    return false;
  }
  const size_t room = layout.utf16 ? layout.textBytes / 2 : layout.textBytes;
  const bool narrow = std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 256; });
  if (text.size() > room || (!layout.utf16 && !narrow)) {
    *error = "the text " + value + " does not fit the region's field of " + std::to_string(room) +
             (layout.utf16 ? " units" : " bytes");
    return false;
  }
  PutFieldText(layout, *bytes, offset, text);
  return true;
}

// One named word of a region line into the record; false with *error for a word that is not.
bool ReadField(const RegionLayout& layout, const std::string& word, RecordBytes* bytes, std::string* error) {
  const size_t equals = word.find('=');
  const std::string name = word.substr(0, equals);
  const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
  const auto setFlag = [&](size_t offset, uint16_t bit) {
    PutWord(*bytes, offset, static_cast<uint16_t>(WordAt(*bytes, offset) | bit));
    return true;
  };
  const auto setWord = [&](size_t offset, int64_t low, int64_t high, const char* what) {
    int64_t number = 0;
    if (!ReadNumber(value, low, high, what, &number, error)) return false;
    PutWord(*bytes, offset, static_cast<uint16_t>(number));
    return true;
  };
  for (const RegionFlagName& flag : kRegionFlagNames) {
    if (word == flag.name) return setFlag(layout.flags, flag.bit);
  }
  if (word == "parts=score" && layout.partsUseScore) return setFlag(layout.flags, layout.partsUseScore);
  if (word == "top" && layout.top) return setFlag(layout.flags, layout.top);
  if (word == "bottom" && layout.bottom) return setFlag(layout.flags, layout.bottom);
  if (name == "flags") {
    int64_t flags = 0;
    if (!ReadNumber(value, 0, UINT16_MAX, "region flags", &flags, error)) return false;
    return setFlag(layout.flags, static_cast<uint16_t>(flags));
  }
  if (name == "region") return setWord(layout.number, 0, UINT16_MAX, "a region number");
  if (name == "offset") return setWord(layout.offset, INT16_MIN, INT16_MAX, "a number offset");
  if (name == "base") return setWord(layout.base, 0, UINT16_MAX, "a number base");
  if (name == "start") {
    if (value.size() == 3 && value[0] == '\'' && value[2] == '\'') {
      PutWord(*bytes, layout.startCharacter, static_cast<unsigned char>(value[1]));
      return true;
    }
    return setWord(layout.startCharacter, 0, UINT16_MAX, "a start character");
  }
  if (name == "prefix") return ReadText(layout, value, bytes, layout.prefix, error);
  if (name == "suffix") return ReadText(layout, value, bytes, layout.suffix, error);
  for (int block = 0; block < layout.blockCount; ++block) {
    const size_t at = layout.blocks[block];
    for (int k = 0; k < layout.fontCount; ++k) {
      if (name == Name(layout, block, "font", k + 1)) {
        return ReadFont(value, bytes, at + layout.fonts + kFontWords * static_cast<size_t>(k), error);
      }
    }
    for (int k = 0; k < 2 && layout.enclosures[k] != kNone; ++k) {
      if (name != Name(layout, block, "enclosure", k + 1)) continue;
      int64_t shape = 0;
      if (!ReadNumber(value, 0, kShapeBits, "an enclosure shape (0 to 15)", &shape, error)) return false;
      return setFlag(at + layout.enclosures[k] + kEnclosureShape, static_cast<uint16_t>(shape));
    }
    if (name == Name(layout, block, "position", 0)) {
      std::istringstream parts(value);
      std::string part;
      for (int k = 0; k < 2 && layout.positions[k] != kNone; ++k) {
        if (!std::getline(parts, part, ',')) part.clear();
        int64_t position = 0;
        if (!ReadNumber(part, INT16_MIN, INT16_MAX, "a position word", &position, error)) return false;
        PutWord(*bytes, at + layout.positions[k], static_cast<uint16_t>(position));
      }
      if (std::getline(parts, part, ',')) {
        *error = "too many position words in '" + word + "'";
        return false;
      }
      return true;
    }
    if (layout.viewFlags == kNone) continue;
    if (word == Name(layout, block, "top", 0)) return setFlag(at + layout.viewFlags, kViewTop);
    if (word == Name(layout, block, "bottom", 0)) return setFlag(at + layout.viewFlags, kViewBottom);
    if (name == Name(layout, block, "flags", 0)) {
      int64_t view = 0;
      if (!ReadNumber(value, 0, UINT16_MAX, "view flags", &view, error)) return false;
      return setFlag(at + layout.viewFlags, static_cast<uint16_t>(view));
    }
  }
  *error = "unexpected '" + word + "'";
  return false;
}

}  // namespace

bool ReadNumberRegionLine(const std::vector<std::string>& words, const RecordSet&, RecordSet* records,
                          std::string* error) {
  int64_t item = 0, first = 0, last = 0;
  const size_t dash = words.size() > 2 ? words[2].find("-m") : std::string::npos;
  if (words.size() < 3 || dash == std::string::npos) {
    *error = "expected: numberregion <item> m<first>-m<last>";
    return false;
  }
  if (!ReadNumber(words[1], 1, 0x7FFF, "a region number", &item, error) ||
      !ReadMeasure(words[2].substr(0, dash), &first, error) || !ReadMeasure(words[2].substr(dash + 1), &last, error)) {
    return false;
  }
  const RegionLayout& layout = CurrentLayout();
  RecordBytes bytes = NumberRegionRecord(layout, first, last);
  std::vector<std::string> extras;
  for (size_t i = 3; i < words.size(); ++i) {
    if (words[i][0] == '+') {
      extras.push_back(words[i]);
    } else if (!ReadField(layout, words[i], &bytes, error)) {
      return false;
    }
  }
  if (!ReadExtras(extras, 0, &bytes, error)) return false;
  (*records)[{kWholeDocument, kNumberRegionTag, {item}}] = bytes;
  return true;
}

void WriteNumberRegionLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  const RegionLayout& layout = CurrentLayout();
  for (const RecordKey& key : RecordKeys(kNumberRegionTag)) {
    const RecordBytes bytes = *GetRecord(kNumberRegionTag, key);
    if (key[0] < 1 || bytes.size() != layout.record.size) continue;
    const auto first = static_cast<int16_t>(WordAt(bytes, layout.record.start));
    const int32_t last = static_cast<int16_t>(WordAt(bytes, layout.record.end)) - 1;
    if (first < 1 || last < 1) continue;
    RecordBytes base = NumberRegionRecord(layout, first, last);
    const std::string fields = NamedFields(layout, bytes, &base);
    lines->push_back("numberregion " + std::to_string(key[0]) + " m" + std::to_string(first) + "-m" +
                     std::to_string(last) + fields + Extras(bytes, base));
    written->insert({kWholeDocument, kNumberRegionTag, key});
  }
}

}  // namespace testhost::documents
