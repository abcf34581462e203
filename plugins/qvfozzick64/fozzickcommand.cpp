/*
 * Holds the command's menu definition, the remembered prefix, suffix and category name, and the
 * entry-point work behind them. FozzickInit resets the remembered texts to their defaults.
 * FozzickInvoke turns the host's region into a music region and asks for a category. It then runs
 * FCInstrumentChanges inside an edit block named for the command, and reports a refusal or an
 * empty result to the user.
 */
#include "fozzickcommand.h"

#include "fccategorydialog.h"
#include "fcinstrumentchanges.h"
#include "fcmusicregion.h"
#include "fcpluginentry.h"
#include "fcstring.h"
#include "fcui.h"
#include "fcundoblock.h"
#include "fozzicktexts.h"
#include "hostbinding.h"

const FCPluginDefinition kFozzickCommand = {
    "QV Fozzick...", "Creates expressions at each instrument change in the region.", "Fozzick", nullptr, nullptr,
    nullptr,
};

namespace {

constexpr uint32_t kFozzickInterfaceVersion = 0x11000000;

FCString gFozzickPrefix;
FCString gFozzickSuffix;
FCString gFozzickCategoryName;

}  // namespace

// Answers false both when nothing changed and when a write was refused. FozzickInvoke tells the
// two apart with IsRefused.
bool FCFozzickRun::Execute() {
  mChanged = mChanges->ProcessInstrumentChanges();
  return mChanged && !mChanges->IsRefused();
}

FCString& FozzickPrefix() { return gFozzickPrefix; }
FCString& FozzickSuffix() { return gFozzickSuffix; }
FCString& FozzickCategoryName() { return gFozzickCategoryName; }

// Called from FozzickInit, so every initialization brings back these defaults.
void ResetFozzickTexts() {
  gFozzickPrefix.SetCStr("To ");
  gFozzickSuffix.SetCStr(":");
  gFozzickCategoryName.SetCStr("Technique Text");
}

uint32_t FozzickVersion(uint32_t hostVersion) {
  // Keeps the host's version for the host binding before answering with this library's interface
  // version.
  gHostVersion = hostVersion;
  return kFozzickInterfaceVersion;
}

int32_t FozzickInit(uint32_t* flags) {
  ResetFozzickTexts();
  return PluginInit(flags);
}

int32_t FozzickEnumerate(int16_t index, void* record) { return PluginEnumerateRegion(kFozzickCommand, index, record); }

int32_t FozzickEnumerateUTF16(int16_t index, void* record) {
  return PluginEnumerateRegionUTF16(kFozzickCommand, index, record);
}

int32_t FozzickInvoke(HWND hostWindow, const void* region) {
  FCUI ui(hostWindow);
  FCMusicRegion musicRegion;
  musicRegion.SetFromHostRecord(region);
  const int16_t category = RunCategoryDialog(musicRegion.GetRecord());
  // 0 means the dialog was cancelled or no category was taken, so the document is not touched.
  if (category == 0) return 0;
  FCInstrumentChanges changes(&musicRegion, category);
  FCFozzickRun run(&changes);
  const FCString name("QV Fozzick");
  if (RunInEditBlock(&run, &name)) return 1;
  // A refused write picks its message by whether changes were left in the document.
  if (changes.IsRefused()) {
    ui.ShowErrorC(run.LeftChanges() ? "The instrument change expressions could not be stored, and without an edit "
                                      "block what was stored before could not all be put back."
                                    : "The instrument change expressions could not be stored, so the document was "
                                      "left as it was.",
                  "QV Fozzick");
    return 0;
  }
  // Reached when the run succeeded without changing anything.
  ui.ShowNoChanges(
      "No changes were made to the document.\nTo visually update instrument changes, please select a region that "
      "covers instrument changes made with Finale's Change Instrument utility.");
  return 0;
}
