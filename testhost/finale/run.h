// FINALE.EXE run: a plug-in run as the host would make it, from the command line.
#ifndef QV_FINALE_RUN_H
#define QV_FINALE_RUN_H

// argv[0] is the program, argv[1] "run"; the exit code of the run.
int RunPlugin(int argc, char** argv);

#endif
