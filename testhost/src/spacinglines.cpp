// The spacing preference lines (spacingprefs.h gives the blocks): `spacing <scaling or
// allotments> ratio=<r> refduration=<edus> refwidth=<evpus> minwidth=<evpus> maxwidth=<evpus>`,
// the music spacing block, the ratio written as the number it stands for (16180 as 1.618);
// `mmrestprefs width=<evpus> adjustment=<word> autoupdate=<0 or 1>`, the multimeasure rest
// block. Other words of a block are +offset=value over the block; a block whose records are
// not all there stays record lines.
#include <algorithm>
#include <iterator>

#include "measurelines.h"
#include "spacingprefs.h"

namespace testhost::documents {

namespace {

using namespace measurelines;

// A named word of a line: its block offset, 16 or 32 bits.
struct SpacingField {
  const char* name;
  size_t offset;
  bool wide;
};

// Only refwidth is 32 bits; every rest preference field is a 16-bit word.
constexpr SpacingField kSpacingFields[] = {{"refduration", kReferenceDuration, false},
                                    {"refwidth", kReferenceWidth, true},
                                    {"minwidth", kMinWidth, false},
                                    {"maxwidth", kMaxWidth, false}};
constexpr SpacingField kRestPrefsFields[] = {
    {"width", kRestWidth, false}, {"adjustment", kRestAdjustment, false}, {"autoupdate", kRestAutoUpdate, false}};
// A method's index here is the word stored at kSpacingMethod: scaling 0, allotments 1.
constexpr const char* kMethods[] = {"scaling", "allotments"};

constexpr int kRatioDigits = 4;

// Prints value / kRatioScale and drops the trailing zeros of the four decimals: 16180 gives
// "1.618", 500 gives "0.05", 10000 gives "1" and -15000 gives "-1.5". The 64-bit magnitude keeps
// INT32_MIN from overflowing when it is negated.
std::string RatioText(int32_t value) {
  const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  std::string fraction = std::to_string(magnitude % kRatioScale);
  fraction.insert(0, kRatioDigits - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return (value < 0 ? "-" : "") + std::to_string(magnitude / kRatioScale) + (fraction.empty() ? "" : "." + fraction);
}

// A decimal number with at most four digits after the point, exactly.
bool ReadRatio(const std::string& text, int32_t* value, std::string* error) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string digits = text.substr(negative ? 1 : 0);
  const size_t point = digits.find('.');
  const std::string whole = digits.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
  int64_t units = 0, parts = 0;
  // Rejects ".5", "1.", a fifth decimal and a whole part above INT32_MAX / kRatioScale (214748),
  // so the scaled value fits in 32 bits. Any failure, ReadNumber's included, ends with the ratio
  // message.
  if (whole.empty() || whole.find_first_not_of("0123456789") != std::string::npos ||
      fraction.find_first_not_of("0123456789") != std::string::npos || fraction.size() > kRatioDigits ||
      (point != std::string::npos && fraction.empty()) || !ReadNumber(whole, 0, INT32_MAX / kRatioScale, "a ratio", &units, error)) {
    *error = "expected a ratio with at most four decimals, found '" + text + "'";
    return false;
  }
  // Padding makes the fraction count ten-thousandths: "1.618" gives whole part 1 and fraction
  // "6180", so the value is 16180.
  fraction.append(kRatioDigits - fraction.size(), '0');
  parts = std::stoll(fraction);
  *value = static_cast<int32_t>((units * kRatioScale + parts) * (negative ? -1 : 1));
  return true;
}

void PutField(RecordBytes& block, const SpacingField& field, int64_t value) {
  if (field.wide) {
    PutLong(block, field.offset, static_cast<uint32_t>(value));
  } else {
    PutWord(block, field.offset, static_cast<uint16_t>(value));
  }
}

// Reads fields as signed, so a 16-bit word written from 65535 comes back as -1.
int64_t FieldOf(const RecordBytes& block, const SpacingField& field) {
  return field.wide ? static_cast<int32_t>(LongAt(block, field.offset)) : static_cast<int16_t>(WordAt(block, field.offset));
}

// name=value of one of the fields; false, with *error empty, for a word that names none.
template <size_t N>
bool ReadField(const std::string& word, const SpacingField (&fields)[N], RecordBytes& block, std::string* error) {
  for (const SpacingField& field : fields) {
    const std::string prefix = std::string(field.name) + "=";
    // A field matches only as a prefix that includes its '='. A word that matches no field returns
    // false and leaves *error as it was; a bad number returns false with ReadNumber's error.
    if (word.rfind(prefix, 0) != 0) continue;
    int64_t value = 0;
    if (!ReadNumber(word.substr(prefix.size()), field.wide ? INT32_MIN : INT16_MIN, field.wide ? INT32_MAX : UINT16_MAX,
                    field.name, &value, error)) {
      return false;
    }
    PutField(block, field, value);
    return true;
  }
  return false;
}

// Appends " name=value" for every field in table order and copies each value into base, so base
// holds what the named words rebuild, which is what Extras is compared against.
template <size_t N>
std::string FieldsText(const RecordBytes& block, const SpacingField (&fields)[N], RecordBytes& base) {
  std::string text;
  for (const SpacingField& field : fields) {
    const int64_t value = FieldOf(block, field);
    text += std::string(" ") + field.name + "=" + std::to_string(value);
    PutField(base, field, value);
  }
  return text;
}

// The block's records, piece by piece.
template <size_t N>
void PutBlock(const OptionPiece (&pieces)[N], const RecordBytes& block, RecordSet* records) {
  // Piece i takes the block's bytes i * 12 through i * 12 + 11 as its option record under item
  // kOptionItem and the piece's incident.
  for (size_t i = 0; i < N; ++i) {
    const auto from = block.begin() + static_cast<std::ptrdiff_t>(i * kOptionSize);
    (*records)[{kWholeDocument, pieces[i].tag, {kOptionItem, pieces[i].incident}}] = RecordBytes(from, from + kOptionSize);
  }
}

// Marks the same ids PutBlock fills, so all of a block's records count as written together.
template <size_t N>
void MarkBlock(const OptionPiece (&pieces)[N], std::set<RecordId>* written) {
  for (const OptionPiece& piece : pieces) written->insert({kWholeDocument, piece.tag, {kOptionItem, piece.incident}});
}

}  // namespace

// Starts from a zeroed block, so named words that are left out stay 0 and the method defaults to
// scaling. Words up to the first one starting with '+' are named words, the rest go to ReadExtras,
// and a repeated word overwrites the earlier one.
bool ReadSpacingLine(const std::vector<std::string>& words, const RecordSet&, RecordSet* records, std::string* error) {
  RecordBytes block(std::size(kSpacingPieces) * kOptionSize, 0);
  size_t i = 1;
  for (; i < words.size() && words[i][0] != '+'; ++i) {
    const std::string& word = words[i];
    // find returns the end for a word that is not a method, which gives an index equal to the
    // array size.
    const auto method = std::find(std::begin(kMethods), std::end(kMethods), word) - std::begin(kMethods);
    int32_t ratio = 0;
    if (method < static_cast<std::ptrdiff_t>(std::size(kMethods))) {
      PutWord(block, kSpacingMethod, static_cast<uint16_t>(method));
    } else if (word.rfind("ratio=", 0) == 0) {
      if (!ReadRatio(word.substr(6), &ratio, error)) return false;
      PutLong(block, kScalingRatio, static_cast<uint32_t>(ratio));
    } else if (!ReadField(word, kSpacingFields, block, error)) {
      if (error->empty()) *error = "unexpected '" + word + "'";
      return false;
    }
  }
  if (!ReadExtras(words, i, &block, error)) return false;
  PutBlock(kSpacingPieces, block, records);
  return true;
}

void WriteSpacingLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  const std::optional<RecordBytes> block = ReadOptionBlock(kSpacingPieces, std::size(kSpacingPieces));
  if (!block) return;
  RecordBytes base(block->size(), 0);
  const uint16_t method = WordAt(*block, kSpacingMethod);
  const auto ratio = static_cast<int32_t>(LongAt(*block, kScalingRatio));
  // An unknown stored method prints as scaling and base gets 0 there, so the line's extras are
  // measured against scaling rather than against the stored word.
  PutWord(base, kSpacingMethod, method < std::size(kMethods) ? method : 0);
  // The ratio goes into base unchanged, because RatioText shows any 32-bit value exactly.
  PutLong(base, kScalingRatio, static_cast<uint32_t>(ratio));
  std::string line = std::string("spacing ") + kMethods[method < std::size(kMethods) ? method : 0] + " ratio=" + RatioText(ratio);
  line += FieldsText(*block, kSpacingFields, base);
  lines->push_back(line + Extras(*block, base));
  MarkBlock(kSpacingPieces, written);
}

bool ReadRestPrefsLine(const std::vector<std::string>& words, const RecordSet&, RecordSet* records, std::string* error) {
  RecordBytes block(std::size(kRestPrefsPieces) * kOptionSize, 0);
  size_t i = 1;
  for (; i < words.size() && words[i][0] != '+'; ++i) {
    // Only the three named fields may come before the extras; the block stays all zero until they
    // are written.
    if (!ReadField(words[i], kRestPrefsFields, block, error)) {
      if (error->empty()) *error = "unexpected '" + words[i] + "'";
      return false;
    }
  }
  if (!ReadExtras(words, i, &block, error)) return false;
  PutBlock(kRestPrefsPieces, block, records);
  return true;
}

void WriteRestPrefsLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  const std::optional<RecordBytes> block = ReadOptionBlock(kRestPrefsPieces, std::size(kRestPrefsPieces));
  if (!block) return;
  RecordBytes base(block->size(), 0);
  // Every field is printed, zero ones too, and base picks each one up before Extras runs.
  const std::string fields = FieldsText(*block, kRestPrefsFields, base);
  lines->push_back("mmrestprefs" + fields + Extras(*block, base));
  MarkBlock(kRestPrefsPieces, written);
}

}  // namespace testhost::documents
