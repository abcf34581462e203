// The meter and rhythm plug-in's settings record: every choice of its task window, read from
// "qvpluginprefs.txt" when the window object is made and written back at terminate.
#ifndef QV_CADRILLOSETTINGS_H
#define QV_CADRILLOSETTINGS_H

#include <cstdint>

#include "fcstring.h"

class __FCUserWindow;

// Fields in the order of their keys in the settings file; popups keep the value of the chosen
// row, not its index. The task handlers and their engines read and write the fields directly.
struct CadrilloOptions {
  int32_t task;  // 0: none
  bool respaceIfNecessary;
  bool preserveTempo;
  bool tempoToolTransform;
  bool expressionToolTransform;
  bool dupletsInCompound;
  int32_t transformTimeSigPart;
  bool transformRebeam;
  int32_t transformDupletMode;
  int32_t contentsCreateProcessMode;
  bool contentsCreateAnalyzeBeaming;
  bool contentsCreateAnalyzeRests;
  bool contentsCreateAllowHalfNotes;
  bool freeTimeConcealBarlines;
  bool resizeContentsUnderfilled;
  bool resizeContentsOverfilled;
  bool resizeContentsInvisibleTuplets;
  int32_t notatedSwingValue;
  bool notatedSwingRestStart;
  bool notatedSwingRestEnd;
  bool notatedSwingHideTuplets;
  int32_t removeNotatedSwingValue;
  int32_t dottedPatternValue;
  bool dottedPatternRestStart;
  bool dottedPatternRestEnd;
  bool dottedPatternMultipleEnds;
  int32_t dottedReshapeValue;
  int32_t dottedReshapeMode;
  int32_t restsMode;
  bool restsTimeSigHalfMeasure;
  int32_t restsFullCompoundStyle;
  int32_t restsFirst2CompoundStyle;
  int32_t restsLast2CompoundStyle;
  int32_t measGroupMergeTimeSig;
  bool measGroupMergePreserveStems;
  int32_t measGroupRepeatedMergeCount;
  int32_t measGroupRepeatedMergeMismatchActions;
  int32_t measGroupSetDefaultDenominator;
  bool measGroupSetCompositeBeaming;
  bool measGroupSetRebeam;
  bool measGroupSetOnlyOnFit;
  FCString measGroupSetPattern;
  int32_t tupletsMergeCount;
  bool tupletsMergeBeatsOnly;
  bool tupletsMergeBeam;
  bool tupletsMergeKeepSecondary;
  int32_t tupletsSplitType;
  int32_t tupletsSplitBreak;
  int32_t tupletsRestsMode;
};

extern CadrilloOptions gCadrilloOptions;

// Every field to its default; run at library load.
void InitSettings();
// The prefs file into the record and into the window's saved placement; nothing without a file.
void LoadSettings(__FCUserWindow* window);
// The record and the window's saved placement into the prefs file; other keys keep their place.
void SaveSettings(const __FCUserWindow* window);
// "QVCADRILLO_WINDOWSHADE" of the options file: on exactly for "1".
bool ReadWindowShadeOption();

#endif
