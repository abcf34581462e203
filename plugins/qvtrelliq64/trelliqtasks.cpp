/*
 * Holds the plug-in's task rows and category rows as constant arrays private to this file, and
 * hands them out through one table of pointers and counts. A separate flag array, indexed like the
 * category rows, marks the category that needs the percussion note types. CategoryNeedsPercussion
 * reads that array with a bounds check.
 */
#include "trelliqtasks.h"

namespace {

// The array is sized by kTrelliqTaskCount, so a 26th row fails to compile, while a missing row
// would leave a zero-filled row at the end. The rows count 9, 6, 7 and 3 for the four categories.
// The second value of each row is the first value of its category row. The first values are not in
// ascending order (1009 comes after 1004).
constexpr FCTaskRow kTasks[kTrelliqTaskCount] = {
    {1001, 1, "Copy", "Copies the contents from one source layer to another destination layer."},
    {1002, 1, "Move",
     "Moves the contents from one source layer to another destination layer. Layer-assigned expression are moved to "
     "the destination layer."},
    {1003, 1, "Swap",
     "Swaps the contents between two layers. Hidden layers can't be swapped. Layer-assigned expressions are also "
     "swapped."},
    {1004, 1, "Remove", "Deletes the contents for the selected layers. Hidden layers are never removed."},
    {1009, 1, "Keep",
     "Keeps the contents of the selected layers, while deleting all other layers. Hidden layers are never removed."},
    {1005, 1, "Merge", "Merges note layers with identical durations."},
    {1006, 1, "Split", "Splits chord notes in Layer 1 to multiple layers."},
    {1010, 1, "Split from Voices", "Splits voices in Layer 1 to two layers."},
    {1007, 1, "Expression Merge",
     "Transforms identical layer-assigned expressions (if found for all used layers) into one expression for all "
     "layers."},
    {1101, 2, "Merge", "Merges contents from multiple staves to one staff."},
    {1104, 2, "Merge to Layers", "Merges one-layer staves into one staff with multiple layers."},
    {1102, 2, "Split", "Distributes notes from chords on one staff to multiple staves."},
    {1103, 2, "Split from Layers", "Distributes layers to individual one-layered staves."},
    {1107, 2, "Split from Voices", "Distributes 2 voices to two individual one-layered staves."},
    {1105, 2, "Swap", "Swaps the contents of the top and bottom staff in the selection."},
    {1201, 3, "Add", "Adds lines of notes to chords or to single notes."},
    {1202, 3, "Delete", "Deletes a note line from chords. At least 2 notes must be available prior to removal."},
    {1203, 3, "Drop", "Drops a specific line one octave down."},
    {1204, 3, "Keep", "Keeps a specific note line while removing the other chord notes."},
    {1205, 3, "Rotate",
     "Rotates the chord by moving the top/bottom note an octave. A minimum of 2 notes is required for the chord to be "
     "rotated."},
    {1206, 3, "Transpose", "Transposes a specific note line or the full chord."},
    {1207, 3, "Split Unisons", "Splits unison intervals into octaves."},
    {1301, 4, "Add",
     "Adds more notes to existing percussion notes. The list includes all the percussion layout notes in the current "
     "region."},
    {1302, 4, "Delete",
     "Deletes the marked percussion note types from the percussion notes. The list includes all the percussion layout "
     "notes in the current region."},
    {1303, 4, "Keep",
     "Deletes all percussion notes, except the marked percussion note types. The list includes all the percussion "
     "layout notes in the current region."},
};

// These rows must stay in the order of kNeedsPercussion, which is indexed by row position, not by
// the first value of a row.
constexpr FCTaskCategoryRow kCategories[kTrelliqCategoryCount] = {
    {1, "Layers", "Tasks related to layer-related music lines."},
    {2, "Staves", "Tasks related to music lines that appear on staves."},
    {3, "Chord Lines", "Tasks related to music lines within chords."},
    {4, "Percussion Lines", "Tasks related to music lines within percussion lines."},
};

// Only the fourth row, Percussion Lines, needs the percussion note types.
constexpr bool kNeedsPercussion[kTrelliqCategoryCount] = {false, false, false, true};

}  // namespace

const FCTaskTables kTrelliqTasks = {kTasks, kTrelliqTaskCount, kCategories, kTrelliqCategoryCount};

bool CategoryNeedsPercussion(int32_t categoryIndex) {
  // An index outside 0 to 3, such as -1 or 4, gives false instead of reading past the array; index
  // 3 gives true.
  return categoryIndex >= 0 && categoryIndex < kTrelliqCategoryCount && kNeedsPercussion[categoryIndex];
}
