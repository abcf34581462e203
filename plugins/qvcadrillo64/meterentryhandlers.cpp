/*
 * Implements the walks of a meter transform over entries and tuplets, and the creation of beat
 * tuplets. FCNoteEntryProcessingHandler either checks note values against the task, collecting
 * failure reasons, or rewrites them; it reads the ratio of the enclosing tuplet from the raw frame
 * group bytes. FCTupletProcessingHandler counts triplet and duplet feels and, for Double and Half
 * Meter, scales the tuplet units. FCTupletPostProcessingHandler then deletes or rescales tuplets
 * after a compound conversion, leaving nested ones alone. AddBeatTuplets sorts a cell's entries by
 * layer, groups each layer by the beats of the old meter, and calls CreateBeatTuplet for each
 * group, then saves each unlocked frame that got a tuplet.
 */
#include "meterentryhandlers.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "cadrillosettings.h"
#include "fcbytes.h"
#include "fccell.h"
#include "fcentryframe.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fcprefs.h"
#include "fctimesignature.h"
#include "fctransformmeterblockhandler.h"
#include "fctuplet.h"
#include "hostbinding.h"

namespace cadrillo {

namespace {

// The transformDupletMode value that selects contemporary duplets.
constexpr int32_t kContemporaryDuplets = 1;

// The tuplet of the frame group that holds the entry; false when no group does.
bool FindGroupRatio(FCNoteEntry* entry, TupletRatio* ratio) {
  // A zeroed buffer the size of one group, which FindFrameGroup fills.
  uint8_t group[tgf::kTupletGroupSize] = {};
  if (!entry->FindFrameGroup(group)) return false;
  const uint8_t* tuplet = group + tgf::kGroupTuplet;
  *ratio = {tgf::GetSigned(tuplet, tgf::kTupletNotes), tgf::GetSigned(tuplet, tgf::kTupletUnit),
            tgf::GetSigned(tuplet, tgf::kTupletRefNotes), tgf::GetSigned(tuplet, tgf::kTupletRefUnit)};
  return true;
}

// The time a tuplet group's tuplet takes: its reference notes x unit.
int32_t GroupSpan(const uint8_t* group) {
  const uint8_t* tuplet = group + tgf::kGroupTuplet;
  // For example, 2 reference notes of 512 give a span of 1024.
  return tgf::GetSigned(tuplet, tgf::kTupletRefNotes) * tgf::GetSigned(tuplet, tgf::kTupletRefUnit);
}

// Counts of beat tuplets that the other direction's meter groups already, by direction.
constexpr int32_t kNoTripletCounts[] = {2, 4, 8, 16};
constexpr int32_t kNoDupletCounts[] = {3, 6, 9, 12, 15};

template <size_t N>
bool IsOneOf(const int32_t (&values)[N], int32_t value) {
  return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

}  // namespace

TupletRatio RatioOf(FCTuplet* tuplet) {
  return {tuplet->GetNumber(), tuplet->GetUnit(), tuplet->GetReferenceNumber(), tuplet->GetReferenceUnit()};
}

bool HasTripletFeel(const TupletRatio& ratio) {
  const int32_t notated = ratio.number * ratio.unit;
  const int32_t reference = ratio.referenceNumber * ratio.referenceUnit;
  // The notated time must be three halves of the reference. For example, 3 × 512 = 1536 notated
  // against 2 × 512 = 1024 gives 3 × 1024 / 2 = 1536, which is true.
  return 3 * reference / 2 == notated;
}

bool HasDupletFeel(const TupletRatio& ratio, bool contemporary) {
  const int32_t notated = ratio.number * ratio.unit;
  const int32_t reference = ratio.referenceNumber * ratio.referenceUnit;
  // Traditional: 2 × 512 notated in the time of 3 × 512 gives 2 × 1536 = 3 × 1024. Contemporary: 2
  // × 1024 in the time of 3 × 512 gives 4 × 1536 = 3 × 2048.
  return (contemporary ? 4 : 2) * reference == 3 * notated;
}

bool IsContemporaryDupletMode() { return gCadrilloOptions.transformDupletMode == kContemporaryDuplets; }

FCNoteEntryProcessingHandler::FCNoteEntryProcessingHandler(int32_t task, bool checkMode)
    : mCheckMode(checkMode), mTask(task) {
  // Frames are saved by the browser only in transform mode, so a check writes nothing.
  SetSaveFrames(!checkMode);
}

bool FCNoteEntryProcessingHandler::Iterate(__FCBase* item) {
  auto* entry = static_cast<FCNoteEntry*>(item);
  // A locked cell keeps its music: its measure cannot take another meter.
  if (mCheckMode && entry->IsInLockedFrame()) {
    mFailureReasons |= kLockedEntries;
    mFailureSeen = true;
    return true;
  }
  // This comes after the lock test, so a locked grace note still fails the check.
  if (entry->IsGraceNote()) return true;
  if (mCheckMode) {
    if (!CheckEntry(entry)) mFailureSeen = true;
  } else if (TransformEntry(entry)) {
    mChanged = true;
  }
  // Always true, so the walk never stops early and a check gathers every failure reason.
  return true;
}

bool FCNoteEntryProcessingHandler::CheckEntry(FCNoteEntry* entry) {
  const int16_t duration = entry->GetDuration();
  switch (mTask) {
    case kDoubleMeter:
      // Doubling is allowed below 8192 EDUs and halving needs at least 64; for example, 64 halves
      // to 32.
      if (duration < 8192) return true;
      mFailureReasons |= kTooLongToDouble;
      return false;
    case kHalfMeter:
      if (duration >= 64) return true;
      mFailureReasons |= kTooShortToHalve;
      return false;
    // The compound conversions accept every value in a check.
    case kCompoundToTriplet:
    case kTripletToCompound:
    case kCreateCompound:
    case kSplitCompound:
      return true;
    // Any other task fails without recording a reason.
    default:
      return false;
  }
}

bool FCNoteEntryProcessingHandler::TransformEntry(FCNoteEntry* entry) {
  const int32_t duration = entry->GetDuration();
  TupletRatio ratio{};
  // Whether the entry lies in a tuplet decides the compound conversions: plain entries are
  // rescaled, and tuplet members only when they are contemporary duplets.
  const bool inTuplet = FindGroupRatio(entry, &ratio);
  const bool contemporary = IsContemporaryDupletMode();
  int32_t result = duration;
  switch (mTask) {
    case kDoubleMeter: result = duration * 2; break;
    case kHalfMeter: result = duration / 2; break;
    case kCompoundToTriplet:
      if (!inTuplet) {
        // For example, 768 becomes 512.
        result = 2 * duration / 3;
      } else if (contemporary && HasDupletFeel(ratio, true)) {
        // A contemporary duplet's notes are halved instead, for example 1024 to 512.
        result = duration / 2;
      }
      break;
    case kTripletToCompound:
      if (!inTuplet) {
        // For example, 512 becomes 768.
        result = 3 * duration / 2;
      } else if (contemporary && HasDupletFeel(ratio, false)) {
        result = duration * 2;
      }
      break;
    default: break;
  }
  // Unchanged values, including those of other tasks and of traditional tuplet members, are not
  // written and leave mChanged alone.
  if (result == duration) return false;
  entry->SetDuration(static_cast<int16_t>(result));
  return true;
}

bool FCTupletProcessingHandler::Iterate(__FCBase* item) {
  auto* tuplet = static_cast<FCTuplet*>(item);
  const TupletRatio ratio = RatioOf(tuplet);
  // Feels are counted in both modes.
  ++mSeen;
  if (HasTripletFeel(ratio)) ++mTriplets;
  if (HasDupletFeel(ratio, IsContemporaryDupletMode())) ++mDuplets;
  if (mCheckMode) return true;
  MeterScale scale{};
  // Only Double and Half Meter change tuplets here, and only when GetMeterScale supplies a scale;
  // both units are scaled and both counts stay.
  if ((mTask != kDoubleMeter && mTask != kHalfMeter) || !GetMeterScale(mTask, &scale)) return true;
  tuplet->SetRatio(static_cast<int16_t>(ratio.number), static_cast<int16_t>(scale.Apply(ratio.unit)),
                   static_cast<int16_t>(ratio.referenceNumber), static_cast<int16_t>(scale.Apply(ratio.referenceUnit)));
  // A refused save is recorded, and the walk goes on.
  if (!tuplet->Save()) mSaveFailed = true;
  return true;
}

namespace {

// The tuplet lies inside another tuplet of its frame: one that starts before it and ends with or
// after it, or starts with it over a longer span (equal spans nest in incident order).
bool IsNestedTuplet(FCTuplet* tuplet) {
  FCNoteEntry* entry = tuplet->GetNoteEntry();
  void* frame = entry ? entry->GetFrame() : nullptr;
  // A tuplet without an entry or a frame is never nested.
  if (!frame) return false;
  const int32_t index = entry->GetIndexInFrame();
  const uint8_t* own = nullptr;
  // First finds the tuplet's own group: the one that starts at its entry with the same incident.
  for (int32_t g = 0; g < tgf::TupletCount(frame) && !own; ++g) {
    const uint8_t* group = tgf::TupletAt(frame, g);
    if (tgf::GetSigned(group, tgf::kGroupFirst) == index &&
        tgf::GetSigned(group, tgf::kGroupIncident) == tuplet->GetIncident()) {
      own = group;
    }
  }
  if (!own) return false;
  const int32_t last = tgf::GetSigned(own, tgf::kGroupLast);
  for (int32_t g = 0; g < tgf::TupletCount(frame); ++g) {
    const uint8_t* group = tgf::TupletAt(frame, g);
    const int32_t first = tgf::GetSigned(group, tgf::kGroupFirst);
    // A candidate must start at or before this tuplet and end at or after its last entry.
    if (group == own || first > index || tgf::GetSigned(group, tgf::kGroupLast) < last) continue;
    // Starting earlier is enough. At the same start, the longer span is the outer one: with spans
    // of 1536 and 1024, the 1024 one is nested.
    if (first < index || GroupSpan(group) > GroupSpan(own)) return true;
    // For equal spans at the same start, the group with the lower incident is the outer one.
    if (GroupSpan(group) == GroupSpan(own) &&
        tgf::GetSigned(group, tgf::kGroupIncident) < tgf::GetSigned(own, tgf::kGroupIncident)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool FCTupletPostProcessingHandler::Iterate(__FCBase* item) {
  auto* tuplet = static_cast<FCTuplet*>(item);
  // A tuplet inside a beat's tuplet keeps its share of the beat whatever becomes of the beat's.
  if (IsNestedTuplet(tuplet)) return true;
  const TupletRatio ratio = RatioOf(tuplet);
  const bool contemporary = IsContemporaryDupletMode();
  bool done = true;
  // A conversion to triplets deletes only duplets. One to compound meter deletes triplets and, in
  // contemporary mode, doubles the notated unit of every other tuplet that is not nested.
  if (!mTripletToCompound) {
    if (HasDupletFeel(ratio, contemporary)) done = DeleteTuplet(tuplet);
  } else if (HasTripletFeel(ratio)) {
    done = DeleteTuplet(tuplet);
  } else if (contemporary) {
    tuplet->SetRatio(static_cast<int16_t>(ratio.number), static_cast<int16_t>(ratio.unit * 2),
                     static_cast<int16_t>(ratio.referenceNumber), static_cast<int16_t>(ratio.referenceUnit));
    done = tuplet->Save();
  }
  if (!done) mSaveFailed = true;
  return true;
}

bool FCTupletPostProcessingHandler::DeleteTuplet(FCTuplet* tuplet) {
  // The tuplet data goes first; with no entry or a locked frame there is nothing more to update.
  if (!tuplet->DeleteData()) return false;
  FCNoteEntry* entry = tuplet->GetNoteEntry();
  if (!entry || entry->IsInLockedFrame()) return true;
  FCTuplet rest;
  // When a tuplet can still be loaded for the entry from incident 0, the entry keeps its flag.
  if (rest.LoadEntryInciFrom(entry->GetEntryNumber(), 0)) return true;
  tuplet->SetEntryFlag(entry, false);
  // The frame is saved to store the cleared flag, and a result of 0 counts as refused.
  return FX_SaveTGF(entry->GetFrame()) != 0;
}

namespace {

// The beat group of the walk in AddBeatTuplets.
struct BeatGroup {
  FCNoteEntry* first;
  // The measure position of the beat start, so a closed group's total is the next beat start minus
  // this.
  int32_t start;
  int32_t count;
  // The counted time of the group's entries, used as the total only for the last group.
  int32_t sum;
  // The shortest own duration in the group, which becomes the tuplet's unit.
  int32_t shortest;
};

// What an entry adds to its beat: an entry inside a tuplet group counts only as the first entry
// of the outermost tuplet, for the time that tuplet takes; -1 for the others.
int32_t BeatGroupDuration(FCNoteEntry* entry) {
  // Entries outside any tuplet group count their own duration.
  if (!entry->IsInFrameGroup()) return entry->GetDuration();
  const int32_t index = entry->GetIndexInFrame();
  void* frame = entry->GetFrame();
  int32_t span = -1;
  for (int32_t g = 0; g < tgf::TupletCount(frame); ++g) {
    const uint8_t* group = tgf::TupletAt(frame, g);
    const int32_t first = tgf::GetSigned(group, tgf::kGroupFirst);
    // An entry inside a group that started earlier is covered by that group's first entry.
    if (first < index && index <= tgf::GetSigned(group, tgf::kGroupLast)) return -1;
    // Several groups starting at one entry nest, and the widest span is taken as the outermost.
    if (first == index) span = std::max(span, GroupSpan(group));
  }
  return span;
}

// The entries of one layer, in order; true when a tuplet was asked for; refused is set when the
// host refused one.
bool AddLayerBeatTuplets(const std::vector<FCNoteEntry*>& entries, FCTimeSignature* signature, bool toTriplets,
                         FCTupletPrefs* defaults, bool* refused) {
  FCNoteEntry* first = entries.front();
  BeatGroup group{first, 0, 1, first->GetDuration(), first->GetDuration()};
  bool created = false;
  auto create = [&](int32_t total) {
    if (!CreateBeatTuplet(group.first, total, group.shortest, toTriplets, defaults)) *refused = true;
    created = true;
  };
  for (FCNoteEntry* entry : entries) {
    const int32_t counted = BeatGroupDuration(entry);
    // Covered tuplet members are left out of the count, the sum and the shortest value.
    if (counted < 0) continue;
    const int32_t position = entry->GetMeasurePos();
    const int32_t duration = entry->GetDuration();
    if (signature->IsBeatStart(position)) {
      // A beat start closes the previous group, and a group of one entry gets no tuplet. For
      // example, beat starts at 0 and 1536 give a total of 1536.
      if (group.count > 1) create(position - group.start);
      group = {entry, position, 1, counted, duration};
    } else {
      group.sum += counted;
      // The shortest value uses the entry's own duration, not the span it counts for.
      group.shortest = std::min(group.shortest, duration);
      ++group.count;
    }
  }
  // The last group has no following beat start, so its summed time is used. It gets a tuplet only
  // when it is a compound beat for triplets, or one that is not compound for duplets.
  if (group.count > 1 && FCTimeSignature::IsCompoundBeatDuration(group.sum) == toTriplets) create(group.sum);
  return created;
}

}  // namespace

bool AddBeatTuplets(FCMusicRegion* region, bool toTriplets, const std::function<FCNoteEntryCell*(int16_t)>& cellOf) {
  FCMeasure measure;
  // A start measure that cannot be loaded, or one without a signature, counts as nothing to do and
  // succeeds.
  if (!measure.LoadItem(static_cast<uint16_t>(region->GetStartMeasure()))) return true;
  FCTimeSignature* signature = measure.GetTimeSignature();
  if (!signature) return true;
  FCTupletPrefs defaults;
  // The tuplet defaults are loaded once, at the first layer that has entries.
  bool defaultsLoaded = false;
  bool saved = true;
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    FCNoteEntryCell* cell = cellOf(static_cast<int16_t>(slot));
    std::vector<FCNoteEntry*> layers[FCNoteEntryCell::kFrameSlots];
    for (int32_t i = 0; cell && i < cell->GetCount(); ++i) {
      FCNoteEntry* entry = cell->GetItemAt(i);
      const int32_t layer = entry->GetLayerIndex();
      // Entries whose layer index falls outside the frame slots are dropped.
      if (layer >= 0 && layer < FCNoteEntryCell::kFrameSlots) layers[layer].push_back(entry);
    }
    for (const std::vector<FCNoteEntry*>& entries : layers) {
      if (entries.empty()) continue;
      if (!defaultsLoaded) {
        defaults.LoadPrefs(1);
        defaultsLoaded = true;
      }
      bool refused = false;
      const bool created = AddLayerBeatTuplets(entries, signature, toTriplets, &defaults, &refused);
      // Notes scaled without the tuplet that was to hold them would not fill their beat.
      if (refused) return false;
      void* frame = entries.front()->GetFrame();
      // Only a frame that got a tuplet and whose lock word is 0 is saved; a refused save is
      // remembered while the remaining slots are still handled.
      if (created && frame && GetRecordWord(frame, tgf::kLock) == 0 && FX_SaveTGF(frame) == 0) saved = false;
    }
  }
  return saved;
}

bool CreateBeatTuplet(FCNoteEntry* entry, int32_t total, int32_t unit, bool triplet, FCTupletPrefs* defaults) {
  // Entries without a duration make no tuplet (and no count).
  if (!entry || unit <= 0) return true;
  // For example, a total of 1536 with a unit of 256 gives a count of 6.
  const int32_t count = total / unit;
  // Counts that the old meter already groups get no tuplet and succeed: a duplet count of 6 is
  // skipped, but a triplet count of 6 is not.
  if (triplet ? IsOneOf(kNoTripletCounts, count) : IsOneOf(kNoDupletCounts, count)) return true;
  FCTupletPrefs loaded;
  if (!defaults) {
    loaded.LoadPrefs(1);
    defaults = &loaded;
  }
  FCTuplet tuplet;
  defaults->CopyToTuplet(&tuplet);
  tuplet.SetNoteEntry(entry);
  // A triplet puts the count into two thirds of the total as one reference note (1536 gives 1024);
  // a duplet puts it into three halves (1024 gives 1536).
  tuplet.SetRatio(static_cast<int16_t>(count), static_cast<int16_t>(unit), 1,
                  static_cast<int16_t>(triplet ? 2 * total / 3 : 3 * total / 2));
  return tuplet.SaveNew();
}

}  // namespace cadrillo
