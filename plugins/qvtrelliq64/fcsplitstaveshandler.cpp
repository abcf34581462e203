/*
 * Explodes the chords of one staff across neighbouring staves, one or two note lines per staff.
 * Check runs first: under a frame load hold it gathers chord statistics through the entry handler,
 * refuses errors and locked cells, derives the number of extra staves and the direction from chord
 * sizes, mode and direction bits, and checks that the destination staves exist and are not locked.
 * Split then pastes the region's music into each destination slot and, staff by staff, strips each
 * chord to its lines, optionally merges or ties same pitches, empties rest-only measures, moves
 * shape ends off rests and drops articulations rests cannot keep. Layers read by a one-staff check
 * are handed on to Split, and mRefused gathers every host refusal.
 */
#include "fcsplitstaveshandler.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "fcarticulation.h"
#include "fcarticulationdef.h"
#include "fcbrowserregion.h"
#include "fcbytes.h"
#include "fccell.h"
#include "fcentryframe.h"
#include "fcframeloadhold.h"
#include "fclayertoolkit.h"
#include "fcmusicregion.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fcnoteentrylayers.h"
#include "fcrestformatter.h"
#include "fcsmartshape.h"
#include "fcsmartshapemark.h"
#include "fcsplitnoteentryprocessinghandler.h"
#include "fcstaff.h"
#include "fcui.h"
#include "hostbinding.h"
#include "stafftools.h"

namespace {

// Direction values: bit 0 upward, bit 1 keep the original staff.
constexpr int32_t kUpward = 0x01;
// With this bit the original staff keeps its chords: EvaluateChords adds one extra staff and Split
// begins one slot past it.
constexpr int32_t kKeepOriginal = 0x02;

// The articulation definition's option bit that makes its main symbol a shape.
constexpr uint8_t kMainIsShape = 0x02;
// Main symbols an articulation may keep on a rest (fermatas, breath marks and the like).
constexpr uint32_t kRestSymbols[] = {'"', ',', 'U', 'u'};

int16_t FirstStaff(const FCMusicRegion* region) { return GetSlotStaff(region, region->GetStartSlot()); }

// True keeps the articulation: unreadable and suppressed-symbol definitions stay, those whose main
// symbol is a shape go, and any other stays only when its main character is one of kRestSymbols.
bool KeptOnRest(FCArticulation* articulation) {
  std::unique_ptr<FCArticulationDef> definition(articulation->CreateArticulationDef());
  // What cannot be read is left as it is.
  if (!definition) return true;
  if (definition->HasSuppressedSymbol()) return true;
  if (definition->GetOptions() & kMainIsShape) return false;
  for (uint32_t symbol : kRestSymbols) {
    if (definition->GetMainSymbolChar() == symbol) return true;
  }
  return false;
}

// The entry that absorbed the next one ties on where that one did: a note keeps its tie start
// when the absorbed entry's note of the same pitch had one.
void TieOnAsAbsorbed(FCNoteEntry* sounding, FCNoteEntry* absorbed) {
  // A note ties on only when some note of the absorbed entry with the same displacement and
  // raise/lower starts a tie; a note without such a partner loses its own tie.
  for (int32_t i = 0; i < sounding->GetCount(); ++i) {
    FCNote* note = sounding->GetItemAt(i);
    bool tied = false;
    for (int32_t k = 0; k < absorbed->GetCount() && !tied; ++k) {
      FCNote* other = absorbed->GetItemAt(k);
      tied = other->IsTieStart() && other->GetDisplacement() == note->GetDisplacement() &&
             other->GetRaiseLower() == note->GetRaiseLower();
    }
    note->SetTieStart(tied);
  }
}

}  // namespace

FCSplitStavesHandler::~FCSplitStavesHandler() = default;

void FCSplitStavesHandler::SetMessage(const FCString* message, const FCString* caption) {
  mMessage.SetString(message);
  mCaption.SetString(caption);
}

