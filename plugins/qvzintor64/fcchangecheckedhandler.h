// The actions of the scan window on the document: Change Checked, which writes the accidentals
// of the checked findings and respaces the changed measures in the score and every linked part,
// and viewing a finding in the score.
#ifndef QV_FCCHANGECHECKEDHANDLER_H
#define QV_FCCHANGECHECKEDHANDLER_H

#include <cstdint>

#include "fccell.h"
#include "fccollection.h"
#include "fcundoblock.h"

class FCMusicRegion;
class FCResultDataList;
class FCSystemStaves;
class FCUI;

class FCChangeCheckedHandler : public __FCUndoBlockHandler {
 public:
  // Neither the list nor the UI is owned.
  FCChangeCheckedHandler(FCResultDataList* findings, FCUI* ui, bool respace)
      : mFindings(findings), mUI(ui), mRespace(respace) {}

  int32_t CountCheckedRows();
  // The region whose findings are applied; not owned.
  void SetRegion(const FCMusicRegion* region) { mRegion = region; }
  // True when at least one note was changed and every change was saved.
  bool Execute() override;
  // Lists the cell once.
  void AddChangedCell(int32_t measure, int32_t staff);
  void RespaceChangedCells();
  void RespaceCellsOfPart(FCSystemStaves* staves);

  FCCells* GetChangedCells() { return &mChangedCells; }
  // A save of changed notes was refused: nothing of the run stays when it ran in an edit block,
  // which the host cancels.
  bool SaveFailed() const { return mSaveFailed; }

 private:
  FCResultDataList* mFindings;
  FCUI* mUI;
  const FCMusicRegion* mRegion = nullptr;
  FCCells mChangedCells;
  bool mRespace;
  bool mSaveFailed = false;
};

// Orders cells by measure; staves are not compared.
class FCSpacingCellIteratorHandler : public FCIteratorHandler {
 public:
  int32_t Compare(__FCBase* a, __FCBase* b) override;
};

// Scrolls the score view to the measure of the staff; in page view at 150% or less it first
// brings the measure's whole system into view. Always false: the block it runs in is cancelled.
class FCViewInDocHandler : public __FCUndoBlockHandler {
 public:
  FCViewInDocHandler(FCUI* ui, int32_t staff, int32_t measure) : mUI(ui), mStaff(staff), mMeasure(measure) {}
  bool Execute() override;

 private:
  FCUI* mUI;
  int32_t mStaff;
  int32_t mMeasure;
};

#endif
