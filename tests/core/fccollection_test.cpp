/*
 * Exercises the base collection: growth of its pointer array, insert, get and delete by position,
 * clearing, sorting, and iteration or search through a handler. It also covers the string and
 * number collections built on it and the class-name checks of the base object. Items are Tracked
 * objects that bump a shared counter in their destructor. That lets a test see exactly when the
 * collection deletes what it holds. ValueAt and ByValue read each item's stored int back through
 * the base pointer, for checks and for sorting.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fccollection.h"
#include "fcstring.h"

namespace {

// An item that counts its deletions.
struct Tracked : __FCBase {
  // deaths may stay null for items whose deletion no test counts.
  explicit Tracked(int v, int* deaths = nullptr) : value(v), deaths(deaths) {}
  ~Tracked() override {
    if (deaths) ++*deaths;
  }
  int value;
  int* deaths;
};

// Casts without a null check, so callers only pass indices that hold a Tracked.
int ValueAt(const __FCCollection& c, int i) { return static_cast<Tracked*>(c.GetItemAt(i))->value; }

struct ByValue : FCIteratorHandler {
  int32_t Compare(__FCBase* a, __FCBase* b) override {
    // The sign of the difference gives the order: comparing 3 with 1 yields 2, so 3 belongs after
    // 1.
    return static_cast<Tracked*>(a)->value - static_cast<Tracked*>(b)->value;
  }
};

TEST(FCCollection, CapacityGrowsInStepsByCount) {
  __FCCollection c;
  EXPECT_EQ(c.GetCapacity(), 0);
  // item number -> capacity after it was appended
  const std::vector<std::pair<int, int>> expected = {{1, 10},     {10, 10},    {11, 20},    {101, 110},
                                                     {111, 150},  {1001, 1050}, {1051, 1100}};
  // next walks the expected table in step with the appends, and an entry is checked only when i
  // reaches its item number: 1 item gives capacity 10, 11 gives 20, and the later rows check 111
  // -> 150 and 1051 -> 1100.
  size_t next = 0;
  for (int i = 1; i <= 1051; ++i) {
    c.Add(new Tracked(i));
    if (next < expected.size() && expected[next].first == i) {
      EXPECT_EQ(c.GetCapacity(), expected[next].second) << "after item " << i;
      ++next;
    }
  }
  // Index 1050 holds the 1051st item, so order survived every regrowth of the array.
  EXPECT_EQ(ValueAt(c, 1050), 1051);
}

TEST(FCCollection, InsertGetDeleteAndClear) {
  int deaths = 0;
  __FCCollection c;
  c.Add(new Tracked(1, &deaths));
  c.Add(new Tracked(3, &deaths));
  // Index 1 lies between 1 and 3, so the 3 shifts one place right.
  c.InsertItemAt(new Tracked(2, &deaths), 1);
  // An index past the end appends, which is why the values read 1, 2, 3, 4.
  c.InsertItemAt(new Tracked(4, &deaths), 99);
  ASSERT_EQ(c.GetCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ValueAt(c, i), i + 1);
  EXPECT_EQ(c.GetItemAt(4), nullptr);
  EXPECT_EQ(c.GetItemAt(-1), nullptr);
  // An out-of-range delete reports false and destroys nothing: deaths is still 0 here.
  EXPECT_FALSE(c.DeleteItemAt(4));
  // Deleting destroys the item, then closes the gap, so value 2 moves to index 0.
  EXPECT_TRUE(c.DeleteItemAt(0));
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(ValueAt(c, 0), 2);
  const int capacity = c.GetCapacity();
  // ClearAll destroys the three remaining items, bringing deaths from 1 to 4.
  c.ClearAll();
  EXPECT_EQ(deaths, 4);
  EXPECT_EQ(c.GetCount(), 0);
  EXPECT_EQ(c.GetCapacity(), capacity) << "the array is kept";
}

TEST(FCCollection, DestructorDeletesEveryItem) {
  int deaths = 0;
  {
    __FCCollection c;
    for (int i = 0; i < 5; ++i) c.Add(new Tracked(i, &deaths));
    // The null slot is counted but not destroyed: six slots give five deaths.
    c.Add(nullptr);
  }
  EXPECT_EQ(deaths, 5);
}

TEST(FCCollection, SortIsAnExchangeSortThatReportsMoves) {
  ByValue byValue;
  __FCCollection empty;
  EXPECT_FALSE(empty.Sort(&byValue));
  __FCCollection c;
  for (int v : {3, 1, 2}) c.Add(new Tracked(v));
  c.Add(nullptr);
  // Sort returns true only when it moved an item.
  EXPECT_TRUE(c.Sort(&byValue));
  EXPECT_EQ(ValueAt(c, 0), 1);
  EXPECT_EQ(ValueAt(c, 1), 2);
  EXPECT_EQ(ValueAt(c, 2), 3);
  EXPECT_EQ(c.GetItemAt(3), nullptr) << "null items stay where they are";
  // A second pass over sorted items moves nothing, so it returns false.
  EXPECT_FALSE(c.Sort(&byValue)) << "already in order";
}

TEST(FCCollection, ForEachStopsAtTheFirstRefusalAndSkipsNulls) {
  struct UpTo : FCIteratorHandler {
    int limit;
    std::vector<int> seen;
    explicit UpTo(int l) : limit(l) {}
    bool Iterate(__FCBase* item) override {
      seen.push_back(static_cast<Tracked*>(item)->value);
      // Iterate accepts while value < limit; ForEach counts the accepted items. With limit 0 the
      // first item is refused, giving 0. With limit 2, item 1 is accepted and item 2 stops the
      // run, giving 1.
      return static_cast<Tracked*>(item)->value < limit;
    }
    bool IterateIndex(__FCBase* item, int32_t index) override { return Iterate(item); }
    bool IsMatch(__FCBase* item) override { return static_cast<Tracked*>(item)->value == limit; }
  };
  __FCCollection c;
  c.Add(new Tracked(1));
  // Index 1 is null, so value 2 sits at index 2, as FindFirst shows below.
  c.Add(nullptr);
  c.Add(new Tracked(2));
  c.Add(new Tracked(3));
  UpTo all(99);
  EXPECT_EQ(c.ForEach(&all), 3);
  EXPECT_EQ(all.seen, (std::vector<int>{1, 2, 3}));
  UpTo first(0);
  EXPECT_EQ(c.ForEach(&first), 0);
  UpTo two(2);
  EXPECT_EQ(c.ForEachIndex(&two), 1);
  EXPECT_EQ(c.FindFirst(&two), c.GetItemAt(2));
  UpTo none(7);
  EXPECT_EQ(c.FindFirst(&none), nullptr);
}

TEST(FCStrings, AddCopyCopiesAndIgnoresNull) {
  FCStrings strings;
  strings.AddCopy(nullptr);
  EXPECT_EQ(strings.GetCount(), 0);
  FCString text("abc");
  // The stored string is a copy: changing text afterwards leaves "abc" in the collection.
  strings.AddCopy(&text);
  text.SetCStr("changed");
  ASSERT_EQ(strings.GetCount(), 1);
  EXPECT_STREQ(strings.GetItemAt(0)->GetCStr(), "abc");
  EXPECT_STREQ(strings.ClassName(), "FCStrings");
}

TEST(FCNumbers, AddFloatTruncatesTowardZero) {
  FCNumbers numbers;
  numbers.AddFloat(-2.7f);
  numbers.AddFloat(2.7f);
  // 3e10 is beyond int32_t, so the stored int is held at INT32_MAX.
  numbers.AddFloat(3e10f);
  EXPECT_EQ(numbers.GetItemAt(0)->GetInt(), -2);
  EXPECT_FLOAT_EQ(numbers.GetItemAt(0)->GetFloat(), -2.7f);
  EXPECT_EQ(numbers.GetItemAt(1)->GetInt(), 2);
  EXPECT_EQ(numbers.GetItemAt(2)->GetInt(), INT32_MAX) << "out of range saturates";
  // FCNumbers reports the base collection's class name.
  EXPECT_STREQ(numbers.ClassName(), "__FCCollection");
}

TEST(FCBase, SameClassByName) {
  FCString a, b;
  FCStrings s;
  // Two objects count as the same class by their class names; a null argument gives false.
  EXPECT_TRUE(a.IsSameClass(&b));
  EXPECT_FALSE(a.IsSameClass(&s));
  EXPECT_FALSE(a.IsSameClass(nullptr));
  __FCBase base;
  EXPECT_EQ(base.ClassID(), 0);
  EXPECT_STREQ(base.ClassName(), "__FCBase");
  EXPECT_EQ(base.GetUserValue1(), 0);
  base.SetUserValue2(-5);
  EXPECT_EQ(base.GetUserValue2(), -5);
}

}  // namespace
