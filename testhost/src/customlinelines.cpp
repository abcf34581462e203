// Custom smart line lines: `customline <n> [start=...] [continued=...] [end=...] [centre=...]
// [centre2=...]`, the definition of the layout of the host version in force ('SOls' from
// 0x11000000, its five text numbers at 30; 0x4F066C73 below, at 28; 72 bytes) and its texts,
// each a raw text 'txss' in the host's form. A text is `"words"`, which takes the next text
// number after the last one a line named (1 at first), or `<number>:"words"`.
#include <algorithm>
#include <iterator>

#include "measurelines.h"
#include "testhost/testhost.h"
#include "texts_internal.h"

namespace testhost::documents {

namespace {

using namespace measurelines;

constexpr uint32_t kCustomLineLayoutVersion = 0x11000000;
constexpr uint32_t kTextTag = Tag("txss");
constexpr size_t kDefinitionSize = 72;
constexpr const char* kTextNames[] = {"start", "continued", "end", "centre", "centre2"};

struct Layout {
  uint32_t tag;
  size_t firstText;
};

Layout LayoutInForce() {
  return HostVersion() >= kCustomLineLayoutVersion ? Layout{Tag("SOls"), 30} : Layout{0x4F066C73, 28};
}

bool Utf16() { return HostVersion() >= kCustomLineLayoutVersion; }

// The text of a raw text record the line would make again exactly; none for anything else.
std::optional<std::u16string> TextOf(const RecordBytes& bytes) {
  std::u16string text;
  const size_t step = Utf16() ? 2 : 1;
  for (size_t i = 0; i + step <= bytes.size(); i += step) {
    const char16_t unit = Utf16() ? static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8) : bytes[i];
    if (!unit) break;
    text += unit;
  }
  if (RawTextBytes(text, Utf16()) != bytes) return std::nullopt;
  return text;
}

// The highest text number the records hold so far.
int64_t LastTextNumber(const RecordSet& records) {
  int64_t last = 0;
  for (const auto& [id, bytes] : records) {
    if (id.tag == kTextTag) last = std::max(last, id.key[0]);
  }
  return last;
}

}  // namespace

bool ReadCustomLineLine(const std::vector<std::string>& words, const RecordSet& made, RecordSet* records,
                        std::string* error) {
  int64_t item = 0;
  if (words.size() < 2 || !ReadNumber(words[1], 1, 0x7FFF, "a custom line number", &item, error)) {
    if (error->empty()) *error = "expected: customline <number> [start=\"text\"] ...";
    return false;
  }
  const Layout layout = LayoutInForce();
  RecordBytes definition(kDefinitionSize, 0);
  int64_t last = LastTextNumber(made);
  size_t i = 2;
  for (; i < words.size() && words[i][0] != '+'; ++i) {
    const size_t equals = words[i].find('=');
    const std::string name = words[i].substr(0, equals == std::string::npos ? 0 : equals);
    const auto which = std::find(std::begin(kTextNames), std::end(kTextNames), name) - std::begin(kTextNames);
    if (equals == std::string::npos || which == static_cast<std::ptrdiff_t>(std::size(kTextNames))) {
      *error = "unexpected '" + words[i] + "'";
      return false;
    }
    std::string value = words[i].substr(equals + 1);
    int64_t number = last + 1;
    const size_t colon = value.find(':');
    if (!value.empty() && value[0] != '"') {
      if (colon == std::string::npos || !ReadNumber(value.substr(0, colon), 1, 0xFFFD, "a text number", &number, error)) {
        if (error->empty()) *error = "expected " + name + "=<number>:\"text\", found '" + words[i] + "'";
        return false;
      }
      value = value.substr(colon + 1);
    }
    std::u16string text;
    if (!UnquoteText(value, &text)) {
      *error = "expected a text in double quotes, found '" + value + "'";
      return false;
    }
    last = std::max(last, number);
    PutWord(definition, layout.firstText + 2 * static_cast<size_t>(which), static_cast<uint16_t>(number));
    (*records)[{kWholeDocument, kTextTag, {number}}] = RawTextBytes(text, Utf16());
  }
  if (!ReadExtras(words, i, &definition, error)) return false;
  (*records)[{kWholeDocument, layout.tag, {item}}] = definition;
  return true;
}

void WriteCustomLineLines(std::vector<std::string>* lines, std::set<RecordId>* written) {
  const Layout layout = LayoutInForce();
  int64_t last = 0;
  for (const RecordKey& key : RecordKeys(layout.tag)) {
    const RecordBytes definition = *GetRecord(layout.tag, key);
    if (key[0] < 1 || key[0] > 0x7FFF || definition.size() != kDefinitionSize) continue;
    // Every text it names must read as a line's text, and be named by no line before.
    std::string texts;
    RecordBytes base(kDefinitionSize, 0);
    std::set<RecordId> named;
    int64_t next = last;
    bool readable = true;
    for (size_t which = 0; which < std::size(kTextNames) && readable; ++which) {
      const uint16_t number = WordAt(definition, layout.firstText + 2 * which);
      if (!number) continue;
      const RecordId text{kWholeDocument, kTextTag, {number}};
      const std::optional<RecordBytes> bytes = GetRecord(kTextTag, {number});
      const std::optional<std::u16string> words = bytes ? TextOf(*bytes) : std::nullopt;
      readable = words && !written->count(text) && !named.count(text);
      if (!readable) break;
      texts += std::string(" ") + kTextNames[which] + "=" + (number == next + 1 ? "" : std::to_string(number) + ":") +
               QuoteText(*words);
      next = std::max<int64_t>(next, number);
      named.insert(text);
      PutWord(base, layout.firstText + 2 * which, number);
    }
    if (!readable) continue;
    last = next;
    lines->push_back("customline " + std::to_string(key[0]) + texts + Extras(definition, base));
    written->insert({kWholeDocument, layout.tag, key});
    written->insert(named.begin(), named.end());
  }
}

}  // namespace testhost::documents
