/*
 * Drives the two-state sequence task over a selected region. The note-count text is parsed into
 * group counts. Then, for each selected staff and layer, the first entry at the region start and
 * the entry after it become the references A and B. A member list is built from them and checked
 * for room, barline fit and locked frames. Outside checking, FillLayer places the entries, copies
 * articulations, beams or rebars and tidies rests, saving after each stage. The free functions at
 * the end measure the room left, set a measure's signature to a duration and test measures for
 * emptiness in every staff of part 0.
 */
#include "twostatesequencehandler.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "fcarticulation.h"
#include "fcdurationstartfinder.h"
#include "fcentryframe.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcnumbercollection.h"
#include "fcpart.h"
#include "fcstaffsystem.h"
#include "fcstring.h"
#include "fctimesignature.h"
#include "hostbinding.h"
#include "morvanesettings.h"
#include "restregrouping.h"
#include "twostatesequence.h"

namespace {

// Beat units a rebarred measure may get, in the order they are tried.
constexpr int32_t kRebarUnits[] = {1024, 1536, 512, 768, 256, 384, 128, 192, 64, 96};

constexpr const char* kNoCountsMessage =
    "1 or more note count numbers must be present in the edit field. Separate each number with a separator, "
    "for example space or '-' or '+'.";
constexpr const char* kTooManyNotesMessage =
    "The note count numbers ask for more than 100000 notes in all. Please enter smaller numbers.";
constexpr const char* kNotEmptyMessage =
    "The measures must be empty in all staves (even in non-selected staves) when the 'Rebar to Sequence Groups' "
    "option is used.";
constexpr const char* kTupletMessage = "The reference notes that the sequence is based on cannot be part of a tuplet.";
constexpr const char* kGraceMessage = "The reference notes that the sequence is based on cannot be a grace note.";
constexpr const char* kFirstMismatchMessage =
    "The duration of the first pattern note doesn't match across the selected staves/layers.";
constexpr const char* kSecondMismatchMessage =
    "The duration of the second pattern note doesn't match across the selected staves/layers.";

// The leading digits of a word in base 10, held at the limit once past it; 0 without digits.
int64_t LeadingNumber(const char* word, int64_t limit) {
  int64_t value = 0;
  // Stops at the first non-digit, so "12+" gives 12 and "x" gives 0. Past the limit it returns
  // limit+1, which the caller then refuses as too many notes.
  for (const char* c = word; *c >= '0' && *c <= '9'; ++c) {
    value = value * 10 + (*c - '0');
    if (value > limit) return limit + 1;
  }
  return value;
}


// The message for this check, only when checking.
bool Refuse(bool checking, FCString* message, const char* text) {
  // Always returns false, so a caller can return it directly to stop; the message is written only
  // while checking.
  if (checking && message) message->SetCStr(text);
  return false;
}

// A and B: the first entry at the region's start position in the layer and the entry after
// it; null when the layer holds no such pair.
FCNoteEntry* FindReferencePair(FCNoteEntryLayer* layer, FCMusicRegion* region, FCNoteEntry** b) {
  // The finder picks the first entry at the region's start position. If that entry has no next
  // entry, both outputs are null.
  FCDurationStartFinder finder(region);
  auto* a = static_cast<FCNoteEntry*>(layer->FindFirst(&finder));
  *b = a ? a->GetNext() : nullptr;
  return *b ? a : nullptr;
}

// Every member fits the measures it is placed in, and none of them lies in a frame the host
// keeps locked. Otherwise false, with the reason in message when one is given.
bool FitsMeasures(FCTwoStateSequenceCollection* sequence, FCNoteEntryLayer* layer, FCNoteEntry* a, FCNoteEntry* b,
                  FCString* message) {
  std::vector<FCTwoStateSequenceRun> runs;
  int32_t crossed = 0;
  if (!sequence->PlanPlacement(layer->GetStaff(), a, b, &runs, &crossed)) {
    if (message) {
      message->SetCStr("A note of the sequence would cross the barline at the end of measure ");
      message->AppendInteger(crossed);
      message->AppendCStr(".");
    }
    return false;
  }
  for (const FCTwoStateSequenceRun& run : runs) {
    // Frames are indexed from the layer's first measure. A run whose measure has no frame, or
    // whose lock value is 0, passes.
    const void* frame = layer->GetFrame(run.measure - layer->GetFirstMeasure());
    if (!frame || tgf::GetSigned(frame, tgf::kLock) == 0) continue;
    if (message) {
      message->SetCStr("The sequence reaches measure ");
      message->AppendInteger(run.measure);
      message->AppendCStr(", which is locked in a selected staff. Locked music is never changed.");
    }
    return false;
  }
  return true;
}

// The region holds the whole sequence: a measure for each group when rebarring, else the
// sequence's duration before the entry after B. Otherwise false, with the reason in message
// when one is given.
bool HasRoom(FCTwoStateSequenceCollection* sequence, FCNoteEntry* b, FCMusicRegion* region, FCString* message) {
  // Rebarring needs one measure per group: five groups in three selected measures report 2
  // missing.
  if (GetSettingInt(MorvaneSetting::SequencesTwoStatesGrouping) == kGroupingRebar) {
    const int32_t missing = sequence->GetGroupCount() - region->GetMeasureCount();
    if (missing <= 0) return true;
    if (message) {
      message->SetCStr(
          "The number of selected measures are too few to be able to contain all groups. The area needs to be ");
      message->AppendInteger(missing);
      message->AppendCStr(" measure(s) wider.");
    }
    return false;
  }
  // Otherwise the total duration of all members, A and B included, is compared with the room from
  // the region start up to the entry after B.
  const int64_t missing = sequence->CalcTotalDuration() - GetAvailableDuration(b, region);
  if (missing <= 0) return true;
  if (message) {
    message->SetCStr(
        "The unfilled area in the selection is smaller than the duration required to create the full sequence. (The "
        "area must be ");
    // Clamped to the int32 range only for the message.
    message->AppendInteger(static_cast<int32_t>(missing > INT32_MAX ? INT32_MAX : missing));
    message->AppendCStr(" EDUs wider).");
  }
  return false;
}

}  // namespace

