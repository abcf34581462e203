#include "fcundoblock.h"

#include "fcmusicregion.h"
#include "fcstring.h"
#include "fcwritejournal.h"
#include "hostbinding.h"

namespace {

// Host names of edit blocks hold at most this many units.
constexpr uint64_t kEditBlockNameUnits = 63;

FCString& StoredName() {
  static FCString name;
  return name;
}

}  // namespace

void StoreEditBlockName(const FCString* name) {
  if (name) {
    StoredName().SetString(name);
  } else {
    StoredName().SetCStr("");
  }
}

const FCString& GetStoredEditBlockName() { return StoredName(); }

int32_t StartEditBlock(const FCString* name) {
  FCString cut;
  cut.SetString(name);
  const uint64_t length = cut.Truncate(kEditBlockNameUnits);
  if (gHostVersion < 0x11000000) {
    char bytes[kEditBlockNameUnits + 1];
    for (uint64_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(cut.GetCharacterAt(i) & 0xFF);
    bytes[length] = 0;
    return FX_StartFinaleEdit(bytes);
  }
  char16_t units[kEditBlockNameUnits + 1];
  for (uint64_t i = 0; i < length; ++i) units[i] = cut.GetCharacterAt(i);
  units[length] = 0;
  ++gEditBlockNesting;
  return FX_StartFinaleEdit_UTF16(units);
}

namespace {

bool RunBlock(__FCUndoBlockHandler* handler, const FCString* name, bool keepOnSuccess) {
  // The user cannot switch documents while the run has the host.
  FCCurrentDocumentHold document;
  // The host's selection is no record of the block: a run that is undone puts it back itself.
  FCMusicRegion selection;
  selection.SetCurrentSelection();
  FCUndoBlock block;
  handler->SetUndoBlock(&block);
  handler->SetRunOutcome(false, false);
  const bool opened = StartEditBlock(name) != 0;
  if (!opened) handler->SetUndoBlock(nullptr);
  // Without a block nothing but the run itself can take its writes back. Inside the run of a
  // journal they are noted with a block too: that run may still have to put them back.
  FCWriteJournal journal(!opened || FCWriteJournal::Active() != nullptr);
  block.SetRunning(true);
  const bool done = handler->Execute();
  block.SetRunning(false);
  bool leftChanges = false;
  if (done && keepOnSuccess) {
    FX_EndFinaleEdit();
  } else {
    FX_CancelFinaleEdit();
    if (opened) {
      journal.Forget();
    } else {
      leftChanges = !journal.PutBack();
    }
    selection.SetAsHostSelection();
  }
  handler->SetRunOutcome(leftChanges, handler->NeededEditBlock() || journal.HasWithheld());
  handler->SetUndoBlock(nullptr);
  return done;
}

}  // namespace

bool RunInEditBlock(__FCUndoBlockHandler* handler, const FCString* name) { return RunBlock(handler, name, true); }

bool RunCheckInEditBlock(__FCUndoBlockHandler* handler, const FCString* name) {
  return RunBlock(handler, name, false);
}
