// FCYarrindSorter: puts the document's custom expression categories in alphabetical order of
// their names. Category numbers stay; the contents move between the numbered records, and every
// text and shape expression definition follows its category's content to its new number.
#ifndef QV_FCYARRINDSORTER_H
#define QV_FCYARRINDSORTER_H

#include <cstdint>
#include <vector>

#include "fccollection.h"

class FCCategoryDef;
class FCCategoryDefs;
class FCShapeExpressionDefs;
class FCTextExpressionDefs;
class FCUI;

// Made on the stack for one run.
class FCYarrindSorter : public FCIteratorHandler {
 public:
  // ui: not owned; tells the user when a category cannot be saved.
  explicit FCYarrindSorter(FCUI* ui) : mUI(ui) {}

  const char* ClassName() const override { return "FCYarrindSorter"; }
  // 0 unless both are custom; else their names compared as zero-terminated byte strings (each
  // unit cut to its low byte), unsigned and case-sensitive: -1, 0 or 1.
  int32_t Compare(__FCBase* a, __FCBase* b) override;
  bool IterateIndex(__FCBase* item, int32_t index) override;
  // RemapCategory of the sorted category and the unsorted one at the same index; false when
  // its save failed, which stops the walk.
  bool ForEachIndexCallback(FCCategoryDef* sorted, int32_t index);
  // The unsorted category takes the sorted one's name and settings under its own number and is
  // saved when that content is custom; false when the save failed.
  bool RemapCategory(FCCategoryDef* sorted, FCCategoryDef* unsorted);
  // Sorts and saves the categories, then re-points and saves the definitions that name a moved
  // category. When a category or a definition cannot be saved, what was saved before it is put
  // back (FCWriteJournal), the user is told and the result is false.
  bool Run();

 private:
  // Every definition not re-pointed yet that names category from names category to instead.
  void RepointDefinitions(int16_t from, int16_t to);

  FCUI* mUI;
  // The run's lists, not owned; set while Run runs.
  FCTextExpressionDefs* mTextDefs = nullptr;
  FCShapeExpressionDefs* mShapeDefs = nullptr;
  FCCategoryDefs* mUnsorted = nullptr;
  // One flag per definition: re-pointed already, so never looked at again.
  std::vector<uint8_t> mTextRepointed;
  std::vector<uint8_t> mShapeRepointed;
};

#endif
