// FCSplitVoicesProcessor: on every staff whose music lies in layer 1 only and uses the second
// voice there, the second voice moves to layer 2 and layer 1 keeps the first voice; the stems
// can keep the directions they had before.
#ifndef QV_FCSPLITVOICESPROCESSOR_H
#define QV_FCSPLITVOICESPROCESSOR_H

#include <cstdint>

#include "fcbase.h"

class FCMusicRegion;
class FCNoteEntry;
class FCNoteEntryLayer;
class FCStemDirections;

// A walk over one voice's layer in entry order that tells which first-voice entries the second
// voice covers: those of the measure of the last second-voice entry seen that start before it
// ends. The entries keep the host's positions of the layer they were copied from.
class FCSecondVoiceCover {
 public:
  // Whether the entry belongs to the second voice; such an entry moves the cover's end.
  bool IsSecondVoice(const FCNoteEntry* entry);
  // A first-voice entry under the second voice.
  bool Covers(const FCNoteEntry* entry) const;

 private:
  int32_t mEnd = 0;
  int16_t mMeasure = 0;  // none seen yet
};

class FCSplitVoicesProcessor : public __FCBase {
 public:
  // The option starts as the settings hold it.
  explicit FCSplitVoicesProcessor(FCMusicRegion* region);
  const char* ClassName() const override { return "FCSplitVoicesProcessor"; }

  // Splits one staff; a staff with music beyond layer 1 or without a second voice is left alone.
  void SplitStaff(int16_t staff);
  // Builds layer 2 from its copy of layer 1: the second voice stays, the first voice goes;
  // the result of the final rest simplification.
  bool FillFromVoice2(FCNoteEntryLayer* target);
  // Deletes the second-voice entries of the layer and clears the passage-start flag of the
  // others; the result of the save.
  bool RemoveVoice2(FCNoteEntryLayer* layer);
  // Keeps the second-voice entries of the copy, as the only voice of their layer now: the
  // first-voice entries they cover are deleted, the others become rests. The result of the
  // purge.
  bool KeepVoice2(FCNoteEntryLayer* layer);
  // The stem direction of each note entry of the voice.
  void RecordStemDirections(FCStemDirections* directions, FCNoteEntryLayer* layer, bool firstVoice);
  // Freezes the recorded direction on the beam-group starts whose stems turned.
  void RestoreStemDirections(FCStemDirections* directions, FCNoteEntryLayer* layer);

  bool GetKeepStemDirection() const { return mKeepStemDirection; }
  void SetKeepStemDirection(bool on) { mKeepStemDirection = on; }
  // True when the host refused a save, create, delete or insert.
  bool Failed() const { return mFailed; }

 private:
  FCMusicRegion* mRegion;
  FCNoteEntryLayer* mSource = nullptr;
  bool mKeepStemDirection;
  bool mFailed = false;
};

#endif
