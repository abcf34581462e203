/*
 * Splits the layers of one staff onto a block of adjacent staves. Check counts the used layers and
 * tests that the block of destination staves fits in the system, is empty apart from the source
 * and has no locked cells. Run repeats that check, copies the source onto each other staff of the
 * block, then on every staff of the block keeps one layer and moves it into layer 1. The direction
 * setting packs two bits: bit 0 makes the block grow upward from the source, and bit 1 spares the
 * source the removal of its other layers. mHighestLayer, set by Check, gives Run the size of the
 * block.
 */
#include "fcstavesfromlayershandler.h"

#include "fclayertoolkit.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "hostbinding.h"
#include "stafftools.h"
#include "trelliqsettings.h"

namespace {

// Bits of the direction value.
constexpr int32_t kLayersUpward = 0x01;
// Set when the source staff's other layers are not removed.
constexpr int32_t kLayersKeepOriginal = 0x02;

// Downward is the case with bit 0 clear; the keep-original bit does not matter here.
bool LayersDownward() { return !(GetSettingInt(TrelliqSetting::StavesFromLayerDirection) & kLayersUpward); }

}  // namespace

bool FCStavesFromLayersHandler::IsKeepOriginalStaff() {
  return (GetSettingInt(TrelliqSetting::StavesFromLayerDirection) & kLayersKeepOriginal) != 0;
}

bool FCStavesFromLayersHandler::Fail(const char* message) {
  mMessage.SetCStr(message);
  mCaption.SetCStr("Layer to Staves Error");
  return false;
}

bool FCStavesFromLayersHandler::Check(const FCMusicRegion* region) {
  const int16_t slot = region->GetStartSlot();
  const int16_t staff = GetSlotStaff(region, slot);
  mUsedLayers = 0;
  mHighestLayer = 0;
  // Layers count from 1 here but load by zero-based index. An empty layer below a used one still
  // widens the block: with layers 1 and 3 used, mHighestLayer is 3 and mUsedLayers is 2.
  for (int32_t layer = 1; layer <= FX_GetMaxLayers(); ++layer) {
    FCNoteEntryLayer entries(static_cast<int16_t>(layer - 1), staff, region->GetStartMeasure(), region->GetEndMeasure());
    entries.Load();
    if (entries.GetCount() == 0) continue;
    ++mUsedLayers;
    mHighestLayer = layer;
  }
  // No music in any layer: nothing to test, and Run copies nothing.
  if (mHighestLayer == 0) return true;
  // Example: source at slot 5 with layer 3 the highest used; downward the block is slots 5 to 7,
  // upward slots 3 to 5, so the source is always one end.
  const int32_t first = LayersDownward() ? slot : slot - mHighestLayer + 1;
  const int32_t last = first + mHighestLayer - 1;
  if (first < 1) return Fail("There are not enough destination staves above the selected source staff.");
  if (last > GetLastStaffSlot(region->GetStartContext())) {
    return Fail("There are not enough destination staves below the selected source staff.");
  }
  // The source slot is skipped, since it holds the music being split.
  for (int32_t s = first; s <= last; ++s) {
    if (s != slot && !IsStaffEmptyInRegion(region, GetSlotStaff(region, s))) return Fail("Destination staves are not empty.");
  }
  // This last test sets the message and the caption itself when a cell of the block is locked.
  return CheckCellsUnlocked(region, first, last, &mMessage, &mCaption);
}

bool FCStavesFromLayersHandler::Run(const FCMusicRegion* region) {
  if (!Check(region)) return false;
  const bool downward = LayersDownward();
  const bool keepOriginal = IsKeepOriginalStaff();
  const int16_t slot = region->GetStartSlot();
  const int16_t source = GetSlotStaff(region, slot);
  const int32_t u = mHighestLayer;
  bool ok = true;
  // Each other staff of the block gets a full copy of the source at offset k and then loses the
  // copy's hidden layers; the loop stops at the first failure.
  for (int32_t k = 1; k < u && ok; ++k) {
    ok = CopyStaffToOffset(region, source, k, downward);
    const int16_t destination = GetSlotStaff(region, downward ? slot + k : slot - k);
    ok = ok && ClearStaffLayers(region, destination, FCNoteEntryCell::kHiddenLayers);
  }
  const int32_t first = downward ? slot : slot - u + 1;
  // One bit per host layer, e.g. 0b1111 for four layers.
  const int32_t allLayers = (1 << FX_GetMaxLayers()) - 1;
  bool refused = false;
  // Staff i of the block, counted from the top, keeps only layer i, which is then swapped into
  // layer 1; with keepOriginal the source staff skips the removal.
  for (int32_t i = 1; i <= u && ok && !refused; ++i) {
    FCMusicRegion one;
    one.SetRegion(region);
    NarrowToSlot(&one, static_cast<int16_t>(first + i - 1));
    if (!(first + i - 1 == slot && keepOriginal)) {
      FCLayerToolkit::RemoveLayers(&one, allLayers & ~(1 << (i - 1)), true, &refused);
    }
    // Layer 1 needs no swap; for i = 3 the mask 0b101 names layers 1 and 3.
    if (i != 1) FCLayerToolkit::SwapLayers(&one, 1 | 1 << (i - 1), &refused);
    FCLayerToolkit::ReleaseLayer1Stems(&one, &refused);
    FCLayerToolkit::ClearLayer1EntryWord6(&one, &refused);
  }
  // refused is set by any toolkit call the host turned down; it also ends the loop above early.
  ok = ok && !refused;
  // The host selection is set back to the region whether or not the run succeeded.
  FCMusicRegion selection;
  selection.SetRegion(region);
  selection.SetAsHostSelection();
  return ok;
}
