// FCChordsBlockHandler: the "Chords" task group. "Break" replaces every chord of the selection
// by a sequence of single notes that lasts as long as the chord, in one of ten pitch orders.
#ifndef QV_FCCHORDSBLOCKHANDLER_H
#define QV_FCCHORDSBLOCKHANDLER_H

#include <cstdint>

#include "fcmorvanetaskblockhandler.h"
#include "fcprefs.h"

class FCNoteEntry;
class FCNoteEntryLayer;
class FCNotePitch;
class FCNotePitches;
struct FCPopupTableRow;

constexpr int32_t kChordsBreakTask = 1101;
constexpr int32_t kBreakStyleCount = 10;
extern const FCPopupTableRow kBreakStyles[kBreakStyleCount];

class FCChordsBlockHandler : public FCMorvaneTaskBlockHandler {
 public:
  using FCMorvaneTaskBlockHandler::FCMorvaneTaskBlockHandler;

  bool Execute() override;
  void RegisterControls(FCTaskControlInfos* infos) override;
  void SetupControls() override;
  void StoreControls() override;

  // True when at least one chord of the selection was broken.
  bool BreakChordsInRegion();
  // False, changing nothing, for a chord that cannot be broken in the current style, or whose
  // new entries the host refused (which fails the run).
  bool BreakChord(FCNoteEntry* chord, FCNoteEntryLayer* layer);
  // The pitch of sorted (lowest first) for entry a of a sequence of b in the break style; null
  // when the style's index falls outside the pitches.
  FCNotePitch* GetBreakPitch(FCNotePitches* sorted, int32_t a, int32_t b);

 private:
  // Set when the host refused to insert a broken chord's entries, to store them or their tuplet.
  bool mSaveFailed = false;
  // The document's tuplet preferences, read once a run when a first chord needs a tuplet.
  FCTupletPrefs mTupletPrefs;
  bool mTupletPrefsRead = false;
};

#endif
