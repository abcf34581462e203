/*
 * Converts the meter of the selected measures, one task at a time: doubling or halving the top or
 * bottom of the time signature, compound to triplet and back, and creating or splitting compound
 * meters. Execute first checks every measure of the selection and keeps the passing ones in
 * mConverted. Only then does it rewrite each kept measure: signatures, beat chart, tuplets,
 * tempos, entries and positioned items, in that order. The per-run cache mRun holds staff slots,
 * loaded cells and record lookups so each cell is loaded once for both its check and its
 * conversion. The free helpers in cadrillo scale signature halves and record positions by a
 * MeterScale pair. The dialog methods move choices between controls and gCadrilloOptions.
 */
#include "fctransformmeterblockhandler.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "cadrillosettings.h"
#include "fcbeatchart.h"
#include "fcbrowserregion.h"
#include "fccell.h"
#include "fcchord.h"
#include "fcctrlcheckbox.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcentryframe.h"
#include "fcexpression.h"
#include "fcmeasure.h"
#include "fcmeasuretext.h"
#include "fcmidiexpression.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcrespace.h"
#include "fcsmartshape.h"
#include "fcsmartshapemark.h"
#include "fcstaffstyleassign.h"
#include "fcstring.h"
#include "fctaskcontrolinfo.h"
#include "fctaskwindow.h"
#include "fctempoelement.h"
#include "fctextexpressiondef.h"
#include "fctimesignature.h"
#include "hostbinding.h"
#include "meterentryhandlers.h"
#include "tempotext.h"

using namespace cadrillo;

namespace cadrillo {

namespace {

// Pairs a task id with the multiplier and divisor that task applies to durations and positions.
struct TaskScale {
  int32_t task;
  MeterScale scale;
};

// Only these four tasks have a scale. For kCreateCompound and kSplitCompound, GetMeterScale fails,
// so tempo, tempo-text and measure-item scaling skip those tasks and the beat chart is saved
// unscaled.
constexpr TaskScale kTaskScales[] = {
    {kDoubleMeter, {2, 1}},
    {kHalfMeter, {1, 2}},
    {kCompoundToTriplet, {2, 3}},
    {kTripletToCompound, {3, 2}},
};

}  // namespace

// Linear lookup in kTaskScales. On an unknown task it answers false and leaves *scale as the
// caller set it, which is why callers start from MeterScale{}.
bool GetMeterScale(int32_t task, MeterScale* scale) {
  for (const TaskScale& row : kTaskScales) {
    if (row.task != task) continue;
    *scale = row.scale;
    return true;
  }
  return false;
}

namespace {

// Applies the change to every beat count of a plain or composite top (the 16-bit count of each
// packed entry). A changed composite is rewritten under its own number (in place), or saved
// under a new number for this signature alone when other measures name the same records.
template <typename Change>
bool ChangeTop(FCTimeSignature* signature, Change change, bool inPlace) {
  // A plain top holds its beat count directly, so the changed count is written back as 16 bits and
  // nothing else needs saving here.
  if (!signature->GetCompositeTop()) {
    signature->SetBeats(static_cast<int16_t>(change(signature->GetBeats())));
    return true;
  }
  // The composite copy is owned here and freed on every return. Each entry packs its beat count in
  // the low 16 bits and other data in the high 16 bits.
  std::unique_ptr<FCCompositeTimeSigTop> top(signature->CreateCompositeTop());
  for (int32_t group = 0; group < top->GetGroupCount(); ++group) {
    // The condition declares entry, so each group's walk ends at the first index for which
    // GetGroupEntry gives null.
    for (int32_t index = 0; auto* entry = top->GetGroupEntry(group, index); ++index) {
      const auto count = static_cast<int16_t>(entry->value & 0xFFFF);
      // Only the low half is replaced. If change doubles, a value of 0x00050003 holds count 3 and
      // becomes 0x00050006, keeping the high 0x0005.
      entry->value = static_cast<int32_t>((static_cast<uint32_t>(entry->value) & 0xFFFF0000u) |
                                          static_cast<uint16_t>(change(count)));
    }
  }
  // In place, the records are saved again under the number the signature's beats field already
  // names. Otherwise new records are saved for this signature alone, and ScaleSignatureHalf reads
  // the resulting number back from the beats field.
  return inPlace ? top->SaveAllForItem(static_cast<uint16_t>(signature->GetBeats()))
                 : signature->SaveNewCompositeTop(top.get());
}

// Mirrors ChangeTop for the bottom. Here each composite entry's whole value is a 16-bit beat
// duration, with no packed high half.
template <typename Change>
bool ChangeBottom(FCTimeSignature* signature, Change change, bool inPlace) {
  if (!signature->GetCompositeBottom()) {
    signature->SetBeatDuration(static_cast<int16_t>(change(signature->GetBeatDuration())));
    return true;
  }
  std::unique_ptr<FCCompositeTimeSigBottom> bottom(signature->CreateCompositeBottom());
  for (int32_t group = 0; group < bottom->GetGroupCount(); ++group) {
    for (int32_t index = 0; auto* entry = bottom->GetGroupEntry(group, index); ++index) {
      // The value is narrowed to 16 bits both before and after the change, so a result beyond the
      // int16 range wraps.
      entry->value = static_cast<int16_t>(change(static_cast<int16_t>(entry->value)));
    }
  }
  return inPlace ? bottom->SaveAllForItem(static_cast<uint16_t>(signature->GetBeatDuration()))
                 : signature->SaveNewCompositeBottom(bottom.get());
}

}  // namespace

// Wraps the pair into a MeterScale. inPlace only matters when the top is composite.
bool ScaleTimeSigTop(FCTimeSignature* signature, int32_t multiplier, int32_t divisor, bool inPlace) {
  const MeterScale scale{multiplier, divisor};
  return ChangeTop(signature, [&](int32_t count) { return scale.Apply(count); }, inPlace);
}

bool ScaleTimeSigBottom(FCTimeSignature* signature, int32_t multiplier, int32_t divisor, bool inPlace) {
  const MeterScale scale{multiplier, divisor};
  return ChangeBottom(signature, [&](int32_t duration) { return scale.Apply(duration); }, inPlace);
}

// A plain top checks its single beat count. A composite top passes only when every count in every
// group divides: 3+2 fails for divisor 2 because of the 3, while a composite with no entries
// passes.
bool IsTopDivisibleBy(FCTimeSignature* signature, int32_t divisor) {
  if (!signature->GetCompositeTop()) return signature->GetBeats() % divisor == 0;
  std::unique_ptr<FCCompositeTimeSigTop> top(signature->CreateCompositeTop());
  for (int32_t group = 0; group < top->GetGroupCount(); ++group) {
    for (int32_t index = 0; auto* entry = top->GetGroupEntry(group, index); ++index) {
      // Reads the beat count from the low 16 bits, the same packing ChangeTop rewrites.
      if (static_cast<int16_t>(entry->value & 0xFFFF) % divisor != 0) return false;
    }
  }
  return true;
}

namespace {

// Moves the position of every loaded record, then saves them in order.
template <typename Records>
bool ScalePositions(Records* records, int32_t multiplier, int32_t divisor) {
  // Works on any loaded collection whose items have a measure position. An empty collection still
  // calls SaveAll, whose answer is returned.
  const MeterScale scale{multiplier, divisor};
  for (int32_t i = 0; i < records->GetCount(); ++i) {
    auto* record = records->GetItemAt(i);
    record->SetMeasurePos(scale.Apply(record->GetMeasurePos()));
  }
  return records->SaveAll();
}

}  // namespace

// Loads every MIDI expression record of the cell and moves its position by the scale.
bool ScaleCellMidiExpressions(FCCell* cell, int32_t multiplier, int32_t divisor) {
  FCMidiExpressions expressions;
  expressions.LoadAllInCell(cell);
  return ScalePositions(&expressions, multiplier, divisor);
}

bool ScaleCellChords(FCCell* cell, int32_t multiplier, int32_t divisor) {
  FCChords chords;
  chords.LoadAllInCell(cell);
  return ScalePositions(&chords, multiplier, divisor);
}

// Like ScalePositions, but clamps each result because a measure text keeps its position in 16
// bits.
bool ScaleCellMeasureTexts(FCCell* cell, int32_t multiplier, int32_t divisor) {
  const MeterScale scale{multiplier, divisor};
  FCMeasureTexts texts;
  texts.LoadAllInCell(cell);
  for (int32_t i = 0; i < texts.GetCount(); ++i) {
    FCMeasureText* text = texts.GetItemAt(i);
    // The record keeps 16 bits: a position past its range stays at the latest it can hold.
    const int32_t position = scale.Apply(text->GetMeasurePos());
    // Doubling a position of 20000 gives 40000, which is stored as 32767. Only the upper end is
    // clamped.
    text->SetMeasurePos(static_cast<int16_t>(position > INT16_MAX ? INT16_MAX : position));
  }
  return texts.SaveAll();
}

// Loads the staff's style assignments anew on every call. ScaleMeasureItems uses the other
// overload with a collection cached for the run instead.
bool ScaleStaffStyles(int32_t staff, int32_t measure, int32_t multiplier, int32_t divisor) {
  FCStaffStyleAssigns styles;
  styles.LoadAllForItem(static_cast<uint16_t>(staff));
  return ScaleStaffStyles(&styles, measure, multiplier, divisor);
}

// Only assignments that start or end in the given measure move. A start in the measure is scaled,
// and so is an end unless it is kEndOfMeasure. Unchanged assignments are not saved. The first
// refused save answers false and leaves later assignments unsaved.
bool ScaleStaffStyles(FCStaffStyleAssigns* styles, int32_t measure, int32_t multiplier, int32_t divisor) {
  const MeterScale scale{multiplier, divisor};
  for (int32_t i = 0; i < styles->GetCount(); ++i) {
    FCStaffStyleAssign* style = styles->GetItemAt(i);
    bool changed = false;
    if (style->GetStartMeasure() == measure) {
      style->SetStartMeasurePos(scale.Apply(style->GetStartMeasurePos()));
      changed = true;
    }
    // The end of the measure stays its end.
    const int32_t end = style->GetEndMeasurePos();
    if (style->GetEndMeasure() == measure && end != FCStaffStyleAssign::kEndOfMeasure) {
      style->SetEndMeasurePos(scale.Apply(end));
      changed = true;
    }
    if (changed && !style->Save()) return false;
  }
  return true;
}

}  // namespace cadrillo

