/*
 * Exposes the slash command to the host. The enumerate functions describe its single menu entry
 * from kWispetCommand. WispetInvoke builds the UI, a region from the host's record and a slasher
 * over both, then runs the slasher through FCWispetRun inside an edit block named after the menu
 * text.
 */
#include "wispetcommand.h"

#include "fcmusicregion.h"
#include "fcpluginentry.h"
#include "fcrespace.h"
#include "fcstring.h"
#include "fcui.h"
#include "fcundoblock.h"
#include "fcwispetslasher.h"

const FCPluginDefinition kWispetCommand = {
    "QV Wispet", "Creates or adjusts slashes on beamed grace notes figures.", "Wispet", nullptr, nullptr, nullptr,
};

namespace {

// The slasher's run as the action of one edit block: a refused change undoes the whole run.
class FCWispetRun : public __FCUndoBlockHandler {
 public:
  explicit FCWispetRun(FCWispetSlasher* slasher) : mSlasher(slasher) {}
  const char* ClassName() const override { return "FCWispetRun"; }
  // The block's outcome is Run's result: false, meaning nothing changed or a change was refused,
  // lets the block be undone.
  bool Execute() override { return mSlasher->Run(); }

 private:
  FCWispetSlasher* mSlasher;
};

}  // namespace

// Only index 0 is answered; every other index gives 0.
int32_t WispetEnumerate(int16_t index, void* record) {
  return index == 0 ? PluginEnumerateRegion(kWispetCommand, index, record) : 0;
}

int32_t WispetEnumerateUTF16(int16_t index, void* record) {
  return PluginEnumerateRegionUTF16(kWispetCommand, index, record);
}

int32_t WispetInvoke(HWND hostWindow, const void* region) {
  FCUI ui(hostWindow);
  FCMusicRegion musicRegion;
  musicRegion.SetFromHostRecord(region);
  FCWispetSlasher slasher(&ui, &musicRegion);
  FCWispetRun run(&slasher);
  const FCString name(kWispetCommand.menuText);
  // The result is 1 only when RunInEditBlock succeeds; otherwise the run goes to
  // ReportRunWithoutEditBlock and the result is 0.
  if (RunInEditBlock(&run, &name)) return 1;
  ReportRunWithoutEditBlock(&ui, run, "QV Wispet");
  return 0;
}
