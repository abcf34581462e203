/*
 * Turns the expanded member list into entries of a layer and then adjusts them. PlanPlacement cuts
 * the members after the references A and B into per-measure runs, and PlaceEntries inserts one
 * block of entries per run, each copied from its member's reference entry. Reference members keep
 * the user's own entries, so every later pass reaches an entry through GetMemberEntry. The passes
 * for beaming to beats or groups, rebarring, zeroing rest-only measures and merging rests only
 * change entry flags, durations or measure signatures. Deleting zero-duration entries and saving
 * the layer are left to the caller.
 */
#include "twostatesequence.h"

#include "fcbytes.h"
#include "fcmeasure.h"
#include "fcnoteentrylayer.h"
#include "fcprefs.h"
#include "fctimesignature.h"
#include "hostbinding.h"
#include "morvanesettings.h"
#include "twostatesequencehandler.h"

namespace {

// Entries the engine fills carry this mark in their second flags word on older hosts.
constexpr uint32_t kMarkedBelowHost = 0x12000000;
// OR-ed into the existing second flags word, keeping its other bits, and only on hosts below
// kMarkedBelowHost.
constexpr uint16_t kFilledMark = 0x0004;

// The common-time option of the miscellaneous document preferences: bit 3 of byte 18.
constexpr size_t kCommonTimeByte = 18;
constexpr uint8_t kFourEighthsBit = 0x08;
constexpr int32_t kEighth = 512;
// The starts of beats 1 and 3 when the beat is 1024, which BeamFourEighths requires before it uses
// them.
constexpr int32_t kFourEighthsPositions[] = {0, 2048};

// The rest values that group rests may join into: plain and dotted, whole to thirty-second.
constexpr int32_t kGroupRestValues[] = {4096, 2048, 1024, 512, 256, 128, 6144, 3072, 1536, 768, 384, 192};

// A linear search of the twelve values: for example 1024+512=1536 is found, but 1024+1536=2560 is
// not.
bool IsGroupRestValue(int32_t value) {
  for (int32_t v : kGroupRestValues) {
    if (v == value) return true;
  }
  return false;
}

// Flips only the kBeamStart bit and leaves the other flags alone; the entry is not saved here.
void SetBeamStart(FCNoteEntry* entry, bool on) {
  const uint32_t flags = entry->GetEntryFlags();
  entry->SetEntryFlags(on ? flags | tgf::kBeamStart : flags & ~tgf::kBeamStart);
}

// The time signature of a measure, loaded once for a run of members in the same measure.
class MeasureSignature {
 public:
  // Reloads only when the measure differs from the one asked for last. Measure 0 is never loaded,
  // because it matches the initial mMeasure while mLoaded is still false.
  FCTimeSignature* For(int16_t measure) {
    if (measure != mMeasure) {
      mMeasure = measure;
      // A failed load is remembered too, so later members in that measure get nullptr without a
      // retry.
      mLoaded = mRecord.LoadItem(static_cast<uint16_t>(measure));
    }
    return mLoaded ? mRecord.GetTimeSignature() : nullptr;
  }

 private:
  FCMeasure mRecord;
  int16_t mMeasure = 0;
  bool mLoaded = false;
};

}  // namespace

// Summed in 64 bits so that many int32 durations cannot overflow the total; the references A and B
// are included.
int64_t FCTwoStateSequenceCollection::CalcTotalDuration() const {
  int64_t total = 0;
  for (int32_t i = 0; i < GetCount(); ++i) total += GetItemAt(i)->GetDuration();
  return total;
}

// The handler's BuildSequence flags only the first member of each group, so this is the number of
// groups.
int32_t FCTwoStateSequenceCollection::GetGroupCount() const {
  int32_t groups = 0;
  for (int32_t i = 0; i < GetCount(); ++i) groups += GetItemAt(i)->GetGroupStart() ? 1 : 0;
  return groups;
}

