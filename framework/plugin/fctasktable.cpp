/*
 * Builds and searches a task window's tree. Table lookups scan rows and return the first match.
 * FillTaskTree rebuilds the tree from the two tables, and FindSavedTaskNode searches folder by
 * folder. UpdateCategoryDefs refreshes the kept category definitions only when the loaded ones
 * differ.
 */
#include "fctasktable.h"

#include "fccategorydef.h"
#include "fcctrltree.h"
#include "fcstring.h"

namespace {

// Category definitions with this flag are kept out of every category list.
constexpr uint16_t kHiddenCategoryFlag = 0x10;

// When the tree makes no node, null is returned and no value is stored.
FCTreeNode* AddNamedNode(FCCtrlTree* tree, FCTreeNode* parent, bool folder, const char* name, int32_t value) {
  FCString text;
  text.SetCStr(name);
  FCTreeNode* node = tree->AddNode(parent, folder, &text);
  if (node) node->SetUserValue(value);
  return node;
}

// A list that can hand its definitions over to another list.
class FCHandOverCategoryDefs : public FCCategoryDefs {
 public:
  using __FCCollection::DetachAll;
};

// Compares position by position, so the same definitions in another order count as a change.
bool SameCategories(const FCCategoryDefs& kept, const FCCategoryDefs& loaded) {
  if (kept.GetCount() != loaded.GetCount()) return false;
  for (int32_t i = 0; i < kept.GetCount(); ++i) {
    if (!kept.GetItemAt(i)->IsSameClass(loaded.GetItemAt(i))) return false;
    if (kept.GetItemAt(i)->GetItemNo() != loaded.GetItemAt(i)->GetItemNo()) return false;
  }
  return true;
}

}  // namespace

const FCTaskRow* FCTaskTables::FindTask(int32_t id) const {
  const int32_t index = TaskIndex(id);
  return index < 0 ? nullptr : &tasks[index];
}

int32_t FCTaskTables::TaskIndex(int32_t id) const {
  for (int32_t i = 0; i < taskCount; ++i) {
    if (tasks[i].id == id) return i;
  }
  return -1;
}

const FCTaskCategoryRow* FCTaskTables::FindCategory(int32_t category) const {
  for (int32_t i = 0; i < categoryCount; ++i) {
    if (categories[i].category == category) return &categories[i];
  }
  return nullptr;
}

// The root's children are deleted first, so a second fill does not duplicate nodes. A category
// whose folder cannot be added is skipped along with its tasks, and a task whose category has no
// row never appears.
void FillTaskTree(FCCtrlTree* tree, const FCTaskTables& tables) {
  if (!tree) return;
  tree->DeleteChildren(tree->GetRoot());
  for (int32_t c = 0; c < tables.categoryCount; ++c) {
    const FCTaskCategoryRow& category = tables.categories[c];
    FCTreeNode* folder = AddNamedNode(tree, nullptr, true, category.name, category.category);
    if (!folder) continue;
    for (int32_t t = 0; t < tables.taskCount; ++t) {
      if (tables.tasks[t].category == category.category) {
        AddNamedNode(tree, folder, false, tables.tasks[t].name, tables.tasks[t].id);
      }
    }
  }
}

FCTreeNode* FindSavedTaskNode(FCCtrlTree* tree, int64_t value) {
  if (!tree) return nullptr;
  // A top-level node that carries the value wins over a match inside it, because folders carry
  // category numbers and items carry task ids in the same user value.
  FCTreeNode* root = tree->CollapseAll();
  for (int32_t i = 0; i < root->GetCount(); ++i) {
    FCTreeNode* top = root->GetChildAt(i);
    if (top->GetUserValue() == value) return top;
    if (FCTreeNode* inside = tree->FindNodeByUserValue(value, top)) return inside;
  }
  return nullptr;
}

bool UpdateCategoryDefs(FCCategoryDefs* kept) {
  if (!kept) return false;
  FCHandOverCategoryDefs loaded;
  loaded.LoadAll();
  // Walks backwards so that each deletion leaves the indices still to be checked unchanged.
  for (int32_t i = loaded.GetCount() - 1; i >= 0; --i) {
    if (loaded.GetItemAt(i)->GetFlags() & kHiddenCategoryFlag) loaded.DeleteItemAt(i);
  }
  if (SameCategories(*kept, loaded)) return false;
  kept->ClearAll();
  // Kept takes the loaded definition objects themselves; DetachAll then lets loaded give them up
  // instead of holding them too.
  for (int32_t i = 0; i < loaded.GetCount(); ++i) kept->Add(loaded.GetItemAt(i));
  loaded.DetachAll();
  return true;
}
