// Start-up and clean-up of a loaded plug-in library, in the one order that matters:
// the default font name first, then the plug-in's settings defaults (which may use it).
#ifndef QV_STARTUP_H
#define QV_STARTUP_H

#include <windows.h>

class FCString;

// Called from the library's load entry with the library's own module; applySettingsDefaults
// may be null.
void FCLibraryStartUp(void (*applySettingsDefaults)(), HMODULE module = nullptr);
// Called from the library's unload entry; releaseSettings may be null.
void FCLibraryCleanUp(void (*releaseSettings)());

// The library's own module, whose resources it reads.
void FCSetLibraryModule(HMODULE module);
HMODULE FCLibraryModule();

// The font name a new font info gets, and the one used when the host cannot name a font.
FCString& FCDefaultFontName();

#endif
