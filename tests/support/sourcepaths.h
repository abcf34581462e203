// The folders of the clone a test program was built from, for the files its tests read.
#ifndef QV_TESTS_SOURCEPATHS_H
#define QV_TESTS_SOURCEPATHS_H

const char* PluginCasesFolder();       // tests/plugins/<deliverable>/cases of the program's deliverable
const char* SettingsCorpusFolder();    // tests/corpus/settings
const char* PercussionCorpusFolder();  // tests/corpus/percussion

#endif
