#include "startup.h"

#include "fcstring.h"

namespace {
FCString* gDefaultFontName = nullptr;
HMODULE gLibraryModule = nullptr;
}  // namespace

void FCSetLibraryModule(HMODULE module) { gLibraryModule = module; }
HMODULE FCLibraryModule() { return gLibraryModule; }

FCString& FCDefaultFontName() {
  // Made on first use as well, so that no static initialiser can see it unset.
  if (!gDefaultFontName) gDefaultFontName = new FCString("Times New Roman");
  return *gDefaultFontName;
}

void FCLibraryStartUp(void (*applySettingsDefaults)(), HMODULE module) {
  gLibraryModule = module;
  FCDefaultFontName().SetCStr("Times New Roman");
  if (applySettingsDefaults) applySettingsDefaults();
}

void FCLibraryCleanUp(void (*releaseSettings)()) {
  if (releaseSettings) releaseSettings();
  delete gDefaultFontName;
  gDefaultFontName = nullptr;
}