namespace {

// kTopPart is the popup value meaning "Top", compared by ChangesTop. kMeterBelow places a control
// on the row after the previous one.
constexpr int32_t kTopPart = 0;
constexpr int32_t kMeterBelow = FCTaskControlInfo::kNextRow;

constexpr FCPopupTableRow kTimeSigPartRows[] = {{kTopPart, "Top"}, {1, "Bottom"}};
constexpr FCPopupTableRow kDupletModeRows[] = {{0, "Traditional Notation"}, {1, "Contemporary Notation"}};

// Maps one failure bit of mFailureReasons to the line GetFailureText shows for it.
struct FailureRow {
  uint32_t bit;
  const char* message;
};

// GetFailureText walks bits in ascending order, so the shown order follows the bit values, not
// this table's order.
constexpr FailureRow kFailureTexts[] = {
    {kOddTop, "An odd upper number can't be divided in half."},
    {kNotCompound, "Time signature isn't a compound meter."},
    {kDisplayNotCompound, "Time signature for display isn't a compound meter."},
    {kAlreadyCompound, "Time signature already is a compound meter."},
    {kDisplayAlreadyCompound, "Time signature for display already is a compound meter."},
    {kTooHighToDouble, "Time signature value is too high to be doubled."},
    {kTooLowToHalve, "Time signature value is too low to be halved."},
    {kTooLongToDouble, "Too long note duration to be doubled."},
    {kTooShortToHalve, "Too short note duration to be halved."},
    {kNoDupletFeel, "Tuplets without a duplet 'feel' were found in compound meter."},
    {kContentsMismatch, "Total duration of entries in measure don't match time signature."},
    {kNoTripletFeel, "Tuplets without a triplet 'feel' were found."},
    {kTopNotInThrees, "Upper part of time signature can't be divided in groups of 3."},
    {kLockedEntries, "Locked entries were found in the measure."},
};
// The highest bit GetFailureText looks at. Reasons above it are never shown.
constexpr uint32_t kLastFailureBit = 0x40000000;

// These range checks rely on the numeric order of the task ids: meter tasks span kDoubleMeter to
// kHalfMeter, and transform tasks add kCompoundToTriplet through kSplitCompound.
bool IsMeterTask(int32_t task) { return task >= kDoubleMeter && task <= kHalfMeter; }
bool IsCompoundConversion(int32_t task) { return task == kCompoundToTriplet || task == kTripletToCompound; }
bool IsTransformTask(int32_t task) {
  return IsMeterTask(task) || (task >= kCompoundToTriplet && task <= kSplitCompound);
}

}  // namespace

