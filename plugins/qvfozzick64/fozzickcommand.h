// The menu command: its menu records, its start-up and what the host's invoke runs.
#ifndef QV_FOZZICKCOMMAND_H
#define QV_FOZZICKCOMMAND_H

#include <windows.h>

#include <cstdint>

#include "fcundoblock.h"

class FCInstrumentChanges;
struct FCPluginDefinition;

extern const FCPluginDefinition kFozzickCommand;

// The command's run as the action of one edit block: a refused write puts the whole run back.
class FCFozzickRun : public __FCUndoBlockHandler {
 public:
  explicit FCFozzickRun(FCInstrumentChanges* changes) : mChanges(changes) {}
  const char* ClassName() const override { return "FCFozzickRun"; }
  bool Execute() override;
  bool HasChanged() const { return mChanged; }

 private:
  FCInstrumentChanges* mChanges;
  bool mChanged = false;
};

// Keeps the host's version word; answers the interface version the command is written for.
uint32_t FozzickVersion(uint32_t hostVersion);
// Sets the flags' bit 0 and the remembered texts to their defaults.
int32_t FozzickInit(uint32_t* flags);
// Entry 0 only, with 1 in the word after the texts, so that the host passes its region.
int32_t FozzickEnumerate(int16_t index, void* record);
int32_t FozzickEnumerateUTF16(int16_t index, void* record);
// Asks for the category and the texts, then writes the instrument change expressions of the
// host's region record (null: an empty region) in one edit block. 1 when the document changed;
// 0 after Cancel, when nothing needed changing ("No Changes") and when the host refused a
// change (everything put back, the user told).
int32_t FozzickInvoke(HWND hostWindow, const void* region);

#endif
