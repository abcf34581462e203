// Narrowing a list of measure marks to hairpins, to the shapes of one staff, and to slurs and
// lines.
#include <gtest/gtest.h>

#include <vector>

#include "documents.h"
#include "fcsmartshapemark.h"
#include "hostfixture.h"
#include "testhost/records.h"

namespace {

using SmartShapeMarkFilters = HostTest;

std::vector<int> ShapeNumbers(const FCSmartShapeMeasureMarks& marks) {
  std::vector<int> numbers;
  for (int32_t i = 0; i < marks.GetCount(); ++i) numbers.push_back(marks.GetItemAt(i)->GetShapeNumber());
  return numbers;
}

TEST_F(SmartShapeMarkFilters, HairpinsAndOneStaffsShapes) {
  // A slur, a crescendo on staff 1, a diminuendo from staff 1 to staff 2, a crescendo on staff 2.
  ASSERT_TRUE(DocumentLoads(
      "measure 1 time 4/4 key C\npart 0 staves 1 2\nstaff 1\n  m1: w C4\nstaff 2\n  m1: w C4\n"
      "smartshape 15 s1m1@0 s1m1@1024\ncresc s1m1@0 s1m1@2048\ndim s1m1@0 s2m1@2048\ncresc s2m1@0 s2m1@3000\n"));
  // Marks naming no shape and a shape the document lacks.
  FCSmartShapeMeasureMark orphan;
  orphan.SetShapeNumber(0);
  ASSERT_TRUE(orphan.SaveNewInci(1));
  orphan.SetShapeNumber(9);
  ASSERT_TRUE(orphan.SaveNewInci(1));

  FCSmartShapeMeasureMarks marks;
  ASSERT_EQ(marks.LoadAllForItem(1), 6);
  marks.KeepOnlyHairpins();
  EXPECT_EQ(ShapeNumbers(marks), (std::vector<int>{2, 3, 4}));
  marks.KeepOnlyStaff(2);
  EXPECT_EQ(ShapeNumbers(marks), (std::vector<int>{3, 4})) << "a shape that ends on the staff stays";
  marks.KeepOnlyStaff(1);
  EXPECT_EQ(ShapeNumbers(marks), (std::vector<int>{3}));
}

TEST_F(SmartShapeMarkFilters, SlursAndLinesAndMarksWithoutAShapeStay) {
  // Types 15 (slur), 3 (crescendo), 8 and 16 (dashed slur).
  ASSERT_TRUE(DocumentLoads(
      "measure 1 time 4/4 key C\npart 0 staves 1\nstaff 1\n  m1: w C4\n"
      "smartshape 15 s1m1@0 s1m1@1024\ncresc s1m1@0 s1m1@2048\nsmartshape 8 s1m1@0 s1m1@3000\n"
      "smartshape 16 s1m1@0 s1m1@512\n"));
  FCSmartShapeMeasureMark orphan;
  orphan.SetShapeNumber(9);
  ASSERT_TRUE(orphan.SaveNewInci(1));

  FCSmartShapeMeasureMarks marks;
  ASSERT_EQ(marks.LoadAllForItem(1), 5);
  marks.FilterShapeTypes();
  EXPECT_EQ(ShapeNumbers(marks), (std::vector<int>{1, 3, 4, 9}));
}

}  // namespace
