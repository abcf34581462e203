#include "fcsplitvoicesprocessor.h"

#include <memory>

#include "fcentrymetrics.h"
#include "fcframeloadhold.h"
#include "fclayertoolkit.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "hostbinding.h"
#include "fcrestformatter.h"
#include "fcsplitlayerprocessor.h"
#include "fcstemdirection.h"
#include "trelliqsettings.h"

namespace {

// Entry flags of the host's second voice.
constexpr uint32_t kVoice2Flag = 0x10000000;
constexpr uint32_t kStartsVoice2Passage = 0x20000000;
// Rests made in place of first-voice entries.
constexpr uint32_t kFirstVoiceRest = 0x8000;
constexpr int16_t kLayer2 = 1;

bool IsVoice2(const FCNoteEntry* entry) { return (entry->GetEntryFlags() & kVoice2Flag) != 0; }

}  // namespace

bool FCSecondVoiceCover::IsSecondVoice(const FCNoteEntry* entry) {
  if (!IsVoice2(entry)) return false;
  mEnd = entry->GetMeasurePos() + entry->GetActualDuration();
  mMeasure = entry->GetMeasure();
  return true;
}

bool FCSecondVoiceCover::Covers(const FCNoteEntry* entry) const {
  return entry->GetMeasure() == mMeasure && entry->GetMeasurePos() < mEnd;
}

FCSplitVoicesProcessor::FCSplitVoicesProcessor(FCMusicRegion* region)
    : mRegion(region), mKeepStemDirection(GetSettingBool(TrelliqSetting::LayersSplitVoicesKeepStemDir)) {}

void FCSplitVoicesProcessor::SplitStaff(int16_t staff) {
  const int16_t first = mRegion->GetStartMeasure();
  const int16_t last = mRegion->GetEndMeasure();
  FCStemDirections firstVoice;
  FCStemDirections secondVoice;
  {
    FCNoteEntryLayer source(0, staff, first, last);
    if (FCFrameLoadHold::LayerCount() <= kLayer2 || !source.Load() || source.GetCount() == 0) return;
    // Hidden layers too: a hidden layer 2 holding music would be written over.
    if (!FCLayerToolkit::HasOnlyLayer1Contents(staff, first, last)) return;
    // A locked cell keeps the staff as it is: the split would change it or the layers beside it.
    if (FCLayerToolkit::HasLockedCells(staff, first, last)) return;
    bool voice2 = false;
    for (int32_t i = 0; i < source.GetCount() && !voice2; ++i) voice2 = IsVoice2(source.GetItemAt(i));
    if (!voice2) return;
    if (mKeepStemDirection) {
      RecordStemDirections(&firstVoice, &source, true);
      RecordStemDirections(&secondVoice, &source, false);
    }
    mSource = &source;
    std::unique_ptr<FCNoteEntryLayer> target(source.CreateCopyAt(kLayer2, staff, first));
    if (target->Save()) {
      FillFromVoice2(target.get());
      mFailed |= !target->Save();
    } else {
      mFailed = true;
    }
    mFailed |= !source.Save();
    mSource = nullptr;
  }
  if (!mKeepStemDirection) return;
  FCNoteEntryLayer layer1(0, staff, first, last);
  if (layer1.Load()) RestoreStemDirections(&firstVoice, &layer1);
  FCNoteEntryLayer layer2(kLayer2, staff, first, last);
  if (layer2.Load()) RestoreStemDirections(&secondVoice, &layer2);
}