// Reads the stored option, so the popup choice applies only once StoreControls has written it.
bool FCTransformMeterBlockHandler::ChangesTop() const { return gCadrilloOptions.transformTimeSigPart == kTopPart; }

// The selection supplies only the measure range. The region is then widened to the whole document,
// so each single-measure region below spans every staff's slots, not just the selected ones.
bool FCTransformMeterBlockHandler::Execute() {
  FCMusicRegion region;
  region.SetCurrentSelection();
  const int16_t first = region.GetStartMeasure();
  const int16_t last = region.GetEndMeasure();
  region.SetFullDocument();
  // Counters, failure bits and per-run lists start empty on each run, because the handler object
  // can run again.
  mMeasuresTried = 0;
  mMeasuresPassed = 0;
  mFailureReasons = 0;
  mSaveFailed = false;
  const int32_t task = GetTaskID();
  const CadrilloOptions& o = gCadrilloOptions;
  mConverted.clear();
  mCompositeUsersScanned = false;
  mCompositeUsers.clear();
  mCompositeNumbers.clear();
  // The host's layer count and staff slots stay as they are over the run; what it reads is
  // read once, and every cell is loaded once for its check and its conversion.
  FCFrameLoadHold frameLoadHold;
  mRun = RunCache();
  // Resets the cache on every return path, including the early ones, so loaded cells and staff
  // slots never carry over into a later run.
  struct ClearRun {
    RunCache* run;
    ~ClearRun() { *run = RunCache(); }
  } clearRun{&mRun};
  // Every measure is checked before any is converted: a composite signature the converted
  // measures share is then rewritten once, in place when nothing else uses it.
  for (int32_t m = first; first > 0 && m <= last; ++m) {
    region.SetStartMeasure(static_cast<int16_t>(m));
    region.SetEndMeasure(static_cast<int16_t>(m));
    ++mMeasuresTried;
    // Passing measures keep their loaded cells for the conversion. A failing measure's cells are
    // released at once.
    if (CheckMeasure(&region)) {
      mConverted.push_back(m);
    } else {
      DropCells(m);
    }
  }
  mMeasuresPassed = static_cast<int32_t>(mConverted.size());
  // Check-only runs stop here and answer whether any measure passed, without changing anything.
  if (mCheckOnly || mConverted.empty()) return !mConverted.empty();
  // Smart shape marks are loaded once for the whole document and passed to ScaleMeasureItems for
  // every converted measure.
  FCSmartShapeMeasureMarks marks;
  marks.LoadAll();
  marks.RemoveDuplicateShapes();
  for (const int32_t m : mConverted) {
    region.SetStartMeasure(static_cast<int16_t>(m));
    region.SetEndMeasure(static_cast<int16_t>(m));
    // Beat tuplets group the entries by the old time signature; the layers they change are
    // loaded again, with the new tuplets' groups.
    if (task == kCompoundToTriplet || (task == kTripletToCompound && o.dupletsInCompound)) {
      // The lambda hands AddBeatTuplets the run's cached cell for this measure and the slot's
      // staff, so those cells are not loaded twice.
      Saved(AddBeatTuplets(&region, task == kCompoundToTriplet,
                           [&](int16_t slot) { return LoadedCell(m, SlotStaff(&region, slot)); }));
      ReloadCells(m);
    }
    // A refusal stops the run: its edit block puts back what the run changed.
    if (mSaveFailed) break;
    TransformTimeSignatures(m, &region);
    ScaleBeatChart(m);
    TransformTuplets(&region);
    if (o.preserveTempo) {
      if (o.tempoToolTransform) ScaleTempoChanges(m);
      if (o.expressionToolTransform) TransformTempoExpressions(m);
    }
    TransformEntries(&region);
    // Only half-meter runs rebeam, and only when chosen. The measure's cached cells are released
    // first, before the host rebeams the measure from the stored record.
    if (task == kHalfMeter && o.transformRebeam) {
      DropCells(m);
      FX_RebeamRegion(region.GetRecord());
    }
    // After the entries are converted, compound conversions walk the tuplets once more. A refused
    // save in that walk counts like any other.
    if (IsCompoundConversion(task)) {
      FCTupletPostProcessingHandler handler(task, task == kTripletToCompound);
      WalkLoadedCells(&handler, &region, true, nullptr);
      Saved(!handler.GetSaveFailed());
    }
    // The cells are released before the measure's items are scaled, since ScaleMeasureItems works
    // from records rather than loaded cells.
    DropCells(m);
    ScaleMeasureItems(&region, &marks);
    if (mSaveFailed) break;
  }
  if (mSaveFailed) return false;
  // Respacing runs once for the whole region, and only for compound conversions when that option
  // is set.
  if (IsCompoundConversion(task) && o.respaceIfNecessary) RespaceRegion(true, nullptr);
  return true;
}

// Runs its checks from cheapest to costliest. Signatures need only the measure and cell records.
// The duration match and entry checks load cells into mRun, and those cells stay there for the
// conversion.
bool FCTransformMeterBlockHandler::CheckMeasure(FCMusicRegion* region) {
  const int32_t task = GetTaskID();
  if (!CheckTimeSignatures(region->GetStartMeasure(), region)) return false;
  if (IsCompoundConversion(task) && !MatchesMeasureDuration(region)) {
    RaiseFailure(kContentsMismatch);
    return false;
  }
  // Every layer changes with the measure's time signature, hidden ones too.
  FCNoteEntryProcessingHandler handler(task, true);
  WalkLoadedCells(&handler, region, false, nullptr);
  // The handler's failure reasons are passed on whole, so several reasons from one measure can all
  // be shown.
  if (handler.GetFailureSeen()) {
    RaiseFailure(handler.GetFailureReasons());
    return false;
  }
  return CheckTuplets(region);
}

