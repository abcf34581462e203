// FINALE.EXE run: a plug-in run as the host would make it, from the command line.
#ifndef QV_FINALE_RUN_H
#define QV_FINALE_RUN_H

#include <string>

// argv[0] is the program, argv[1] "run"; the exit code of the run.
int RunPlugin(int argc, char** argv);

// UTF-8 text (a path from the command line) in UTF-16, for the wide calls.
std::wstring Wide(const std::string& text);

#endif
