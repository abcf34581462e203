/*
 * Defines the plug-in's task rows and group rows and publishes both arrays, with their counts, as
 * kCadrilloTasks. A task row carries its id, its group as category, the name shown in the tree and
 * used as the edit block name, a description, an example (empty when there is none) and two flags
 * for the view and the selection the task requires. The window looks a tree node's value up first
 * as a task and then as a group, and turns a task's category into a handler class.
 */
#include "cadrillotasks.h"

namespace {

// True in a row's first flag: the window refuses to run the task while a part, not the score, is
// being viewed. Groups 1, 2, 3 and 5 use it, except task 1205.
constexpr bool kScoreView = true;
// False in the first flag: the task may also run in a part view. Task 1205 and every row of groups
// 4 and 6 use it.
constexpr bool kAnyView = false;
// True in the second flag: a non-empty selection must start at the beginning of its first measure
// and end at the end of its last, or the window shows an error instead of running. Every row of
// groups 1, 2, 3 and 5 uses it.
constexpr bool kFullMeasures = true;
// False in the second flag: partial measure selections pass. Only groups 4 and 6 use it.
constexpr bool kAnySelection = false;

// "Half Meter " ends with a blank; it is also the name of its edit block.
constexpr FCTaskRow kTasks[kCadrilloTaskCount] = {
    {1001, 1, "Double Meter",
     "Creates measures of double durations, by changing the top or bottom time signature number part.",
     "4/4  -->  8/4\n4/4  -->  4/2.", kScoreView, kFullMeasures},
    {1002, 1, "Half Meter ",
     "Creates measures of half durations, by changing the top or bottom time signature number part.",
     "4/4  -->  2/4\n4/4 --> 4/8.", kScoreView, kFullMeasures},
    {1101, 2, "Compound Meter to Triplet",
     "Converts time compound signatures (based on groups of 3) into straight time signatures with triplets.",
     "12/8  -->  4/4 (with triplets).", kScoreView, kFullMeasures},
    {1102, 2, "Triplet to Compound Meter",
     "Converts straight time signatures with triplets to compound time signatures (based on groups of 3).",
     "4/4 (with triplets)  -->  12/8.", kScoreView, kFullMeasures},
    {1103, 2, "Create Compound Meter",
     "Creates a time signature based on groups of 3.\nThis task doesn't have any visual effect on the music.",
     "12 eights  -->  4 groups of dotted quarters.", kScoreView, kFullMeasures},
    {1104, 2, "Split Compound Meter",
     "Splits a time signature that is grouped by 3 into individual time signature elements.\nThis task doesn't "
     "have any visual effect on the music.",
     "4 groups of dotted quarters  -->  12 eights.", kScoreView, kFullMeasures},
    {1201, 3, "Create Time Signature", "Creates a time signature that matches the contents.", "", kScoreView,
     kFullMeasures},
    {1202, 3, "Use Displayed Time",
     "Creates a time signature based on the contents, while still keeping the current signature for display. (This "
     "can be used for pickups and half repeat measures, etc.)",
     "1 quarter in 4/4 --> 1/4 with 4/4 displayed", kScoreView, kFullMeasures},
    {1203, 3, "Free Time",
     "Creates a time signature that matches the contents and hides it (for cadenzas and similar notation styles). "
     "'Conceal Barlines' will remove all visual traces of barlines.",
     "", kScoreView, kFullMeasures},
    {1204, 3, "Bound Time",
     "Reverses the process of the 'Free Time' task. It displays the time signature and restores the barlines, "
     "barline numbering and barline space.",
     "", kScoreView, kFullMeasures},
    {1205, 3, "Resize Contents to Signature",
     "Stretches/shrinks the note contents to fit the measure's time signature. The result will sync with the end "
     "barline. (Can be used as an alternative both to independent time signatures and the 'Evenly across measure' "
     "attribute.)",
     "", kAnyView, kFullMeasures},
    {1301, 4, "Notated Swing",
     "Creates a notated (triplet-based) swing rhythm based on 2 straight notes. The created tuplet will use the "
     "document's default tuplet settings.",
     "2 eights --> triplet with quarter+8th", kAnyView, kAnySelection},
    {1302, 4, "Remove Notated Swing", "Replaces a notated (triplet-based) swing rhythm with a straight rhythm.",
     "Triplet with quarter+8th --> 2 eights", kAnyView, kAnySelection},
    {1303, 4, "Dotted Pattern", "Creates a dotted rhythm based on a straight rhythm.", "2 eights --> dotted 8th+16th",
     kAnyView, kAnySelection},
    {1304, 4, "Reshape Dotted Pattern",
     "Sharpens or flattens an already dotted rhythm. Flattening a single-dotted rhythm will remove the dot.",
     "Dotted 8th+16th <--> Double-dotted 8th+32nd", kAnyView, kAnySelection},
    {1305, 4, "Rests",
     "Transforms available rests according to the defined mode. Partial measure selections are supported for time "
     "signature-related transformations as well.",
     "", kAnyView, kAnySelection},
    {1401, 5, "Merge",
     "Merges the selected measures into one single measure. (A maximum limit of 5 selected measures.) "
     "Measure-attached information (including measure numbers) are automatically adjusted.",
     "Measures with 3/8 and 2/4 --> 7/8 or 3/8+2/4", kScoreView, kFullMeasures},
    {1402, 5, "Repeated Merge",
     "Merges groups of measures into single measures. Measure-attached information (including measure numbers) are "
     "automatically adjusted.",
     "12 measures in 2/4 grouped in 3 --> 4 measures in 6/4", kScoreView, kFullMeasures},
    {1403, 5, "Set Time Signature",
     "Sets the time signatures to reflect the text pattern. c is a shortcut for common time (4/4). C is 2/2. Use a "
     "separator between each time signature, and bracket groups of time signatures with parentheses (which can be "
     "nested).",
     "3/8 2/4*3 --> 1 measure in 3/8, 3 measures in 2/4", kScoreView, kFullMeasures},
    {1501, 6, "Merge", "Merges multiple adjacent tuplets of the same kind into one large tuplet.",
     "2 Triplets --> 1 Sixtuplet", kAnyView, kAnySelection},
    {1502, 6, "Split",
     "Splits one tuplet into multiple adjacent tuplets. Only original tuplets where the notes match the split will "
     "be processed.",
     "1 Sixtuplet --> 2 Triplets", kAnyView, kAnySelection},
    {1503, 6, "Rests", "Rearranges rests within a tuplet.", "", kAnyView, kAnySelection},
};

// In tree order.
constexpr FCTaskCategoryRow kGroups[] = {
    {1, "Relative Meter Change", "Resizes the meter."},
    {2, "Compound Meter", "Tasks for compound time signatures (time signatures based on groups of 3)."},
    {3, "Transform to Contents", "Formats the time signature or meter based on the note content."},
    {4, "Rhythm Transformation", "Changes to the rhythmical notation."},
    {5, "Measure Groups", "Tasks for regrouping measures."},
    {6, "Tuplets", "Tasks for regrouping and rearrange tuplets."},
};

}  // namespace

// The second digit of a task id is one less than its group (1203 is in group 3, 1501 in group 6),
// so no task id equals a group id 1 to 6 that shares the tree's node values. The names Merge and
// Rests each appear twice, and only the ids tell those rows apart. kTasks has the fixed size
// kCadrilloTaskCount, so one row too many fails to compile and one too few is left zeroed, while
// the group count follows the array.
const FCTaskTables kCadrilloTasks = {kTasks, kCadrilloTaskCount, kGroups,
                                     static_cast<int32_t>(sizeof kGroups / sizeof kGroups[0])};
