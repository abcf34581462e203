/*
 * Splits the two voices held in layer 1 of one staff onto a pair of adjacent staves. Check accepts
 * only music in layer 1 with at least one entry flagged as voice 2, and a partner staff below or
 * above, by the direction setting, that is empty and has no locked cells. CopyToPartner then
 * copies the source onto the partner, and KeepVoiceOne and KeepVoiceTwo strip the unwanted voice
 * from the upper and the lower staff of the pair through KeepVoice. PairSlot maps upper and lower
 * to slots around the selection's start slot, so the source is the upper staff going down and the
 * lower staff going up.
 */
#include "fcstavesfromvoiceshandler.h"

#include "fclayertoolkit.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcsplitvoicesprocessor.h"
#include "hostbinding.h"
#include "stafftools.h"
#include "trelliqsettings.h"

namespace {

// Entry flag marking an entry of the second voice.
constexpr uint32_t kVoicesVoice2 = 0x10000000;
// Marks a voice-1 entry that the voice-2 entries stand beside.
constexpr uint32_t kVoicedEntry = 0x20000000;

// Setting 0 puts the partner below the source; any other value puts it above.
bool VoicesDownward() { return GetSettingInt(TrelliqSetting::StavesFromVoicesDirection) == 0; }

// The pair's upper (first) or lower slot.
int16_t PairSlot(const FCMusicRegion* region, bool upper) {
  // Example: start slot 4; downward the pair is slots 4 and 5, upward slots 3 and 4.
  const int16_t slot = region->GetStartSlot();
  if (VoicesDownward()) return upper ? slot : static_cast<int16_t>(slot + 1);
  return upper ? static_cast<int16_t>(slot - 1) : slot;
}

// Runs the change on every entry of layer 1 of the staff at the slot, removes the entries it
// gave duration 0 with what hangs on them, saves, and frees layer 1's stems.
template <typename Change>
bool KeepVoice(const FCMusicRegion* region, int16_t slot, Change change) {
  FCNoteEntryLayer layer(0, GetSlotStaff(region, slot), region->GetStartMeasure(), region->GetEndMeasure());
  layer.Load();
  bool ok = true;
  // change returns false for the entries to drop. Their Release results fold into ok, so one
  // refusal fails the call while every entry is still visited.
  for (int32_t i = 0; i < layer.GetCount(); ++i) {
    FCNoteEntry* entry = layer.GetItemAt(i);
    if (!change(entry)) ok &= entry->Release();
  }
  // Deleting only after the loop leaves the indexes unchanged while the loop runs.
  ok &= layer.DeleteZeroDurationEntries();
  ok &= layer.Save();
  FCMusicRegion staff;
  staff.SetRegion(region);
  NarrowToSlot(&staff, slot);
  bool refused = false;
  FCLayerToolkit::ReleaseLayer1Stems(&staff, &refused);
  FCLayerToolkit::ClearLayer1EntryWord6(&staff, &refused);
  return ok && !refused;
}

}  // namespace

bool FCStavesFromVoicesHandler::Fail(const char* message) {
  mMessage.SetCStr(message);
  mCaption.SetCStr("Voices to Staves Error");
  return false;
}

bool FCStavesFromVoicesHandler::Check(const FCMusicRegion* region) {
  const int16_t slot = region->GetStartSlot();
  const int16_t staff = GetSlotStaff(region, slot);
  mVoices = 0;
  // Any entry above layer 1 fails at once. Layer 1 sets mVoices to 1 when it has entries and to 2
  // at the first voice-2 flag, which ends the scan.
  for (int32_t layer = 1; layer <= FX_GetMaxLayers(); ++layer) {
    FCNoteEntryLayer entries(static_cast<int16_t>(layer - 1), staff, region->GetStartMeasure(), region->GetEndMeasure());
    entries.Load();
    if (layer > 1 && entries.GetCount() > 0) return Fail("Source layers above layer 2 contain note entries.");
    if (layer > 1) continue;
    if (entries.GetCount() > 0) mVoices = 1;
    for (int32_t i = 0; i < entries.GetCount() && mVoices < 2; ++i) {
      if (entries.GetItemAt(i)->GetEntryFlags() & kVoicesVoice2) mVoices = 2;
    }
  }
  // An empty staff and a staff with one voice both end here.
  if (mVoices < 2) return Fail("Source staff doesn't contain voices.");
  // Example: a source at slot 1 going up gives partner 0 and the first error.
  const int32_t partner = VoicesDownward() ? slot + 1 : slot - 1;
  if (partner < 1) return Fail("There are not enough destination staves above the selected source staff.");
  if (partner > GetLastStaffSlot(region->GetStartContext())) {
    return Fail("There are not enough destination staves below the selected source staff.");
  }
  if (!IsStaffEmptyInRegion(region, GetSlotStaff(region, partner))) return Fail("Destination staves are not empty.");
  // The cell check spans the pair in ascending slot order, whichever way the split goes.
  return CheckCellsUnlocked(region, slot < partner ? slot : partner, slot < partner ? partner : slot, &mMessage,
                            &mCaption);
}

bool FCStavesFromVoicesHandler::CopyToPartner(const FCMusicRegion* region) {
  const int16_t slot = region->GetStartSlot();
  const bool downward = VoicesDownward();
  // The partner's clear runs only when the copy succeeded, and it removes the hidden layers the
  // copy brought.
  return CopyStaffToOffset(region, GetSlotStaff(region, slot), 1, downward) &&
         ClearStaffLayers(region, GetSlotStaff(region, downward ? slot + 1 : slot - 1),
                          FCNoteEntryCell::kHiddenLayers);
}

bool FCStavesFromVoicesHandler::KeepVoiceOne(const FCMusicRegion* region) {
  return KeepVoice(region, PairSlot(region, true), [](FCNoteEntry* entry) {
    // Voice-2 entries go; the others lose the voiced mark, as no voice 2 stands beside them now.
    if (entry->GetEntryFlags() & kVoicesVoice2) return false;
    entry->SetEntryFlags(entry->GetEntryFlags() & ~kVoicedEntry);
    return true;
  });
}

bool FCStavesFromVoicesHandler::KeepVoiceTwo(const FCMusicRegion* region) {
  // With this setting on, the remaining first-voice entries stay as notes; off, each becomes a
  // rest.
  const bool unisons = GetSettingBool(TrelliqSetting::StavesFromVoicesSingleUnisons);
  // cover is captured by reference, so any state it keeps carries from one entry to the next in
  // the layer's order.
  FCSecondVoiceCover cover;
  return KeepVoice(region, PairSlot(region, false), [unisons, &cover](FCNoteEntry* entry) {
    const uint32_t flags = entry->GetEntryFlags();
    // The second voice is the staff's only voice now; the first-voice entries it covers go.
    if (cover.IsSecondVoice(entry)) {
      entry->SetEntryFlags(flags & ~kVoicesVoice2);
      return true;
    }
    // Voice-1 entries marked as voiced, or covered by a voice-2 entry, are dropped.
    if ((flags & kVoicedEntry) || cover.Covers(entry)) return false;
    if (!unisons) entry->MakeRest();
    return true;
  });
}
