// The pitch changer: FCVellomEngine renames the matching notes of one note entry after a list
// of pitch pairs; FCVellomBlockHandler runs it over the selected region and respaces.
#ifndef QV_FCVELLOMENGINE_H
#define QV_FCVELLOMENGINE_H

#include <vector>

#include "fccollection.h"
#include "fckeysignature.h"
#include "fcundoblock.h"

class FCUI;
class FCVellomNodes;

class FCVellomEngine : public FCIteratorHandler {
 public:
  // pairs: not owned. sounding: names are compared as stored (sounding) pitch, else as
  // written pitch.
  FCVellomEngine(FCVellomNodes* pairs, bool sounding) : mPairs(pairs), mSounding(sounding) {}

  // Keeps the cell's key for its entries; false, ending the run, when the key cannot be read
  // (notes named in another key would be changed wrongly).
  bool PrepareIteration(FCCell* cell) override;
  // Changes the notes of the entry whose names (letter and accidentals) equal a pair's From
  // to the pair's To, in the octave the direction gives; false, ending the run, when written
  // pitch is asked for and the host will not give the staff's settings at the entry.
  bool Iterate(__FCBase* item) override;
  // Saves the frames of the cell that hold a changed note, each once; the others are left.
  void EndIteration() override;

  bool GetChanged() const { return mChanged; }
  // Whether the host refused to keep a changed frame, or to give a cell's key or the staff
  // settings written pitch needs.
  bool GetRefused() const { return mRefused; }

 private:
  FCVellomNodes* mPairs;
  bool mSounding;
  bool mChanged = false;
  bool mRefused = false;
  FCKeySignature mKey;
  std::vector<void*> mChangedFrames;
};

class FCVellomBlockHandler : public __FCUndoBlockHandler {
 public:
  FCVellomBlockHandler(FCVellomNodes* pairs, bool sounding, bool respace, FCUI* ui)
      : mPairs(pairs), mSounding(sounding), mRespace(respace), mUI(ui) {}

  // False when no region is selected (after telling the user) and when the host refused to
  // keep a changed frame or to give a cell's key or staff settings; else true.
  bool Execute() override;

 private:
  FCVellomNodes* mPairs;
  bool mSounding;
  bool mRespace;
  FCUI* mUI;
};

// Runs the pairs over the selected region in the edit block "Vellom"; the block is kept when
// the run succeeded, else cancelled with the warning beep.
void RunVellomChange(FCVellomNodes* pairs, bool sounding, bool respace, FCUI* ui);

#endif
