// The settings every task window keeps the same way: its placement under four keys of the
// prefs file, and display flags of the options file.
#ifndef QV_FCWINDOWSETTINGS_H
#define QV_FCWINDOWSETTINGS_H

class FCSettingsPairs;
class __FCUserWindow;

// The keys of a window's left, top, width and height; a window that keeps only its position
// has null width and height keys.
struct FCPlacementKeys {
  const char* left;
  const char* top;
  const char* width;
  const char* height;
};

// Only when all its keys are there: the window's saved position and size. A pair written as
// -1, -1 marks a placement that was never saved and is no placement.
void LoadWindowPlacement(const FCSettingsPairs* pairs, __FCUserWindow* window, const FCPlacementKeys& keys);
// The saved position and size cut to integers; -1 for a pair that is not saved or without a
// window.
void SaveWindowPlacement(FCSettingsPairs* pairs, const __FCUserWindow* window, const FCPlacementKeys& keys);

// A flag of "qvpluginoptions.txt": on exactly for the value "1", off without the file or key.
bool ReadOptionsFlag(const char* key);

#endif
