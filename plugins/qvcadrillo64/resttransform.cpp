#include "resttransform.h"

#include "cadrillosettings.h"
#include "fcbeambeatinfo.h"
#include "fcbytes.h"
#include "fccell.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fctimesignature.h"
#include "fctuplet.h"
#include "hostbinding.h"
#include "restcombining.h"
#include "rhythmwalk.h"

namespace rhythm {

namespace {

constexpr int32_t kPassCount = 3;
constexpr int32_t kQuarter = 1024;
constexpr int32_t kWhole = 4096;
constexpr int32_t kHalfMeasureBeats = 4;

// Compound rest styles: a full beat, and two thirds of one.
constexpr int32_t kLeaveAlone = 0;
constexpr int32_t kFullSplit = 2;
constexpr int32_t kSubBeatMerged = 1;

using RestOperation = bool (*)(RestPass& pass, FCNoteEntry* rest);

bool SplitAny(RestPass& pass, FCNoteEntry* rest) { return SplitRestAtBeatGroups(pass, rest, false); }
bool SplitCompound(RestPass& pass, FCNoteEntry* rest) { return SplitRestAtBeatGroups(pass, rest, true); }
bool MergeInBeat(RestPass& pass, FCNoteEntry* rest) { return MergeRestsInBeatGroup(pass, rest, false); }
bool MergeInCompoundBeat(RestPass& pass, FCNoteEntry* rest) { return MergeRestsInBeatGroup(pass, rest, true); }

// The operation of each pass, by rests mode.
constexpr RestOperation kPasses[][kPassCount] = {
    {SplitAny, MergeInBeat, MergeMeasureRests},                      // 0: by the signature
    {ReplaceRestTuplet, nullptr, nullptr},                           // 1: all-rest tuplets
    {FormatCompoundRests, nullptr, nullptr},                         // 2: compound rests
    {MergeInBeat, MergeAdjacentRests, nullptr},                      // 3: adjacent rests
    {SplitCompound, MergeInCompoundBeat, FormatCompoundRests},       // 4: compound signature
};
constexpr int32_t kModeCount = static_cast<int32_t>(sizeof kPasses / sizeof kPasses[0]);

bool InTupletGroup(FCNoteEntry* entry) { return entry->FindFrameGroup(nullptr); }

// A rest that may start an operation.
bool IsPlainRest(FCNoteEntry* entry, const FCMusicRegion* region) {
  return region->IsEntryInRegion(entry) && entry->IsRest() && !entry->IsGraceNote() && !EntryHasArticulations(entry);
}

// The count entries after the first take duration 0.
void ZeroFollowing(FCNoteEntry* first, int32_t count) {
  FCNoteEntry* entry = first->GetNext();
  for (int32_t k = 0; k < count && entry; ++k, entry = entry->GetNext()) entry->SetDuration(0);
}

// Removes the layer's zero-duration entries, saves the rest's frame and loads it again for the
// positions the host works out (a run lies in the rest's measure). The removal makes every
// entry object of the layer new, so the frame is taken first. Entries inserted in this pass
// have no numbers yet, which the removal needs: a save of the layer gives them theirs first.
void Compact(RestPass& pass, FCNoteEntry* rest) {
  FCNoteEntryLayer* layer = pass.GetLayer();
  RunState* state = pass.GetState();
  const bool locked = rest->IsInLockedFrame();
  void* frame = rest->GetFrame();
  if (layer->HasUnnumberedEntries()) {
    state->Took(layer->SaveFrames());
    frame = rest->GetFrame();
  }
  state->Took(layer->DeleteZeroDurationEntries());
  if (locked) return;
  state->Took(FX_SaveTGF(frame) != 0);
  state->Took(layer->ReloadFrame(frame) != nullptr);
}

// A blank entry right after the rest, made a rest of the given place and duration; null when
// the host refused the insertion.
FCNoteEntry* InsertRestAfter(RestPass& pass, FCNoteEntry* rest, int32_t position, int32_t duration) {
  FCNoteEntry* entry = pass.GetLayer()->InsertEntryAfter(rest, 0, 0);
  if (!pass.GetState()->Took(entry != nullptr)) return nullptr;
  entry->MakeRest();
  entry->SetEntryFlags(entry->GetEntryFlags() | tgf::kRewritten);
  SetRecordLong(entry->GetEntryRecord(), tgf::kPosition, static_cast<uint32_t>(position));
  entry->SetDuration(static_cast<int16_t>(duration));
  return entry;
}

// The beat of a compound signature at a position and where that beat's group starts: the
// signature's beat, or, for a composite bottom, the beat of the composite group holding the
// position. A beat of 0 for a position outside every group.
int32_t CompoundBeatAt(FCTimeSignature* signature, int32_t position, int32_t* groupStart) {
  *groupStart = 0;
  if (!signature->GetCompositeBottom()) return signature->GetBeatDuration();
  FCCompositeTimeSigTop* top = signature->CreateCompositeTop();
  FCCompositeTimeSigBottom* bottom = signature->CreateCompositeBottom();
  int32_t beat = 0;
  int32_t start = 0;
  int32_t group = -1;
  for (int32_t i = 0; i < top->GetPackedCount() && beat == 0; ++i) {
    if (top->IsPackedGroupStart(i)) ++group;
    if (group < 0) continue;
    const int32_t unit = bottom->GetBeatDuration(group, 0);
    const int32_t length = unit * top->GetPackedValue(i);
    if (position >= start && position < start + length) {
      beat = unit;
      *groupStart = start;
    }
    start += length;
  }
  delete top;
  delete bottom;
  return beat;
}

// One of the three choices of a sub-beat style for k rests filling two thirds of beat b.
bool FormatTwoThirds(RestPass& pass, FCNoteEntry* rest, int32_t style, int32_t k, int32_t b) {
  if (style == kLeaveAlone) return false;
  if (style == kSubBeatMerged) return MergeRestRun(pass, rest, k, 2 * b / 3);
  return ReshapeRestRun(pass, rest, k, b / 3, b / 3);
}

}  // namespace

RestPass::~RestPass() {
  for (auto& cell : mCells) delete cell.second;
  delete mMeasure;
}

FCCell* RestPass::CellOf(FCNoteEntry* entry) {
  FCCell*& cell = mCells[entry->GetMeasure()];
  if (!cell) cell = new FCCell(entry->GetMeasure(), entry->GetStaff());
  return cell;
}

FCMeasure* RestPass::MeasureOf(FCNoteEntry* entry) {
  if (!mMeasure || mMeasure->GetItemNo() != entry->GetMeasure()) {
    delete mMeasure;
    mMeasure = new FCMeasure;
    mMeasureLoaded = mMeasure->LoadItem(static_cast<uint16_t>(entry->GetMeasure()));
  }
  return mMeasureLoaded ? mMeasure : nullptr;
}

bool TransformRests() {
  const int32_t mode = gCadrilloOptions.restsMode;
  if (mode < 0 || mode >= kModeCount) return false;
  const RestOperation* passes = kPasses[mode];
  return ForEachSelectedLayer([&](LayerVisit& visit) {
           FCNoteEntryLayer* layer = visit.layer;
           RestPass pass(layer, visit.region, visit.state);
           for (int32_t p = 0; p < kPassCount; ++p) {
             if (!passes[p]) continue;
             bool changed = false;
             // Operations insert and remove entries: the count is read again at every step.
             for (int32_t i = 0; i < layer->GetCount(); ++i) {
               FCNoteEntry* entry = layer->GetItemAt(i);
               if (IsPlainRest(entry, visit.region) && passes[p](pass, entry)) changed = true;
             }
             if (!changed) continue;
             visit.state->changed = true;
             visit.state->Took(layer->SaveFrames());
             if (p + 1 < kPassCount && layer->GetLastMeasure() >= 1) layer->Load();
           }
         })
      .Succeeded();
}

bool SplitRestAtBeatGroups(RestPass& pass, FCNoteEntry* rest, bool compoundOnly) {
  FCTimeSignature* signature = pass.CellOf(rest)->GetCachedTimeSignature();
  if (compoundOnly && !signature->IsCompound()) return false;
  bool refused = false;
  const bool split = SplitRestAtBeat(pass.GetLayer(), rest, &refused, signature);
  pass.GetState()->Took(!refused);
  return split;
}

bool MergeRestsInBeatGroup(RestPass& pass, FCNoteEntry* rest, bool compoundOnly) {
  FCTimeSignature* signature = pass.CellOf(rest)->GetCachedTimeSignature();
  if (compoundOnly && !signature->IsCompound()) return false;
  return CombineRestsInBeat(pass.GetLayer(), rest, pass.GetRegion(), signature);
}

bool MergeAdjacentRests(RestPass& pass, FCNoteEntry* rest) {
  // The last rest of a tuplet would stretch the tuplet past its span, and its measure with it.
  if (InTupletGroup(rest)) return false;
  int32_t count = 1;
  for (FCNoteEntry* entry = rest->GetNext(); entry; entry = entry->GetNext(), ++count) {
    if (entry->GetMeasure() != rest->GetMeasure() || InTupletGroup(entry) ||
        entry->IsGraceNote() != rest->IsGraceNote() || !entry->IsRest() || !pass.GetRegion()->IsEntryInRegion(entry) ||
        EntryHasArticulations(entry)) {
      break;
    }
  }
  for (; count >= 2; --count) {
    if (!IsNotatableDuration(rest, count)) continue;
    int32_t total = 0;
    FCNoteEntry* entry = rest;
    for (int32_t k = 0; k < count; ++k, entry = entry->GetNext()) total += entry->GetDuration();
    ZeroFollowing(rest, count - 1);
    rest->SetDuration(static_cast<int16_t>(total));
    pass.GetState()->Took(pass.GetLayer()->DeleteZeroDurationEntries());
    return true;
  }
  return false;
}

bool MergeRestsToSpan(RestPass& pass, FCNoteEntry* rest, int32_t unit, int32_t start, int32_t span) {
  return CombineRestsToValue(pass.GetLayer(), rest, pass.GetRegion(), unit, start, span,
                             pass.CellOf(rest)->GetCachedTimeSignature());
}

bool MergeMeasureRests(RestPass& pass, FCNoteEntry* rest) {
  if (InTupletGroup(rest)) return false;
  if (MergeRestsToSpan(pass, rest, kQuarter, 0, kWhole)) return true;
  if (!gCadrilloOptions.restsTimeSigHalfMeasure) return false;
  FCTimeSignature* signature = pass.CellOf(rest)->GetCachedTimeSignature();
  if (signature->GetBeats() != kHalfMeasureBeats || signature->GetCompositeTop()) return false;
  const int32_t beat = signature->GetBeatDuration();
  return MergeRestsToSpan(pass, rest, beat, 0, 2 * beat) || MergeRestsToSpan(pass, rest, beat, 2 * beat, 2 * beat);
}

bool ReplaceRestTuplet(RestPass& pass, FCNoteEntry* rest) {
  if ((rest->GetEntryFlags() & FCTuplet::kEntryFlag) == 0) return false;
  FCTuplet tuplet;
  if (!tuplet.LoadEntryInci(rest->GetEntryNumber(), 0)) return false;
  const int32_t duration = tuplet.GetReferenceNumber() * tuplet.GetReferenceUnit();
  const int32_t span = tuplet.GetNumber() * tuplet.GetUnit();
  int32_t sum = rest->GetDuration();
  int32_t count = 1;
  for (FCNoteEntry* entry = rest; sum < span; ++count) {
    entry = entry->GetNext();
    if (!entry) return false;
    if (entry->GetMeasure() != rest->GetMeasure()) break;
    if (!entry->IsRest() || entry->IsGraceNote() || !pass.GetRegion()->IsEntryInRegion(entry) ||
        EntryHasArticulations(entry)) {
      return false;
    }
    sum += entry->GetDuration();
  }
  // The rests would otherwise fill the tuplet's span under its old ratio.
  if (!pass.GetState()->Took(DeleteTuplet(&tuplet, rest))) return false;
  ZeroFollowing(rest, count - 1);
  rest->SetDuration(static_cast<int16_t>(duration));
  Compact(pass, rest);
  return true;
}

int32_t CountRestsFillingSpan(FCNoteEntry* rest, int32_t span) {
  int32_t sum = 0;
  int32_t count = 0;
  for (FCNoteEntry* entry = rest; entry; entry = entry->GetNext()) {
    if (!entry->IsRest() || entry->IsGraceNote() || entry->GetMeasure() != rest->GetMeasure() ||
        InTupletGroup(entry)) {
      return 0;
    }
    sum += entry->GetDuration();
    ++count;
    if (sum == span) return count;
    if (sum > span) return 0;
  }
  return 0;
}

bool MergeRestRun(RestPass& pass, FCNoteEntry* rest, int32_t count, int32_t duration) {
  if (count <= 1) return false;
  rest->SetDuration(static_cast<int16_t>(duration));
  ZeroFollowing(rest, count - 1);
  Compact(pass, rest);
  return true;
}

bool ReshapeRestRun(RestPass& pass, FCNoteEntry* rest, int32_t count, int32_t first, int32_t second) {
  if (count == 1) {
    if (!InsertRestAfter(pass, rest, rest->GetMeasurePos() + first, second)) return false;
    rest->SetDuration(static_cast<int16_t>(first));
    return true;
  }
  FCNoteEntry* next = rest->GetNext();
  // Two rests already of those values: nothing to change, and nothing is reported changed.
  if (count == 2 && rest->GetDuration() == first && next->GetDuration() == second) return false;
  rest->SetDuration(static_cast<int16_t>(first));
  next->SetDuration(static_cast<int16_t>(second));
  if (count == 2) return true;
  ZeroFollowing(rest->GetNext(), count - 2);
  Compact(pass, rest);
  return true;
}

bool FormatCompoundRests(RestPass& pass, FCNoteEntry* rest) {
  if (InTupletGroup(rest)) return false;
  FCMeasure* measure = pass.MeasureOf(rest);
  FCTimeSignature* signature = measure ? measure->GetTimeSignature() : nullptr;
  if (!signature || !signature->IsCompound()) return false;
  int32_t groupStart = 0;
  const int32_t b = CompoundBeatAt(signature, rest->GetMeasurePos(), &groupStart);
  if (b <= 0 || b % 3 != 0) return false;
  const int32_t offset = rest->GetMeasurePos() - groupStart;
  const CadrilloOptions& o = gCadrilloOptions;
  const int32_t n = CountRestsFillingSpan(rest, b);
  if (n > 0 && offset % b == 0) {
    if (o.restsFullCompoundStyle == kLeaveAlone) return false;
    if (o.restsFullCompoundStyle == kFullSplit) return ReshapeRestRun(pass, rest, n, 2 * b / 3, b / 3);
    return MergeRestRun(pass, rest, n, b);
  }
  const int32_t k = CountRestsFillingSpan(rest, 2 * b / 3);
  if (k == 0) return false;
  if (offset % b == 0) return FormatTwoThirds(pass, rest, o.restsFirst2CompoundStyle, k, b);
  if ((offset - b / 3) % b == 0) return FormatTwoThirds(pass, rest, o.restsLast2CompoundStyle, k, b);
  return false;
}

}  // namespace rhythm