// Takes the measures of the first and last members that have an entry, in sequence order; when it
// returns false, both outputs are left untouched.
bool FCTwoStateSequenceCollection::MemberMeasures(int16_t* first, int16_t* last) const {
  bool found = false;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const FCNoteEntry* entry = GetItemAt(i)->GetMemberEntry();
    if (!entry) continue;
    if (!found) *first = entry->GetMeasure();
    *last = entry->GetMeasure();
    found = true;
  }
  return found;
}

// Members 0 and 1 are A and B, which are already in the staff, so planning starts at member 2. It
// uses B's measure and A's position plus both reference durations: A at 0 lasting 1024 and B
// lasting 1024 give position 2048.
bool FCTwoStateSequenceCollection::PlanPlacement(int16_t staff, FCNoteEntry* a, FCNoteEntry* b,
                                                 std::vector<FCTwoStateSequenceRun>* runs, int32_t* crossed) const {
  runs->clear();
  const int32_t count = GetCount();
  // With a missing reference or fewer than two members, nothing is planned and the call still
  // succeeds.
  if (!a || !b || count < 2) return true;
  const bool rebar = GetSettingInt(MorvaneSetting::SequencesTwoStatesGrouping) == kGroupingRebar;
  int32_t measure = b->GetMeasure();
  int32_t position = a->GetMeasurePos() + GetItemAt(0)->GetDuration() + GetItemAt(1)->GetDuration();
  // When rebarring, a group that starts at the third member opens a fresh measure after B's.
  if (rebar && count >= 3 && GetItemAt(2)->GetGroupStart()) {
    position = 0;
    ++measure;
  }
  // Each pass fills one measure, and the increment moves on to the next measure at position 0.
  for (int32_t next = 2; next < count; ++measure, position = 0) {
    int32_t end = next;
    if (rebar) {
      // When rebarring, the run is one whole group whatever its length, ending before the next
      // group start; RebarToGroups later re-signs that measure to fit it.
      do {
        ++end;
      } while (end < count && !GetItemAt(end)->GetGroupStart());
    } else {
      int32_t length = FX_GetMeasureDuration(staff, static_cast<int16_t>(measure));
      // References that reach the barline: the sequence goes on in the next measure.
      if (position > 0 && position >= length) {
        position = 0;
        ++measure;
        length = FX_GetMeasureDuration(staff, static_cast<int16_t>(measure));
      }
      int32_t running = position;
      // Takes members while they still fit. With a length of 4096, a position of 2048 and members
      // of 1024 each, two members fit and running reaches 4096 exactly.
      for (; end < count && running + GetItemAt(end)->GetDuration() <= length; ++end) {
        running += GetItemAt(end)->GetDuration();
      }
      // A member that does not fit before the barline would overfill the measure.
      if (end == next || (end < count && running < length)) {
        *crossed = measure;
        runs->clear();
        return false;
      }
    }
    // atMeasureStart is false only for a run that continues after the references inside B's
    // measure.
    runs->push_back({next, end, measure, position == 0});
    next = end;
  }
  return true;
}

// Each run is inserted after the last entry placed, starting after B, so the runs follow one
// another in the layer.
bool FCTwoStateSequenceCollection::PlaceEntries(FCNoteEntryLayer* layer, FCNoteEntry* a, FCNoteEntry* b) {
  if (!layer || !a || !b) return true;
  std::vector<FCTwoStateSequenceRun> runs;
  int32_t crossed = 0;
  if (!PlanPlacement(layer->GetStaff(), a, b, &runs, &crossed)) return false;
  FCNoteEntry* last = b;
  for (const FCTwoStateSequenceRun& run : runs) {
    // The returned entry is the first of the new block, and GetNext walks the rest of the run.
    FCNoteEntry* entry = layer->InsertEntriesAfter(last, run.end - run.first, run.atMeasureStart);
    if (!entry) return false;
    for (int32_t i = run.first; i < run.end; ++i, entry = entry->GetNext()) {
      FCTwoStateSequenceNode* node = GetItemAt(i);
      node->SetEntry(entry);
      // A placed entry takes the content of its reference: A for on members, B for off ones.
      entry->CopyEntryFrom(node->GetReferenceEntry());
      if (gHostVersion < kMarkedBelowHost) entry->SetEntryFlags2(entry->GetEntryFlags2() | kFilledMark);
      last = entry;
    }
  }
  return true;
}

