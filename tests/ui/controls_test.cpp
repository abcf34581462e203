// Controls while no dialog exists: every property lives in the cache.
#include <gtest/gtest.h>

#include <string>

#include "fcbytes.h"
#include "fcctrlcheckbox.h"
#include "fcctrldatalist.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcctrltree.h"
#include "fcstring.h"
#include "fcresourcewindow.h"
#include "hostfixture.h"
#include "testhost/records.h"

namespace {

// A null buffer becomes an empty string, so a cleared text compares equal to u"".
std::u16string Text(FCControl* control) {
  FCString text;
  control->GetText(&text);
  return text.GetBuffer() ? std::u16string(text.GetBuffer()) : std::u16string();
}

class ControlTest : public HostTest {
 protected:
  FCResourceWindow window{300};
};

TEST_F(ControlTest, CreatorsAppendOwnedControlsThatKnowTheirWindow) {
  FCControl* controls[] = {window.AddStatic(101), window.AddEdit(102),    window.AddCheckbox(103),
                           window.AddButton(1),   window.AddPopup(104),   window.AddListBox(105),
                           window.AddLine(112),   window.AddDataList(106), window.AddTree(107)};
  struct Expected {
    const char* className;
    int32_t type;
    float width;
    float height;
  };
  // The checkbox and the button report the base class name FCControl. Each kind has its own
  // control type and default size. For example, a list box and a tree are 150 by 170.
  const Expected expected[] = {{"FCCtrlStatic", 7, 100, 150},   {"FCCtrlEdit", 6, 70, 150},
                               {"FCControl", 5, 100, 150},      {"FCControl", 4, 60, 150},
                               {"FCCtrlPopup", 8, 100, 150},    {"FCCtrlListBox", 11, 150, 170},
                               {"FCCtrlLine", 9, 150, 150},     {"FCCtrlDataList", 2, 200, 150},
                               {"FCCtrlTree", 3, 150, 170}};
  // The window keeps controls in creation order. FindControl finds each one by its ID and returns
  // null for an unknown ID such as 999.
  ASSERT_EQ(window.GetCount(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(window.GetControlAt(i), controls[i]);
    EXPECT_EQ(controls[i]->GetOwnerWindow(), &window);
    EXPECT_STREQ(controls[i]->ClassName(), expected[i].className);
    EXPECT_EQ(controls[i]->GetControlType(), expected[i].type);
    EXPECT_EQ(controls[i]->GetDefaultWidth(), expected[i].width);
    EXPECT_EQ(controls[i]->GetDefaultHeight(), expected[i].height);
    EXPECT_EQ(window.FindControl(controls[i]->GetControlID()), controls[i]);
  }
  // AddLine makes a horizontal line.
  EXPECT_TRUE(static_cast<FCCtrlLine*>(controls[6])->IsHorizontal());
  EXPECT_EQ(window.FindControl(999), nullptr);
}

TEST_F(ControlTest, CachedTextAndStateWithoutADialog) {
  FCCtrlStatic* label = window.AddStatic(101);
  FCString text("Tempo");
  label->SetText(&text);
  EXPECT_EQ(Text(label), u"Tempo");
  // A null text clears the cached text instead of leaving it unchanged.
  label->SetText(nullptr);
  EXPECT_EQ(Text(label), u"");
  label->SetEnabled(true);
  label->SetVisible(true);
  EXPECT_TRUE(label->IsEnabled());
  EXPECT_TRUE(label->IsVisible());
  label->SetLeft(12);
  label->SetTop(34);
  label->SetWidth(56);
  label->SetHeight(78);
  EXPECT_EQ(label->GetLeft(), 12);
  EXPECT_EQ(label->GetTop(), 34);
  EXPECT_EQ(label->GetWidth(), 56);
  EXPECT_EQ(label->GetHeight(), 78);
  // There is no dialog, so every value above was read back from the cache.
  EXPECT_FALSE(label->IsLive());
  // No owner: the moves need one and do nothing.
  FCCtrlStatic loose(5);
  loose.MoveTo(10, 10);
  loose.MoveBy(5, 5);
  loose.ResizeBy(5, 5);
  EXPECT_FALSE(loose.IsMovePending());
  EXPECT_FALSE(loose.IsSizePending());
}

TEST_F(ControlTest, DeferredMovesAreRecordedInPixels) {
  FCCtrlStatic* label = window.AddStatic(101);
  window.SetDeferLayout(true);
  // In points mode, values are scaled by 96/72 before they are recorded. MoveTo(72, 36) becomes
  // 96, 48, and a 72-point ResizeBy is recorded as 96.
  label->SetMeasuresInPoints(true);
  label->MoveTo(72, 36);
  EXPECT_TRUE(label->IsMovePending());
  EXPECT_EQ(label->GetPendingLeft(), 96);
  EXPECT_EQ(label->GetPendingTop(), 48);
  label->ResizeBy(72, 0);
  EXPECT_TRUE(label->IsSizePending());
  EXPECT_EQ(label->GetPendingWidth(), 96);
  label->ClearPending();
  EXPECT_FALSE(label->IsMovePending() || label->IsSizePending());
}

TEST_F(ControlTest, CheckStateIsCachedAsSixteenBits) {
  FCCtrlCheckbox* box = window.AddCheckbox(103);
  FCCtrlButton* button = window.AddButton(1);
  EXPECT_EQ(box->GetCheck(), 0);
  box->SetCheck(1);
  // Only the low 16 bits are kept, so 0x10002 is read back as 2.
  button->SetCheck(0x10002);
  EXPECT_EQ(box->GetCheck(), 1);
  EXPECT_EQ(button->GetCheck(), 2);
}

TEST_F(ControlTest, EditIntegersThroughTheCachedText) {
  FCCtrlEdit* edit = window.AddEdit(102);
  edit->SetInteger(-5);
  EXPECT_EQ(Text(edit), u"-5");
  EXPECT_EQ(edit->GetInteger(), -5);
  struct Case {
    const char* text;
    int32_t value;
  };
  // The leading integer is read and anything after it is ignored. Empty text gives 0. Leading
  // spaces and a plus sign are allowed. A letter at the start gives 0, and "-0" gives 0.
  for (const Case& c : {Case{"12ab", 12}, Case{"", 0}, Case{"  +7", 7}, Case{"x3", 0}, Case{"-0", 0}}) {
    FCString text(c.text);
    edit->SetText(&text);
    EXPECT_EQ(edit->GetInteger(), c.value) << c.text;
  }
}

TEST_F(ControlTest, EditFloatsThroughTheCachedTextUnclamped) {
  FCCtrlEdit* edit = window.AddEdit(102);
  edit->SetFloat(2.5f);
  // Floats are written with two decimals.
  EXPECT_EQ(Text(edit), u"2.50");
  FCString typed("2,5");
  edit->SetText(&typed);
  // A comma is read as the decimal separator. The clamp bounds are ignored while there is no
  // dialog.
  EXPECT_FLOAT_EQ(edit->GetFloatClamped(1.1f, 1.9f), 2.5f) << "no dialog, no clamp";
}

TEST_F(ControlTest, EditMeasurementsThroughTheCachedTextInTheDocumentUnit) {
  // The general record pfgp 1 holds the document unit as a word at offset 30. Here it is set to
  // inches.
  testhost::RecordBytes general(66, 0);
  SetRecordWord(general.data(), 30, static_cast<uint16_t>(kUnitInches));
  ASSERT_TRUE(testhost::PutRecord(testhost::Tag("pfgp"), {1}, general));
  FCCtrlEdit* edit = window.AddEdit(102);
  edit->SetMeasurement(432);
  // 432 shows as 1.5 inches, so one inch is 288 units.
  EXPECT_EQ(Text(edit), u"1.5");
  EXPECT_DOUBLE_EQ(edit->GetMeasurement(), 432);
  FCString typed("2cm");
  // A unit typed after the number is used instead of the document unit.
  edit->SetText(&typed);
  EXPECT_NEAR(edit->GetMeasurement(), 226.8, 1e-4);
}

TEST_F(ControlTest, PopupAndListBoxCacheItemsAndSelection) {
  FCCtrlPopup* popup = window.AddPopup(104);
  FCCtrlListBox* list = window.AddListBox(105);
  FCString one("one"), two("two"), three("three");
  for (FCString* item : {&one, &two, &three}) {
    popup->AddItem(item);
    list->AddItem(item);
  }
  EXPECT_EQ(popup->GetItemCount(), 3);
  EXPECT_EQ(list->GetItemCount(), 3);
  // A popup with items starts with the first one selected.
  EXPECT_EQ(popup->GetSelectedItem(), 0);
  popup->SetSelectedItem(2);
  list->SetSelectedItem(1);
  EXPECT_EQ(popup->GetSelectedItem(), 2);
  EXPECT_EQ(list->GetSelectedItem(), 1);
  // Without a dialog the item texts stay as they were; the selection is kept.
  list->SetItemText(1, &three);
  list->SetItemText(-1, &three);
  list->SetItemText(0, nullptr);
  EXPECT_EQ(list->GetSelectedItem(), 1);
  EXPECT_EQ(list->GetItemCount(), 3);
  // A deleted item takes the selection with it; one before it moves the selection up with its
  // item; an index outside the items deletes nothing.
  popup->DeleteItem(0);
  EXPECT_EQ(popup->GetSelectedItem(), 1);
  popup->DeleteItem(3);
  popup->DeleteItem(-1);
  EXPECT_EQ(popup->GetItemCount(), 2);
  popup->DeleteItem(1);
  EXPECT_EQ(popup->GetSelectedItem(), -1);
  EXPECT_EQ(popup->GetItemCount(), 1);
  list->DeleteItem(1);
  EXPECT_EQ(list->GetSelectedItem(), -1);
  popup->Clear();
  list->Clear();
  EXPECT_EQ(popup->GetItemCount(), 0);
  EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(ControlTest, FillPopupFromTableSelectsTheLastMatchingRow) {
  FCCtrlPopup* popup = window.AddPopup(104);
  // The row with a null text still adds an item, so every fill gives four items.
  const FCPopupTableRow rows[] = {{10, "Ten"}, {20, "Twenty"}, {20, "Also twenty"}, {30, nullptr}};
  struct Case {
    int32_t current;
    int32_t selected;
  };
  // Each call refills the popup instead of appending, so the count stays 4. The value 20 matches
  // rows 1 and 2, and the later one (2) is selected. A value with no match, such as 99, selects
  // row 0, the same as 10.
  for (const Case& c : {Case{20, 2}, Case{30, 3}, Case{99, 0}, Case{10, 0}}) {
    FillPopupFromTable(popup, 4, rows, c.current);
    EXPECT_EQ(popup->GetItemCount(), 4);
    EXPECT_EQ(popup->GetSelectedItem(), c.selected) << c.current;
  }
}

}  // namespace