// Fails when the measure record does not load. Otherwise it checks the actual signature, the
// display signature if present, then each staff in the region with its own signature, stopping at
// the first failure.
bool FCTransformMeterBlockHandler::CheckTimeSignatures(int32_t measure, FCMusicRegion* region) {
  FCMeasure record;
  if (!record.LoadItem(static_cast<uint16_t>(measure))) return false;
  if (!CheckTimeSignature(record.GetTimeSignature(), true)) return false;
  if (FCTimeSignature* display = record.GetDisplayTimeSignature()) {
    if (!CheckTimeSignature(display, false)) return false;
  }
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    FCCell cell(measure, SlotStaff(region, slot));
    // HasOwnSignature asks the run's record lookup first, so cells without independent detail
    // records are not queried.
    if (HasOwnSignature(&cell) && !CheckTimeSignature(cell.GetCachedTimeSignature(), true)) return false;
  }
  return true;
}

// Judges one signature against the task's limits. Doubling the top fails when some beat count
// exceeds 32, so 32/8 may double but 33/8 may not. Doubling the bottom fails from a longest beat
// duration of 4096 up. Halving the top needs every count even. Halving the bottom fails at a
// shortest beat duration of 256 or less.
bool FCTransformMeterBlockHandler::CheckTimeSignature(FCTimeSignature* signature, bool actual) {
  if (!signature) return false;
  uint32_t failure = 0;
  switch (GetTaskID()) {
    case kDoubleMeter:
      if (ChangesTop() ? signature->GetLargestBeatCount() > 32 : signature->GetLongestBeatDuration() >= 4096) {
        failure = kTooHighToDouble;
      }
      break;
    case kHalfMeter:
      if (ChangesTop() ? !IsTopDivisibleBy(signature, 2) : signature->GetShortestBeatDuration() <= 256) {
        failure = ChangesTop() ? kOddTop : kTooLowToHalve;
      }
      break;
    case kCompoundToTriplet:
      if (!signature->IsCompound()) failure = actual ? kNotCompound : kDisplayNotCompound;
      break;
    case kTripletToCompound:
      if (signature->IsCompound()) failure = actual ? kAlreadyCompound : kDisplayAlreadyCompound;
      break;
    // Create and split compound judge only actual signatures; display signatures pass because
    // those tasks never change them.
    case kCreateCompound:
      if (!actual) break;
      if (signature->IsCompound()) {
        failure = kAlreadyCompound;
      } else if (!IsTopDivisibleBy(signature, 3)) {
        failure = kTopNotInThrees;
      }
      break;
    case kSplitCompound:
      if (actual && !signature->IsCompound()) failure = kNotCompound;
      break;
    // An unknown task fails without raising any reason.
    default: return false;
  }
  // RaiseFailure also receives 0 when the signature passed.
  RaiseFailure(failure);
  return failure == 0;
}

// Only compound conversions look at tuplets; the other four known tasks pass, and any other task
// fails. For compound to triplet every tuplet seen must be a duplet, so 3 tuplets with 2 duplets
// fails. Triplet to compound needs every tuplet to be a triplet.
bool FCTransformMeterBlockHandler::CheckTuplets(FCMusicRegion* region) {
  const int32_t task = GetTaskID();
  if (task == kDoubleMeter || task == kHalfMeter || task == kCreateCompound || task == kSplitCompound) return true;
  if (!IsCompoundConversion(task)) return false;
  FCTupletProcessingHandler handler(task, true);
  WalkLoadedCells(&handler, region, true, nullptr);
  if (task == kCompoundToTriplet && handler.GetDupletCount() != handler.GetTupletsSeen()) {
    RaiseFailure(kNoDupletFeel);
    return false;
  }
  if (task == kTripletToCompound && handler.GetTripletCount() != handler.GetTupletsSeen()) {
    RaiseFailure(kNoTripletFeel);
    return false;
  }
  return true;
}

// The measure record is saved once, whether its actual signature, its display signature or both
// changed. Each staff with its own signature is saved through its cell.
void FCTransformMeterBlockHandler::TransformTimeSignatures(int32_t measure, FCMusicRegion* region) {
  FCMeasure record;
  if (record.LoadItem(static_cast<uint16_t>(measure))) {
    bool changed = TransformTimeSignature(record.GetTimeSignature(), true);
    if (FCTimeSignature* display = record.GetDisplayTimeSignature()) {
      if (TransformTimeSignature(display, false)) changed = true;
    }
    if (changed) Saved(record.Save());
  }
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    FCCell cell(measure, SlotStaff(region, slot));
    if (HasOwnSignature(&cell) && TransformTimeSignature(cell.GetCachedTimeSignature(), true)) {
      Saved(cell.SaveIndependentSignatures());
    }
  }
}

// Answers true whenever it tried a change, even when a save inside it failed. That failure reaches
// Saved and stops the run after this measure.
bool FCTransformMeterBlockHandler::TransformTimeSignature(FCTimeSignature* signature, bool actual) {
  if (!signature) return false;
  switch (GetTaskID()) {
    case kDoubleMeter:
    case kHalfMeter: {
      // Double meter gives the pair 2 over 1 and half meter 1 over 2, applied to whichever half
      // the popup chose.
      const int32_t multiplier = GetTaskID() == kDoubleMeter ? 2 : 1;
      const int32_t divisor = GetTaskID() == kDoubleMeter ? 1 : 2;
      Saved(ScaleSignatureHalf(signature, ChangesTop(), multiplier, divisor));
      return true;
    }
    // Compound conversions scale only the bottom: by 2 over 3 into triplet meter and by 3 over 2
    // back, leaving the beat count alone.
    case kCompoundToTriplet: Saved(ScaleSignatureHalf(signature, false, 2, 3)); return true;
    case kTripletToCompound: Saved(ScaleSignatureHalf(signature, false, 3, 2)); return true;
    // Creating a compound meter divides the top by 3 and multiplies the bottom by 3, so 6 beats
    // become 2 longer ones. Splitting does the reverse. Display signatures are left as they are.
    case kCreateCompound:
      if (!actual) return false;
      Saved(ScaleSignatureHalf(signature, true, 1, 3));
      Saved(ScaleSignatureHalf(signature, false, 3, 1));
      return true;
    case kSplitCompound:
      if (!actual) return false;
      Saved(ScaleSignatureHalf(signature, true, 3, 1));
      Saved(ScaleSignatureHalf(signature, false, 1, 3));
      return true;
    default: return false;
  }
}

