#include "wispetcommand.h"

#include "fcbytes.h"
#include "fcmusicregion.h"
#include "fcpluginentry.h"
#include "fcstring.h"
#include "fcui.h"
#include "fcundoblock.h"
#include "fcwispetslasher.h"
#include "fxentrypoints.h"

const FCPluginDefinition kWispetCommand = {
    "QV Wispet", "Creates or adjusts slashes on beamed grace notes figures.", "Wispet", nullptr, nullptr, nullptr,
};

namespace {

constexpr uint32_t kPassRegion = 1;

// The slasher's run as the action of one edit block: a refused change undoes the whole run.
class FCWispetRun : public __FCUndoBlockHandler {
 public:
  explicit FCWispetRun(FCWispetSlasher* slasher) : mSlasher(slasher) {}
  const char* ClassName() const override { return "FCWispetRun"; }
  bool Execute() override { return mSlasher->Run(); }

 private:
  FCWispetSlasher* mSlasher;
};

}  // namespace

int32_t WispetEnumerate(int16_t index, void* record) {
  if (index != 0 || !PluginEnumerate(kWispetCommand, index, record)) return 0;
  SetRecordLong(record, fxentry::kMenuRegionFlag, kPassRegion);
  return 1;
}

int32_t WispetEnumerateUTF16(int16_t index, void* record) {
  if (index != 0 || !PluginEnumerateUTF16(kWispetCommand, index, record)) return 0;
  SetRecordLong(record, fxentry::kMenuRegionFlag16, kPassRegion);
  return 1;
}

int32_t WispetInvoke(HWND hostWindow, const void* region) {
  FCUI ui(hostWindow);
  FCMusicRegion musicRegion;
  musicRegion.SetFromHostRecord(region);
  FCWispetSlasher slasher(&ui, &musicRegion);
  FCWispetRun run(&slasher);
  const FCString name(kWispetCommand.menuText);
  return RunInEditBlock(&run, &name) ? 1 : 0;
}
