/*
 * Holds the pattern plug-in's task table and category table as compile-time constants and
 * publishes both through kMorvaneTasks. Each task row gives a task id, the id of the category it
 * sits under, a name and a description. The hundreds digit of a task id follows its group: 10xx
 * tasks sit under category 1, 11xx under 2, 12xx under 3, 13xx under 5 and 14xx under 4. Category
 * rows are listed in the order the tree shows them, which is why category 5 comes before category
 * 4.
 */
#include "morvanetasks.h"

namespace {

// kMorvaneTaskCount sizes the array, so a row added without raising the count fails to compile,
// while fewer rows than the count would leave value-initialized rows at the end.
constexpr FCTaskRow kTasks[kMorvaneTaskCount] = {
    {1001, 1, "Reorder Notes",
     "Changes the order of the notes entries within each beamed group. Rests inside a beamed group are unaffected."},
    {1002, 1, "Merge to Chord",
     "Replaces a beamed group with a chord. The resulting chord will have the duration of the full beamed group."},
    {1003, 1, "Articulations",
     "Creates standard articulation patterns for the beamed groups. Only staccato, tenuto and accents are affected."},
    {1004, 1, "Slurs",
     "Creates slurs at specific positions on beamed groups. Old slurs in the beamed group are replaced."},
    {1005, 1, "Chord Symbols",
     "Creates chord symbols above the start of each beamed group, based on the beamed group's tonal material."},
    {1101, 2, "Break", "Breaks a chord into a single-note sequence that spans the duration of the chord."},
    {1201, 3, "Carbon Copy",
     "Copies all dynamics in the region from a source staff to all other selected staves, replacing their hairpins "
     "that touch the region."},
    {1202, 3, "Hairpins",
     "Creates hairpin marking (or hairpin pair) for the width of the selected region. Old hairpins in the region are "
     "removed."},
    {1203, 3, "Hairpin Swells",
     "Creates cresc+dim hairpin markings ('messa di voce' markings) on long single notes. Tied notes counts as one "
     "note."},
    {1301, 5, "Articulations",
     "Creates or recreates standard articulations according to a specific pattern. Only staccato, tenuto and accents "
     "are affected."},
    {1303, 5, "Slurs",
     "Creates slurs according to a specific pattern. Slurs break at rests. Tied entries count as one. Grace note "
     "slurs are treated independently."},
    {1402, 4, "Two-state Pattern",
     "Expands a reoccuring sequence that has only two states (an 'ON' and 'OFF' state). Exactly 2 notes/rests must be "
     "available at the start of the region."},
    {1403, 4, "Numbered Measures",
     "Creates a numbered sequence, one expression per measure, for example for a repeated music pattern. Category's "
     "font and position info is used."},
    {1404, 4, "Numbered Steps", "Creates a numbered sequence, based on other counting methods than single measures."},
    {1405, 4, "Delete Numbers",
     "Removes the number expressions that has been added to the region by this plug-in. All other expressions are "
     "unaffected."},
};

// In tree order.
constexpr FCTaskCategoryRow kCategories[] = {
    {1, "Beamed Groups", "Tasks related to the pattern within a beamed group."},
    {2, "Chords", "Tasks to transform note chords into patterns."},
    {3, "Dynamics", "Tasks related to dynamics patterns."},
    {5, "Performance Notation", "Tasks related to repeated notation patterns."},
    {4, "Sequences", "Tasks related to sequential patterns."},
};

}  // namespace

// The task count comes from the constant that sized kTasks and the category count from the array
// itself, so adding a category row needs no other change.
const FCTaskTables kMorvaneTasks = {kTasks, kMorvaneTaskCount, kCategories,
                                    static_cast<int32_t>(sizeof kCategories / sizeof kCategories[0])};
