/*
 * Helpers the task handlers share: the error box of an Apply without a selection, and handing a
 * selection to the host, optionally scrolled into view.
 */
#include "fcostreltaskblockhandler.h"

#include "fcmusicregion.h"
#include "fcui.h"
#include "fcview.h"

void ShowNoRegionSelectedError(FCUI* ui) {
  if (!ui) return;
  ui->ShowErrorC("Please select a region of the document you want to process before using this task.",
                 "No region selected");
}

void SelectMeasures(FCMusicRegion* selection, bool scroll) {
  selection->SetAsHostSelection();
  // Staff 0: the first staff the document has.
  if (scroll) ScrollToMeasure(selection->GetStartMeasure(), 0);
}
