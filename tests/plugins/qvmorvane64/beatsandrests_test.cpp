// The shared beat and rest helpers: beat starts of plain and composite signatures, notatable
// sums, and the two ways of combining rests, over entries of the test host.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "documents.h"
#include "fcbeambeatinfo.h"
#include "fcbytes.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fctimesignature.h"
#include "hostfixture.h"
#include "restcombining.h"
#include "scorebuilder.h"

namespace {

using Beats = std::vector<int32_t>;

Beats Starts(FCTimeSignature* signature) {
  FCBeamBeatInfo beats;
  beats.FillFromTimeSignature(signature);
  Beats starts;
  for (int32_t i = 0; i < beats.GetCount(); ++i) {
    EXPECT_EQ(beats.GetItemAt(i)->GetFlags(), FCBeamBeatInfoElement::kBeatStart);
    starts.push_back(beats.GetItemAt(i)->GetStart());
  }
  return starts;
}

class BeatsAndRests : public HostTest {};

TEST_F(BeatsAndRests, BeatStartsOfPlainAndCompositeSignatures) {
  FCTimeSignature signature;
  EXPECT_EQ(Starts(&signature), (Beats{0, 1024, 2048, 3072}));
  signature.SetBeats(2);
  signature.SetBeatDuration(1536);
  EXPECT_EQ(Starts(&signature), (Beats{0, 1536}));
  signature.SetBeats(0);
  EXPECT_EQ(Starts(&signature), Beats{});

  // (3+2)/8 over a plain eighth, and 2+3 over the bottom groups 512 and 1024.
  scorebuilder::PutTopGroup(1, {3, 2});
  signature.SetCompositeTop(true);
  signature.SetBeats(1);
  signature.SetBeatDuration(512);
  EXPECT_EQ(Starts(&signature), (Beats{0, 1536}));
  scorebuilder::PutTopGroup(2, {2});
  scorebuilder::PutTopGroup(2, {3}, 1);
  scorebuilder::PutBottomGroup(3, {512});
  scorebuilder::PutBottomGroup(3, {1024}, 1);
  signature.SetBeats(2);
  signature.SetCompositeBottom(true);
  signature.SetBeatDuration(3);
  EXPECT_EQ(Starts(&signature), (Beats{0, 1024}));
  // 3/8+2/4+3/8: each group counts in its own unit.
  scorebuilder::PutTopGroup(5, {3});
  scorebuilder::PutTopGroup(5, {2}, 1);
  scorebuilder::PutTopGroup(5, {3}, 2);
  scorebuilder::PutBottomGroup(6, {512});
  scorebuilder::PutBottomGroup(6, {1024}, 1);
  scorebuilder::PutBottomGroup(6, {512}, 2);
  signature.SetBeats(5);
  signature.SetBeatDuration(6);
  EXPECT_EQ(Starts(&signature), (Beats{0, 1536, 3584}));
  // Two top groups over one bottom group: no beats at all.
  scorebuilder::PutBottomGroup(4, {512});
  signature.SetBeatDuration(4);
  EXPECT_EQ(Starts(&signature), Beats{});
}

TEST_F(BeatsAndRests, BeatOfAPositionIsTheLastStartNotAfterIt) {
  FCTimeSignature signature;
  FCBeamBeatInfo beats;
  beats.FillFromTimeSignature(&signature);
  for (const auto& [position, beat] : std::vector<std::pair<int32_t, int32_t>>{
           {0, 0}, {1023, 0}, {1024, 1}, {3071, 2}, {3072, 3}, {9999, 3}}) {
    EXPECT_EQ(beats.FindBeatIndex(position), beat) << position;
  }
  beats.ClearAll();
  EXPECT_EQ(beats.FindBeatIndex(0), -1);
}

// Entries over plain records, linked as a layer links them.
class Chain {
 public:
  explicit Chain(const std::vector<int16_t>& durations)
      : mRecords(durations.size(), std::vector<uint8_t>(tgf::kEntrySize)) {
    FCNoteEntry* previous = nullptr;
    for (size_t i = 0; i < durations.size(); ++i) {
      SetRecordWord(mRecords[i].data(), tgf::kDuration, static_cast<uint16_t>(durations[i]));
      mEntries.push_back(std::make_unique<FCNoteEntry>(mRecords[i].data(), nullptr, previous));
      if (previous) previous->SetNext(mEntries.back().get());
      previous = mEntries.back().get();
    }
  }
  FCNoteEntry* First() { return mEntries.empty() ? nullptr : mEntries.front().get(); }

