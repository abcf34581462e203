// The rest spacing engine: FCLubdaneBlockHandler runs inside the window's edit block and lets
// an FCPartProcessor space the empty measures and multimeasure rests of the selection's
// systems, or of every system of every linked part, in the spacing mode chosen.
#ifndef QV_FCLUBDANEBLOCKHANDLER_H
#define QV_FCLUBDANEBLOCKHANDLER_H

#include <cstdint>

#include "fccollection.h"
#include "fcprefs.h"
#include "fcundoblock.h"

class FCMultiMeasureRest;
class FCMultiMeasureRestDistributeCollection;
class FCMusicRegion;
class FCRestDistributeCollection;
class FCStaffSystem;
class FCUI;

class FCLubdaneBlockHandler : public __FCUndoBlockHandler {
 public:
  explicit FCLubdaneBlockHandler(FCUI* ui) : mUI(ui) {}
  const char* ClassName() const override { return "FCLubdaneBlockHandler"; }

  // True when a width was stored and the host took every write.
  bool Execute() override;

 private:
  FCUI* mUI;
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

 private:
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
  float mFactor = 1.0f;
  FCUI* mOwner;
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
