#include "vellomsettings.h"

#include <cstring>

#include "fcfilestream.h"
#include "fcsettings.h"
#include "fcwindowsettings.h"
#include "hostbinding.h"

VellomSettingsRecord VellomSettings;

namespace {

constexpr FCPlacementKeys kVellomPlacementKeys = {"QVVELLOM_WINDOWX2", "QVVELLOM_WINDOWY2", "QVVELLOM_WINDOWWIDTH2",
                                            "QVVELLOM_WINDOWHEIGHT2"};
constexpr const char* kFromKey = "QVVELLOM_FROM";
constexpr const char* kToKey = "QVVELLOM_TO";
constexpr const char* kDirectionKey = "QVVELLOM_UPDIRECTION";
constexpr const char* kSoundingKey = "QVVELLOM_SOUNDINGPITCH";
constexpr const char* kRespaceKey = "QVVELLOM_RESPACE";
// The keys of the current pairs, each directly followed by the pair's number.
constexpr const char* kCurrentPairKeys[] = {"QVVELLOM_LIST_FROM_", "QVVELLOM_LIST_TO_", "QVVELLOM_LIST_UPDIRECTION_",
                                            "QVVELLOM_LIST_INUSE_"};
constexpr const char* kPitchListFile = "qvvellom.txt";
constexpr uint32_t kSettingsFolderHost = 0x19000000;
constexpr int16_t kSettingsFolderKind = 15;

void ClearPairsAndSets() {
  VellomSettings.pairs.ClearAll();
  VellomSettings.savedSets.ClearAll();
  VellomSettings.savedSetsFromFile = false;
}

// A key of a current pair: one of the four keys followed by digits only (in any letter case).
bool IsCurrentPairKey(FCString* key) {
  const char* text = key->GetCStr();
  for (const char* prefix : kCurrentPairKeys) {
    const size_t length = std::strlen(prefix);
    FCString head;
    key->GetSubstring(0, static_cast<int32_t>(length), &head);
    FCString wanted(prefix);
    if (head.GetLength() != length || CompareStringsNoCase(&head, &wanted) != 0) continue;
    const char* digits = text + length;
    if (*digits == 0) continue;
    while (*digits >= '0' && *digits <= '9') ++digits;
    if (*digits == 0) return true;
  }
  return false;
}

}  // namespace

void InitSettings() {
  VellomSettings.from.SetCStr("");
  VellomSettings.to.SetCStr("");
  ClearPairsAndSets();
}

void SetSettingsDefaults() {
  VellomSettings.from.SetCStr("A#");
  VellomSettings.to.SetCStr("Bb");
  VellomSettings.direction = kDirectionClosest;
  VellomSettings.sounding = true;
  VellomSettings.respace = true;
  ClearPairsAndSets();
}

void DestroySettings() { ClearPairsAndSets(); }

void LoadSettings(__FCUserWindow* window) {
  FCSettingsPairs* pairs = LoadSettingsFile(true);
  if (!pairs) return;
  LoadWindowPlacement(pairs, window, kVellomPlacementKeys);
  pairs->GetString(kFromKey, &VellomSettings.from);
  pairs->GetString(kToKey, &VellomSettings.to);
  FCString direction;
  if (pairs->GetString(kDirectionKey, &direction)) VellomSettings.direction = DirectionFromCode(&direction);
  pairs->GetBool(kSoundingKey, &VellomSettings.sounding);
  pairs->GetBool(kRespaceKey, &VellomSettings.respace);
  VellomSettings.pairs.LoadNodesFromPairs(pairs, kNoListNumber);
  delete pairs;
}

void SaveSettings(const __FCUserWindow* window) {
  FCSettingsPairs* pairs = LoadSettingsFile(true);
  if (!pairs) pairs = new FCSettingsPairs;
  SaveWindowPlacement(pairs, window, kVellomPlacementKeys);
  pairs->SetString(kFromKey, &VellomSettings.from);
  pairs->SetString(kToKey, &VellomSettings.to);
  const FCString direction(DirectionCode(VellomSettings.direction));
  pairs->SetString(kDirectionKey, &direction);
  pairs->SetBool(kSoundingKey, VellomSettings.sounding);
  pairs->SetBool(kRespaceKey, VellomSettings.respace);
  // The file holds exactly the current pairs: those of an earlier, longer list go.
  for (int32_t i = pairs->GetCount() - 1; i >= 0; --i) {
    if (IsCurrentPairKey(pairs->GetItemAt(i)->GetKey())) pairs->DeleteItemAt(i);
  }
  VellomSettings.pairs.StoreNodesToPairs(pairs, kNoListNumber);
  pairs->SaveToPrefsFile();
  delete pairs;
}

FCTextFileStream* OpenPitchListFile() {
  uint8_t record[FCFileStream::kHostFolderRecordSize] = {};
  const uint32_t version = gHostVersion >= 0x19000000   ? 0x19000000
                           : gHostVersion >= 0x11000000 ? 0x11000000
                                                        : 0x0E000000;
  const bool found = FX_GetFinalePath(kSettingsFolderKind, record, version) != 0;
  const FCString fileName(kPitchListFile);
  // The host's folder record as the settings files read it: the UTF-16 folder up to its zero,
  // and no folder when the record holds no zero (a cut-off folder could name another one).
  // Without a folder the stream cannot be opened, so nothing is read from or written to the
  // file name alone.
  return new FCTextFileStream(found && gHostVersion >= kSettingsFolderHost ? record : nullptr, &fileName);
}

void LoadPitchLists() {
  VellomSettings.savedSets.ClearAll();
  VellomSettings.savedSetsFromFile = false;
  FCTextFileStream* stream = OpenPitchListFile();
  if (!stream->OpenRead()) {
    delete stream;
    return;
  }
  FCStrings* lines = stream->ReadAllLines();
  stream->CloseFile();
  delete stream;
  VellomSettings.savedSetsFromFile = lines != nullptr;
  FCSettingsPairs* pairs = lines ? lines->CreateSettingsPairs() : nullptr;
  delete lines;
  for (int32_t n = 1;; ++n) {
    auto* set = new FCVellomList;
    if (!set->LoadFromPairs(pairs, n)) {
      delete set;
      break;
    }
    VellomSettings.savedSets.Add(set);
  }
  delete pairs;
}

bool HostHasSettingsFolder() { return gHostVersion >= kSettingsFolderHost; }

bool SavePitchLists() {
  FCTextFileStream* stream = OpenPitchListFile();
  // Sets that were not read from the file would drop every set of it that could not be read.
  bool written = (VellomSettings.savedSetsFromFile || !stream->FileMayExist()) && stream->OpenWrite();
  if (written) {
    for (int32_t i = 0; i < VellomSettings.savedSets.GetCount(); ++i) {
      VellomSettings.savedSets.GetItemAt(i)->WriteToStream(stream, i + 1);
    }
    written = stream->CloseFile();
  }
  delete stream;
  // The file now holds the saved sets.
  if (written) VellomSettings.savedSetsFromFile = true;
  return written;
}