// Member 1 stands for B. When the type turns it on, B is overwritten with A's content and the node
// stops being a reference, so later passes see B as a placed member. For kTypeOffLast with a first
// group of 3, the states are on, on, off, so member 1 is on; with a group of 2 they are on, off
// and B stays. A true result tells the caller to save, even when nothing changed.
bool FCTwoStateSequenceCollection::FixSecondReference(FCNoteEntry* a, FCNoteEntry* b, int32_t firstGroupCount) {
  const int32_t type = GetSettingInt(MorvaneSetting::SequencesTwoStatesType);
  if (type == kTypeOnFirst) return false;
  // The second member of the first group is on, while B holds the off state.
  const bool secondOn =
      (type == kTypeOffLast && firstGroupCount != 2) || (type == kTypeOnBothEnds && firstGroupCount == 2);
  if (!secondOn || GetCount() < 2 || !a || !b) return true;
  b->CopyEntryFrom(a);
  FCTwoStateSequenceNode* second = GetItemAt(1);
  second->SetEntry(b);
  second->SetIsReference(false);
  return true;
}

// A member whose measure signature failed to load loses the beam-start bit.
void FCTwoStateSequenceCollection::BeamToBeats() {
  MeasureSignature signatures;
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCNoteEntry* entry = GetItemAt(i)->GetMemberEntry();
    if (!entry) continue;
    FCTimeSignature* signature = signatures.For(entry->GetMeasure());
    SetBeamStart(entry, signature && signature->IsBeatStart(entry->GetMeasurePos()));
  }
}

// Runs after BeamToBeats. Where four eighth notes start at 0 or 2048 in a plain 4/4 measure, it
// clears the beam start of the third one, which sits on the next beat start.
void FCTwoStateSequenceCollection::BeamFourEighths(FCNoteEntryLayer* layer) {
  FCMiscDocPrefs prefs;
  if (!layer || !prefs.LoadPrefs(1)) return;
  // The preferences data is read as raw bytes, and only the common-time bit is tested.
  if ((static_cast<const uint8_t*>(prefs.GetDataPtr())[kCommonTimeByte] & kFourEighthsBit) == 0) return;
  int16_t first = 0;
  int16_t last = 0;
  if (!MemberMeasures(&first, &last)) return;
  int32_t cursor = 0;  // the layer is walked once, measure by measure
  for (int32_t m = first; m <= last; ++m) {
    FCMeasure measure;
    if (!measure.LoadItem(static_cast<uint16_t>(m))) continue;
    FCTimeSignature* signature = measure.GetTimeSignature();
    if (signature->GetCompositeTop() || signature->GetCompositeBottom() || signature->GetBeats() != 4 ||
        signature->GetBeatDuration() != 1024) {
      continue;
    }
    while (cursor < layer->GetCount() && layer->GetItemAt(cursor)->GetMeasure() < m) ++cursor;
    for (int32_t position : kFourEighthsPositions) {
      FCNoteEntry* start = nullptr;
      // Finds the first entry of measure m at exactly this position; reaching a later measure ends
      // the search.
      for (int32_t i = cursor; i < layer->GetCount() && !start; ++i) {
        FCNoteEntry* entry = layer->GetItemAt(i);
        if (entry->GetMeasure() > m) break;
        if (entry->GetMeasurePos() == position) start = entry;
      }
      FCNoteEntry* third = nullptr;
      FCNoteEntry* entry = start;
      int32_t eighths = 0;
      // Counts up to four consecutive eighth notes in this measure. A rest, another duration or
      // the next measure stops the count, and the group is then left as it is.
      for (; entry && eighths < 4; entry = entry->GetNext(), ++eighths) {
        if (entry->GetMeasure() != m || !entry->IsNote() || entry->GetDuration() != kEighth) break;
        if (eighths == 2) third = entry;
      }
      if (eighths == 4) SetBeamStart(third, false);
    }
  }
}