// False, with mMessage and mCaption set or after the user declined, means the split must not run;
// on true EvaluateChords has set mExtraStaves, mDownward and mKeepOriginal, which
// CheckDestinationStaves and Split read.
bool FCSplitStavesHandler::Check(FCMusicRegion* region, bool ask, FCUI* ui) {
  // Neither the check nor the split changes the host's layers, what it shows or the slots.
  FCFrameLoadHold hold;
  FCSplitNoteEntryProcessingHandler statistics(FCSplitNoteEntryProcessingHandler::kCheck, 0, -1);
  // A multi-slot or reversed region is declined by CheckOneStaff and walked instead by the cell
  // browser over all layers.
  if (!CheckOneStaff(region, &statistics)) {
    FCBrowserNoteEntries browser;
    browser.SetLayerMode(FCNoteEntryCell::kAllLayers);
    browser.ForEachCellInRegion(&statistics, region);
  }
  if (statistics.GetError()) {
    SetMessage(statistics.GetMessageText(), statistics.GetCaption());
    return false;
  }
  if (statistics.GetLockedMeasure() != 0) {
    SetLockedMessage(statistics.GetLockedMeasure(), FX_InstToSlot(statistics.GetLockedStaff(), region->GetStartContext()),
                     &mMessage, &mCaption);
    return false;
  }
  return EvaluateChords(&statistics, ask, ui) && CheckDestinationStaves(region, ask, ui);
}

bool FCSplitStavesHandler::CheckOneStaff(FCMusicRegion* region, FCSplitNoteEntryProcessingHandler* statistics) {
  // Cleared first, so layers of an earlier check never outlive a region this method declines.
  mCheckedLayers.reset();
  if (region->GetStartSlot() != region->GetEndSlot() || region->GetEndMeasure() < region->GetStartMeasure()) return false;
  mCheckedLayers = std::make_unique<FCNoteEntryLayers>(FirstStaff(region), region->GetStartMeasure(),
                                                       region->GetEndMeasure(), false);
  mCheckedLayers->LoadAll();
  // Cell by cell, as the cell browser hands them: measure by measure, layer by layer, the
  // entries inside the region's positions; the first entry refused ends the walk.
  for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
    for (int32_t l = 0; l < mCheckedLayers->GetCount() && l < FCNoteEntryCell::kFrameSlots; ++l) {
      FCNoteEntryLayer* layer = mCheckedLayers->GetItemAt(l);
      for (int32_t i = 0; i < layer->GetCount(); ++i) {
        FCNoteEntry* entry = layer->GetItemAt(i);
        const int32_t position = entry->GetMeasurePos();
        if (entry->GetMeasure() != m || (m == region->GetStartMeasure() && position < region->GetStartMeasurePos()) ||
            (m == region->GetEndMeasure() && position > region->GetEndMeasurePos())) {
          continue;
        }
        // A refused entry ends the walk, yet true still tells Check the walk ran; the refusal is
        // read from the handler's error.
        if (!statistics->Iterate(entry)) return true;
      }
    }
  }
  return true;
}

// Ownership passes to the caller once; after the move mCheckedLayers is empty, so at most one
// staff of Split reuses them, the one whose staff and measure span match.
std::unique_ptr<FCNoteEntryLayers> FCSplitStavesHandler::TakeCheckedLayers(const FCMusicRegion* region) {
  if (!mCheckedLayers || mCheckedLayers->GetCount() == 0) return nullptr;
  const FCNoteEntryLayer* first = mCheckedLayers->GetItemAt(0);
  if (first->GetStaff() != FirstStaff(region) || first->GetFirstMeasure() != region->GetStartMeasure() ||
      first->GetLastMeasure() != region->GetEndMeasure()) {
    return nullptr;
  }
  // Hidden layers are read again as shown ones only: they then hold no frames.
  for (int32_t l = 0; l < mCheckedLayers->GetCount(); ++l) {
    FCNoteEntryLayer* layer = mCheckedLayers->GetItemAt(l);
    layer->SetVisibleOnly(true);
    if (!FCFrameLoadHold::IsLayerShown(layer->GetLayerIndex())) layer->Load();
  }
  return std::move(mCheckedLayers);
}

