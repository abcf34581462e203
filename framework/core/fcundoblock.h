// Edit blocks: every change made for one user action goes into one named block of the host,
// which the host can undo as a whole.
#ifndef QV_FCUNDOBLOCK_H
#define QV_FCUNDOBLOCK_H

#include <cstdint>

#include "fcbase.h"

class FCString;

// Opens a named edit block (null: the empty name; cut to 63 units); nonzero when the host
// opened it. The block counts as open either way, so that its end or cancel reaches the host.
int32_t StartEditBlock(const FCString* name);

// Keeps a copy of the name of the edit block just opened (null: the empty name), for the
// code that reports or reopens it later.
void StoreEditBlockName(const FCString* name);
// The name last stored; empty before the first.
const FCString& GetStoredEditBlockName();

// The marker of one edit block in progress, on the runner's stack.
class FCUndoBlock : public __FCBase {
 public:
  bool IsRunning() const { return mRunning; }
  void SetRunning(bool running) { mRunning = running; }

 private:
  bool mRunning = false;
};

// An action that runs inside one edit block.
class __FCUndoBlockHandler : public __FCBase {
 public:
  // Does the action's whole work; true keeps the block, false undoes it.
  virtual bool Execute() = 0;

  // The marker of the run in progress; null outside a run and when the host refused the block.
  FCUndoBlock* GetUndoBlock() const { return mUndoBlock; }
  void SetUndoBlock(FCUndoBlock* block) { mUndoBlock = block; }

  // After a run that was undone (a failure, or any check): true when the host refused to put
  // back some of what the run changed without an edit block, so that the document is not as it
  // was. False after a run the host's edit block undid.
  bool LeftChanges() const { return mLeftChanges; }
  // After a run without an edit block: true when it stopped at a change that only an edit block
  // could take back (a measure delete, a clip insert, a menu command other than respacing),
  // which was not made.
  bool NeededEditBlock() const { return mNeededEditBlock; }
  // For Execute of a task that makes such a change: true when the host opened no edit block,
  // so that the run stops before it changes anything; NeededEditBlock then says so.
  bool LacksEditBlock() {
    if (mUndoBlock) return false;
    mNeededEditBlock = true;
    return true;
  }
  // What the runner found; RunInEditBlock sets both before and after Execute.
  void SetRunOutcome(bool leftChanges, bool neededEditBlock) {
    mLeftChanges = leftChanges;
    mNeededEditBlock = neededEditBlock;
  }

 private:
  FCUndoBlock* mUndoBlock = nullptr;
  bool mLeftChanges = false;
  bool mNeededEditBlock = false;
};

// Runs the handler inside an edit block of the given name: Execute, then the block is ended
// on success or cancelled on failure. When the host opens no block, an FCWriteJournal notes the
// run's writes and a failure puts them back (the handler's LeftChanges tells whether it could).
// Returns what Execute returned.
bool RunInEditBlock(__FCUndoBlockHandler* handler, const FCString* name);
// The same for a check: the block is cancelled whatever Execute returns, so that nothing the
// run did stays behind.
bool RunCheckInEditBlock(__FCUndoBlockHandler* handler, const FCString* name);

#endif
