// FCKelvoreBlockHandler: installs one spacing preset inside the window's edit block, either for
// good (the document's default) or only while the host respaces the selected music, after which
// the document's own allotments and spacing preferences are put back. A write the host refuses
// fails the run, so that the edit block is cancelled and the document stays as it was; without
// an edit block the run puts back what it changed itself and can tell what it could not.
#ifndef QV_FCKELVOREBLOCKHANDLER_H
#define QV_FCKELVOREBLOCKHANDLER_H

#include <cstddef>
#include <cstdint>

#include "fcallotment.h"
#include "fcprefs.h"
#include "fcundoblock.h"
#include "kelvoretasks.h"

class FCString;
class FCUI;

// Makes the document's allotments exactly the wanted ones: each one the document does not hold
// byte for byte is saved, then every other one deleted, so that a refused write takes as few of
// the document's own as it can. False at the first write the host refuses.
bool ReplaceAllotments(const FCAllotments& wanted);
// Replaces the document's allotments by the rows and switches the music spacing preferences to
// spacing by allotments; false at the first write the host refuses.
bool InstallAllotmentTable(const kelvore::AllotmentRow* rows, size_t count);
// Switches the music spacing preferences to scaling by the ratio from a quarter note of the
// width (EVPUs); the allotments stay. False when the host refused the save.
bool InstallScalingSpacing(double ratio, int16_t width);

class FCKelvoreBlockHandler : public __FCUndoBlockHandler {
 public:
  // task: not owned; ui: kept for the caller, not used here.
  FCKelvoreBlockHandler(FCKelvoreTaskInfo* task, FCUI* ui, bool fixedBarlines, bool asDefault)
      : mTask(task), mUI(ui), mFixedBarlines(fixedBarlines), mAsDefault(asDefault) {}

  // As default: installs the preset. Otherwise installs it, respaces the selection and puts the
  // document's spacing back (and, with fixed barlines, the selected measures' widths). False for
  // a preset id it does not know and when the host refused a write. Without an edit block a
  // refused write is followed by putting the document's spacing back, and a refusal while it
  // is put back after the respace by a second try.
  bool Execute() override;
  // The preset's allotments or scaling rule by its id; true, installing nothing, for a preset
  // that is not built in.
  bool InstallTask();

  // True when the run failed because the host refused a write.
  bool WasRefused() const { return mRefused; }
  // After a refused run: what the user is told, which for a run without an edit block names
  // what stays changed.
  void GetRefusalMessage(FCString* message);

 private:
  bool Check(bool ok);
  // Puts the backed-up allotments, spacing preferences and measure widths back, trying every
  // write; false when the host refused one.
  bool RestoreBackup();
  // Whether the document's allotments are the backed-up ones, byte for byte.
  bool AllotmentsAsBackedUp();

  FCKelvoreTaskInfo* mTask;
  FCUI* mUI;
  FCAllotments mBackupAllotments;
  FCMusicSpacingPrefs mBackupPrefs;
  __FCCollection mBackupMeasures;
  bool mFixedBarlines;
  bool mAsDefault;
  bool mRefused = false;
  bool mWithoutEditBlock = false;
  bool mBackedUp = false;
  bool mRespaced = false;
};

#endif