// The handler owns mGroupCounts and deletes it in its destructor.
FCTwoStateSequenceHandler::FCTwoStateSequenceHandler(FCUI* ui) : mUI(ui), mGroupCounts(new FCNumberCollection) {}

FCTwoStateSequenceHandler::~FCTwoStateSequenceHandler() { delete mGroupCounts; }

// Without a message, a local string takes the text, so the checks can write to it unconditionally.
// On any failure the list is emptied, so no partial counts remain. A null text is treated as one
// with no words and gives the no-counts message.
bool FCTwoStateSequenceHandler::ParseGroupCounts(FCString* text, FCString* message) {
  FCString scratch;
  if (!message) message = &scratch;
  message->SetCStr("");
  mGroupCounts->ClearAll();
  FCStrings* words = text ? text->SplitToStrings() : new FCStrings;
  bool result = true;
  int64_t total = 0;
  // Stops at the first bad word: "3 1 4" fails at group 2.
  for (int32_t i = 0; i < words->GetCount() && result; ++i) {
    const int64_t value = LeadingNumber(words->GetItemAt(i)->GetCStr(), kMaxTotalNotes);
    if (value < 2) {
      message->SetCStr("Group ");
      message->AppendInteger(i + 1);
      message->AppendCStr(" has a note count number less than 2. Please enter a larger number.");
      result = false;
    } else if ((total += value) > kMaxTotalNotes) {
      message->SetCStr(kTooManyNotesMessage);
      result = false;
    } else {
      mGroupCounts->AddInt(static_cast<int32_t>(value));
    }
  }
  if (result && words->GetCount() == 0) {
    message->SetCStr(kNoCountsMessage);
    result = false;
  }
  delete words;
  if (!result) mGroupCounts->ClearAll();
  return result;
}