bool FCSplitVoicesProcessor::FillFromVoice2(FCNoteEntryLayer* target) {
  mFailed |= !target->Save();
  mFailed |= !target->CopyTupletsFrom(mSource);
  // Only the second voice's details go along: the first voice's entries of the copy are
  // removed or become rests below.
  mFailed |= !FCSplitLayerProcessor::CarryEntriesOver(mSource, target, mRegion, kVoice2Flag);
  for (int32_t i = 0; i < mSource->GetCount() && i < target->GetCount(); ++i) {
    FCNoteEntry* from = mSource->GetItemAt(i);
    if (!IsVoice2(from) || !mRegion->IsEntryInRegion(from)) continue;
    mFailed |= !target->GetItemAt(i)->CopyModifiersFrom(from);
    mFailed |= !target->GetItemAt(i)->CopyPercussionNoteModsFrom(from);
  }
  FCLayerToolkit toolkit;
  toolkit.GatherBeamAndStemMods(mSource, target, kVoice2Flag);
  EntryMetricsRecalcFlag = true;
  mFailed |= !toolkit.SaveGatheredMods(target, true);
  mFailed |= !RemoveVoice2(mSource);
  KeepVoice2(target);
  // The host lays the voice out anew: the rests are simplified at their new places.
  mFailed |= !target->Save() || !target->Load();
  mFailed |= !target->ClearRestOnlyMeasures();
  FCRestFormatter formatter(true);
  const bool simplified = formatter.Simplify(target, mRegion);
  mFailed |= formatter.Failed();
  return simplified;
}

bool FCSplitVoicesProcessor::RemoveVoice2(FCNoteEntryLayer* layer) {
  for (int32_t i = 0; i < layer->GetCount(); ++i) {
    FCNoteEntry* entry = layer->GetItemAt(i);
    // Its copy in layer 2 carries what hangs on it now.
    if (IsVoice2(entry)) mFailed |= !entry->Release();
  }
  mFailed |= !layer->DeleteZeroDurationEntries();
  for (int32_t i = 0; i < layer->GetCount(); ++i) {
    FCNoteEntry* entry = layer->GetItemAt(i);
    entry->SetEntryFlags(entry->GetEntryFlags() & ~kStartsVoice2Passage);
  }
  return layer->Save();
}

bool FCSplitVoicesProcessor::KeepVoice2(FCNoteEntryLayer* layer) {
  FCSecondVoiceCover cover;
  for (int32_t i = 0; i < layer->GetCount(); ++i) {
    FCNoteEntry* entry = layer->GetItemAt(i);
    if (cover.IsSecondVoice(entry)) {
      // The passage it belonged to loses its first-voice start: in its own layer it is the
      // first voice, laid out from the start of the measure with the rests between.
      entry->SetEntryFlags(entry->GetEntryFlags() & ~kVoice2Flag);
    } else if ((entry->GetEntryFlags() & kStartsVoice2Passage) || cover.Covers(entry)) {
      mFailed |= !entry->Release();
    } else {
      entry->MakeRest();
      entry->SetEntryFlags(entry->GetEntryFlags() | kFirstVoiceRest);
    }
  }
  const bool purged = layer->DeleteZeroDurationEntries();
  mFailed |= !purged;
  return purged;
}

void FCSplitVoicesProcessor::RecordStemDirections(FCStemDirections* directions, FCNoteEntryLayer* layer,
                                                  bool firstVoice) {
  EntryMetricsRecalcFlag = true;
  directions->ClearAll();
  for (int32_t i = 0; i < layer->GetCount(); ++i) {
    FCNoteEntry* entry = layer->GetItemAt(i);
    if (!entry->IsNote() || IsVoice2(entry) == firstVoice) continue;
    directions->Add(new FCStemDirection(entry->GetMeasure(), entry->GetMeasurePos(), entry->GetDuration(),
                                        entry->CalcStemUp()));
  }
}

void FCSplitVoicesProcessor::RestoreStemDirections(FCStemDirections* directions, FCNoteEntryLayer* layer) {
  EntryMetricsRecalcFlag = true;
  bool changed = false;
  for (int32_t i = 0; i < layer->GetCount(); ++i) {
    FCNoteEntry* entry = layer->GetItemAt(i);
    if (!entry->IsNote()) continue;
    const FCStemDirection* old = directions->Find(entry->GetMeasure(), entry->GetMeasurePos(), entry->GetDuration());
    if (!old || entry->CalcStemUp() == old->IsStemUp() || !entry->CalcBeamStart()) continue;
    uint32_t flags = entry->GetEntryFlags() | tgf::kFrozenStem;
    flags = old->IsStemUp() ? flags | tgf::kFrozenStemUp : flags & ~tgf::kFrozenStemUp;
    entry->SetEntryFlags(flags);
    changed = true;
  }
  if (changed) mFailed |= !layer->Save();
}
