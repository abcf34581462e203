#include "fcyarrindsorter.h"

#include <cstring>

#include "fccategorydef.h"
#include "fcshapeexpressiondef.h"
#include "fcstring.h"
#include "fctextexpressiondef.h"
#include "fcui.h"
#include "fcwritejournal.h"

namespace {

constexpr uint16_t kCustomCategory = 0x0080;
constexpr uint16_t kCategoryIDBits = 0x3FFF;

bool IsCustom(const FCCategoryDef* category) { return (category->GetFlags() & kCustomCategory) != 0; }

// The definition's category word with its id replaced when it names from; false otherwise.
bool Repointed(uint16_t word, int16_t from, int16_t to, uint16_t* result) {
  if ((word & kCategoryIDBits) != (static_cast<uint16_t>(from) & kCategoryIDBits)) return false;
  *result = static_cast<uint16_t>((word & ~kCategoryIDBits) | (static_cast<uint16_t>(to) & kCategoryIDBits));
  return true;
}

// Saves each definition whose flag is set; false at the first that cannot be saved, whose index
// goes to *failedAt.
template <typename Definitions>
bool SaveFlagged(Definitions* definitions, const std::vector<uint8_t>& flags, int32_t* failedAt) {
  for (int32_t i = 0; i < definitions->GetCount(); ++i) {
    if (flags[static_cast<size_t>(i)] && !definitions->GetItemAt(i)->Save()) {
      *failedAt = i;
      return false;
    }
  }
  return true;
}

}  // namespace

int32_t FCYarrindSorter::Compare(__FCBase* a, __FCBase* b) {
  auto* first = static_cast<FCCategoryDef*>(a);
  auto* second = static_cast<FCCategoryDef*>(b);
  if (!IsCustom(first) || !IsCustom(second)) return 0;
  FCString firstName;
  FCString secondName;
  first->GetName(&firstName);
  second->GetName(&secondName);
  const int result = std::strcmp(firstName.GetCStr(), secondName.GetCStr());
  return result < 0 ? -1 : result > 0 ? 1 : 0;
}

bool FCYarrindSorter::IterateIndex(__FCBase* item, int32_t index) {
  return ForEachIndexCallback(static_cast<FCCategoryDef*>(item), index);
}

bool FCYarrindSorter::ForEachIndexCallback(FCCategoryDef* sorted, int32_t index) {
  return RemapCategory(sorted, mUnsorted->GetItemAt(index));
}

bool FCYarrindSorter::RemapCategory(FCCategoryDef* sorted, FCCategoryDef* unsorted) {
  if (!unsorted) return true;
  const int16_t id = unsorted->GetID();
  unsorted->CopyDataFrom(sorted);
  unsorted->SetID(id);
  return !IsCustom(unsorted) || unsorted->Save();
}

void FCYarrindSorter::RepointDefinitions(int16_t from, int16_t to) {
  // A category that keeps its id keeps its definitions; no other category moves to its old id
  // (the ids are only re-ordered), so they need no mark either.
  if (from == to) return;
  uint16_t word = 0;
  for (int32_t i = 0; i < mTextDefs->GetCount(); ++i) {
    FCTextExpressionDef* def = mTextDefs->GetItemAt(i);
    if (mTextRepointed[i] || !Repointed(def->GetCategoryWord(), from, to, &word)) continue;
    def->SetCategoryWord(word);
    mTextRepointed[i] = 1;
  }
  for (int32_t i = 0; i < mShapeDefs->GetCount(); ++i) {
    FCShapeExpressionDef* def = mShapeDefs->GetItemAt(i);
    if (mShapeRepointed[i] || !Repointed(def->GetCategoryWord(), from, to, &word)) continue;
    def->SetCategoryWord(word);
    mShapeRepointed[i] = 1;
  }
}

bool FCYarrindSorter::Run() {
  // The command has no edit block: a save that cannot be made puts back every one made before it.
  FCWriteJournal journal;
  FCCategoryDefs sorted;
  FCCategoryDefs unsorted;
  sorted.LoadAll();
  // The second list is the first as loaded: copies, not a second read of the same records.
  for (int32_t i = 0; i < sorted.GetCount(); ++i) unsorted.Add(sorted.GetItemAt(i)->Clone());
  sorted.Sort(this);
  FCTextExpressionDefs textDefs;
  FCShapeExpressionDefs shapeDefs;
  textDefs.LoadAll();
  shapeDefs.LoadAll();
  mTextDefs = &textDefs;
  mShapeDefs = &shapeDefs;
  mUnsorted = &unsorted;
  mTextRepointed.assign(static_cast<size_t>(textDefs.GetCount()), 0);
  mShapeRepointed.assign(static_cast<size_t>(shapeDefs.GetCount()), 0);

  // The categories are saved before any definition is re-pointed.
  const int32_t saved = sorted.ForEachIndex(this);
  bool complete = saved == sorted.GetCount();
  if (complete) {
    for (int32_t i = 0; i < sorted.GetCount(); ++i) {
      if (FCCategoryDef* category = unsorted.GetItemAt(i)) RepointDefinitions(sorted.GetItemAt(i)->GetID(), category->GetID());
    }
    // Only a re-pointed definition changes.
    int32_t failedText = textDefs.GetCount();
    int32_t failedShape = 0;
    const bool textSaved = SaveFlagged(&textDefs, mTextRepointed, &failedText);
    complete = textSaved && SaveFlagged(&shapeDefs, mShapeRepointed, &failedShape);
    if (!complete) {
      const bool restored = journal.PutBack();
      FCString message("The expression definition ");
      message.AppendInteger(textSaved ? shapeDefs.GetItemAt(failedShape)->GetItemNo()
                                      : textDefs.GetItemAt(failedText)->GetItemNo());
      message.AppendCStr(restored ? " could not be saved. The categories were left in their old order and no "
                                    "expression was changed."
                                  : " could not be saved, and what was saved before it could not all be put back.");
      FCString caption("Yarrind");
      mUI->ShowError(&message, &caption);
    }
  } else {
    FCString message("Category ");
    message.AppendInteger(unsorted.GetItemAt(saved)->GetID());
    message.AppendCStr(journal.PutBack()
                           ? " could not be saved. The categories were left in their old order and no expression "
                             "was changed."
                           : " could not be saved, and the categories saved before it could not all be put back. No "
                             "expression was changed.");
    FCString caption("Yarrind");
    mUI->ShowError(&message, &caption);
  }
  mTextDefs = nullptr;
  mShapeDefs = nullptr;
  mUnsorted = nullptr;
  return complete;
}
