// The host's menu commands: each is recorded; 12106 respaces the selected measures and
// 10611 to 10619 show a staff set.
#include "menucommands.h"

#include "hoststate.h"
#include "testhost/menus.h"

namespace testhost {

namespace {

constexpr int32_t kRespace = 12106;
constexpr int32_t kAllStaves = 10611;
constexpr int32_t kLastStaffSet = 10619;

}  // namespace

void RunMenuCommand(int32_t command) {
  State().menuCommands.push_back(command);
  if (command == kRespace) RespaceSelection();
  if (command >= kAllStaves && command <= kLastStaffSet) State().shownStaffSet = command - kAllStaves;
}

const std::vector<int32_t>& MenuCommands() { return State().menuCommands; }

int ShownStaffSet() { return State().shownStaffSet; }

std::string DescribeMenuCommand(int32_t command) {
  std::string text = "menu command " + std::to_string(command);
  if (command == kAllStaves) return text + ": all staves shown";
  if (command > kAllStaves && command <= kLastStaffSet) {
    return text + ": staff set " + std::to_string(command - kAllStaves) + " shown";
  }
  return text;
}

}  // namespace testhost
