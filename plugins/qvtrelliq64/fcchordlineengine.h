// The chord-line engine: the entry handler that the chord-lines tasks run over every note entry
// of the selection. Notes it removes are only marked deleted; the browser that drives it purges
// them after each entry and stores the frames.
#ifndef QV_FCCHORDLINEENGINE_H
#define QV_FCCHORDLINEENGINE_H

#include <cstdint>
#include <vector>

#include "fccollection.h"

class FCNote;
class FCNoteEntry;

namespace trelliq {

// The task ids of the "Chord Lines" category.
struct ChordLinesTask {
  static constexpr int32_t kAdd = 1201;
  static constexpr int32_t kDelete = 1202;
  static constexpr int32_t kDrop = 1203;
  static constexpr int32_t kKeep = 1204;
  static constexpr int32_t kRotate = 1205;
  static constexpr int32_t kTranspose = 1206;
  static constexpr int32_t kSplitUnisons = 1207;
};

class FCNoteEntryProcessingHandler : public FCIteratorHandler {
 public:
  // pieces: the task's custom line text split at its separators (not owned; null for none).
  // The task's options are read from the settings here, once.
  FCNoteEntryProcessingHandler(int32_t taskId, int32_t filter, const FCStrings* pieces);

  // Applies the task to an entry of a working layer that passes the filter, on a staff that
  // is no percussion staff (nor one with notation flag 0x200). Always goes on.
  bool Iterate(__FCBase* item) override;
  // Whether any entry changed.
  bool GetChanged() const { return mChanged; }

  bool AddChordLine(FCNoteEntry* entry);
  bool DeleteChordLine(FCNoteEntry* entry);
  bool DeleteOctaveDoublings(FCNoteEntry* entry, bool upper);
  bool DeleteOuterLine(FCNoteEntry* entry, bool top);
  bool DeleteUnisons(FCNoteEntry* entry);
  bool DeleteCustomLines(FCNoteEntry* entry, bool fromTop);
  bool DropSecond(FCNoteEntry* entry, bool requireFour);
  bool DropThird(FCNoteEntry* entry, bool requireFour);
  bool DropFourth(FCNoteEntry* entry, bool requireFour);
  bool DropSecondAndFourth(FCNoteEntry* entry, bool requireFour);
  bool KeepOuterLine(FCNoteEntry* entry, bool top);
  bool KeepTopAndBottom(FCNoteEntry* entry);
  bool KeepCustomLines(FCNoteEntry* entry, bool fromTop);
  bool RotateChord(FCNoteEntry* entry);
  bool TransposeChordLine(FCNoteEntry* entry);
  bool TransposeOuterLines(FCNoteEntry* entry, bool top, bool bottom, int32_t steps, bool up);
  bool TransposeCustomLines(FCNoteEntry* entry, bool fromTop, int32_t steps, bool up);
  bool SplitUnisons(FCNoteEntry* entry);

 private:
  // The task's operation on one entry; true when it changed the entry.
  bool RunTask(FCNoteEntry* entry);
  // Whether any piece of the custom list reads as the line number.
  bool IsListed(int32_t line) const;
  // Marks every note of a line walk (from the top or the bottom) whose listing is as asked.
  bool MarkCustomLines(FCNoteEntry* entry, bool fromTop, bool listed);

  int32_t mTaskID;
  int32_t mFilter;
  std::vector<long> mListed;
  bool mChanged = false;

  int32_t mWorkingLayers;
  int32_t mAddInterval;
  int32_t mAddReference;
  int32_t mDeleteMode;
  int32_t mDropMode;
  bool mDropRequire4;
  int32_t mKeepLine;
  int32_t mRotateDirection;
  int32_t mTransposeMode;
  int32_t mTransposeInterval;
  int32_t mTransposeDirection;
  int32_t mSplitDirection;
};

}  // namespace trelliq

#endif
