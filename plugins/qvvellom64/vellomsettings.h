// The plug-in's one record of the user's choices, its keys in "qvpluginprefs.txt" and the
// pitch list file "qvvellom.txt" of the settings folder, which holds the saved sets.
#ifndef QV_VELLOMSETTINGS_H
#define QV_VELLOMSETTINGS_H

#include "fcstring.h"
#include "vellomnodes.h"

class FCTextFileStream;
class __FCUserWindow;

struct VellomSettingsRecord {
  FCString from;
  FCString to;
  int32_t direction = kDirectionClosest;
  bool sounding = true;
  bool respace = true;
  // The rows of the pitch list, their check states as in-use flags.
  FCVellomNodes pairs;
  FCVellomLists savedSets;
  // The saved sets are those of the pitch list file, read whole: only then may saving replace
  // a file that is there.
  bool savedSetsFromFile = false;
};

extern VellomSettingsRecord VellomSettings;

// At library load: empty texts, no pairs and no saved sets.
void InitSettings();
// The defaults the host's init sets: From "A#", To "Bb", Closest, Sounding Pitch and Respace
// on, no pairs and no saved sets.
void SetSettingsDefaults();
// At unload: the pairs and saved sets go.
void DestroySettings();

// Reads the keys and the window's placement; nothing without a settings file.
void LoadSettings(__FCUserWindow* window);
// Writes the keys, the placement and exactly the current pairs, keeping every other key.
void SaveSettings(const __FCUserWindow* window);

// A stream for the pitch list file, not open; the caller owns it. Its folder is empty (so it
// cannot be opened) when the host names no settings folder or is older than 0x19000000.
FCTextFileStream* OpenPitchListFile();
// The saved sets become those of the pitch list file (none when it cannot be read).
void LoadPitchLists();
// Whether the host keeps a settings folder (hosts from 0x19000000); on older hosts the saved
// sets live in memory only.
bool HostHasSettingsFolder();
// Rewrites the pitch list file from the saved sets; false, with the file left as it was, when
// it cannot be written (no settings folder, a read-only or held file) or when it is there but
// the saved sets were not read whole from it.
bool SavePitchLists();

#endif
