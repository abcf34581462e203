// The measure number plug-in's task settings: the last selected tree node and the options of
// its tasks, kept in "qvpluginprefs.txt" with the window's placement under keys of its own, and
// the window-shade option that "qvpluginoptions.txt" holds and the plug-in only reads.
#ifndef QV_OSTRELSETTINGS_H
#define QV_OSTRELSETTINGS_H

#include <cstdint>

class FCString;
class __FCUserWindow;

// One value per key, in the order of the keys in the file.
enum class TaskSetting : int32_t {
  Task,  // a task id, a category number or 0
  CreateStartNumber,
  NumberingOffset,
  Prefix,
  Suffix,
  NumberingStyle,
  DefaultFontStyleScope,
  FontSize,
  FontSizeStyleScope,
  RelativeFontSize,
  RelativeFontSizeStyleScope,
  FontStyleUseBold,
  FontStyleUseItalic,
  FontStyleStyleScope,
  Count
};

int32_t GetTaskSetting(TaskSetting setting);
void SetTaskSetting(TaskSetting setting, int32_t value);
// Prefix and Suffix.
const FCString& GetTaskSettingText(TaskSetting setting);
void SetTaskSettingText(TaskSetting setting, const FCString& text);

// The measure offset of "Offset Location": it lives only while the library is loaded and is
// never read from or written to the file.
int32_t GetLocationOffset();
void SetLocationOffset(int32_t offset);

// Every value to its default; run at library load.
void InitSettings();
// The settings file into the values and the window's saved placement; nothing without a file.
void LoadSettings(__FCUserWindow* window);
// The values and the window's saved placement into the settings file, keeping other keys.
void SaveSettings(const __FCUserWindow* window);
// "QVOSTREL_WINDOWSHADE" of the options file: on exactly for "1".
bool ReadWindowShadeOption();

#endif