// A plain half is scaled directly. A composite half is identified by its record number, which sits
// in the beats or beat-duration field.
bool FCTransformMeterBlockHandler::ScaleSignatureHalf(FCTimeSignature* signature, bool top, int32_t multiplier,
                                                      int32_t divisor) {
  const bool composite = top ? signature->GetCompositeTop() : signature->GetCompositeBottom();
  if (!composite) {
    return top ? ScaleTimeSigTop(signature, multiplier, divisor, false)
               : ScaleTimeSigBottom(signature, multiplier, divisor, false);
  }
  auto number = [&] { return top ? signature->GetBeats() : signature->GetBeatDuration(); };
  const CompositeKey key{top, number()};
  // The records this run rewrote already: the signature names their number now.
  const auto done = mCompositeNumbers.find(key);
  // A later measure naming the same composite takes the number recorded after the first rewrite.
  // Without this, an in-place rewrite would be scaled a second time: if measures 4 and 5 share a
  // composite, measure 4 rewrites it and measure 5 only takes the resulting number.
  if (done != mCompositeNumbers.end()) {
    top ? signature->SetBeats(done->second) : signature->SetBeatDuration(done->second);
    return true;
  }
  // Records are rewritten in place only when nothing outside this run's conversion names them;
  // otherwise new records are saved for this signature.
  const bool inPlace = OnlyConvertedSignaturesUse(key);
  if (!(top ? ScaleTimeSigTop(signature, multiplier, divisor, inPlace)
            : ScaleTimeSigBottom(signature, multiplier, divisor, inPlace))) {
    return false;
  }
  // Read after the save: in place the number is unchanged, and for new records it is the number
  // the save left in the signature.
  mCompositeNumbers[key] = number();
  return true;
}

// Scans the document once per run, on the first composite met. A key with no users creates an
// empty list and answers true.
bool FCTransformMeterBlockHandler::OnlyConvertedSignaturesUse(const CompositeKey& key) {
  if (!mCompositeUsersScanned) ScanCompositeUsers();
  // Matches TransformTimeSignature, which leaves display signatures alone for create and split
  // compound. A display user then blocks an in-place rewrite.
  const bool displays = GetTaskID() != kCreateCompound && GetTaskID() != kSplitCompound;
  auto converted = [&](int32_t measure) {
    return std::find(mConverted.begin(), mConverted.end(), measure) != mConverted.end();
  };
  for (const CompositeUser& user : mCompositeUsers[key]) {
    if (!converted(user.measure)) return false;
    if (user.staff == 0 && user.display && !displays) return false;
    // A staff user counts only if its cell still has independent signature detail that this run
    // converts.
    if (user.staff != 0 && !FCCell(user.measure, user.staff).HasIndependentSignatureDetail()) return false;
  }
  return true;
}

// Records, for each composite top or bottom number, every measure signature (staff 0, flagged when
// it is the display signature) and every staff's independent signature that names it.
void FCTransformMeterBlockHandler::ScanCompositeUsers() {
  mCompositeUsersScanned = true;
  auto note = [this](bool compositeTop, int32_t beats, bool compositeBottom, int32_t duration, CompositeUser user) {
    if (compositeTop) mCompositeUsers[{true, beats}].push_back(user);
    if (compositeBottom) mCompositeUsers[{false, duration}].push_back(user);
  };
  FCMeasures measures;
  measures.LoadAll();
  for (int32_t i = 0; i < measures.GetCount(); ++i) {
    FCMeasure* measure = measures.GetItemAt(i);
    const int32_t m = measure->GetItemNo();
    for (FCTimeSignature* signature : {measure->GetTimeSignature(), measure->GetDisplayTimeSignature()}) {
      if (!signature) continue;
      note(signature->GetCompositeTop(), signature->GetBeats(), signature->GetCompositeBottom(),
           signature->GetBeatDuration(), {m, 0, signature != measure->GetTimeSignature()});
    }
  }
  // Every staff's own signatures, record by record.
  FCIndependentCellDetail detail;
  // The key starts all zero and FX_NextEData advances it to each record in turn.
  uint8_t key[__FCBaseData::kKeySize] = {};
  for (;;) {
    uint32_t size = FCIndependentCellDetail::kRecordSize;
    uint8_t before[sizeof key];
    std::memcpy(before, key, sizeof key);
    // The walk ends when no record follows or when the key did not move, which keeps a repeating
    // answer from looping forever.
    if (FX_NextEData(detail.GetEDataTag(), key, detail.GetDataPtr(), &size, detail.GetEDataVersion()) == 0 ||
        std::memcmp(before, key, sizeof key) == 0) {
      break;
    }
    if (!detail.HasIndependentTime()) continue;
    // The measure comes from key word 2 and the staff from key word 0. Independent signatures are
    // never display signatures.
    note(detail.GetCompositeTop(), detail.GetBeats(), detail.GetCompositeBottom(), detail.GetBeatDuration(),
         {GetRecordWord(key, 2), GetRecordWord(key, 0), false});
  }
}

// Runs the same handler type as the check, with false, and counts a frame save the browser refused
// as a failed save.
void FCTransformMeterBlockHandler::TransformEntries(FCMusicRegion* region) {
  FCNoteEntryProcessingHandler handler(GetTaskID(), false);
  bool refused = false;
  WalkLoadedCells(&handler, region, false, &refused);
  Saved(!refused);
}

// Only double and half meter convert tuplets here. Compound conversions handle them through
// AddBeatTuplets and the post-processing walk in Execute.
void FCTransformMeterBlockHandler::TransformTuplets(FCMusicRegion* region) {
  if (GetTaskID() != kDoubleMeter && GetTaskID() != kHalfMeter) return;
  FCTupletProcessingHandler handler(GetTaskID(), false);
  WalkLoadedCells(&handler, region, true, nullptr);
  Saved(!handler.GetSaveFailed());
}

