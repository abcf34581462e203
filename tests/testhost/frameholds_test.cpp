// The test host's frame holds: the record handed over points at the caller's layer words,
// which the host reads on a save and fills on a load without touching the pointer.
#include <gtest/gtest.h>

#include <cstdint>

#include "fcbytes.h"
#include "fcentryframe.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "testhost/entries.h"
#include "testhost/records.h"

namespace {

using testhost::Tag;

constexpr uint32_t kVersion = 0x19000000;

// A 14-byte frame-hold record pointing at its own layer words.
struct Hold {
  uint8_t record[14] = {};
  int16_t layers[6] = {};
  Hold() { tgf::SetPointer(record, 6, layers); }
};

class FrameHolds : public HostTest {};

TEST_F(FrameHolds, TheHostReadsAndFillsTheLayerWordsThroughTheRecordsPointer) {
  testhost::SetMaxLayers(3);
  Hold saved;
  SetRecordWord(saved.record, 0, 5);
  SetRecordWord(saved.record, 4, 100);
  for (int i = 0; i < 6; ++i) saved.layers[i] = static_cast<int16_t>(i + 1);
  uint8_t key[8] = {};
  SetRecordWord(key, 0, 2);
  SetRecordWord(key, 2, 7);
  SetRecordWord(key, 4, 0xFFFF);
  ASSERT_NE(FX_CreateEData(Tag("SDGF"), key, saved.record, 14, kVersion), 0);
  EXPECT_EQ(GetRecordWord(key, 4), 0) << "the first incident of the cell";
  EXPECT_EQ(testhost::GetRecord(Tag("SDGF"), {2, 7, 0}), (testhost::RecordBytes{5, 0, 0, 0, 100, 0, 1, 0, 2, 0, 3, 0}))
      << "as many layer words as the host has layers";

  uint32_t size = 0;
  ASSERT_NE(FX_LoadEData(Tag("SDGF"), key, nullptr, &size, kVersion), 0);
  EXPECT_EQ(size, 14u);
  Hold loaded;
  size = 14;
  ASSERT_NE(FX_LoadEData(Tag("SDGF"), key, loaded.record, &size, kVersion), 0);
  EXPECT_EQ(tgf::GetPointer(loaded.record, 6), reinterpret_cast<uint8_t*>(loaded.layers));
  EXPECT_EQ(GetRecordWord(loaded.record, 0), 5);
  EXPECT_EQ(GetRecordWord(loaded.record, 4), 100);
  const int16_t expected[6] = {1, 2, 3, 0, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(loaded.layers[i], expected[i]) << i;

  // A short buffer gets the leading words only; a null pointer is not followed.
  Hold shortLoad;
  size = 6;
  ASSERT_NE(FX_LoadEData(Tag("SDGF"), key, shortLoad.record, &size, kVersion), 0);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(shortLoad.layers[0], 0);
  Hold unpointed;
  tgf::SetPointer(unpointed.record, 6, nullptr);
  size = 14;
  EXPECT_NE(FX_LoadEData(Tag("SDGF"), key, unpointed.record, &size, kVersion), 0);
  EXPECT_NE(FX_SaveEData(Tag("SDGF"), key, unpointed.record, 14, kVersion), 0);
  EXPECT_EQ(testhost::GetRecord(Tag("SDGF"), {2, 7, 0}), (testhost::RecordBytes{5, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
