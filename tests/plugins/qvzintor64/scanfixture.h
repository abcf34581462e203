// A scan over a document of the test host's text form, run as the Scan action runs it, and its
// findings as one line each.
#ifndef QV_TESTS_ZINTOR_SCANFIXTURE_H
#define QV_TESTS_ZINTOR_SCANFIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents.h"
#include "fcmusicregion.h"
#include "fcresultdatalist.h"
#include "fcscanfinding.h"
#include "fcstring.h"
#include "fczintoranalyzer.h"
#include "hostfixture.h"
#include "regions.h"
#include "testhost/testhost.h"
#include "zintoroptions.h"
#include "zintorprofiles.h"

// The options a scan runs with; the defaults are the same values TearDown restores, so Scan with
// {} leaves the globals as a fresh test finds them. layers is a mask with one bit per layer: 15
// checks layers 1 to 4, and 1 checks layer 1 alone.
struct ScanOptions {
  uint32_t checks = kDefaultCheckOptions;
  uint32_t parens = kDefaultParenOptions;
  int32_t range = kDefaultCourtesyMeasureRange;
  int32_t ties = 0;
  uint32_t layers = 15;
};

class ScanTest : public HostTest {
 protected:
  // Scan writes these options into globals that outlive the test, so they are reset here along
  // with the findings before the host fixture tears down.
  void TearDown() override {
    ClearFindings();
    gCheckOptions = kDefaultCheckOptions;
    gParenOptions = kDefaultParenOptions;
    gCourtesyMeasureRange = kDefaultCourtesyMeasureRange;
    gSystemTieMode = 0;
    HostTest::TearDown();
  }

  void ClearFindings() {
    // Each row's finding is deleted while the row can still reach it; after DeleteAllRows the
    // findings would be out of reach.
    for (int32_t i = 0; i < list.GetRowCount(); ++i) delete FindingOfRow(list.GetRow(i));
    list.DeleteAllRows();
  }

  // "Staff #1 | M 1: L 1: #2 | F4 | Pitch diff with F#4. | n * | checked"
  static std::string Describe(const FCDataListRow* row) {
    const FCScanFinding* finding = FindingOfRow(row);
    // A row with no finding gives a line that cannot match any expected row, so the test fails on
    // the comparison instead of dereferencing null.
    if (!finding) return "row without finding";
    FCString staff, location, note, info, accidental;
    staff.SetString(&finding->StaffName);
    FormatFindingLocation(finding, &location);
    note.SetString(&finding->NoteText);
    info.SetString(&finding->InfoText);
    FormatFindingAccidental(finding, &accidental);
    // The last field comes from the row's check box rather than the finding, so it shows whether
    // the row would be applied.
    return std::string(staff.GetUTF8()) + " | " + location.GetUTF8() + " | " + note.GetUTF8() + " | " + info.GetUTF8() +
           " | " + accidental.GetUTF8() + (row->GetChecked() ? " | checked" : " | unchecked");
  }

  std::vector<std::string> FindingRows() {
    std::vector<std::string> rows;
    for (int32_t i = 0; i < list.GetRowCount(); ++i) rows.push_back(Describe(list.GetRow(i)));
    return rows;
  }

  // Scans the region of the document inside an edit block and checks that the document did not
  // change; the findings, one line each.
  std::vector<std::string> Scan(const std::string& document, FCMusicRegion* region, const ScanOptions& options = {}) {
    // Findings of an earlier scan in the same test would otherwise be listed ahead of this scan's.
    ClearFindings();
    if (!DocumentLoads(document)) {
      ADD_FAILURE() << "the document does not load";
      return {};
    }
    // The document's text form before the scan, compared afterwards to show the scan wrote
    // nothing.
    const std::string before = testhost::WriteDocument();
    // The analyzer is given only the region, the layer mask and the list; the check, parentheses,
    // courtesy range and tie settings reach it through these globals.
    gCheckOptions = options.checks;
    gParenOptions = options.parens;
    gCourtesyMeasureRange = options.range;
    gSystemTieMode = options.ties;
    FCZintorAnalyzer analyzer(region, options.layers, &list);
    const FCString name("Zintor");
    EXPECT_TRUE(RunInEditBlock(&analyzer, &name));
    EXPECT_EQ(testhost::WriteDocument(), before) << "a scan only reads";
    // The scan must close every edit block it opens, whether it ends or cancels it.
    EXPECT_EQ(testhost::OpenEditBlocks(), 0);
    return FindingRows();
  }

  // Builds the region from slots firstSlot to lastSlot and measures first to last, then scans it
  // as Scan does.
  std::vector<std::string> ScanMeasures(const std::string& document, int16_t firstSlot, int16_t lastSlot,
                                        int16_t first, int16_t last, const ScanOptions& options = {}) {
    FCMusicRegion region;
    SetRegionMeasures(&region, firstSlot, lastSlot, first, last);
    return Scan(document, &region, options);
  }

  FCResultDataList list{109};
};

#endif
