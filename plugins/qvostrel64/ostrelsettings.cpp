/*
 * Keeps the task settings in one table of typed values whose rows pair each TaskSetting with its
 * file key, type and default. The accessors turn the enum into the table's row id and pass the
 * call through. InitSettings resets the table and the location offset, and the load and save calls
 * move the table and the window placement to and from the settings file through the shared
 * helpers. The location offset sits beside the table in memory only, and the window-shade flag is
 * read from the options file each time it is asked for.
 */
#include "ostrelsettings.h"

#include "fcsettingstable.h"
#include "fcstring.h"

namespace {

// The id each row carries and the index every accessor hands to the table; Count gives the number
// of values.
constexpr int32_t V(TaskSetting setting) { return static_cast<int32_t>(setting); }

constexpr FCSettingType kInt = FCSettingType::kInteger;
constexpr FCSettingType kText = FCSettingType::kText;

// Written in this order after the four placement keys.
constexpr FCSettingRow kSettingRows[] = {
    {V(TaskSetting::Task), "QVOSTR_TASK", kInt, 0, nullptr},
    {V(TaskSetting::CreateStartNumber), "QVOSTR_CREATE_STARTNUMBER", kInt, 1, nullptr},
    {V(TaskSetting::NumberingOffset), "QVOSTR_NUMBERINGOFFSET", kInt, 0, nullptr},
    {V(TaskSetting::Prefix), "QVOSTR_PREFIX", kText, 0, ""},
    {V(TaskSetting::Suffix), "QVOSTR_SUFFIX", kText, 0, ""},
    {V(TaskSetting::NumberingStyle), "QVOSTR_NUMBERINGSTYLE", kInt, 0, nullptr},
    {V(TaskSetting::DefaultFontStyleScope), "QVOSTR_DEFAULTFONT_STYLESCOPE", kInt, 0, nullptr},
    {V(TaskSetting::FontSize), "QVOSTR_FONTSIZE", kInt, 12, nullptr},
    {V(TaskSetting::FontSizeStyleScope), "QVOSTR_FONTSIZE_STYLESCOPE", kInt, 0, nullptr},
    {V(TaskSetting::RelativeFontSize), "QVOSTR_RELATIVEFONTSIZE", kInt, 100, nullptr},
    {V(TaskSetting::RelativeFontSizeStyleScope), "QVOSTR_RELATIVEFONTSIZE_STYLESCOPE", kInt, 0, nullptr},
    {V(TaskSetting::FontStyleUseBold), "QVOSTR_FONTSTYLE_USEBOLD", kInt, 2, nullptr},
    {V(TaskSetting::FontStyleUseItalic), "QVOSTR_FONTSTYLE_USEITALIC", kInt, 2, nullptr},
    {V(TaskSetting::FontStyleStyleScope), "QVOSTR_FONTSTYLE_STYLESCOPE", kInt, 0, nullptr},
};
// The static_assert ties the key list to the enum: adding a TaskSetting without a row, or a row
// without a value, stops the build (here 14 rows against Count = 14).
constexpr int32_t kRowCount = static_cast<int32_t>(sizeof kSettingRows / sizeof kSettingRows[0]);
constexpr int32_t kValueCount = V(TaskSetting::Count);
static_assert(kRowCount == kValueCount, "one key per value");

// The load and save helpers store the window placement under these keys in the same file as the
// rows.
constexpr FCPlacementKeys kPlacementKeys = {"QVOSTR_WINDOWX", "QVOSTR_WINDOWY", "QVOSTR_WINDOWWIDTH",
                                            "QVOSTR_WINDOWHEIGHT"};
// Only read, through ReadWindowShadeOption; no call here writes it.
constexpr const char* kWindowShadeKey = "QVOSTREL_WINDOWSHADE";

// The storage the table reads and writes; it is defined before gTable, so it exists when the table
// is built over it.
FCSettingValue gValues[kValueCount];
FCSettingsTable gTable(kSettingRows, kRowCount, gValues, kValueCount);
// Kept out of the table, so LoadSettings and SaveSettings never touch it; only InitSettings and
// SetLocationOffset change it.
int32_t gLocationOffset = 0;

}  // namespace

int32_t GetTaskSetting(TaskSetting setting) { return gTable.GetInt(V(setting)); }
void SetTaskSetting(TaskSetting setting, int32_t value) { gTable.SetInt(V(setting), value); }
const FCString& GetTaskSettingText(TaskSetting setting) { return gTable.GetText(V(setting)); }
void SetTaskSettingText(TaskSetting setting, const FCString& text) { gTable.SetText(V(setting), text); }

int32_t GetLocationOffset() { return gLocationOffset; }
void SetLocationOffset(int32_t offset) { gLocationOffset = offset; }

void InitSettings() {
  gTable.Init();
  gLocationOffset = 0;
}

void LoadSettings(__FCUserWindow* window) { LoadSettingsFromFile(&gTable, window, kPlacementKeys); }

void SaveSettings(const __FCUserWindow* window) { SaveSettingsToFile(gTable, window, kPlacementKeys, false); }

bool ReadWindowShadeOption() { return ReadOptionsFlag(kWindowShadeKey); }
