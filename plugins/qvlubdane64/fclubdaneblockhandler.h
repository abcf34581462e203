// The rest spacing engine: FCLubdaneBlockHandler runs inside the window's edit block and lets
// an FCPartProcessor space the empty measures and multimeasure rests of the selection's
// systems, or of every system of every linked part, in the spacing mode chosen.
#ifndef QV_FCLUBDANEBLOCKHANDLER_H
#define QV_FCLUBDANEBLOCKHANDLER_H

#include <cstdint>
#include <memory>
#include <vector>

#include "fccollection.h"
#include "fcprefs.h"
#include "fcstring.h"
#include "fcundoblock.h"

class FCMultiMeasureRest;
class FCMultiMeasureRestDistributeCollection;
class FCMusicRegion;
class FCPart;
class FCRestDistributeCollection;
class FCStaffSystem;
class FCUI;

class FCLubdaneBlockHandler : public __FCUndoBlockHandler {
 public:
  explicit FCLubdaneBlockHandler(FCUI* ui) : mUI(ui) {}
  const char* ClassName() const override { return "FCLubdaneBlockHandler"; }

  // True when a width was stored and the host took every write. Without an edit block a
  // refused write puts back every record the run changed.
  bool Execute() override;

  // After a run without an edit block whose changes could not all be put back: what stays
  // changed; empty otherwise.
  const FCString& GetLeftChanges() const { return mLeftChanges; }

 private:
  FCUI* mUI;
  FCString mLeftChanges;
};

// Works on the part in view (Iterate with a part, as the parts walk switches them in) or on
// the selection (Iterate with null). The first write the host refuses stops the work.
class FCPartProcessor : public FCIteratorHandler {
 public:
  // Loads the music spacing and multimeasure rest preferences.
  explicit FCPartProcessor(FCUI* ui);
  const char* ClassName() const override { return "FCPartProcessor"; }

  // False only after a refused write, to stop the parts walk.
  bool Iterate(__FCBase* part) override;
  void ProcessSystem(FCStaffSystem* system, const FCMusicRegion& systemRegion, const FCMusicRegion& limit);
  void RedistributeExistingSpace(FCStaffSystem* system, const FCMusicRegion& systemRegion, const FCMusicRegion& limit);
  void RedistributeNonRestMeasures(const FCMusicRegion& systemRegion, const FCMusicRegion& limit);
  void RespaceSingleRestMeasure(int16_t measure, int16_t staff);
  void RespaceMultiMeasureRest(FCMultiMeasureRest* rest, const FCMusicRegion& systemRegion);
  // Shares the collection's total width out by the weights the factor gives their durations.
  void Redistribute(FCRestDistributeCollection* collection);
  void AdjustMultiMeasureRestClefGaps(FCStaffSystem* system, const FCMusicRegion& region,
                                      FCMultiMeasureRestDistributeCollection* rests);

  bool GetChanged() const { return mChanged; }
  bool HasFailed() const { return mFailed; }
  FCUI* GetOwner() const { return mOwner; }

  // Without an edit block nothing undoes the run: every record is remembered before its first
  // change, so that a refused write can put it back.
  void SetWithoutEditBlock(bool without) { mWithoutEditBlock = without; }
  // The host lays out anew the parts whose widths the run set (mode 1), once every part is done.
  void LayOutChangedParts();
  // Puts every remembered record that differs from what it was back, the last changed first,
  // each with its part in view; false when the host refused one.
  bool PutBack();
  // Appends "measure 3", "multimeasure rest 5 of part 2", ... for each record not put back.
  void AppendNotPutBack(FCString* text) const;

 private:
  // A record as it was before the run's first change to it, the part it was changed in and the
  // string that names it to the user.
  struct Remembered {
    int16_t part;
    std::unique_ptr<__FCBaseData> record;
    uint32_t nameString;
    bool putBack;
  };

  // Remembers the record as it is now, when the run has no edit block and has not yet
  // remembered it; nameString names it (a measure, a rest or the preferences).
  void Remember(__FCBaseData* record, uint32_t nameString);
  // Turns the document's automatic update of multimeasure rests off, remembering the
  // preferences first; false after a refused write.
  bool TurnOffAutoUpdate();
  // The spacing ratio of the preferences.
  float SpacingRatio() const;
  // Within the document's limits, the minimum winning when they cross; a limit of 0 or less
  // does not apply.
  int32_t LimitWidth(int32_t width) const;
  // Notes a refused write; answers ok.
  bool Check(bool ok);

  FCMusicSpacingPrefs mSpacingPrefs;
  FCMultiMeasureRestPrefs mRestPrefs;
  bool mChanged = false;
  bool mFailed = false;
  bool mWithoutEditBlock = false;
  float mFactor = 1.0f;
  FCUI* mOwner;
  std::vector<Remembered> mRemembered;
  // The parts to lay out anew (null: the part in view, working on the selection).
  std::vector<FCPart*> mToLayOut;
};

// Whether no staff of the region holds an entry in the measure, in any layer, hidden or not.
bool IsMeasureEmptyInRegion(int16_t measure, const FCMusicRegion& region);
// Whether a multimeasure rest that starts in the region's measures covers the measure.
bool IsMeasureInMultiMeasureRest(int16_t measure, const FCMusicRegion& region);
// The durations of the measures the rest covers, on the staff of the region's first slot.
int32_t SumMeasureDurations(const FCMultiMeasureRest* rest, const FCMusicRegion& region);
// Turns the document's automatic update of multimeasure rests off; false when the host refused
// the save.
bool TurnOffMultiMeasureRestAutoUpdate();

#endif