// The caller owns and deletes the returned collection. Each member takes A or B by its on state,
// along with that entry's duration. Only the first two members of the first group are references,
// standing for A and B, which are already in the layer. With kTypeOnFirst and counts 3 2, the
// states are on off off | on off. A type that matches none of the three leaves every member off.
FCTwoStateSequenceCollection* FCTwoStateSequenceHandler::BuildSequence(FCNoteEntry* a, FCNoteEntry* b) {
  auto* sequence = new FCTwoStateSequenceCollection;
  const int32_t type = GetSettingInt(MorvaneSetting::SequencesTwoStatesType);
  int64_t members = 0;
  for (int32_t g = 0; g < mGroupCounts->GetCount(); ++g) members += mGroupCounts->GetItemAt(g)->GetInt();
  sequence->ReserveExtra(static_cast<int32_t>(members));
  for (int32_t g = 0; g < mGroupCounts->GetCount(); ++g) {
    const int32_t n = mGroupCounts->GetItemAt(g)->GetInt();
    for (int32_t j = 0; j < n; ++j) {
      bool on = false;
      if (type == kTypeOnFirst) on = j == 0;
      if (type == kTypeOffLast) on = j != n - 1;
      if (type == kTypeOnBothEnds) on = j == 0 || j == n - 1;
      FCNoteEntry* reference = on ? a : b;
      sequence->Add(new FCTwoStateSequenceNode(reference ? reference->GetDuration() : 0, g == 0 && j <= 1, on,
                                               reference, j == 0));
    }
  }
  return sequence;
}

bool FCTwoStateSequenceHandler::Run(FCMusicRegion* region, bool checking, FCString* message) {
  FCString reason;
  FCString text;
  text.SetString(&GetSettingText(MorvaneSetting::SequencesTwoStatesNumberString));
  // A parse failure is reported only while checking; either way nothing else runs.
  if (!ParseGroupCounts(&text, &reason)) {
    if (checking && message) message->SetString(&reason);
    return false;
  }
  // Without a region, checking passes and the change pass reports no change.
  if (!region || region->IsEmpty()) return checking;
  const int32_t grouping = GetSettingInt(MorvaneSetting::SequencesTwoStatesGrouping);
  const int32_t groups = mGroupCounts->GetCount();
  // Rebarring changes the start measure and the measures after it in every staff: they hold
  // nothing but the reference pairs.
  if (grouping == kGroupingRebar && (!IsStartMeasureEmptyBesidePairs(region) ||
                                     !AreMeasuresEmptyInAllStaves(region->GetStartMeasure() + 1, groups - 1))) {
    return Refuse(checking, message, kNotEmptyMessage);
  }
  // The first layer with a pair sets the durations that every other layer must match; -1 means
  // none has been seen yet. These are compared only while checking.
  int32_t firstDuration = -1;
  int32_t secondDuration = -1;
  bool changed = false;
  const int32_t layers = FX_GetMaxLayers();
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const auto staff = static_cast<int16_t>(FX_SlotToInst(static_cast<int16_t>(slot), region->GetStartContext()));
    for (int32_t layerIndex = 0; layerIndex < layers; ++layerIndex) {
      FCNoteEntryLayer layer(static_cast<int16_t>(layerIndex), staff, region->GetStartMeasure(),
                             region->GetEndMeasure());
      FCNoteEntry* b = nullptr;
      FCNoteEntry* a = layer.Load() ? FindReferencePair(&layer, region, &b) : nullptr;
      // A pair the host keeps locked is left alone, as a layer without a pair.
      if (!a || a->IsInLockedFrame() || b->IsInLockedFrame()) continue;
      if (a->IsInFrameGroup() || b->IsInFrameGroup()) return Refuse(checking, message, kTupletMessage);
      if (a->IsGraceNote() || b->IsGraceNote()) return Refuse(checking, message, kGraceMessage);
      if (checking) {
        if (firstDuration >= 0 && a->GetDuration() != firstDuration) {
          return Refuse(checking, message, kFirstMismatchMessage);
        }
        if (secondDuration >= 0 && b->GetDuration() != secondDuration) {
          return Refuse(checking, message, kSecondMismatchMessage);
        }
        firstDuration = a->GetDuration();
        secondDuration = b->GetDuration();
      }
      FCTwoStateSequenceCollection* sequence = BuildSequence(a, b);
      // Reasons are written only while checking; the change pass gets no message.
      FCString* reason = checking ? message : nullptr;
      // FitsMeasures runs only when HasRoom finds room.
      const bool room = HasRoom(sequence, b, region, reason) && FitsMeasures(sequence, &layer, a, b, reason);
      // No layer is filled while checking, and the first layer that fails ends the whole run.
      const bool filled = room && (checking || FillLayer(&layer, sequence, a, b));
      delete sequence;
      if (!filled) return false;
      if (!checking) changed = true;
    }
  }
  if (checking) return true;
  // Respacing runs once after all layers, and only when something changed and the setting asks for
  // it.
  if (changed && GetSettingBool(MorvaneSetting::RespaceIfNecessary)) FX_ExecuteMenuItem(kRespaceMenuCommand);
  return changed;
}

