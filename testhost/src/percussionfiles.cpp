// The host's percussion files in the test's own folder.
#include "percussionfiles.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include "settingsfolder.h"
#include "testhost/percussion.h"
#include "testhost/testhost.h"

namespace testhost {

namespace {

// The path buffer's length in UTF-16 units (260 units, the 520 bytes of the header); a path of 260
// units or more is refused, since its terminating zero would not fit.
constexpr size_t kPathUnits = 260;

// State shared by the setters and the two fills: each map number holds its file name and its map
// name.
struct PercussionFiles {
  std::map<uint16_t, std::pair<std::u16string, std::string>> maps;
  bool missing = false;
  bool doubled = false;
};

PercussionFiles& Files() {
  static PercussionFiles files;
  return files;
}

}  // namespace

// Joins the settings folder and the file name, then turns every '/' into '\'.
std::u16string PercussionFilePath(const std::u16string& fileName) {
  std::u16string path = (std::filesystem::path(SettingsFolder()) / std::filesystem::path(fileName)).u16string();
  std::replace(path.begin(), path.end(), u'/', u'\\');
  return path;
}

std::u16string NoteTypeFilePath() { return PercussionFilePath(u"percnotetypes.txt"); }

void SetPercussionMap(uint16_t map, const std::u16string& fileName, const std::string& mapName) {
  Files().maps[map] = {fileName, mapName};
}

void SetPercussionFilesMissing(bool missing) { Files().missing = missing; }

void SetNoteTypePathDoubled(bool doubled) { Files().doubled = doubled; }

// With the doubled flag set, each backslash is written twice, so "a\b" becomes "a\\b"; the result
// is 0 for a null record or missing files.
int16_t FillNoteTypePath(void* record) {
  if (!record || Files().missing) return 0;
  std::u16string path;
  for (char16_t unit : NoteTypeFilePath()) {
    path += unit;
    if (unit == u'\\' && Files().doubled) path += unit;
  }
  return WritePathRecord(path, record) ? 1 : 0;
}

// The map name is cut to size - 1 bytes: with size 4, "Drums" becomes "Dru".
int16_t FillPercMapRefData(int16_t map, char16_t* path, char* name, int32_t size) {
  if (!path || !name || size <= 0 || Files().missing) return 0;
  const auto found = Files().maps.find(static_cast<uint16_t>(map));
  if (found == Files().maps.end()) return 0;
  const std::u16string text = PercussionFilePath(found->second.first);
  if (text.size() >= kPathUnits) return 0;
  std::copy(text.begin(), text.end(), path);
  path[text.size()] = 0;
  const std::string& mapName = found->second.second;
  // size > 0 was checked above, so size - 1 cannot wrap.
  const size_t bytes = std::min(mapName.size(), static_cast<size_t>(size) - 1);
  std::copy(mapName.begin(), mapName.begin() + static_cast<std::ptrdiff_t>(bytes), name);
  name[bytes] = 0;
  return 1;
}

void ResetPercussionFiles() { Files() = PercussionFiles{}; }

}  // namespace testhost