bool FCSplitStavesHandler::EvaluateChords(FCSplitNoteEntryProcessingHandler* statistics, bool ask, FCUI* ui) {
  mLargest = statistics->GetLargestNoteCount();
  // With single unisons the keep walk leaves single notes whole, so only chords count: chords of 3
  // plus single notes give 3 here instead of 1, which the pair modes accept.
  mSmallest = mSingleUnisons ? statistics->GetSmallestChordCount() : statistics->GetSmallestNoteCount();
  mAllEven = statistics->GetAllEven();
  if ((mMode == kSplitPairs || mMode == kWidePairs) && (mLargest > 4 || mSmallest < 3)) {
    mMessage.SetCStr(
        "The modes that splits voices require chords with either 3 or 4 notes in each chord.\n\nIn the selected "
        "region, there are smaller/larger chords than 3 or 4 notes.");
    mCaption.SetCStr("Too few/many notes");
    return false;
  }
  // An answer of 3 ends the check; the question comes only in pairing modes and with a UI.
  if (IsPairing() && !mAllEven && ask && ui &&
      ui->AskYesNoC("The notes in the selected region do not (always) appear in pairs.\n\nDo you want to continue anyway?",
                    "Full Pairs Safety Question") == 3) {
    return false;
  }
  mDownward = !(mDirection & kUpward);
  mKeepOriginal = (mDirection & kKeepOriginal) != 0;
  // Example: a largest chord of 5 gives (5 - 1) / 2 = 2 extra staves when pairing and 4 otherwise,
  // one more when the original is kept.
  mExtraStaves = IsPairing() ? (mLargest - 1) / 2 : mLargest - 1;
  // A region without notes needs no extra staff.
  if (mExtraStaves < 0) mExtraStaves = 0;
  if (mKeepOriginal) ++mExtraStaves;
  return true;
}

bool FCSplitStavesHandler::CheckDestinationStaves(FCMusicRegion* region, bool ask, FCUI* ui) {
  const int32_t s = region->GetStartSlot();
  const int32_t e = mExtraStaves;
  // Example: with s = 2 and 3 extra staves, downward ends at slot 5 and upward at -1, which is
  // refused.
  const int32_t last = mDownward ? s + e : s - e;
  if (last <= 0 || GetSlotStaff(region, last) < 1) {
    mMessage.SetCStr("There are not enough extra staves to proceed with the music explode.\n\n");
    mMessage.AppendInteger(e);
    mMessage.AppendCStr(" staves ");
    mMessage.AppendCStr(mDownward ? "below" : "above");
    mMessage.AppendCStr(" the current staff are required.");
    mCaption.SetCStr("Not enough staves");
    return false;
  }
  if (e < 1) return true;
  // One read of every destination cell: a locked one refuses the split, music asks.
  const int32_t first = mDownward ? s + 1 : s - e;
  bool music = false;
  for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
    for (int32_t slot = first; slot < first + e; ++slot) {
      FCNoteEntryCell cell(static_cast<int16_t>(m), GetSlotStaff(region, slot));
      cell.SetLayerMode(FCNoteEntryCell::kAllLayers);
      cell.Load();
      if (cell.HasLockedFrame()) {
        SetLockedMessage(m, slot, &mMessage, &mCaption);
        return false;
      }
      music |= cell.GetCount() > 0;
    }
  }
  if (!music || !ask || !ui) return true;
  return ui->AskYesNoC("The destination staves contain music entries.\n\nDo you want to continue anyway?",
                       "Overwrite Existing Music?") != 3;
}

