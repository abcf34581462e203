// The profile list of a modal settings-profile editor: a list box showing the names of the
// editor's working copy of the profiles, kept in step with it as profiles are added and
// deleted. Profiles is the deliverable's collection, whose items answer GetName.
#ifndef QV_FCPROFILELIST_H
#define QV_FCPROFILELIST_H

#include <cstdint>

#include "fcctrlpopup.h"
#include "fcstring.h"
#include "fcwindowhelpers.h"

// One item per profile, in order.
template <typename Profiles>
void FillProfileNames(FCCtrlListBox* list, const Profiles* profiles) {
  list->Clear();
  for (int32_t i = 0; i < profiles->GetCount(); ++i) {
    FCString name;
    name.SetString(profiles->GetItemAt(i)->GetName());
    list->AddItem(&name);
  }
}

// Appends a profile of its constructor's values and its name, and selects it: its index.
template <typename Profile, typename Profiles>
int32_t AppendNewProfile(FCCtrlListBox* list, Profiles* profiles) {
  auto* profile = new Profile;
  profiles->Add(profile);
  FCString name;
  name.SetString(profile->GetName());
  list->AddItem(&name);
  const int32_t last = list->GetItemCount() - 1;
  list->SetSelectedItem(last);
  return last;
}

// Deletes the selected profile and its item, and selects the item now at its place (the last
// when it was the last): the index to show. -1, with nothing deleted, without a selection, or
// when only one profile is left (the user is told it must stay).
template <typename Profiles>
int32_t DeleteSelectedProfile(FCUI* ui, FCCtrlListBox* list, Profiles* profiles) {
  const int32_t selected = list->GetSelectedItem();
  if (selected < 0) return -1;
  if (profiles->GetCount() < 2) {
    if (ui) ShowCantDeleteProfileError(ui);
    return -1;
  }
  profiles->DeleteItemAt(selected);
  list->DeleteItem(selected);
  int32_t next = selected;
  if (next >= list->GetItemCount()) next = list->GetItemCount() - 1;
  list->SetSelectedItem(next);
  return next;
}

#endif
