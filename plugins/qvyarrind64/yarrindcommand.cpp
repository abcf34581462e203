/*
 * Asks for confirmation on older hosts, then runs one FCYarrindSorter over the custom categories.
 */
#include "yarrindcommand.h"

#include "fcui.h"
#include "fcyarrindsorter.h"
#include "hostbinding.h"

namespace {
// From this host on, no question is asked before sorting.
constexpr uint32_t kNoWarningHost = 0x12020000;
// AskYesNoC's answer for No; any other answer goes on to the sort.
constexpr int32_t kAnswerNo = 3;
}  // namespace

int32_t AskSortWarning(FCUI* ui) {
  return ui->AskYesNoC(
      "This plug-in will sort the custom categories alphabetically.\n\nHOWEVER, it will NOT sort the Score Lists for "
      "the categories! So, if you have any Score Lists attached to your custom categories, you need to MANUALLY "
      "reconnect the Score Lists to the categories after the sorting.\n\nContinue?",
      "Yarrind WARNING");
}

int32_t RunYarrindCommand(HWND hostWindow) {
  FCUI ui(hostWindow);
  // From kNoWarningHost on, the question is never asked, because the version test short-circuits.
  if (gHostVersion < kNoWarningHost && AskSortWarning(&ui) == kAnswerNo) return 0;
  FCYarrindSorter sorter(&ui);
  // Run's result is dropped: a failed save is shown by Run itself, and 1 is still returned.
  sorter.Run();
  return 1;
}
