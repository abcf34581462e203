// The meter and rhythm plug-in's 22 tasks in six groups, as the task tree shows them.
#ifndef QV_CADRILLOTASKS_H
#define QV_CADRILLOTASKS_H

#include "fctasktable.h"

constexpr int32_t kCadrilloTaskCount = 22;

// Rows carry the group as their category; each group has its own handler class.
extern const FCTaskTables kCadrilloTasks;

#endif