// Slots below 1 are converted on every call. Positive slots are cached in mRun.staves, and a first
// request for slot 3 fills slots 1, 2 and 3 at once. The cache assumes the region's start context
// stays the same for the whole run.
int16_t FCTransformMeterBlockHandler::SlotStaff(FCMusicRegion* region, int32_t slot) {
  std::vector<int16_t>& staves = mRun.staves;
  if (slot < 1) return static_cast<int16_t>(FX_SlotToInst(static_cast<int16_t>(slot), region->GetStartContext()));
  while (static_cast<int32_t>(staves.size()) < slot) {
    staves.push_back(static_cast<int16_t>(
        FX_SlotToInst(static_cast<int16_t>(staves.size() + 1), region->GetStartContext())));
  }
  return staves[static_cast<size_t>(slot - 1)];
}

FCNoteEntryCell* FCTransformMeterBlockHandler::LoadedCell(int32_t measure, int16_t staff) {
  // operator[] inserts an empty entry on first use, and the load runs only while that entry is
  // null. A cell that failed to load is tried again on the next request.
  std::unique_ptr<FCNoteEntryCell>& cell = mRun.cells[{measure, staff}];
  if (!cell) cell.reset(FCCell(measure, staff).CreateNoteEntryCell(FCNoteEntryCell::kAllLayers));
  return cell.get();
}

// Walks only this measure's cells, which sit together because the map orders by measure and then
// staff.
void FCTransformMeterBlockHandler::ReloadCells(int32_t measure) {
  auto& cells = mRun.cells;
  for (auto it = cells.lower_bound({measure, INT32_MIN}); it != cells.end() && it->first.first == measure;) {
    // Only a layer with entries can have taken a tuplet; a cell that does not load again is
    // loaded whole when next asked for.
    FCNoteEntryCell* cell = it->second.get();
    if (cell && cell->ReloadLayers(cell->GetLayersWithEntries())) {
      ++it;
    } else {
      it = cells.erase(it);
    }
  }
}

// Erases the half-open key range from this measure's lowest key to the next measure's lowest key,
// so other measures' cells stay.
void FCTransformMeterBlockHandler::DropCells(int32_t measure) {
  auto& cells = mRun.cells;
  cells.erase(cells.lower_bound({measure, INT32_MIN}), cells.lower_bound({measure + 1, INT32_MIN}));
}

// The measure-wide duration is fetched at most once per call. Staves with their own signature
// fetch their own duration. Each staff with entries must end exactly at its duration: entries
// ending at 3072 pass only if the duration is 3072. Empty staves are skipped, so a fully empty
// measure passes.
bool FCTransformMeterBlockHandler::MatchesMeasureDuration(FCMusicRegion* region) {
  const int32_t measure = region->GetStartMeasure();
  int32_t measureDuration = -1;
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const int16_t staff = SlotStaff(region, slot);
    FCNoteEntryCell* cell = LoadedCell(measure, staff);
    // Where the entries end, as the host worked their positions out when it handed the frames
    // over; an empty staff lasts nothing.
    int32_t longest = 0;
    for (int32_t i = 0; i < cell->GetCount(); ++i) {
      const FCNoteEntry* entry = cell->GetItemAt(i);
      longest = std::max(longest, entry->GetMeasurePos() + entry->GetActualDuration());
    }
    if (longest == 0) continue;
    // Only a staff with a signature of its own there measures the measure otherwise.
    int32_t duration = 0;
    if (mRun.records.CellHasRecords(FCIndependentCellDetail(), measure, staff)) {
      duration = FX_GetMeasureDuration(staff, static_cast<int16_t>(measure));
    } else {
      if (measureDuration < 0) measureDuration = FX_GetMeasureDuration(0, static_cast<int16_t>(measure));
      duration = measureDuration;
    }
    if (longest != duration) return false;
  }
  return true;
}

// The cheap lookup in the run's record index comes first, so the cell is asked for detail only
// when records exist.
bool FCTransformMeterBlockHandler::HasOwnSignature(FCCell* cell) {
  return mRun.records.CellHasRecords(FCIndependentCellDetail(), cell->GetMeasure(), cell->GetStaff()) &&
         cell->HasIndependentSignatureDetail();
}

// Tuplet walks use the tuplet browser and entry walks use the entry browser, stopping at the first
// staff whose walk answers false. The refused-save flag always comes from the entry browser, so a
// tuplet walk reports no refusal.
void FCTransformMeterBlockHandler::WalkLoadedCells(FCIteratorHandler* handler, FCMusicRegion* region, bool tuplets,
                                                   bool* saveRefused) {
  FCBrowserNoteEntries entries;
  FCBrowserTuplets tupletBrowser;
  const int32_t measure = region->GetStartMeasure();
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    FCCell cell(measure, SlotStaff(region, slot));
    FCNoteEntryCell* loaded = LoadedCell(measure, static_cast<int16_t>(cell.GetStaff()));
    const bool goOn = tuplets ? tupletBrowser.IterateLoadedCell(loaded, handler, region)
                              : entries.IterateLoadedCell(&cell, loaded, handler, region);
    if (!goOn) break;
  }
  if (saveRefused) *saveRefused = entries.GetFrameSaveRefused();
}

// Fixed tempo elements keep their value. Each changed element is saved on its own. Create and
// split compound have no scale and change nothing here.
void FCTransformMeterBlockHandler::ScaleTempoChanges(int32_t measure) {
  MeterScale scale{};
  if (!GetMeterScale(GetTaskID(), &scale)) return;
  FCTempoElements elements;
  elements.LoadAllForItem(static_cast<uint16_t>(measure));
  for (int32_t i = 0; i < elements.GetCount(); ++i) {
    FCTempoElement* element = elements.GetItemAt(i);
    if (element->IsFixed()) continue;
    element->SetTempoValue(scale.Apply(element->GetTempoValue()));
    Saved(element->Save());
  }
}

