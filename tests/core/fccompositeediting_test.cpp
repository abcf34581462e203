// Building and editing composite time signatures: group lookups in place, appended groups,
// the extreme beat values and saving a new top or bottom under the number the host assigns.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fcbytes.h"
#include "fctimesignature.h"
#include "hostfixture.h"
#include "scorebuilder.h"
#include "testhost/records.h"
#include "testrecords.h"

namespace {

using testhost::RecordBytes;
using testhost::Tag;
using testrecords::StoredRecord;

using CompositeEditing = HostTest;

// The packed entries as (value, group start) pairs.
std::vector<std::pair<int32_t, bool>> Packed(const __FCCompositeTimeSigGroups& groups) {
  // Reads every packed entry of every group in storage order.
  std::vector<std::pair<int32_t, bool>> packed;
  for (int32_t i = 0; i < groups.GetPackedCount(); ++i) {
    packed.emplace_back(groups.GetPackedValue(i), groups.IsPackedGroupStart(i));
  }
  return packed;
}

TEST_F(CompositeEditing, GroupsAreAppendedAndTheirEntriesFoundInPlace) {
  FCCompositeTimeSigTop top;
  EXPECT_EQ(top.GetGroupEntry(0, 0), nullptr) << "an empty top";
  // AddGroup returns the new group's index, and its entries start at value 1 with only the first
  // flagged as a group start.
  EXPECT_EQ(top.AddGroup(3), 0);
  EXPECT_EQ(top.AddGroup(2), 1);
  const auto before = Packed(top);
  EXPECT_EQ(before, (std::vector<std::pair<int32_t, bool>>{{1, true}, {1, false}, {1, false}, {1, true}, {1, false}}));
  // 0 and 11 entries are refused with -1.
  EXPECT_EQ(top.AddGroup(0), -1);
  EXPECT_EQ(top.AddGroup(11), -1);
  EXPECT_EQ(top.AddGroup(10), 2) << "ten entries are the most a group takes";
  // 3 + 2 + 10 entries make 15 packed entries.
  EXPECT_EQ(top.GetPackedCount(), 15);

  // Callers write the values through the lookups.
  top.GetGroupEntry(0, 0)->value = 3;
  // The lookups point into the packed storage, so these writes show in GetPackedValue.
  top.GetGroupEntry(0, 1)->value = 2;
  ASSERT_NE(top.GetGroupEntry(1, 1), nullptr);
  // Group 0 has three entries, so its entry 3 would be group 1's first and is refused.
  EXPECT_EQ(top.GetGroupEntry(0, 3), nullptr) << "group 1 has begun";
  // Only groups 0 to 2 exist.
  EXPECT_EQ(top.GetGroupEntry(3, 0), nullptr);
  EXPECT_EQ(top.GetPackedValue(0), 3);
  EXPECT_EQ(top.GetPackedValue(1), 2);

  FCCompositeTimeSigBottom bottom;
  EXPECT_EQ(bottom.GetGroupCount(), 0);
}

TEST_F(CompositeEditing, ExtremeBeatValues) {
  scorebuilder::PutTopGroup(1, {3, 2});
  // Item 1 of the tops gets a second group, {3}, and item 2 of the bottoms likewise gets {1536}.
  scorebuilder::PutTopGroup(1, {3}, 1);
  scorebuilder::PutBottomGroup(2, {1024});
  scorebuilder::PutBottomGroup(2, {1536}, 1);
  const struct {
    const char* what;
    bool top, bottom;
    int16_t beats, duration;
    int16_t largest, shortest, longest;
  } cases[] = {
      {"plain", false, false, 6, 512, 6, 512, 512},
      {"composite top and bottom", true, true, 1, 2, 3, 1024, 1536},
      {"a composite bottom without groups", false, true, 6, 9, 6, static_cast<int16_t>(34464), 0},
      {"a composite top without groups", true, false, 9, 1024, 0, 1024, 1024},
  };
  // With a composite flag set, beats or duration names the item whose groups are read. Item 1's
  // tops give 3 as the largest count, and item 2's bottoms give 1024 and 1536. Items 9 and 6 have
  // no groups of that kind, giving the values listed.
  for (const auto& c : cases) {
    FCTimeSignature signature;
    signature.SetCompositeTop(c.top);
    signature.SetCompositeBottom(c.bottom);
    signature.SetBeats(c.beats);
    signature.SetBeatDuration(c.duration);
    EXPECT_EQ(signature.GetLargestBeatCount(), c.largest) << c.what;
    EXPECT_EQ(signature.GetShortestBeatDuration(), c.shortest) << c.what;
    EXPECT_EQ(signature.GetLongestBeatDuration(), c.longest) << c.what;
  }
}

TEST_F(CompositeEditing, ANewTopIsSavedUnderTheHostsNumber) {
  // Item 1 is taken, so the new top lands under 2.
  scorebuilder::PutTopGroup(1, {2, 2});  // an existing top keeps its number
  FCCompositeTimeSigTop top;
  top.AddGroup(3);
  top.AddGroup(2);
  top.GetGroupEntry(1, 1)->value = 4;
  FCTimeSignature signature;
  ASSERT_TRUE(signature.SaveNewCompositeTop(&top));
  EXPECT_TRUE(signature.GetCompositeTop());
  EXPECT_EQ(signature.GetBeats(), 2);
  // Two entries go in each record, so five entries make three records, incidents 0 to 2.
  EXPECT_EQ(testhost::RecordKeys(Tag("otTU"), 2).size(), 3u) << "five entries, two an element";
  const RecordBytes last = StoredRecord(Tag("otTU"), {2, 2});
  // The fifth entry, group 1's second, is the 4 written above; the empty slot after it reads 0.
  EXPECT_EQ(GetRecordLong(last.data(), 0), 4u);
  EXPECT_EQ(GetRecordLong(last.data(), 6), 0u) << "the last element's second entry is empty";

  // Loaded again, the signature's groups are the ones built.
  std::unique_ptr<FCCompositeTimeSigTop> loaded(signature.CreateCompositeTop());
  EXPECT_EQ(loaded->GetGroupCount(), 2);
  // The largest beat count now comes from the saved groups, 3, 2, 1 and 4.
  EXPECT_EQ(signature.GetLargestBeatCount(), 4);

  FCCompositeTimeSigBottom bottom;  // no entries
  FCTimeSignature plain;
  EXPECT_FALSE(plain.SaveNewCompositeBottom(&bottom));
  EXPECT_FALSE(plain.GetCompositeBottom());
  // A bottom without entries is refused, and the duration keeps the 1024 it had.
  EXPECT_EQ(plain.GetBeatDuration(), 1024);
  EXPECT_TRUE(testhost::RecordKeys(Tag("otTL")).empty()) << "no placeholder is left behind";
}

TEST_F(CompositeEditing, ARefusedSaveLeavesTheSignatureAsItWas) {
  FCCompositeTimeSigBottom bottom;
  scorebuilder::PutBottomGroup(5, {512, 768});
  bottom.LoadAllForItem(5);
  bottom.PackGroups();
  FCTimeSignature signature;
  signature.SetBeats(3);

  testhost::RefuseRecordCall(testhost::RecordCall::kCreate, Tag("otTL"));
  EXPECT_FALSE(signature.SaveNewCompositeBottom(&bottom));
  EXPECT_FALSE(signature.GetCompositeBottom());
  // A refused create leaves both the flag and the duration unchanged.
  EXPECT_EQ(signature.GetBeatDuration(), 1024);

  testhost::Reset();
  FXBindingResetForTests(&testhost::Lookup);
  ASSERT_TRUE(signature.SaveNewCompositeBottom(&bottom));
  EXPECT_TRUE(signature.GetCompositeBottom());
  // No bottoms exist after Reset, so the host assigns 1.
  EXPECT_EQ(signature.GetBeatDuration(), 1);
  // 768, the group's second value, is read at byte 4 of item 1's first record.
  EXPECT_EQ(GetRecordWord(StoredRecord(Tag("otTL"), {1, 0}).data(), 4), 768);
}

TEST_F(CompositeEditing, AnExtendedSignatureIsSavedUnderNewNumbersAndTheOldOnesStay) {
  scorebuilder::PutTopGroup(4, {3, 2});
  scorebuilder::PutBottomGroup(4, {512});
  scorebuilder::PutBottomGroup(4, {1024}, 1);
  FCTimeSignature signature;
  signature.SetBeats(4);
  signature.SetBeatDuration(4);
  signature.SetCompositeTop(true);
  signature.SetCompositeBottom(true);
  std::unique_ptr<FCCompositeTimeSigTop> top(signature.CreateCompositeTop());
  std::unique_ptr<FCCompositeTimeSigBottom> bottom(signature.CreateCompositeBottom());
  // The copies made from item 4 are edited here; the stored records stay untouched until saved.
  ASSERT_EQ(top->AddGroup(2), 1);
  top->GetGroupEntry(1, 0)->value = 2;
  bottom->GetGroupEntry(0, 0)->value = 256;

  const RecordBytes oldTop = StoredRecord(Tag("otTU"), {4, 0});
  const RecordBytes oldBottom = StoredRecord(Tag("otTL"), {4, 0});
  ASSERT_TRUE(signature.SaveNewCompositeTop(top.get()));
  ASSERT_TRUE(signature.SaveNewCompositeBottom(bottom.get()));
  // Both saves get item 5 from the host, and item 4's records stay as they were.
  EXPECT_EQ(signature.GetBeats(), 5) << "the host's next number";
  EXPECT_EQ(signature.GetBeatDuration(), 5);
  EXPECT_EQ(StoredRecord(Tag("otTU"), {4, 0}), oldTop);
  EXPECT_EQ(StoredRecord(Tag("otTL"), {4, 0}), oldBottom);

  std::unique_ptr<FCCompositeTimeSigTop> loadedTop(signature.CreateCompositeTop());
  std::unique_ptr<FCCompositeTimeSigBottom> loadedBottom(signature.CreateCompositeBottom());
  // The new top group holds the 2 written plus a default 1; the bottom's first value became 256.
  EXPECT_EQ(Packed(*loadedTop), (std::vector<std::pair<int32_t, bool>>{{3, true}, {2, false}, {2, true}, {1, false}}));
  EXPECT_EQ(Packed(*loadedBottom), (std::vector<std::pair<int32_t, bool>>{{256, true}, {1024, true}}));
}

}  // namespace
