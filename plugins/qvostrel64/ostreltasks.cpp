/*
 * Holds the data the task tree is built from: one row per task id, with the category it sits
 * under, its name and its description, and one row per category with its name and description.
 * Both arrays are gathered into kOstrelTasks for the tree code. The task rows run in id order from
 * 1001 to 1024, grouped by category as the header's ids are. Because the task array is sized by
 * kOstrelTaskCount, a 25th row stops the build, while a missing row would leave a zero-filled row
 * at the end. A "\n" in a description starts a new line of the text shown.
 */
#include "ostreltasks.h"

namespace {

// The texts stand as the user sees them, their slips included.
constexpr FCTaskRow kTasks[kOstrelTaskCount] = {
    {kTaskCreate, kRegionsCategory, "Create",
     "Creates a new measure number region that covers the current selection, and splits the underlying region "
     "into adjacent regions."},
    {kTaskJoinAdjacent, kRegionsCategory, "Join Adjacent",
     "Joins adjacent measure number regions within the selection into one long region.The settings for the "
     "earliest region will be used."},
    {kTaskInheritAdjacent, kRegionsCategory, "Inherit Adjacent Settings",
     "Copies the visual appearance and positioning from the adjacent region.\nThe earliest region's settings will "
     "be used."},
    {kTaskDelete, kRegionsCategory, "Delete",
     "Deletes measure number regions that start and end within the current selection. Measure number regions that "
     "span the whole document are not affected."},
    {kTaskCoverHoles, kRegionsCategory, "Cover Holes",
     "Covers measures that lacks measure numbering by extending a previous measure number region."},
    {kTaskOffsetNumbering, kRegionsCategory, "Offset Numbering",
     "Changes the relative numbering of the regions that are fully covered by the selection. The value can be both "
     "negative and positive."},
    {kTaskOffsetLocation, kRegionsCategory, "Offset Location",
     "Moves the regions location relatively in the document by a measure offset. Regions that are fully covered by "
     "the selection are moved."},
    {kTaskSelectPrevious, kRegionsCategory, "Select Previous",
     "Selects the previous measure number region in the document. The browsing order = measure number region list "
     "order."},
    {kTaskSelectNext, kRegionsCategory, "Select Next",
     "Selects the next measure number region in the document. The browsing order = measure number region list "
     "order."},
    {kTaskRemovePositioning, kManualEditsCategory, "Remove Positioning",
     "Resets manually positioned measure numbers in the selection to their default positions."},
    {kTaskResetDefaults, kManualEditsCategory, "Reset Defaults",
     "Deletes all manual edits (forced to be shown/hidden or repositioned) in the selection, to revert to the "
     "defaults."},
    {kTaskAlignToTop, kManualEditsCategory, "Align to Top",
     "Aligns all manual edits in the selection to the highest position found.\nEach measure number region is "
     "treated independently."},
    {kTaskAlignToBottom, kManualEditsCategory, "Align to Bottom",
     "Aligns all manual edits in the selection to the lowest position found.\nEach measure number region is "
     "treated independently."},
    {kTaskAlignAllToTop, kPositionsCategory, "Align All to Top",
     "Aligns all numbers in the selection to the highest position found.\nEach measure number region is treated "
     "independently."},
    {kTaskAlignAllToBottom, kPositionsCategory, "Align All to Bottom",
     "Aligns all numbers in the selection to the lowest position found.\nEach measure number region is treated "
     "independently."},
    {kTaskNumberingStyle, kAppearanceCategory, "Numbering Style",
     "Changes the numbering style for the measure number region(s) that are fully covered by the selection."},
    {kTaskPrefixSuffix, kAppearanceCategory, "Prefix/Suffix",
     "Changes the prefix and suffix text for the measure number region(s) that are fully covered by the "
     "selection."},
    {kTaskDefaultFont, kAppearanceCategory, "Default Font",
     "Copies the current default font for Ostrel to the region(s) within the selection."},
    {kTaskFontSize, kAppearanceCategory, "Font Size",
     "Sets the font size (in points) in the region(s) that are fully covered by the selection."},
    {kTaskRelativeFontSize, kAppearanceCategory, "Relative Font Size",
     "Changes the font size relatively to the current size for measure number regions that are fully covered by "
     "the selection."},
    {kTaskFontStyle, kAppearanceCategory, "Font Style",
     "Changes the font style for measure number regions that fully are covered by the selection."},
    {kTaskCountRegions, kDiagnosticsCategory, "Count Regions",
     "Reports the number of measure number regions that fully or partially covers the selected measures."},
    {kTaskFindHole, kDiagnosticsCategory, "Find Hole",
     "Reports the number of measures in the selection that aren't covered by a measure number region."},
    {kTaskFindOverlap, kDiagnosticsCategory, "Find Overlap",
     "Reports the number of measures in the selection that are covered by more than one measure number region at "
     "the same time."},
};

// Five rows in category-number order, 1 to 5. Each task row's category must be one of these
// numbers for the task to sit under a known node. The Diagnostics text promises that its tasks
// change no document data, so a task added under category 5 has to keep that promise.
constexpr FCTaskCategoryRow kCategories[] = {
    {kRegionsCategory, "Regions", "Tasks for handling measure number regions."},
    {kManualEditsCategory, "Manual Edits", "Tasks for modifying the manually placed measure numbers."},
    {kPositionsCategory, "Positions", "Tasks for changing the positioning of the measure numbers."},
    {kAppearanceCategory, "Appearance", "Tasks for changing the visual look of the measure numbers."},
    {kDiagnosticsCategory, "Diagnostics",
     "Tasks for measure number diagnostics. These tasks don't change any data in the document."},
};

}  // namespace

// Bundles both arrays with their counts for the tree code, which reaches it through the extern in
// the header. The task count is the header constant that sizes kTasks. The category count is taken
// from the array itself, 5 here, so adding a category row needs no other edit.
const FCTaskTables kOstrelTasks = {kTasks, kOstrelTaskCount, kCategories,
                                   static_cast<int32_t>(sizeof kCategories / sizeof kCategories[0])};