// Only text expressions whose definition loads and has tempo playback are changed; shape
// expressions are skipped. Create and split compound leave tempo expressions alone.
void FCTransformMeterBlockHandler::TransformTempoExpressions(int32_t measure) {
  const int32_t task = GetTaskID();
  if (task == kCreateCompound || task == kSplitCompound) return;
  FCExpressions expressions;
  expressions.LoadAllForItem(static_cast<uint16_t>(measure));
  for (int32_t i = 0; i < expressions.GetCount(); ++i) {
    FCExpression* expression = expressions.GetItemAt(i);
    if (expression->IsShape()) continue;
    FCTextExpressionDef definition;
    if (!definition.LoadItem(expression->GetDefinitionNumber()) || !HasTempoPlayback(&definition)) continue;

    std::unique_ptr<FCString> text(definition.CreateTextString());
    std::unique_ptr<FCString> newText(CreateTransformedTempoText(text.get()));

    int32_t unit = definition.GetTempoUnit();
    int32_t value = definition.GetValue();
    switch (task) {
      // Changing the top scales the playback value, and changing the bottom scales the tempo unit.
      case kDoubleMeter: (ChangesTop() ? value : unit) *= 2; break;
      case kHalfMeter: (ChangesTop() ? value : unit) /= 2; break;
      // Integer arithmetic: a unit of 1536 becomes 1024 for compound to triplet, and 1024 becomes
      // 1536 for triplet to compound.
      case kCompoundToTriplet: unit = unit * 2 / 3; break;
      case kTripletToCompound: unit = unit * 3 / 2; break;
      default: break;
    }
    const int32_t category = definition.GetCategoryID();
    // An existing definition with the same text, unit, value and category is reused; 0 means none
    // was found.
    int32_t number = FindTextExpressionDef(newText.get(), unit, value, category);
    if (number == 0) {
      // The old definition stays as it is for the expressions outside the converted measures.
      SetTempoPlayback(&definition, unit, value);
      if (definition.SaveNewTextBlock(newText.get()) && definition.SaveNew()) number = definition.GetItemNo();
    }
    // When no definition was found or made, the failure counts as a refused save and the
    // expression stays on its old definition.
    if (number == 0) {
      Saved(false);
      continue;
    }
    expression->SetDefinitionNumber(static_cast<uint16_t>(number));
    Saved(expression->Save());
  }
}

// Scans only the parts between text commands, gathering one match across all of them, and rewrites
// only when a number was found. The caller owns the joined string.
FCString* FCTransformMeterBlockHandler::CreateTransformedTempoText(const FCString* text) const {
  std::unique_ptr<FCStrings> parts(text->SplitAtCommands(false));
  TempoTextMatch match;
  for (int32_t p = 0; p < parts->GetCount(); ++p) {
    FCString* part = parts->GetItemAt(p);
    if (!part || part->StartsWithCommand()) continue;
    FindTempoMark(part, &match);
    FindTempoNumbers(part, &match);
  }
  if (match.firstNumberFound) RewriteTempoText(&match);
  return parts->Join();
}

// The note code changes for compound conversions or when the bottom is changed. The code value and
// both numbers are scaled by the task's pair.
void FCTransformMeterBlockHandler::RewriteTempoText(TempoTextMatch* match) const {
  MeterScale scale{};
  if (!match || !GetMeterScale(GetTaskID(), &scale)) return;
  const bool changeCode = IsCompoundConversion(GetTaskID()) || !ChangesTop();
  RewriteTempoMatch(match, {changeCode, scale.Apply(match->codeValue), scale.Apply(match->firstValue),
                            scale.Apply(match->secondValue)});
}

// With no scale for the task, the chart is still saved as loaded when valid.
void FCTransformMeterBlockHandler::ScaleBeatChart(int32_t measure) {
  FCBeatChartElements chart;
  chart.LoadAllForItem(static_cast<uint16_t>(measure));
  MeterScale scale{};
  if (GetMeterScale(GetTaskID(), &scale)) {
    for (int32_t i = 0; i < chart.GetCount(); ++i) {
      FCBeatChartElement* element = chart.GetItemAt(i);
      element->SetTimePos(scale.Apply(element->GetTimePos()));
    }
  }
  // An invalid or empty chart is not written: the measure keeps the chart it had.
  if (chart.IsValidChart()) Saved(chart.SaveAll());
}

// Expressions are loaded once per measure and split per staff into clones. MIDI expressions,
// chords and measure texts are loaded only for cells the run's record index marks. Style
// assignments are cached per staff for the run, so their in-memory positions stay current across
// measures. Tempo elements and shapes not attached to entries follow.
void FCTransformMeterBlockHandler::ScaleMeasureItems(FCMusicRegion* region, FCSmartShapeMeasureMarks* marks) {
  MeterScale scale{};
  if (!region || !GetMeterScale(GetTaskID(), &scale)) return;
  const int32_t measure = region->GetStartMeasure();
  // Only cells that hold records of a kind load them; a staff's style assignments are loaded
  // once per run.
  FCExpressions measureExpressions;
  measureExpressions.LoadAllForItem(static_cast<uint16_t>(measure));
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    FCCell cell(measure, SlotStaff(region, slot));
    const int32_t staff = cell.GetStaff();
    FCExpressions expressions;
    for (int32_t i = 0; i < measureExpressions.GetCount(); ++i) {
      FCExpression* expression = measureExpressions.GetItemAt(i);
      if (expression->GetStaff() == static_cast<uint16_t>(staff)) expressions.Add(expression->Clone());
    }
    Saved(ScalePositions(&expressions, scale.multiplier, scale.divisor));
    if (mRun.records.CellHasRecords(FCMidiExpression(), measure, staff)) {
      Saved(ScaleCellMidiExpressions(&cell, scale.multiplier, scale.divisor));
    }
    if (mRun.records.CellHasRecords(FCChord(), measure, staff)) {
      Saved(ScaleCellChords(&cell, scale.multiplier, scale.divisor));
    }
    if (mRun.records.CellHasRecords(FCMeasureText(), measure, staff)) {
      Saved(ScaleCellMeasureTexts(&cell, scale.multiplier, scale.divisor));
    }
    std::unique_ptr<FCStaffStyleAssigns>& styles = mRun.staffStyles[staff];
    if (!styles) {
      styles = std::make_unique<FCStaffStyleAssigns>();
      styles->LoadAllForItem(static_cast<uint16_t>(staff));
    }
    Saved(ScaleStaffStyles(styles.get(), measure, scale.multiplier, scale.divisor));
  }
  FCTempoElements tempos;
  tempos.LoadAllForItem(static_cast<uint16_t>(measure));
  Saved(ScalePositions(&tempos, scale.multiplier, scale.divisor));

  // Marks cover the whole document, so each shape's ends are tested against this measure. A shape
  // whose ends lie in two converted measures moves one end per pass.
  for (int32_t i = 0; marks && i < marks->GetCount(); ++i) {
    const uint16_t number = marks->GetItemAt(i)->GetShapeNumber();
    // A mark with number 0 names no shape.
    if (number == 0) continue;
    FCSmartShape shape;
    // Shapes attached to entries follow their entries.
    if (!shape.LoadItem(number) || shape.IsEntryAttached()) continue;
    bool moved = false;
    for (FCSmartShapeSegment* end : {shape.GetStartSegment(), shape.GetEndSegment()}) {
      if (end->GetMeasure() != measure) continue;
      const int32_t position = scale.Apply(end->GetMeasurePos());
      // A position the scale leaves unchanged, such as 0, does not count as a move, so a shape
      // whose ends stay put is not saved.
      if (position == end->GetMeasurePos()) continue;
      end->SetMeasurePos(position);
      moved = true;
    }
    if (moved) Saved(shape.Save());
  }
}

