// FCTransformMeterBlockHandler: the handler of the meter tasks (Double and Half Meter, the
// compound-meter conversions): their controls, the per-measure checks with their failure
// reasons, and the transform of time signatures, note values, tuplets, tempo marks and
// everything the measure places at a position.
#ifndef QV_FCTRANSFORMMETERBLOCKHANDLER_H
#define QV_FCTRANSFORMMETERBLOCKHANDLER_H

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "cellrecordindex.h"
#include "fcmetertaskblockhandler.h"
#include "fcnoteentrylayer.h"
#include "fcstaffstyleassign.h"

class FCCell;
class FCMusicRegion;
class FCSmartShapeMeasureMarks;
class FCString;
class FCTimeSignature;
struct TempoTextMatch;

namespace cadrillo {

enum MeterTask : int32_t {
  kDoubleMeter = 1001,
  kHalfMeter = 1002,
  kCompoundToTriplet = 1101,
  kTripletToCompound = 1102,
  kCreateCompound = 1103,
  kSplitCompound = 1104,
};

// Why a measure cannot be converted: bits of the handler's failure reasons, shown in this order.
enum MeterFailure : uint32_t {
  kOddTop = 0x0001,
  kNotCompound = 0x0002,
  kDisplayNotCompound = 0x0004,
  kAlreadyCompound = 0x0008,
  kDisplayAlreadyCompound = 0x0010,
  kTooHighToDouble = 0x0020,
  kTooLowToHalve = 0x0040,
  kTooLongToDouble = 0x0080,
  kTooShortToHalve = 0x0100,
  kNoDupletFeel = 0x0200,
  kContentsMismatch = 0x0400,
  kNoTripletFeel = 0x0800,
  kTopNotInThrees = 0x1000,
  kLockedEntries = 0x2000,
};

// value × multiplier / divisor, truncated toward zero.
struct MeterScale {
  int32_t multiplier;
  int32_t divisor;
  int32_t Apply(int32_t value) const {
    return static_cast<int32_t>(static_cast<int64_t>(value) * multiplier / divisor);
  }
};

// The factor of the task's note values and positions; false for the tasks that change none.
bool GetMeterScale(int32_t task, MeterScale* scale);

// Every beat count of the top (or every beat duration of the bottom) × multiplier / divisor; a
// composite top or bottom is saved at once, under its own number (in place) or under a new
// one. False when the host refused it.
bool ScaleTimeSigTop(FCTimeSignature* signature, int32_t multiplier, int32_t divisor, bool inPlace);
bool ScaleTimeSigBottom(FCTimeSignature* signature, int32_t multiplier, int32_t divisor, bool inPlace);
// Every beat count of the top is a multiple of divisor.
bool IsTopDivisibleBy(FCTimeSignature* signature, int32_t divisor);
// Move the positions of the cell's MIDI expressions and chord symbols; false when the host
// refused a save (the records after it are not saved).
bool ScaleCellMidiExpressions(FCCell* cell, int32_t multiplier, int32_t divisor);
bool ScaleCellChords(FCCell* cell, int32_t multiplier, int32_t divisor);
// The same for the cell's measure texts, and for the staff style assignments of a staff that
// start or end in the measure.
bool ScaleCellMeasureTexts(FCCell* cell, int32_t multiplier, int32_t divisor);
bool ScaleStaffStyles(int32_t staff, int32_t measure, int32_t multiplier, int32_t divisor);
// The same over a staff's assignments loaded by the caller: the changed ones are saved.
bool ScaleStaffStyles(FCStaffStyleAssigns* styles, int32_t measure, int32_t multiplier, int32_t divisor);

}  // namespace cadrillo

class FCTransformMeterBlockHandler : public FCMeterTaskBlockHandler {
 public:
  using FCMeterTaskBlockHandler::FCMeterTaskBlockHandler;
  const char* ClassName() const override { return "FCTransformMeterBlockHandler"; }

  // Checks each measure of the selection and converts those that pass (only checks them with
  // the check-only flag); true when a measure passed and the host took every change.
  bool Execute() override;
  void RegisterControls(FCTaskControlInfos* infos) override;
  void SetupControls() override;
  void StoreControls() override;
  void UpdateControlStates() override;

  // One "* reason" line per failure reason, in bit order.
  void GetFailureText(FCString* out) const;

