// FCResultDataList: the findings list of the scan window, one check-box row per finding; each
// row carries its FCScanFinding, which the window owns.
#ifndef QV_FCRESULTDATALIST_H
#define QV_FCRESULTDATALIST_H

#include <cstdint>

#include "fcctrldatalist.h"

class FCScanFinding;

class FCResultDataList : public FCCtrlDataList {
 public:
  explicit FCResultDataList(int32_t id) : FCCtrlDataList(id) {}

  // Selecting a row enables the row buttons and shows its finding under the separator;
  // deselecting empties the lines and disables the buttons.
  void OnRowSelected(int32_t row) override;
  void OnRowDeselected() override;
  // "[ ]" while that button is enabled.
  void OnDoubleClick() override;
};

// The finding a row carries; null for a row without one (or no row).
FCScanFinding* FindingOfRow(const FCDataListRow* row);
void SetRowFinding(FCDataListRow* row, FCScanFinding* finding);

#endif
