/*
 * Holds the nine built-in presets' rows and the four allotment tables that the block handler
 * installs by preset id, and builds the window's task objects from the rows. LoadBuiltIn empties
 * the collection first, so calling it again never duplicates presets. Each task keeps its own
 * settings and method objects, left at their defaults here. GetListText rebuilds its text in a
 * member string on every call, so the text the returned pointer shows changes with the next call
 * on the same task.
 */
#include "kelvoretasks.h"

#include "hostbinding.h"

namespace kelvore {

// Preset 4's description counts the allotments of the library it is named after; it installs
// the 8 of table O, as preset 5 does.
const TaskRow kTaskRows[9] = {
    {1, 1, "Tight Allotment", "Allotment spacing like in the library 'Tight Spacing'.\n21 allotments."},
    {2, 1, "Medium Allotment", "Allotment spacing like in the library 'Medium Spacing'.\n21 allotments."},
    {3, 1, "Loose Allotment", "Allotment spacing like in the library 'Loose Spacing'.\n21 allotments."},
    {5, 1, "'Optical' Allotment",
     "Allotment spacing with a ratio around 1.4. Ratio between quarter and half notes are wider.\n8 allotments."},
    {4, 1, "Golden Ratio with Edited Dots",
     "Allotment like the library 'Fibonacci Spacing with Edited Dots'. The dotted values require smaller width "
     "than their relative duration.\n23 allotments."},
    {6, 1, "Golden Ratio Scaling",
     "Scaled spacing with a 1.618 ratio and a quarter note reference width of 3.5 spaces."},
    {7, 1, "Square Root 2 Scaling",
     "Scaled spacing with a 1.414 ratio and a quarter note reference width of 3.5 spaces."},
    {8, 1, "Tight Scaling", "Scaled spacing with a 1.35 ratio and a quarter note reference width of 3.0 spaces."},
    {9, 1, "No Scaling",
     "Disabled spacing, were every duration has the width of 3.0 spaces.\nUseful for Schenker graphs, chant-like "
     "notation, etc."},
};

// Rows run by rising duration in EDUs, where 1024 is the quarter note, which gets 72 EVPUs here;
// neighbouring durations such as 341 and 342 get the same width.
const AllotmentRow kTightTable[21] = {
    {0, 72},    {96, 36},   {128, 29},  {170, 36},  {171, 36},  {192, 36},  {256, 36},
    {341, 42},  {342, 42},  {384, 48},  {512, 48},  {682, 59},  {683, 59},  {768, 72},
    {1024, 72}, {1365, 84}, {1366, 84}, {1536, 95}, {2048, 95}, {3072, 120}, {4096, 144},
};

const AllotmentRow kMediumTable[21] = {
    {0, 72},    {96, 36},   {128, 29},  {170, 36},   {171, 36},   {192, 42},   {256, 42},
    {341, 48},  {342, 48},  {384, 59},  {512, 59},   {682, 72},   {683, 72},   {768, 84},
    {1024, 84}, {1365, 95}, {1366, 95}, {1536, 108}, {2048, 120}, {3072, 144}, {4096, 167},
};

const AllotmentRow kLooseTable[21] = {
    {0, 72},    {96, 36},    {128, 36},   {170, 42},   {171, 42},   {192, 48},   {256, 48},
    {341, 59},  {342, 59},   {384, 72},   {512, 72},   {682, 84},   {683, 84},   {768, 95},
    {1024, 95}, {1365, 108}, {1366, 108}, {1536, 120}, {2048, 144}, {3072, 167}, {4096, 192},
};

// Shared by presets 4 and 5; after the 0 row each duration doubles the one before, up to 8192.
const AllotmentRow kOpticalTable[8] = {
    {0, 84}, {128, 34}, {256, 47}, {512, 61}, {1024, 84}, {2048, 143}, {4096, 197}, {8192, 253},
};

}  // namespace kelvore

FCKelvoreSettings::FCKelvoreSettings() {
  // One setting for each field index from 0 to kFieldCount - 1.
  for (int32_t i = 0; i < kFieldCount; ++i) Add(new FCKelvoreSetting(i));
}

FCKelvoreTaskInfo::FCKelvoreTaskInfo(int32_t id, const char* title, const char* description)
    : mTitle(title), mDescription(description), mID(id) {}

const FCString* FCKelvoreTaskInfo::GetListText() {
  // Cleared first, because every call builds its text in the same member.
  mListText.SetCStr("");
  if (!mBuiltIn) {
    constexpr char16_t kPencil = 0x270E;
    // Hosts below that version get an ASCII star instead of the pencil character.
    if (gHostVersion < 0x11000000) {
      mListText.AppendCStr("*");
    } else {
      mListText.AppendCharacter(kPencil);
    }
  }
  mListText.AppendString(&mTitle);
  return &mListText;
}

void FCKelvoreTaskInfos::LoadBuiltIn() {
  ClearAll();
  // Every row becomes a listed task, and it counts as built in because mBuiltIn starts out true.
  for (const kelvore::TaskRow& row : kelvore::kTaskRows) {
    auto* task = new FCKelvoreTaskInfo(row.id, row.title, row.description);
    task->SetListed(true);
    Add(task);
  }
}
