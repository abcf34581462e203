// Pieces of a task window: the table of its tasks and of their categories, the task tree
// built from them, and the check of the document's expression categories that the window
// repeats while it is open.
#ifndef QV_FCTASKTABLE_H
#define QV_FCTASKTABLE_H

#include <cstdint>

class FCCategoryDefs;
class FCCtrlTree;
class FCTreeNode;

// One task: its id (also the tree node's value), its category, its name (also the name of the
// edit block of a run), the description shown under the tree, and for windows that show them
// an example and what the run needs of the view and the selection.
struct FCTaskRow {
  int32_t id;
  int32_t category;
  const char* name;
  const char* description;
  const char* example = "";
  bool needsScoreView = false;
  bool needsFullMeasures = false;
};

// One folder of the tree; the category number is also the folder node's value.
struct FCTaskCategoryRow {
  int32_t category;
  const char* name;
  const char* description;
};

// A task table and the category table in tree order.
struct FCTaskTables {
  const FCTaskRow* tasks;
  int32_t taskCount;
  const FCTaskCategoryRow* categories;
  int32_t categoryCount;

  // Row by row from the first; null for a value that is no task id (a category number, 0...).
  const FCTaskRow* FindTask(int32_t id) const;
  const FCTaskCategoryRow* FindCategory(int32_t category) const;
  // The row's place in the task table; -1 for no row.
  int32_t TaskIndex(int32_t id) const;
};

// Replaces the tree's nodes: one folder per category in the category table's order, with one
// item per task of that category under it, in task-table order.
void FillTaskTree(FCCtrlTree* tree, const FCTaskTables& tables);

// Collapses every folder and finds the node to select for a saved value: the first top-level
// node that carries the value or holds a node that does. Null when no node carries it.
FCTreeNode* FindSavedTaskNode(FCCtrlTree* tree, int64_t value);

// Loads the document's expression categories without those hidden from lists (flag 0x10) and
// compares them with the kept ones by position (same definition and item number). When they
// differ the loaded ones replace the kept ones and the result is true.
bool UpdateCategoryDefs(FCCategoryDefs* kept);

#endif