bool FCTwoStateSequenceHandler::FillLayer(FCNoteEntryLayer* layer, FCTwoStateSequenceCollection* sequence,
                                          FCNoteEntry* a, FCNoteEntry* b) {
  // The order is placement, reference articulations, the second-reference fix, article copies,
  // beaming or rebarring, then rest tidying; any failed save stops it.
  if (!sequence->PlaceEntries(layer, a, b) || !layer->Save()) return false;
  // The references' own articulations, read once and before B may become a copy of A: the off
  // members take B's own, not those B takes from A.
  for (FCNoteEntry* reference : {a, b}) {
    if ((reference->GetEntryFlags() & tgf::kArticulations) == 0) continue;
    auto* articulations = new FCArticulations(reference);
    articulations->LoadAll();
    reference->SetArticulations(articulations);
  }
  // The first group's count decides whether B becomes a copy of A; the layer is saved only when
  // FixSecondReference reports that the type can change it.
  if (sequence->FixSecondReference(a, b, mGroupCounts->GetItemAt(0)->GetInt()) && !layer->Save()) return false;
  int32_t copied = 0;
  for (int32_t i = 0; i < sequence->GetCount(); ++i) {
    FCTwoStateSequenceNode* node = sequence->GetItemAt(i);
    FCNoteEntry* reference = node->GetReferenceEntry();
    // References keep their own articulations; only placed members copy from their reference
    // entry.
    if (node->GetIsReference() || !node->GetEntry() || !reference->GetArticulations()) continue;
    copied += node->GetEntry()->CopyArticulationsFrom(reference);
  }
  // Saving the copies flagged their entries; without copies the frames are unchanged.
  if (copied > 0 && !layer->Save()) return false;
  switch (GetSettingInt(MorvaneSetting::SequencesTwoStatesGrouping)) {
    case kGroupingBeats:
      sequence->BeamToBeats();
      // Must follow BeamToBeats, since it clears a beat start that BeamToBeats set.
      sequence->BeamFourEighths(layer);
      if (!layer->Save()) return false;
      break;
    case kGroupingBeamGroups:
      sequence->BeamToGroups();
      if (!layer->Save()) return false;
      break;
    case kGroupingRebar:
      // SetMeasureToDuration saves each measure record itself, so the layer is not saved here.
      sequence->RebarToGroups();
      break;
    default:
      break;
  }
  switch (GetSettingInt(MorvaneSetting::SequencesTwoStatesRest)) {
    case kRestsToTimeSignature:
      // Member entries of rest-only measures are deleted, then the layer's remaining rests are
      // regrouped.
      sequence->RemoveRestOnlyMeasures();
      if (!layer->DeleteZeroDurationEntries() || !layer->Save()) return false;
      RegroupSelectionRests(layer);
      break;
    case kRestsToGroups:
      sequence->MergeGroupRests();
      if (!layer->DeleteZeroDurationEntries() || !layer->Save()) return false;
      break;
    default:
      break;
  }
  return true;
}

// Picks the first unit in kRebarUnits that divides the total and uses total/unit as the beat
// count. 3072 gives 3 beats of 1024. 2560 is divided by neither 1024 nor 1536 but is by 512,
// giving 5 beats of 512.
bool SetMeasureToDuration(int32_t measure, int32_t total) {
  if (measure <= 0 || total <= 0) return false;
  int32_t unit = 0;
  for (int32_t candidate : kRebarUnits) {
    if (total % candidate == 0) {
      unit = candidate;
      break;
    }
  }
  // Fails when no unit divides the total or the beat count would not fit in int16.
  if (unit == 0 || total / unit > INT16_MAX) return false;
  FCMeasure record;
  if (!record.LoadItem(static_cast<uint16_t>(measure))) return false;
  FCTimeSignature* signature = record.GetTimeSignature();
  signature->SetBeats(static_cast<int16_t>(total / unit));
  signature->SetBeatDuration(static_cast<int16_t>(unit));
  signature->SetCompositeTop(false);
  signature->SetCompositeBottom(false);
  return record.Save();
}

