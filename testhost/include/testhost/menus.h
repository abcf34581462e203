// The host's menu commands as plug-ins run them through FX_ExecuteMenuItem. docs/testhost.md
// gives what each does.
#ifndef QV_TESTHOST_MENUS_H
#define QV_TESTHOST_MENUS_H

#include <cstdint>
#include <string>
#include <vector>

namespace testhost {

// Every command run since Reset(), in order.
const std::vector<int32_t>& MenuCommands();
// The staff set the score view shows: 0 for all staves (command 10611), 1 to 8 for the staff
// sets (10612 to 10619); 0 after Reset().
int ShownStaffSet();
// What the command did, as the run's output tells it: "menu command 12106", with ": ..." after
// it for the commands that show a staff set.
std::string DescribeMenuCommand(int32_t command);

}  // namespace testhost

#endif
