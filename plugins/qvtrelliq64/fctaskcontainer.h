// The task chooser's model: FCTaskElement, one task as the window shows it; FCTaskContainer, one
// category with its tasks; FCTaskContainerCollection, the categories the window offers.
#ifndef QV_FCTASKCONTAINER_H
#define QV_FCTASKCONTAINER_H

#include <cstdint>

#include "fcbase.h"
#include "fccollection.h"
#include "fcstring.h"

struct FCTaskCategoryRow;
struct FCTaskTables;

class FCTaskElement : public __FCBase {
 public:
  FCTaskElement(const char* name, int32_t taskId) : mName(name), mTaskID(taskId) {}
  const char* ClassName() const override { return "FCTaskElement"; }

  FCString* GetName() { return &mName; }
  int32_t GetTaskID() const { return mTaskID; }

 private:
  FCString mName;
  int32_t mTaskID;
};

class FCTaskContainer : public __FCCollection {
 public:
  // The category's name and id, with one element per task of the category in table order.
  FCTaskContainer(const FCTaskCategoryRow& category, const FCTaskTables& tables);
  const char* ClassName() const override { return "FCTaskContainer"; }

  FCTaskElement* GetItemAt(int32_t index) const { return static_cast<FCTaskElement*>(__FCCollection::GetItemAt(index)); }
  FCString* GetName() { return &mName; }
  int32_t GetCategoryID() const { return mCategoryID; }
  // The task last chosen in this category in macro-friendly mode.
  int32_t GetChosenIndex() const { return mChosenIndex; }
  void SetChosenIndex(int32_t index) { mChosenIndex = index; }
  // The index of the element of that task; -1 when none.
  int32_t FindTask(int32_t taskId) const;

 private:
  FCString mName;
  int32_t mCategoryID;
  int32_t mChosenIndex = 0;
};

class FCTaskContainerCollection : public __FCCollection {
 public:
  const char* ClassName() const override { return "FCTaskContainerCollection"; }
  FCTaskContainer* GetItemAt(int32_t index) const {
    return static_cast<FCTaskContainer*>(__FCCollection::GetItemAt(index));
  }
};

#endif