int32_t GetAvailableDuration(FCNoteEntry* b, FCMusicRegion* region) {
  if (!region) return 0;
  FCNoteEntry* next = b ? b->GetNext() : nullptr;
  // Without an entry after B inside the region, the whole region's duration is available.
  if (!next || !region->IsEntryInRegion(next)) return region->CalcDuration();
  FCMusicRegion upToNext;
  // The copy takes the whole region record byte for byte before its end is moved to the entry
  // after B; its duration less 1 is returned.
  std::memcpy(upToNext.GetRecord(), region->GetRecord(), FCMusicRegion::kRecordSize);
  upToNext.SetEndMeasure(next->GetMeasure());
  upToNext.SetEndMeasurePos(next->GetMeasurePos());
  return upToNext.CalcDuration() - 1;
}

// Collects the entry numbers of each unlocked pair inside the start measure. It then scans every
// staff in all layers: the measure is empty while each entry is one of those pairs or a grace note
// at or before the region's start position. Cells that fail to load are skipped.
bool IsStartMeasureEmptyBesidePairs(FCMusicRegion* region) {
  if (!region || region->IsEmpty()) return true;
  const int16_t measure = region->GetStartMeasure();
  // The pairs of the selected staves' layers that lie wholly in the start measure; a locked
  // pair is music the new measure length would not fit.
  std::set<uint32_t> pairs;
  const int32_t layers = FX_GetMaxLayers();
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const auto staff = static_cast<int16_t>(FX_SlotToInst(static_cast<int16_t>(slot), region->GetStartContext()));
    for (int32_t layerIndex = 0; layerIndex < layers; ++layerIndex) {
      FCNoteEntryLayer layer(static_cast<int16_t>(layerIndex), staff, measure, measure);
      FCNoteEntry* b = nullptr;
      FCNoteEntry* a = layer.Load() ? FindReferencePair(&layer, region, &b) : nullptr;
      if (!a || a->IsInLockedFrame() || b->IsInLockedFrame()) continue;
      pairs.insert(a->GetEntryNumber());
      pairs.insert(b->GetEntryNumber());
    }
  }
  // Part 0 is switched in for the staff scan and switched back before returning.
  FCPart score(0);
  score.SwitchTo();
  FCSystemStaves staves;
  staves.LoadAllForItem(0);
  bool empty = true;
  for (int32_t i = 0; i < staves.GetCount() && empty; ++i) {
    FCNoteEntryCell cell(measure, static_cast<int16_t>(staves.GetItemAt(i)->GetStaff()));
    cell.SetLayerMode(FCNoteEntryCell::kAllLayers);
    if (!cell.Load()) continue;
    for (int32_t k = 0; k < cell.GetCount() && empty; ++k) {
      const FCNoteEntry* entry = cell.GetItemAt(k);
      // Grace notes before the pairs stay before them.
      const bool before = entry->IsGraceNote() && entry->GetMeasurePos() <= region->GetStartMeasurePos();
      // The first entry that is neither ends both loops.
      empty = before || pairs.count(entry->GetEntryNumber()) != 0;
    }
  }
  score.SwitchBack();
  return empty;
}

// Checks count measures from first in every staff of part 0, clipped to the document's last
// measure: first 5 and count 3 in a 6-measure document check 5 and 6. A cell that fails to load
// counts as empty.
bool AreMeasuresEmptyInAllStaves(int32_t first, int32_t count) {
  if (count <= 0) return true;
  FCPart score(0);
  score.SwitchTo();
  FCSystemStaves staves;
  staves.LoadAllForItem(0);
  // Measures past the end of the document hold nothing.
  FCMusicRegion document;
  document.SetFullDocument();
  const int32_t last = first + count - 1 < document.GetEndMeasure() ? first + count - 1 : document.GetEndMeasure();
  bool empty = true;
  for (int32_t m = first; m <= last && empty; ++m) {
    for (int32_t i = 0; i < staves.GetCount() && empty; ++i) {
      FCNoteEntryCell cell(static_cast<int16_t>(m), static_cast<int16_t>(staves.GetItemAt(i)->GetStaff()));
      cell.SetLayerMode(FCNoteEntryCell::kAllLayers);
      empty = !cell.Load() || cell.GetCount() == 0;
    }
  }
  score.SwitchBack();
  return empty;
}