void FCSplitStavesHandler::LinesOfStaff(int32_t t, int32_t* first, int32_t* second) const {
  *second = -1;
  switch (mMode) {
    case kPairs:
      *first = 2 * t;
      *second = 2 * t + 1;
      break;
    case kSplitPairs:
      *first = t;
      *second = t + 2;
      break;
    case kWidePairs:
      *first = t;
      if (t == 0) *second = 3;
      if (t == 1) *second = 2;
      break;
    default:
      *first = t;
      break;
  }
}

// Needs a successful Check first. The region is narrowed to each staff in turn and stays narrowed
// to the last one.
bool FCSplitStavesHandler::Split(FCMusicRegion* region) {
  FCFrameLoadHold hold;
  FCMusicRegion selection;
  // The host selection is saved here and restored once the pastes are done, whether they worked or
  // not.
  selection.SetCurrentSelection();
  const int16_t s = region->GetStartSlot();
  const int32_t e = mExtraStaves;
  bool ok = true;
  mRefused = false;
  if (e > 0) {
    FCMusicRegion clip;
    clip.SetRegion(region);
    // The music is copied once and inserted into each destination slot, each insert followed by
    // GiveHoldsClef with that staff's own clef at the first measure; the first failure stops the
    // inserts.
    ok = clip.CopyMusic();
    for (int32_t i = 0; i < e && ok; ++i) {
      const int16_t slot = static_cast<int16_t>(mDownward ? s + 1 + i : s - e + i);
      NarrowToSlot(&clip, slot);
      ok = clip.InsertMusic() && GiveHoldsClef(&clip, GetOwnClef(GetSlotStaff(region, slot), region->GetStartMeasure()));
    }
    DisposeClip(&clip);
    selection.SetAsHostSelection();
    if (!ok) return false;
  }
  // Example: downward from s = 3 with e = 2 handles slots 3 to 5; with the original kept e is 3,
  // slots 4 to 6 are handled and slot 3 is untouched; upward from s = 5 with e = 2, slots 3 to 5.
  // Staff t = 0 is the top one each time.
  const int32_t count = (mKeepOriginal ? 0 : 1) + e;
  const int32_t p = mDownward ? (mKeepOriginal ? s + 1 : s) : s - e;
  // The music is in place: no staff's settings, key or time signature changes from here on.
  FCStaffSpecHold specs;
  FCCellSignatureHold signatures;
  for (int32_t t = 0; t < count; ++t) {
    NarrowToSlot(region, static_cast<int16_t>(p + t));
    int32_t first = 0;
    int32_t second = -1;
    LinesOfStaff(t, &first, &second);
    FCSplitNoteEntryProcessingHandler keep(FCSplitNoteEntryProcessingHandler::kKeepLines, first, second);
    keep.SetKeepSingleNotes(mSingleUnisons);
    // The staff's shown layers are read once; every step works on them and only the frames that
    // changed go back to the host, before the rests are formatted.
    std::unique_ptr<FCNoteEntryLayers> checked = TakeCheckedLayers(region);
    FCNoteEntryLayers read(FirstStaff(region), region->GetStartMeasure(), region->GetEndMeasure(), true);
    if (!checked) read.LoadAll();
    FCNoteEntryLayers& layers = checked ? *checked : read;
    for (int32_t l = 0; l < layers.GetCount(); ++l) {
      FCNoteEntryLayer* layer = layers.GetItemAt(l);
      for (int32_t i = 0; i < layer->GetCount(); ++i) {
        FCNoteEntry* entry = layer->GetItemAt(i);
        // The layers are the region's staff's own: only the place in the measures counts.
        if (!region->IsMeasurePosInRegion(entry->GetMeasure(), entry->GetMeasurePos())) continue;
        keep.Iterate(entry);
        entry->PurgeDeletedNotes();
      }
    }
    // Entries merged into others move the ones after them: layer 1 is read again before its rests.
    const bool moved = mSimplification != kNone && layers.GetCount() > 0 && SimplifyLayer(layers.GetItemAt(0));
    // Rest-only measures are emptied and their zero-duration entries deleted before shape ends and
    // articulations on rests are repaired.
    ClearRestOnlyCells(region, &layers);
    RepairSmartShapesOnRests(region, &layers);
    RemoveArticulationsFromRests(&layers);
    for (int32_t l = 0; l < layers.GetCount(); ++l) mRefused |= !layers.GetItemAt(l)->SaveChangedFrames();
    if (moved && !layers.GetItemAt(0)->Load()) mRefused = true;
    FCRestFormatter formatter(true);
    // The formatter works on the saved layers; its failure fails the split, but the later staves
    // are still handled.
    for (int32_t l = 0; l < layers.GetCount(); ++l) formatter.Simplify(layers.GetItemAt(l), region);
    ok &= !formatter.Failed();
  }
  return ok && !mRefused;
}

