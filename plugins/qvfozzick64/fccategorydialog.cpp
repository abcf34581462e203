/*
 * Runs the modal dialog that asks for an expression category and the texts placed before and after
 * the instrument name. RunCategoryDialog loads the document's categories and hands them to the
 * dialog. Before ShowModal it creates the controls, so that OnInit can fill them. OnInit offers
 * the categories and the remembered texts. OnOK keeps the chosen category's id and writes the
 * choice back to the remembered texts for the next run.
 */
#include "fccategorydialog.h"

#include "fccategorydef.h"
#include "fcctrlcheckbox.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcstring.h"
#include "fcview.h"
#include "fozzicktexts.h"

namespace {

enum CategoryDialogControl : int32_t {
  kCategoryDialogOK = 1,
  kCategoryDialogCancel = 2,
  kCategoryDialogPrefixLabel = 101,
  kCategoryDialogPrefix = 102,
  kCategoryDialogSuffixLabel = 103,
  kCategoryDialogSuffix = 104,
  kCategoryDialogCategoryLabel = 105,
  kCategoryDialogCategory = 106,
};

enum CategoryDialogCommandKind : int32_t { kCategoryDialogCommandOK = 1, kCategoryDialogCommandCancel = 3 };

}  // namespace

void FCCategoryDialog::CreateWindowControls() {
  mOK = AddButton(kCategoryDialogOK);
  mOK->SetCommandKind(kCategoryDialogCommandOK);
  mCancel = AddButton(kCategoryDialogCancel);
  mCancel->SetCommandKind(kCategoryDialogCommandCancel);
  mCategoryLabel = AddStatic(kCategoryDialogCategoryLabel);
  mPrefixLabel = AddStatic(kCategoryDialogPrefixLabel);
  mSuffixLabel = AddStatic(kCategoryDialogSuffixLabel);
  mCategoryPopup = AddPopup(kCategoryDialogCategory);
  mPrefixEdit = AddEdit(kCategoryDialogPrefix);
  mSuffixEdit = AddEdit(kCategoryDialogSuffix);
}

void FCCategoryDialog::OnInit() {
  FCResourceWindow::OnInit();
  mCategoryPopup->Clear();
  mPreselectIndex = 0;
  // A null category list leaves the popup empty, and OnOK then takes nothing.
  for (int32_t i = 0; mCategories && i < mCategories->GetCount(); ++i) {
    FCString name;
    mCategories->GetItemAt(i)->GetName(&name);
    mCategoryPopup->AddItem(&name);
    // The last category of the remembered name wins.
    if (name.IsEqual(&FozzickCategoryName())) mPreselectIndex = i;
  }
  // When no category matches the remembered name, the first entry (index 0) is selected.
  mCategoryPopup->SetSelectedItem(mPreselectIndex);
  mPrefixEdit->SetText(&FozzickPrefix());
  mSuffixEdit->SetText(&FozzickSuffix());
}

void FCCategoryDialog::OnOK() {
  const int32_t index = mCategoryPopup->GetSelectedItem();
  // A negative index (no selection) or a missing list gives no category, so the chosen id stays 0.
  FCCategoryDef* category = mCategories && index >= 0 ? mCategories->GetItemAt(index) : nullptr;
  // Without a category (a document without any) nothing is taken, as for Cancel.
  if (category) {
    mChosenID = category->GetID();
    category->GetName(&FozzickCategoryName());
    mPrefixEdit->GetText(&FozzickPrefix());
    mSuffixEdit->GetText(&FozzickSuffix());
  }
  // Both paths close the window here, with or without a category taken.
  CloseWindow();
}

int16_t RunCategoryDialog(const void* region) {
  // The categories live on this stack frame for as long as the dialog does, because the dialog
  // only points at them.
  FCCategoryDefs categories;
  categories.LoadAll();
  FCCategoryDialog dialog(&categories, region);
  dialog.CreateWindowControls();
  dialog.ShowModal(GetCurrentWindowHandle());
  return dialog.GetChosenCategoryID();
}
