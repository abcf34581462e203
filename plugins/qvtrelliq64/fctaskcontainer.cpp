/*
 * Builds one category's task list by filtering the task table on the category id, and finds a
 * task's place in it by a linear scan.
 */
#include "fctaskcontainer.h"

#include "fctasktable.h"

FCTaskContainer::FCTaskContainer(const FCTaskCategoryRow& category, const FCTaskTables& tables)
    : mName(category.name), mCategoryID(category.category) {
  for (int32_t i = 0; i < tables.taskCount; ++i) {
    const FCTaskRow& task = tables.tasks[i];
    if (task.category == category.category) Add(new FCTaskElement(task.name, task.id));
  }
}

int32_t FCTaskContainer::FindTask(int32_t taskId) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (GetItemAt(i)->GetTaskID() == taskId) return i;
  }
  return -1;
}