// One chord of more than two notes anywhere in the layer turns merging off for all of it, though
// kTieSamePitch still ties. Pairs go left to right, absorbed entries are left at duration 0 and
// deleted before the save; true means something changed, even when the save was refused.
bool FCSplitStavesHandler::SimplifyLayer(FCNoteEntryLayer* layer) {
  bool allowMerge = true;
  for (int32_t i = 0; i < layer->GetCount() && allowMerge; ++i) allowMerge = layer->GetItemAt(i)->GetNoteCount() <= 2;
  bool changed = false;
  for (int32_t i = 0; i + 1 < layer->GetCount(); ++i) {
    changed |= SimplifyPair(layer->GetItemAt(i), layer->GetItemAt(i + 1), allowMerge);
  }
  if (!changed) return false;
  mRefused |= !layer->DeleteZeroDurationEntries() || !layer->Save();
  return true;
}

bool FCSplitStavesHandler::SimplifyPair(FCNoteEntry* entry, FCNoteEntry* next, bool allowMerge) {
  if (!entry->IsNote() || !next->IsNote() || next->GetMeasure() > entry->GetMeasure() + 1) return false;
  const bool laterMeasure = next->GetMeasure() > entry->GetMeasure();
  // kTieSamePitch only adds ties and skips these limits; merging needs permission, no frame groups
  // and, across a barline, kMergeSamePitch.
  if (mSimplification != kTieSamePitch &&
      (!allowMerge || entry->IsInFrameGroup() || next->IsInFrameGroup() ||
       (laterMeasure && mSimplification != kMergeSamePitch))) {
    return false;
  }
  bool result = false;
  // Notes match by displacement and raise/lower; merging cases return at the first match, the
  // tying ones go on over every match.
  for (int32_t i = 0; i < entry->GetCount(); ++i) {
    FCNote* note = entry->GetItemAt(i);
    for (int32_t k = 0; k < next->GetCount(); ++k) {
      FCNote* other = next->GetItemAt(k);
      if (note->GetDisplacement() != other->GetDisplacement() || note->GetRaiseLower() != other->GetRaiseLower()) {
        continue;
      }
      switch (mSimplification) {
        case kMergeTiedNotes:
          if (!note->IsTieStart()) break;
          AbsorbEntryIntoPrevious(entry, next);
          TieOnAsAbsorbed(FindSoundingEntryBack(entry), next);
          return true;
        case kMergeSamePitch:
          if (!laterMeasure) {
            AbsorbEntryIntoPrevious(entry, next);
            return true;
          }
          // Across the barline nothing merges: every note of the sounding entry ties into the next
          // measure instead.
          FindSoundingEntryBack(entry)->SetTieStarts(true);
          result = true;
          break;
        case kMergeSamePitchInMeasure:
          AbsorbEntryIntoPrevious(entry, next);
          return true;
        case kTieSamePitch:
          note->SetTieStart(true);
          result = true;
          break;
        default:
          break;
      }
    }
  }
  return result;
}

