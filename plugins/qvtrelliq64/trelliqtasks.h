// The staff polyphony plug-in's 25 tasks in four categories, and which category is offered only
// when the host's percussion note-type file was loaded.
#ifndef QV_TRELLIQTASKS_H
#define QV_TRELLIQTASKS_H

#include "fctasktable.h"

constexpr int32_t kTrelliqTaskCount = 25;
constexpr int32_t kTrelliqCategoryCount = 4;

// Every task and every category, in table order.
extern const FCTaskTables kTrelliqTasks;

// Whether the category of that row of the category table needs the percussion note types.
bool CategoryNeedsPercussion(int32_t categoryIndex);

#endif
