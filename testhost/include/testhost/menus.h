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

// The three texts of a plug-in's menu record as the run prints them (--print-menu), one line:
// the entry point, then `menu text "...", description "...", short name "..."`, each text up
// to its first zero within its field. A field without a zero is quoted whole, followed by
// "(no zero in its N bytes)" or "(no zero in its N units)". utf16: the record of
// FinaleExtensionEnumerate_UTF16 (fields of 128 units), else FinaleExtensionEnumerate's (fields
// of 64 bytes, each byte a character).
std::string DescribeMenuRecord(const void* record, bool utf16);

}  // namespace testhost

#endif
