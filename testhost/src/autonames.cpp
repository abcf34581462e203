// The host's automatic names: a staff's name as the host shows it, numbered where several
// staves share it.
#include <algorithm>
#include <string>
#include <vector>

#include "hoststate.h"
#include "recordstore.h"
#include "scorelayout.h"
#include "testhost/texts.h"
#include "texts_internal.h"

using testhost::Answer;
using testhost::LogCall;

namespace testhost {

namespace {

using namespace score;

constexpr uint32_t kNamedBlockTag = Tag("SOTX");
constexpr size_t kBlockRawText = 0;
constexpr size_t kBlockTextType = 24;
constexpr size_t kStaffFullName = 30;

bool gRefuse = false;

bool IsLetter(char16_t unit) { return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z'); }

// The block's text as shown: "^^" a caret, "^flat()" b, "^sharp()" #, every other inline
// command (a caret, a name and its parenthesised arguments) left out. Nothing for a block or
// text the document lacks.
std::optional<std::u16string> ShownText(uint16_t block) {
  const std::optional<RecordBytes> record = GetRecord(kNamedBlockTag, {block});
  if (!record || record->size() < kBlockTextType + 2) return std::nullopt;
  const uint32_t rawTag = Tag("tx\0\0") | WordAt(*record, kBlockTextType);
  const std::optional<std::u16string> raw = GetRawText(rawTag, WordAt(*record, kBlockRawText), true);
  if (!raw) return std::nullopt;
  std::u16string shown;
  for (size_t i = 0; i < raw->size(); ++i) {
    if ((*raw)[i] != u'^') {
      shown += (*raw)[i];
      continue;
    }
    if (i + 1 < raw->size() && (*raw)[i + 1] == u'^') {
      shown += u'^';
      ++i;
      continue;
    }
    size_t at = i + 1;
    while (at < raw->size() && IsLetter((*raw)[at])) ++at;
    const std::u16string command = raw->substr(i + 1, at - i - 1);
    if (at < raw->size() && (*raw)[at] == u'(') {
      // Up to the parenthesis that closes the arguments; an unclosed one runs to the end.
      for (int depth = 0; at < raw->size(); ++at) {
        if ((*raw)[at] == u'(') ++depth;
        if ((*raw)[at] == u')' && --depth == 0) break;
      }
    } else {
      --at;
    }
    if (command == u"flat") shown += u'b';
    if (command == u"sharp") shown += u'#';
    i = at;
  }
  return shown;
}

// The staves in the order of the part in view, else by id.
std::vector<int16_t> StavesInOrder() {
  std::vector<int16_t> staves;
  for (const RecordKey& key : RecordKeys(kSystemStaffTag, 0)) {
    staves.push_back(static_cast<int16_t>(WordAt(*GetRecord(kSystemStaffTag, key), 0)));
  }
  if (staves.empty()) {
    for (const RecordKey& key : RecordKeys(kStaffTag)) staves.push_back(static_cast<int16_t>(key[0]));
  }
  return staves;
}

// The name of the block for the staff: its shown text, and, when the block is the staff's full
// name and other staves show the same name, the staff's number among them.
std::optional<std::u16string> AutoName(int16_t block, int16_t staff) {
  std::optional<std::u16string> name = ShownText(static_cast<uint16_t>(block));
  const std::optional<RecordBytes> owner = GetRecord(kStaffTag, {staff});
  if (!name || !owner || owner->size() < kStaffFullName + 2 || WordAt(*owner, kStaffFullName) != static_cast<uint16_t>(block)) {
    return name;
  }
  std::vector<int16_t> sharing;
  for (const int16_t other : StavesInOrder()) {
    const std::optional<RecordBytes> record = GetRecord(kStaffTag, {other});
    if (!record || record->size() < kStaffFullName + 2) continue;
    if (ShownText(WordAt(*record, kStaffFullName)) == name) sharing.push_back(other);
  }
  const auto place = std::find(sharing.begin(), sharing.end(), staff);
  if (sharing.size() > 1 && place != sharing.end() && !name->empty()) {
    const std::string number = " " + std::to_string(place - sharing.begin() + 1);
    name->append(number.begin(), number.end());
  }
  return name;
}

}  // namespace

void ResetAutoNames() { gRefuse = false; }
void SetRefuseAutoNumberedNames(bool refuse) { gRefuse = refuse; }

}  // namespace testhost

// At most units - 1 units and a zero.
TH_EXPORT int16_t FX_AutoNumberedName_UTF16(int16_t block, int16_t staff, char16_t* name, int32_t units, int32_t zero,
                                            uint32_t version) {
  LogCall("FX_AutoNumberedName_UTF16", version, block, staff, name, units, zero);
  const std::optional<std::u16string> text =
      testhost::gRefuse || !name || units < 1 ? std::nullopt : testhost::AutoName(block, staff);
  if (text) {
    const size_t n = std::min(text->size(), static_cast<size_t>(units) - 1);
    std::copy_n(text->begin(), n, name);
    name[n] = 0;
  }
  return Answer<int16_t>("FX_AutoNumberedName_UTF16", text ? 1 : 0);
}
