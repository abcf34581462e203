/*
 * Keeps the one global settings record and moves it to and from the prefs file through a single
 * table of keys; each row names one field by member pointer. InitSettings, LoadSettings and
 * SaveSettings all walk that table in order, so a new setting needs one member and one row.
 * Loading does nothing without a file. Saving starts from the pairs the file already holds, so
 * keys outside the table are written back too.
 */
#include "cadrillosettings.h"

#include "fcsettings.h"
#include "fcwindowsettings.h"

// The task handlers and their engines read and write these fields directly.
CadrilloOptions gCadrilloOptions;

namespace {

// One key of the file and its field: exactly one of the three pointers is set.
struct OptionRow {
  // The key as it appears in the prefs file.
  const char* key;
  int32_t CadrilloOptions::*number;
  bool CadrilloOptions::*flag;
  FCString CadrilloOptions::*text;
  int32_t defaultValue;  // numbers; 1 or 0 for flags; texts start empty
};

// Each builder sets exactly one of the three pointers and leaves the other two null; the loops
// below pick the handling by which pointer is set.
constexpr OptionRow Int(const char* key, int32_t CadrilloOptions::*field, int32_t value) {
  return {key, field, nullptr, nullptr, value};
}
constexpr OptionRow Flag(const char* key, bool CadrilloOptions::*field, bool value) {
  return {key, nullptr, field, nullptr, value ? 1 : 0};
}
constexpr OptionRow Text(const char* key, FCString CadrilloOptions::*field) {
  return {key, nullptr, nullptr, field, 0};
}

using O = CadrilloOptions;

// The order in which the keys are written. "COMPOSTIE" is the key's own spelling.
constexpr OptionRow kOptionRows[] = {
    Int("QVCD_TASK", &O::task, 0),
    Flag("QVCD_RESPACE_IF_NECESSARY", &O::respaceIfNecessary, true),
    Flag("QVCD_PRESERVETEMPO", &O::preserveTempo, true),
    Flag("QVCD_TEMPOTOOLTRANSFORM", &O::tempoToolTransform, true),
    Flag("QVCD_EXPRESSIONTOOLTRANSFORM", &O::expressionToolTransform, true),
    Flag("QVCD_DUPLETSINCOMPOUND", &O::dupletsInCompound, true),
    Int("QVCD_TRANSFORM_TIMESIGPART", &O::transformTimeSigPart, 0),
    Flag("QVCD_TRANSFORM_REBEAM", &O::transformRebeam, true),
    Int("QVCD_TRANSFORM_DUPLETMODE", &O::transformDupletMode, 0),
    Int("QVCD_CONTENTSCREATE_PROCESSMODE", &O::contentsCreateProcessMode, 0),
    Flag("QVCD_CONTENTSCREATE_ANALYZEBEAMING", &O::contentsCreateAnalyzeBeaming, true),
    Flag("QVCD_CONTENTSCREATE_ANALYZERESTS", &O::contentsCreateAnalyzeRests, false),
    Flag("QVCD_CONTENTSCREATE_ALLOWHALFNOTES", &O::contentsCreateAllowHalfNotes, false),
    Flag("QVCD_FREETIME_CONCEALBARLINES", &O::freeTimeConcealBarlines, false),
    Flag("QVCD_RESIZECONTENTSUNDERFILLED", &O::resizeContentsUnderfilled, true),
    Flag("QVCD_RESIZECONTENTSOVERFILLED", &O::resizeContentsOverfilled, true),
    Flag("QVCD_RESIZECONTENTS_INVISIBLETUPLETS", &O::resizeContentsInvisibleTuplets, true),
    Int("QVCD_NOTATEDSWING_VALUE", &O::notatedSwingValue, 2),
    Flag("QVCD_NOTATEDSWING_RESTSTART", &O::notatedSwingRestStart, true),
    Flag("QVCD_NOTATEDSWING_RESTEND", &O::notatedSwingRestEnd, true),
    Flag("QVCD_NOTATEDSWING_HIDETUPLETS", &O::notatedSwingHideTuplets, false),
    Int("QVCD_REMOVENOTATEDSWING_VALUE", &O::removeNotatedSwingValue, 0),
    Int("QVCD_DOTTEDPATTERN_VALUE", &O::dottedPatternValue, 3),
    Flag("QVCD_DOTTEDPATTERN_RESTSTART", &O::dottedPatternRestStart, true),
    Flag("QVCD_DOTTEDPATTERN_RESTEND", &O::dottedPatternRestEnd, true),
    Flag("QVCD_DOTTEDPATTERN_MULTIPLEENDS", &O::dottedPatternMultipleEnds, true),
    Int("QVCD_DOTTEDRESHAPE_VALUE", &O::dottedReshapeValue, 0),
    Int("QVCD_DOTTEDRESHAPE_MODE", &O::dottedReshapeMode, 0),
    Int("QVCD_RESTS_MODE", &O::restsMode, 0),
    Flag("QVCD_RESTS_TIMESIGHALFMEASURE", &O::restsTimeSigHalfMeasure, true),
    Int("QVCD_RESTS_FULLCOMPOUNDSTYLE", &O::restsFullCompoundStyle, 2),
    Int("QVCD_RESTS_FIRST2COMPOUNDSTYLE", &O::restsFirst2CompoundStyle, 0),
    Int("QVCD_RESTS_LAST2COMPOUNDSTYLE", &O::restsLast2CompoundStyle, 0),
    Int("QVCD_MEASGROUP_MERGE_TIMESIG", &O::measGroupMergeTimeSig, 0),
    Flag("QVCD_MEASGROUP_MERGE_PRESERVESTEMS", &O::measGroupMergePreserveStems, false),
    Int("QVCD_MEASGROUP_REPEATEDMERGE_COUNT", &O::measGroupRepeatedMergeCount, 2),
    Int("QVCD_MEASGROUP_REPEATEDMERGE_MISMATCHACTIONS", &O::measGroupRepeatedMergeMismatchActions, 0),
    Int("QVCD_MEASGROUP_SET_DEFAULTDENOMINATOR", &O::measGroupSetDefaultDenominator, 4),
    Flag("QVCD_MEASGROUP_SET_COMPOSTIEBEAMING", &O::measGroupSetCompositeBeaming, false),
    Flag("QVCD_MEASGROUP_SET_REBEAM", &O::measGroupSetRebeam, false),
    Flag("QVCD_MEASGROUP_SET_ONLYONFIT", &O::measGroupSetOnlyOnFit, true),
    Text("QVCD_MEASGROUP_SET_PATTERN", &O::measGroupSetPattern),
    Int("QVCD_TUPLETS_MERGE_COUNT", &O::tupletsMergeCount, 2),
    Flag("QVCD_TUPLETS_MERGE_BEATSONLY", &O::tupletsMergeBeatsOnly, true),
    Flag("QVCD_TUPLETS_MERGE_BEAM", &O::tupletsMergeBeam, true),
    Flag("QVCD_TUPLETS_MERGE_KEEPSECONDARY", &O::tupletsMergeKeepSecondary, false),
    Int("QVCD_TUPLETS_SPLIT_TYPE", &O::tupletsSplitType, 0),
    Int("QVCD_TUPLETS_SPLIT_BREAK", &O::tupletsSplitBreak, 3),
    Int("QVCD_TUPLETS_RESTS_MODE", &O::tupletsRestsMode, 0),
};

// Written before the record's keys.
constexpr FCPlacementKeys kPlacementKeys = {"QVCD_WINDOWX", "QVCD_WINDOWY", "QVCD_WINDOWWIDTH", "QVCD_WINDOWHEIGHT"};

// Read from the options file, not from the prefs pairs below.
constexpr const char* kWindowShadeKey = "QVCADRILLO_WINDOWSHADE";

}  // namespace