  bool CheckMeasure(FCMusicRegion* region);
  bool CheckTimeSignatures(int32_t measure, FCMusicRegion* region);
  bool CheckTimeSignature(FCTimeSignature* signature, bool actual);
  bool CheckTuplets(FCMusicRegion* region);
  void TransformTimeSignatures(int32_t measure, FCMusicRegion* region);
  // False when the task leaves the signature as it is.
  bool TransformTimeSignature(FCTimeSignature* signature, bool actual);
  // Scales the top (or the bottom) of a signature. A composite one is rewritten once per run:
  // in place when only signatures this run converts name its records, else under a new number
  // that every converted signature naming it then takes. False when the host refused a save.
  bool ScaleSignatureHalf(FCTimeSignature* signature, bool top, int32_t multiplier, int32_t divisor);
  void TransformEntries(FCMusicRegion* region);
  void TransformTuplets(FCMusicRegion* region);

  void ScaleTempoChanges(int32_t measure);
  void TransformTempoExpressions(int32_t measure);
  void RewriteTempoText(TempoTextMatch* match) const;
  // The text of a tempo expression as the task rewrites it: its mark or numbers changed, its
  // text commands kept. The caller owns the result.
  FCString* CreateTransformedTempoText(const FCString* text) const;

  void ScaleBeatChart(int32_t measure);
  void ScaleMeasureItems(FCMusicRegion* region, FCSmartShapeMeasureMarks* marks);

  bool GetCheckOnly() const { return mCheckOnly; }
  void SetCheckOnly(bool on) { mCheckOnly = on; }
  int32_t GetMeasuresTried() const { return mMeasuresTried; }
  int32_t GetMeasuresPassed() const { return mMeasuresPassed; }
  uint32_t GetFailureReasons() const { return mFailureReasons; }

 private:
  // A composite record: top (true) or bottom, and its number.
  using CompositeKey = std::pair<bool, int32_t>;
  // A signature that names a composite record: a measure's own (staff 0; its display
  // signature or its actual one) or a staff's own signature in a cell.
  struct CompositeUser {
    int32_t measure;
    int32_t staff;
    bool display;
  };
  // Every signature naming the record is one this run converts.
  bool OnlyConvertedSignaturesUse(const CompositeKey& key);
  // Lists the signatures of the document that name composite records, once per run.
  void ScanCompositeUsers();

  // A cell (measure, staff).
  using CellKey = std::pair<int32_t, int32_t>;
  // What a run reads once: the staff of each slot, every layer of the cells it checks and
  // converts, which cells hold records of a kind, and each staff's style assignments.
  struct RunCache {
    std::vector<int16_t> staves;
    std::map<CellKey, std::unique_ptr<FCNoteEntryCell>> cells;
    cadrillo::CellRecordIndex records;
    std::map<int32_t, std::unique_ptr<FCStaffStyleAssigns>> staffStyles;
  };
  // The staff of a slot of the whole document.
  int16_t SlotStaff(FCMusicRegion* region, int32_t slot);
  // The cell with every layer, loaded once until DropCells.
  FCNoteEntryCell* LoadedCell(int32_t measure, int16_t staff);
  void DropCells(int32_t measure);
  // Loads the layers with entries of the measure's cells again.
  void ReloadCells(int32_t measure);
  // The longest layer of each staff in the region's start measure fills the measure exactly,
  // or the staff is empty.
  bool MatchesMeasureDuration(FCMusicRegion* region);
  // The cell's staff has its own signature there.
  bool HasOwnSignature(FCCell* cell);
  // Hands the handler every entry of each cell of the region's measure, the cells loaded once.
  void WalkLoadedCells(FCIteratorHandler* handler, FCMusicRegion* region, bool tuplets, bool* saveRefused);

  // The top option of Double and Half Meter: change the top number, not the beat duration.
  bool ChangesTop() const;
  void RaiseFailure(uint32_t reasons) { mFailureReasons |= reasons; }
  // A change the host refused fails the run, so that its edit block puts every record back:
  // a measure half converted would not match its contents.
  void Saved(bool done) { mSaveFailed = mSaveFailed || !done; }

  bool mCheckOnly = false;
  int32_t mMeasuresTried = 0;
  int32_t mMeasuresPassed = 0;
  uint32_t mFailureReasons = 0;
  bool mSaveFailed = false;
  // The measures that passed their checks, in order.
  std::vector<int32_t> mConverted;
  bool mCompositeUsersScanned = false;
  std::map<CompositeKey, std::vector<CompositeUser>> mCompositeUsers;
  // Composite records rewritten by this run, and the number their signatures now name.
  std::map<CompositeKey, int32_t> mCompositeNumbers;
  RunCache mRun;
};

#endif
