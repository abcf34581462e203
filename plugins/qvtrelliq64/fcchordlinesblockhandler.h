// FCChordLinesBlockHandler: the seven tasks of the "Chord Lines" category, which add, delete,
// drop, keep, rotate, transpose or split the notes of chords line by line in the selection.
#ifndef QV_FCCHORDLINESBLOCKHANDLER_H
#define QV_FCCHORDLINESBLOCKHANDLER_H

#include "fctrelliqtaskblockhandler.h"

class FCCtrlEdit;
class FCCtrlPopup;
class FCMusicRegion;
class FCString;

class FCChordLinesBlockHandler : public FCTrelliqTaskBlockHandler {
 public:
  using FCTrelliqTaskBlockHandler::FCTrelliqTaskBlockHandler;
  const char* ClassName() const override { return "FCChordLinesBlockHandler"; }

  // Walks every note entry of the selection with the chord-line engine; true when any changed.
  // False too when the host refused to store a change.
  bool Execute() override;
  void RegisterControls(FCTaskControlInfos* infos) override;
  void SetupControls() override;
  // The custom-line edit is enabled only while a custom-line row is chosen.
  void UpdateControlStates() override;
  void StoreControls() override;
  bool Validate() override;

 private:
  // Whether popup 104 shows one of the task's two custom-line rows.
  bool ShowsCustomLines();
};

// Checks the edit's text as a list of line numbers 1 to 9 with separators between them; on
// failure the message tells the user why.
bool ParseCustomLineNumbers(FCCtrlEdit* edit, FCString* message);

// The 14 "Process Notes" choices, with the current filter value selected, and the value of the
// selected one (the first row's when none is).
void FillProcessNotesPopup(FCCtrlPopup* popup, int32_t current);
int32_t GetProcessNotesValue(FCCtrlPopup* popup);

// Marks the staves of the score's staff list that lie in the region's slots and respaces every
// part that shows one of them over the selected measures.
void RespaceStavesOfRegion(const FCMusicRegion& region);

// The separators between custom line numbers.
inline constexpr const char* kCustomLineSeparators = " ,.:;-+";

#endif
