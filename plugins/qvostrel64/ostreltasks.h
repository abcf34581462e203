// The measure number plug-in's 24 tasks in five categories, as the task tree shows them.
#ifndef QV_OSTRELTASKS_H
#define QV_OSTRELTASKS_H

#include "fctasktable.h"

constexpr int32_t kOstrelTaskCount = 24;

// The categories; each has its own handler class.
constexpr int32_t kRegionsCategory = 1;
constexpr int32_t kManualEditsCategory = 2;
constexpr int32_t kPositionsCategory = 3;
constexpr int32_t kAppearanceCategory = 4;
constexpr int32_t kDiagnosticsCategory = 5;

// Task ids the handlers dispatch on.
enum OstrelTask : int32_t {
  kTaskCreate = 1001,
  kTaskJoinAdjacent = 1002,
  kTaskInheritAdjacent = 1003,
  kTaskDelete = 1004,
  kTaskCoverHoles = 1005,
  kTaskOffsetNumbering = 1006,
  kTaskOffsetLocation = 1007,
  kTaskSelectPrevious = 1008,
  kTaskSelectNext = 1009,
  kTaskRemovePositioning = 1010,
  kTaskResetDefaults = 1011,
  kTaskAlignToTop = 1012,
  kTaskAlignToBottom = 1013,
  kTaskAlignAllToTop = 1014,
  kTaskAlignAllToBottom = 1015,
  kTaskNumberingStyle = 1016,
  kTaskPrefixSuffix = 1017,
  kTaskDefaultFont = 1018,
  kTaskFontSize = 1019,
  kTaskRelativeFontSize = 1020,
  kTaskFontStyle = 1021,
  kTaskCountRegions = 1022,
  kTaskFindHole = 1023,
  kTaskFindOverlap = 1024,
};

extern const FCTaskTables kOstrelTasks;

#endif