// Walks back over entries of duration 0, those already absorbed; with nothing sounding before, the
// entry itself is returned.
FCNoteEntry* FCSplitStavesHandler::FindSoundingEntryBack(FCNoteEntry* entry) {
  FCNoteEntry* sounding = entry;
  while (sounding && sounding->GetDuration() == 0) sounding = sounding->GetPrevious();
  return sounding ? sounding : entry;
}

void FCSplitStavesHandler::AbsorbEntryIntoPrevious(FCNoteEntry* entry, FCNoteEntry* next) {
  // Chains collapse into the first entry: of three equal same-pitch entries the second is already
  // at duration 0 when the third is absorbed, so the first ends with all three durations.
  FCNoteEntry* sounding = FindSoundingEntryBack(entry);
  sounding->SetDuration(static_cast<int16_t>(sounding->GetDuration() + next->GetDuration()));
  next->SetDuration(0);
}

// A measure is emptied only when it has entries and none of them in any layer is a note; its
// entries are released and each layer then deletes its zero-duration entries. True when a measure
// was emptied.
bool FCSplitStavesHandler::ClearRestOnlyCells(FCMusicRegion* region, FCNoteEntryLayers* layers) {
  bool emptied = false;
  for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
    // The measure's entries in every layer: the cell.
    std::vector<FCNoteEntry*> cell;
    for (int32_t l = 0; l < layers->GetCount(); ++l) {
      FCNoteEntryLayer* layer = layers->GetItemAt(l);
      for (int32_t i = 0; i < layer->GetCount(); ++i) {
        if (layer->GetItemAt(i)->GetMeasure() == m) cell.push_back(layer->GetItemAt(i));
      }
    }
    if (cell.empty() || std::any_of(cell.begin(), cell.end(), [](FCNoteEntry* entry) { return entry->IsNote(); })) {
      continue;
    }
    for (FCNoteEntry* entry : cell) mRefused |= !entry->Release();
    emptied = true;
  }
  if (!emptied) return false;
  for (int32_t l = 0; l < layers->GetCount(); ++l) mRefused |= !layers->GetItemAt(l)->DeleteZeroDurationEntries();
  return true;
}

// The segment is moved and a new mark saved on the target before the first mark of this shape on
// the old entry is deleted; false when any host step failed.
bool FCSplitStavesHandler::MoveSmartShapeEnd(FCNoteEntry* from, FCNoteEntry* to, FCSmartShape* shape,
                                             FCSmartShapeSegment* segment) {
  const uint16_t number = shape->GetItemNo();
  segment->SetNoteEntry(to);
  FCSmartShapeEntryMark mark;
  mark.SetShapeNumber(number);
  mark.SetNoteEntry(to);
  bool ok = mark.SaveNew();
  ok &= shape->Save();
  FCSmartShapeEntryMarks marks(from);
  marks.LoadAll();
  for (int32_t i = 0; i < marks.GetCount(); ++i) {
    if (marks.GetItemAt(i)->GetShapeNumber() != number) continue;
    ok &= marks.GetItemAt(i)->DeleteData();
    break;
  }
  return ok;
}