// Sets the bit on each group's first member and clears it on every other member, so each group
// beams as one unit.
void FCTwoStateSequenceCollection::BeamToGroups() {
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCTwoStateSequenceNode* node = GetItemAt(i);
    if (FCNoteEntry* entry = node->GetMemberEntry()) SetBeamStart(entry, node->GetGroupStart());
  }
}

// Sums each group's durations and re-signs the measure of the group's first member to that total.
// A group whose first member has no entry is still consumed, but its measure is not changed.
void FCTwoStateSequenceCollection::RebarToGroups() {
  for (int32_t i = 0; i < GetCount();) {
    const FCNoteEntry* entry = GetItemAt(i)->GetMemberEntry();
    int32_t total = 0;
    int32_t end = i;
    do {
      total += GetItemAt(end)->GetDuration();
      ++end;
    } while (end < GetCount() && !GetItemAt(end)->GetGroupStart());
    if (entry) SetMeasureToDuration(entry->GetMeasure(), total);
    i = end;
  }
}

// Walks the members measure by measure. When no member entry in a measure is a note, every member
// entry there gets duration 0, ready for DeleteZeroDurationEntries.
void FCTwoStateSequenceCollection::RemoveRestOnlyMeasures() {
  for (int32_t i = 0; i < GetCount();) {
    const FCNoteEntry* entry = GetItemAt(i)->GetMemberEntry();
    if (!entry) {
      ++i;
      continue;
    }
    // The members from i on whose entries lie in this measure (members without one skipped).
    const int16_t measure = entry->GetMeasure();
    bool hasNote = false;
    int32_t end = i;
    for (; end < GetCount(); ++end) {
      const FCNoteEntry* member = GetItemAt(end)->GetMemberEntry();
      if (!member) continue;
      if (member->GetMeasure() != measure) break;
      hasNote = hasNote || member->IsNote();
    }
    // Runs only for measures in which no note was found.
    for (int32_t k = i; k < end && !hasNote; ++k) {
      if (FCNoteEntry* member = GetItemAt(k)->GetMemberEntry()) member->SetDuration(0);
    }
    i = end;
  }
}

// previousRest is the rest that absorbs the rests after it, and accumulated is its running total.
// Rests of 1024 then 512 in one group and measure give 1536, so the first becomes 1536 and the
// second 0. A further 512 makes 2048, so the first grows again. A sum that is not a group value
// starts a new run at the current rest.
void FCTwoStateSequenceCollection::MergeGroupRests() {
  FCNoteEntry* previousRest = nullptr;
  int32_t accumulated = 0;
  const FCNoteEntry* before = nullptr;  // the entry of the member before
  // before is updated even for members without an entry, so such a gap blocks the next join.
  for (int32_t i = 0; i < GetCount(); before = GetItemAt(i)->GetMemberEntry(), ++i) {
    FCTwoStateSequenceNode* node = GetItemAt(i);
    FCNoteEntry* entry = node->GetMemberEntry();
    if (!entry) continue;
    if (entry->IsNote()) {
      previousRest = nullptr;
      continue;
    }
    // A join needs an earlier rest in the same run, the same measure as the member before, and no
    // group start here.
    const bool joins = i > 0 && before && before->GetMeasure() == entry->GetMeasure() && !node->GetGroupStart() &&
                       previousRest;
    if (joins) {
      accumulated += node->GetDuration();
      if (IsGroupRestValue(accumulated)) {
        previousRest->SetDuration(static_cast<int16_t>(accumulated));
        entry->SetDuration(0);
        continue;
      }
    }
    previousRest = entry;
    accumulated = node->GetDuration();
  }
}
