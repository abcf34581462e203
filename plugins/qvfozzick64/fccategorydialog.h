// FCCategoryDialog: the command's modal dialog, which asks for the expression category of the
// instrument change expressions and the texts before and after the instrument name.
#ifndef QV_FCCATEGORYDIALOG_H
#define QV_FCCATEGORYDIALOG_H

#include <cstdint>

#include "fcresourcewindow.h"

class FCCategoryDefs;
class FCCtrlButton;
class FCCtrlEdit;
class FCCtrlPopup;
class FCCtrlStatic;

class FCCategoryDialog : public FCResourceWindow {
 public:
  static constexpr int32_t kResourceID = 20128;

  // Neither the categories nor the host's region record are owned.
  FCCategoryDialog(FCCategoryDefs* categories, const void* region)
      : FCResourceWindow(kResourceID), mCategories(categories), mRegion(region) {}

  const char* ClassName() const override { return "FCCategoryDialog"; }
  void CreateWindowControls();
  // Offers the categories with the remembered one selected, and the remembered texts.
  void OnInit() override;
  // Takes the selected category and the two texts, and remembers them for the next run.
  void OnOK() override;

  // The id of the category chosen with OK; 0 until then and after Cancel.
  int16_t GetChosenCategoryID() const { return mChosenID; }
  const void* GetRegion() const { return mRegion; }

 private:
  FCCategoryDefs* mCategories;
  int16_t mChosenID = 0;
  const void* mRegion;
  int32_t mPreselectIndex = 0;

  FCCtrlButton* mOK = nullptr;
  FCCtrlButton* mCancel = nullptr;
  FCCtrlStatic* mCategoryLabel = nullptr;
  FCCtrlStatic* mPrefixLabel = nullptr;
  FCCtrlStatic* mSuffixLabel = nullptr;
  FCCtrlPopup* mCategoryPopup = nullptr;
  FCCtrlEdit* mPrefixEdit = nullptr;
  FCCtrlEdit* mSuffixEdit = nullptr;
};

// Shows the dialog over the host's current window with the document's categories; the id of
// the category chosen, 0 when the user cancelled.
int16_t RunCategoryDialog(const void* region);

#endif