void InitSettings() {
  CadrilloOptions& o = gCadrilloOptions;
  for (const OptionRow& row : kOptionRows) {
    if (row.number) o.*row.number = row.defaultValue;
    if (row.flag) o.*row.flag = row.defaultValue != 0;
    // A text field always starts empty; defaultValue is not used for texts.
    if (row.text) (o.*row.text).SetCStr("");
  }
}

void LoadSettings(__FCUserWindow* window) {
  FCSettingsPairs* pairs = LoadSettingsFile(true);
  // Without a prefs file, both the record and the window placement stay as they are.
  if (!pairs) return;
  // The placement is read before the fields.
  LoadWindowPlacement(pairs, window, kPlacementKeys);
  CadrilloOptions& o = gCadrilloOptions;
  for (const OptionRow& row : kOptionRows) {
    if (row.number) pairs->GetInt(row.key, &(o.*row.number));
    if (row.flag) pairs->GetBool(row.key, &(o.*row.flag));
    if (row.text) pairs->GetString(row.key, &(o.*row.text));
  }
  // The caller owns the pairs and deletes them after use.
  delete pairs;
}

void SaveSettings(const __FCUserWindow* window) {
  FCSettingsPairs* pairs = LoadSettingsFile(true);
  // With no file, an empty set is started, so a first save still writes every key.
  if (!pairs) pairs = new FCSettingsPairs;
  SaveWindowPlacement(pairs, window, kPlacementKeys);
  CadrilloOptions& o = gCadrilloOptions;
  for (const OptionRow& row : kOptionRows) {
    if (row.number) pairs->SetInt(row.key, o.*row.number);
    if (row.flag) pairs->SetBool(row.key, o.*row.flag);
    // SetString takes the field by address.
    if (row.text) pairs->SetString(row.key, &(o.*row.text));
  }
  // A file that cannot be written keeps what it held; the user is not told.
  pairs->SaveToPrefsFile();
  delete pairs;
}

bool ReadWindowShadeOption() { return ReadOptionsFlag(kWindowShadeKey); }
