// FCZintorAnalyzer: the scan behind "Scan". It works out which notes are compared with which
// (layers, staves, multi-staff instruments, the whole region), runs the note checks over each
// scope and the tie scan over system breaks, and reports every note that should show an
// accidental as a finding of the findings list. It only reads the document.
#ifndef QV_FCZINTORANALYZER_H
#define QV_FCZINTORANALYZER_H

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "fcmeasure.h"
#include "fcmultistaffinstrument.h"
#include "fcscanfinding.h"
#include "fcstring.h"
#include "fcundoblock.h"

class FCAnalyzeEntryCollection;
class FCAnalyzedEntry;
class FCMusicRegion;
class FCNoteEntryCell;
class FCNotePitch;
class FCNotePitchFoundInfo;
class FCResultDataList;

class FCZintorAnalyzer : public __FCUndoBlockHandler {
 public:
  // Neither the region nor the list is owned; layerMask bit n-1 stands for layer n.
  FCZintorAnalyzer(FCMusicRegion* region, uint32_t layerMask, FCResultDataList* findings);
  ~FCZintorAnalyzer() override;

  // False without a region. Each cell is read once for all passes.
  bool Execute() override;

  void Analyze(FCMusicRegion* region);
  // For hosts without instrument records: the two-staff groups that show a grand staff.
  void InferMultiStaffInstruments();
  void RunLayerPass(FCMusicRegion* region);
  void RunInstrumentPass(FCMusicRegion* region);
  void RunCrossStaffPass(FCMusicRegion* region);
  // Whether any measure of the region has entries of the staff in more than one layer.
  bool HasMultiLayerMeasure(int32_t staff, FCMusicRegion* region);
  // The accidentals of altered notes tied into a new system (defined with the tie scan).
  void ScanSystemTies(FCMusicRegion* region);

  // Note checks.
  void AddCellEntries(FCNoteEntryCell& cell, FCAnalyzeEntryCollection& collection);
  void AnalyzeCollection(FCAnalyzeEntryCollection* collection, FCMusicRegion* region);
  bool CheckSameBeat(FCNotePitch* note, FCAnalyzedEntry* entry, FCAnalyzeEntryCollection* collection);
  bool CheckPrecedingNotes(FCNotePitch* note, FCAnalyzedEntry* entry, FCAnalyzeEntryCollection* collection,
                           bool keyFlag);
  bool CheckKeyChange(FCNotePitch* note, FCAnalyzedEntry* entry, FCAnalyzeEntryCollection* collection);
  // line -1: any note of the entry; 0 or more: only that note of a chord.
  FCNotePitch* FindMatchingNote(FCNotePitch* note, FCAnalyzedEntry* entry, int32_t line);
  bool FindPrecedingMatch(FCNotePitch* note, FCAnalyzedEntry* entry, FCAnalyzeEntryCollection* collection,
                          FCNotePitchFoundInfo& found);
  bool FindPrecedingChordLineMatch(FCNotePitch* note, FCAnalyzedEntry* entry, FCAnalyzeEntryCollection* collection,
                                   FCNotePitchFoundInfo& found, int32_t line);
  bool CompareWithPreceding(FCNotePitch* note, FCAnalyzedEntry* entry, FCNotePitch* preceding,
                            FCAnalyzedEntry* precedingEntry, FCAnalyzeEntryCollection* collection, int32_t line);
  bool IsWithinCourtesyRange(FCAnalyzedEntry* earlier, FCAnalyzedEntry* later, FCAnalyzeEntryCollection* collection);

  // Findings.
  void AddFinding(FindingKind kind, FCNotePitch* note, FCAnalyzedEntry* entry, FCNotePitch* refNote,
                  FCAnalyzedEntry* refEntry);
  void GetStaffName(uint16_t staff, FCString& out);
  void AppendRelationText(FCString& text, FCAnalyzedEntry* entry, FCAnalyzedEntry* refEntry);
  bool IsSameInstrument(FCAnalyzedEntry* entry, FCAnalyzedEntry* refEntry);
  void BuildLocationText(const FCScanFinding* finding, FCString* out);
  void BuildReferenceText(const FCScanFinding* finding, FCString* out);

  FCMultiStaffInstruments* GetInstruments() { return &mInstruments; }
  FCResultDataList* GetFindingsList() const { return mFindings; }
  bool GetIndependentOctaves() const { return mIndependentOctaves; }
  void SetIndependentOctaves(bool on) { mIndependentOctaves = on; }
  bool GetSingleLayerPass() const { return mSingleLayerPass; }
  void SetSingleLayerPass(bool on) { mSingleLayerPass = on; }

 private:
  // The instrument that holds the staff; null for staff 0 and a staff of none.
  FCMultiStaffInstrument* InstrumentOf(int32_t staff);
  // Loads the cell with the layer mode and hands its entries to the collection.
  void AddCell(int32_t measure, int32_t staff, int32_t layerMode, FCAnalyzeEntryCollection& collection);
  // A cell with every layer loaded once, its entries analysed by AddCellEntries.
  struct KeptCell;
  // While Execute runs: the cell as its first read left it (a scan changes nothing, so it stays
  // right to the scan's end); null outside Execute.
  KeptCell* FindKeptCell(int32_t measure, int32_t staff);
  // Whether a kept cell's entry of the layer (0-based) belongs to a load of the layer mode: the
  // shown layers, or layer 1 to 4.
  bool IsKeptLayerChosen(int32_t layerMode, int32_t layer);
  // The key of measure m as the measure holds it; null when the measure did not load.
  FCKeySignature* MeasureKey(int32_t measure);
  // The measure's record word that makes written accidentals count (hosts from 0x12000000).
  bool MeasureKeyFlag(int32_t measure);
  // Whether the note shows its accidental, as its pitch copy says.
  static bool ShowsAccidental(const FCNotePitch* note);
  // A finding of a missing accidental: kind 6 on a chord line, else 4 or 5 by the pass.
  FindingKind MissingKind(int32_t line) const;

  FCMusicRegion* mRegion;
  FCMeasures mMeasures;
  FCMultiStaffInstruments mInstruments;
  bool mIndependentOctaves = false;
  bool mSingleLayerPass = false;
  uint32_t mLayerMask;
  FCResultDataList* mFindings;
  // Whether the measures hold the key-change view (measure 1 on).
  bool mMeasuresLoaded = false;
  std::map<int32_t, bool> mKeyFlags;
  // The notes the list holds findings of, by entry number and note index.
  std::set<std::pair<uint32_t, int32_t>> mReported;
  bool mReportedKnown = false;
  // Staff names asked of the host once per scan.
  std::map<uint16_t, std::unique_ptr<FCString>> mStaffNames;
  bool mKeepingCells = false;
  std::map<std::pair<int32_t, int32_t>, std::unique_ptr<KeptCell>> mKeptCells;
  // Entries of cells read apart during Execute (a cell whose every layer did not load).
  std::unique_ptr<FCAnalyzeEntryCollection> mLooseEntries;
  // Which layers the host shows, asked once per scan.
  std::map<int32_t, bool> mShownLayers;
};

#endif