// Places controls by task: the part popup and tempo boxes for double and half meter, with a rebeam
// box only for half meter. Compound conversions get the tempo boxes, the duplets box and the
// duplet mode popup. Other tasks add no controls.
void FCTransformMeterBlockHandler::RegisterControls(FCTaskControlInfos* infos) {
  const FCMeterTaskControls& c = mControls;
  switch (GetTaskID()) {
    case kDoubleMeter:
    case kHalfMeter:
      infos->AddInfo(c.static103, 0, 80, 5);
      infos->AddInfo(c.popup104, 0, 50, kMeterBelow);
      infos->AddInfo(c.check106, 0, 80, 40);
      infos->AddInfo(c.check107, 10, 70, 55);
      infos->AddInfo(c.check108, 10, 70, 70);
      if (GetTaskID() == kHalfMeter) infos->AddInfo(c.check109, 0, 70, 90);
      break;
    case kCompoundToTriplet:
    case kTripletToCompound:
      infos->AddInfo(c.check106, 0, 80, 10);
      infos->AddInfo(c.check107, 10, 70, 22);
      infos->AddInfo(c.check108, 10, 70, 34);
      infos->AddInfo(c.check109, 0, 90, 60);
      infos->AddInfo(c.static105, 0, 75, 80);
      infos->AddInfo(c.popup110, 0, 75, kMeterBelow);
      break;
    default: break;
  }
}

// Fills captions and values from gCadrilloOptions. check109 serves as "Rebeam" for half meter and
// as the duplets box for compound conversions.
void FCTransformMeterBlockHandler::SetupControls() {
  const int32_t task = GetTaskID();
  if (!IsTransformTask(task)) return;
  const FCMeterTaskControls& c = mControls;
  const CadrilloOptions& o = gCadrilloOptions;
  SetControlCaption(c.check106, "Preserve Existing Tempos");
  SetBoxChecked(c.check106, o.preserveTempo);
  SetControlCaption(c.check107, "Tempo Tool Changes");
  SetBoxChecked(c.check107, o.tempoToolTransform);
  SetControlCaption(c.check108, "Tempo Expressions");
  SetBoxChecked(c.check108, o.expressionToolTransform);
  if (IsMeterTask(task)) {
    SetControlCaption(c.static103, "Change Time Signature Part:");
    FillPopupFromTable(c.popup104, kTimeSigPartRows, o.transformTimeSigPart);
    if (task == kHalfMeter) {
      SetControlCaption(c.check109, "Rebeam");
      SetBoxChecked(c.check109, o.transformRebeam);
    }
  } else if (IsCompoundConversion(task)) {
    SetControlCaption(c.check109, "Duplets in Compound Meters");
    SetBoxChecked(c.check109, o.dupletsInCompound);
    SetControlCaption(c.static105, "Duplet Mode:");
    FillPopupFromTable(c.popup110, kDupletModeRows, o.transformDupletMode);
  }
}

// The exact reverse of SetupControls: writes each shown control back into gCadrilloOptions, which
// ChangesTop and Execute read later.
void FCTransformMeterBlockHandler::StoreControls() {
  const int32_t task = GetTaskID();
  if (!IsTransformTask(task)) return;
  const FCMeterTaskControls& c = mControls;
  CadrilloOptions& o = gCadrilloOptions;
  o.preserveTempo = IsBoxChecked(c.check106);
  o.tempoToolTransform = IsBoxChecked(c.check107);
  o.expressionToolTransform = IsBoxChecked(c.check108);
  if (IsMeterTask(task)) {
    o.transformTimeSigPart = GetPopupTableValue(c.popup104, kTimeSigPartRows);
    if (task == kHalfMeter) o.transformRebeam = IsBoxChecked(c.check109);
  } else if (IsCompoundConversion(task)) {
    o.dupletsInCompound = IsBoxChecked(c.check109);
    o.transformDupletMode = GetPopupTableValue(c.popup110, kDupletModeRows);
  }
}

// The tempo sub-boxes follow the preserve-tempo box. For compound conversions the duplet mode
// label and popup follow the duplets box. Controls that are null are skipped.
void FCTransformMeterBlockHandler::UpdateControlStates() {
  const int32_t task = GetTaskID();
  if (!IsMeterTask(task) && !IsCompoundConversion(task)) return;
  const FCMeterTaskControls& c = mControls;
  const bool tempo = IsBoxChecked(c.check106);
  for (FCControl* control : {static_cast<FCControl*>(c.check107), static_cast<FCControl*>(c.check108)}) {
    if (control) control->SetEnabled(tempo);
  }
  if (!IsCompoundConversion(task)) return;
  const bool duplets = IsBoxChecked(c.check109);
  for (FCControl* control : {static_cast<FCControl*>(c.static105), static_cast<FCControl*>(c.popup110)}) {
    if (control) control->SetEnabled(duplets);
  }
}

// Clears the text, then adds one "* message" line per set bit from the lowest bit up, with lines
// joined by newlines. The bit != 0 test ends the loop if shifting passes the top bit. Set bits
// without a table row add nothing.
void FCTransformMeterBlockHandler::GetFailureText(FCString* out) const {
  if (!out) return;
  out->SetCStr("");
  for (uint32_t bit = 1; bit != 0 && bit <= kLastFailureBit; bit <<= 1) {
    if (!(mFailureReasons & bit)) continue;
    for (const FailureRow& row : kFailureTexts) {
      if (row.bit != bit) continue;
      if (!out->IsEmpty()) out->AppendCStr("\n");
      out->AppendCStr("* ");
      out->AppendCStr(row.message);
    }
  }
}