// For each entry-attached shape of the region, a start on a rest moves forward to the next note of
// its layer and an end on a rest back to the previous note; a rest with no note that way keeps its
// end. Only the first layer holding both ends is handled.
void FCSplitStavesHandler::RepairSmartShapesOnRests(FCMusicRegion* region, FCNoteEntryLayers* staffLayers) {
  FCSmartShapeMeasureMarks marks;
  marks.LoadAllInsideRegion(region);
  marks.FilterShapeTypes();
  if (marks.GetCount() == 0) return;
  FCNoteEntryLayers& layers = *staffLayers;
  // The entries whose shape ends moved or went: their shape-end flag follows their marks.
  std::vector<FCNoteEntry*> touched;
  for (int32_t k = 0; k < marks.GetCount(); ++k) {
    if (marks.GetItemAt(k)->GetShapeNumber() == 0) continue;
    std::unique_ptr<FCSmartShape> shape(marks.GetItemAt(k)->CreateSmartShape(false));
    if (!shape || !shape->IsEntryAttached()) continue;
    const uint32_t start = shape->GetStartSegment()->GetEntryNumber();
    const uint32_t end = shape->GetEndSegment()->GetEntryNumber();
    for (int32_t l = 0; l < layers.GetCount(); ++l) {
      FCNoteEntryLayer* layer = layers.GetItemAt(l);
      int32_t startIndex = -1;
      int32_t endIndex = -1;
      for (int32_t i = 0; i < layer->GetCount(); ++i) {
        FCNoteEntry* entry = layer->GetItemAt(i);
        if (entry->GetEntryNumber() == start) {
          startIndex = i;
          for (int32_t n = i + 1; entry->IsRest() && n < layer->GetCount(); ++n) {
            if (!layer->GetItemAt(n)->IsNote()) continue;
            mRefused |= !MoveSmartShapeEnd(entry, layer->GetItemAt(n), shape.get(), shape->GetStartSegment());
            startIndex = n;
            touched.push_back(entry);
            touched.push_back(layer->GetItemAt(n));
            break;
          }
        }
        if (entry->GetEntryNumber() == end) {
          endIndex = i;
          for (int32_t n = i - 1; entry->IsRest() && n >= 0; --n) {
            if (!layer->GetItemAt(n)->IsNote()) continue;
            mRefused |= !MoveSmartShapeEnd(entry, layer->GetItemAt(n), shape.get(), shape->GetEndSegment());
            endIndex = n;
            touched.push_back(entry);
            touched.push_back(layer->GetItemAt(n));
            break;
          }
        }
      }
      if (startIndex < 0 || endIndex < 0) continue;
      // Example: a shape from a rest at index 2 to a rest at 3, with notes at 1 and 4, gets start
      // 4 and end 1 and is deleted, as no span is left.
      if (startIndex >= endIndex) {
        mRefused |= !shape->DeleteWithMarks();
        touched.push_back(layer->GetItemAt(startIndex));
        touched.push_back(layer->GetItemAt(endIndex));
      }
      break;
    }
  }
  if (touched.empty()) return;
  // Each touched entry keeps its shape-end flag only while marks remain on it; duplicates in the
  // list just repeat the check.
  for (FCNoteEntry* entry : touched) {
    FCSmartShapeEntryMarks left(entry);
    left.LoadAll();
    const uint16_t flags = entry->GetEntryFlags2();
    entry->SetEntryFlags2(left.GetCount() > 0 ? flags | FCSmartShapeEntryMark::kEntryFlag2
                                              : flags & static_cast<uint16_t>(~FCSmartShapeEntryMark::kEntryFlag2));
  }
}

// Each rest's articulations are checked from the last; those KeptOnRest refuses are deleted, and
// the articulation flag then follows how many remain, counting those whose delete was refused.
void FCSplitStavesHandler::RemoveArticulationsFromRests(FCNoteEntryLayers* layers) {
  for (int32_t l = 0; l < layers->GetCount(); ++l) {
    FCNoteEntryLayer* layer = layers->GetItemAt(l);
    for (int32_t i = 0; i < layer->GetCount(); ++i) {
      FCNoteEntry* entry = layer->GetItemAt(i);
      // A chord that became a rest lost its articulation flag, not its articulations.
      if (!entry->IsRest()) continue;
      FCArticulations articulations(entry);
      articulations.LoadAll();
      int32_t left = articulations.GetCount();
      for (int32_t k = articulations.GetCount() - 1; k >= 0; --k) {
        if (KeptOnRest(articulations.GetItemAt(k))) continue;
        if (articulations.GetItemAt(k)->DeleteData()) {
          --left;
        } else {
          mRefused = true;
        }
      }
      const uint32_t flags = entry->GetEntryFlags();
      entry->SetEntryFlags(left > 0 ? flags | tgf::kArticulations : flags & ~tgf::kArticulations);
    }
  }
}
