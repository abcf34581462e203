// The host's menu commands: each is recorded; 12106 respaces the selected measures and
// 10611 to 10619 show a staff set.
#include "menucommands.h"

#include <cstring>

#include "documentrecords.h"
#include "fxentrypoints.h"
#include "hoststate.h"
#include "testhost/menus.h"

namespace testhost {

namespace {

// 10611 shows all staves as staff set 0; 10612 to 10619 show staff sets 1 to 8.
constexpr int32_t kRespace = 12106;
constexpr int32_t kAllStaves = 10611;
constexpr int32_t kLastStaffSet = 10619;

}  // namespace

// Every command, known or not, is recorded first and in order. Respacing acts on the current
// selection, and 10613 sets the shown staff set to 2.
void RunMenuCommand(int32_t command) {
  State().menuCommands.push_back(command);
  if (command == kRespace) RespaceSelection();
  if (command >= kAllStaves && command <= kLastStaffSet) State().shownStaffSet = command - kAllStaves;
}

const std::vector<int32_t>& MenuCommands() { return State().menuCommands; }

// 0 means all staves are shown.
int ShownStaffSet() { return State().shownStaffSet; }

// 10615 gives "menu command 10615: staff set 4 shown"; 12106 and unknown commands give only the
// number.
std::string DescribeMenuCommand(int32_t command) {
  std::string text = "menu command " + std::to_string(command);
  if (command == kAllStaves) return text + ": all staves shown";
  if (command > kAllStaves && command <= kLastStaffSet) {
    return text + ": staff set " + std::to_string(command - kAllStaves) + " shown";
  }
  return text;
}

// The record holds three fixed-width fields back to back, each units long, with 1 byte per unit in
// the 8-bit form and 2 in UTF-16, so field 2 starts at 2 × units × unitSize. Each field is read up
// to its first zero unit, and a field with none is noted. UTF-16 units are copied with memcpy in
// host byte order, so they need no alignment, and 8-bit bytes are widened as they are.
std::string DescribeMenuRecord(const void* record, bool utf16) {
  const auto* bytes = static_cast<const unsigned char*>(record);
  const int units = utf16 ? fxentry::kMenuUnitsField : fxentry::kMenuTextField;
  const int unitSize = utf16 ? 2 : 1;
  std::string line = utf16 ? "FinaleExtensionEnumerate_UTF16:" : "FinaleExtensionEnumerate:";
  const char* names[] = {" menu text ", ", description ", ", short name "};
  for (int field = 0; field < 3; ++field) {
    const unsigned char* start = bytes + field * units * unitSize;
    std::u16string text;
    bool ended = false;
    for (int i = 0; i < units && !ended; ++i) {
      char16_t unit = start[i];
      if (utf16) std::memcpy(&unit, start + 2 * i, sizeof unit);
      ended = unit == 0;
      if (!ended) text += unit;
    }
    line += names[field] + QuoteText(text);
    if (!ended) line += " (no zero in its " + std::to_string(units) + (utf16 ? " units)" : " bytes)");
  }
  return line;
}

}  // namespace testhost
