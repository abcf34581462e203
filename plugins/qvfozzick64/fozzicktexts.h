// The texts the command remembers while the library is loaded: what goes before and after the
// instrument name, and the name of the category last chosen.
#ifndef QV_FOZZICKTEXTS_H
#define QV_FOZZICKTEXTS_H

class FCString;

FCString& FozzickPrefix();
FCString& FozzickSuffix();
FCString& FozzickCategoryName();
// The defaults: "To ", ":" and "Technique Text".
void ResetFozzickTexts();

#endif