 private:
  std::vector<std::vector<uint8_t>> mRecords;
  std::vector<std::unique_ptr<FCNoteEntry>> mEntries;
};

TEST_F(BeatsAndRests, NotatableDurationsArePlainOrSingleDottedUpTo12288) {
  struct Case {
    std::vector<int16_t> durations;
    int32_t count;
    bool notatable;
  };
  const Case cases[] = {
      {{1024}, 1, true},               {{1}, 1, true},
      {{512, 256}, 2, true},           {{1024, 1024, 1024}, 3, true},
      {{1024, 256}, 2, false},         {{1024, 512, 256}, 3, false},  // double dotted
      {{1024, 1024, 1024}, 2, true},   {{8192, 4096}, 2, true},
      {{8192, 8192}, 2, false},        {{8192, 8192, 8192}, 3, false},
      {{4096, 3072}, 2, false},        {{0}, 1, false},
      {{1024, -1024}, 2, false},       {{1024}, 2, false},  // fewer entries than asked for
      {{1024}, 0, false},              {{1536, 1536, 3072}, 3, true},
  };
  for (const Case& c : cases) {
    Chain chain(c.durations);
    EXPECT_EQ(IsNotatableDuration(chain.First(), c.count), c.notatable)
        << "count " << c.count << " from " << c.durations.front();
  }
  EXPECT_FALSE(IsNotatableDuration(nullptr, 1));
}

// The rests from the second entry on, in a measure of 4/4 and one of 6/8 in two beats.
const char* const kRests = R"(
measure 1 time 4/4 key C
measure 2 time 2:1536
staff 1
  m1: q C4  e r  e r  e r  e r  q r
  m2: e r  e r  e r  e r  e r  e r
)";

std::vector<int16_t> Durations(const FCNoteEntryLayer& layer) {
  std::vector<int16_t> durations;
  for (int32_t i = 0; i < layer.GetCount(); ++i) durations.push_back(layer.GetItemAt(i)->GetDuration());
  return durations;
}

TEST_F(BeatsAndRests, CombinesRestsInsideTheirBeat) {
  ASSERT_TRUE(DocumentLoads(kRests));
  FCMusicRegion region;
  region.SetFullDocument();
  FCNoteEntryLayer layer(0, 1, 1, 2);
  ASSERT_TRUE(layer.Load());
  // Beat 2 holds two eighth rests; the third starts beat 3.
  EXPECT_TRUE(CombineRestsInBeat(&layer, layer.GetItemAt(1), &region));
  EXPECT_EQ(Durations(layer), (std::vector<int16_t>{1024, 1024, 512, 512, 1024, 512, 512, 512, 512, 512, 512}));
  // Beat 3's two eighth rests become a quarter rest; the run stops at beat 4.
  EXPECT_TRUE(CombineRestsInBeat(&layer, layer.GetItemAt(2), &region));
  EXPECT_EQ(Durations(layer), (std::vector<int16_t>{1024, 1024, 1024, 1024, 512, 512, 512, 512, 512, 512}));
  // A note, and a rest with nothing to join, combine nothing.
  EXPECT_FALSE(CombineRestsInBeat(&layer, layer.GetItemAt(0), &region));
  // 6/8: three eighth rests from a beat start become a dotted quarter rest.
  EXPECT_TRUE(CombineRestsInBeat(&layer, layer.GetItemAt(4), &region));
  EXPECT_EQ(Durations(layer), (std::vector<int16_t>{1024, 1024, 1024, 1024, 1536, 512, 512, 512}));
  // Outside the region nothing joins.
  region.SetEndMeasure(2);
  region.SetEndMeasurePos(1536);
  EXPECT_FALSE(CombineRestsInBeat(&layer, layer.GetItemAt(5), &region));
}

TEST_F(BeatsAndRests, CombinesRestsToAValueOnlyWhenTheyAddUpExactly) {
  ASSERT_TRUE(DocumentLoads(R"(
measure 1 time 4/4 key C
measure 2
measure 3 time 3/4
staff 1
  m1: q r  q r  q r  q r
  m2: q r  h r  q C4
  m3: q r  q r  q r
)"));
  FCMusicRegion region;
  region.SetFullDocument();
  FCNoteEntryLayer layer(0, 1, 1, 3);
  ASSERT_TRUE(layer.Load());
  EXPECT_FALSE(CombineRestsToValue(&layer, layer.GetItemAt(0), &region, 1024, 1024, 2048)) << "not at the start";
  EXPECT_FALSE(CombineRestsToValue(&layer, layer.GetItemAt(1), &region, 1024, 1024, 1024)) << "already the value";
  EXPECT_FALSE(CombineRestsToValue(&layer, layer.GetItemAt(0), &region, 512, 0, 1024)) << "not four units";
  EXPECT_FALSE(CombineRestsToValue(&layer, layer.GetItemAt(4), &region, 1024, 0, 2048)) << "passes the value";
  EXPECT_FALSE(CombineRestsToValue(&layer, layer.GetItemAt(7), &region, 1024, 0, 3072)) << "3/4 is not 4 quarters";
  EXPECT_TRUE(CombineRestsToValue(&layer, layer.GetItemAt(0), &region, 1024, 0, 4096));
  EXPECT_EQ(Durations(layer), (std::vector<int16_t>{4096, 1024, 2048, 1024, 1024, 1024, 1024}));
  EXPECT_TRUE(DocumentIs(R"(
measure 1 time 4/4 key C
measure 2
measure 3 time 3/4
staff 1
  m1: w r
  m2: q r #5  h r  q C4
  m3: q r  q r  q r
)"));
}

}  // namespace
