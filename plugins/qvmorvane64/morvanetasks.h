// The pattern plug-in's tasks and the categories that group them in the task tree.
#ifndef QV_MORVANETASKS_H
#define QV_MORVANETASKS_H

#include "fctasktable.h"

constexpr int32_t kMorvaneTaskCount = 15;

extern const FCTaskTables kMorvaneTasks;

#endif
