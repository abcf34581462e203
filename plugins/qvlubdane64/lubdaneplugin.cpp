/*
 * Provides the plug-in's window factory and its two menu enumerate entries. Each entry loads the
 * three menu texts from the string table on every call and hands them to the shared text writers.
 * The factory builds the rest spacing window and fills its settings before its controls are made.
 */
#include "lubdaneplugin.h"

#include "fclubdanewindow.h"
#include "fcstring.h"
#include "lubdanesettings.h"
#include "lubdanestrings.h"

namespace {

// LoadSettings runs before CreateWindowControls, so the window already holds the prefs file's
// values and its saved position when the controls are built.
FCResourceWindow* CreateLubdaneWindow(FCUI* ui) {
  auto* window = new FCLubdaneWindow(ui);
  LoadSettings(window);
  window->CreateWindowControls();
  return window;
}

struct LubdaneMenuTexts {
  FCString menuText;
  FCString description;
  FCString shortName;

  LubdaneMenuTexts() {
    menuText.LoadFromStringTable(lubdane::kMenuTextString);
    description.LoadFromStringTable(lubdane::kDescriptionString);
    shortName.LoadFromStringTable(lubdane::kShortNameString);
  }
};

}  // namespace

// The texts are read at every enumerate; the ones here are never shown.
const FCPluginDefinition kLubdanePlugin = {"", "", "", CreateLubdaneWindow, SaveSettings, InitSettings};

int32_t LubdaneEnumerate(const FCPluginDefinition&, int16_t index, void* record) {
  // Any index of 1 or more ends the enumeration with 0, since there is a single menu record.
  if (index >= 1) return 0;
  const LubdaneMenuTexts texts;
  return PluginEnumerateTexts(texts.menuText, texts.description, texts.shortName, index, record);
}

int32_t LubdaneEnumerateUTF16(const FCPluginDefinition&, int16_t index, void* record) {
  // The UTF-16 entry accepts only index 0.
  if (index != 0) return 0;
  const LubdaneMenuTexts texts;
  return PluginEnumerateTextsUTF16(texts.menuText, texts.description, texts.shortName, index, record);
}
