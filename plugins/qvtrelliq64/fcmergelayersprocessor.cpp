/*
 * Folds layers of a staff that share a rhythm into one. For each slot of the region, Process loads
 * the staff's layers over the region's measures and tries every pair, earlier layer first. For
 * each pair, MergeLayers adds the later layer's notes into the earlier layer's entries at the same
 * index and then empties the later layer. Before anything changes, FindOverfullMeasure checks that
 * no merged chord would pass the note limit; the first measure that would stops the whole run.
 * Depending on the settings, unisons are dropped and rests of measures left with one layer are
 * centred. Failed saves are collected in mFailed.
 */
#include "fcmergelayersprocessor.h"

#include <map>
#include <vector>

#include "fcbytes.h"
#include "fcentrydetailmods.h"
#include "fcframeloadhold.h"
#include "fclayertoolkit.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcnoteentrylayers.h"
#include "fcstaff.h"
#include "hostbinding.h"
#include "trelliqsettings.h"

namespace {

// Staff notation flags: a percussion staff, and a staff that does not test pitch unisons.
constexpr uint16_t kPercussionStaff = 0x2000;
constexpr uint16_t kNoPitchUnisons = 0x0200;
// Hosts before this one want merged chords flagged.
constexpr uint32_t kNotesAddedBelow = 0x12000000;
// The staff position rests of one-layer measures are put at.
constexpr int16_t kCentredRest = -4;

// A spec that cannot load for the entry gives 0, so neither staff test applies and unisons are
// then tested by pitch.
uint16_t NotationFlags(FCNoteEntry* entry) {
  FCCurrentStaffSpec spec;
  return spec.LoadForEntry(entry) ? *spec.GetNotationFlagsPtr() : 0;
}

}  // namespace

// The settings are read once, here, so a change made to them later does not affect a processor
// that already exists.
FCMergeLayersProcessor::FCMergeLayersProcessor(FCMusicRegion* region)
    : mRegion(region),
      mRemoveUnisons(GetSettingBool(TrelliqSetting::LayersMergeRemoveUnisons)),
      mCenterRests(GetSettingBool(TrelliqSetting::LayersMergeCenter1LayerRests)) {}

bool FCMergeLayersProcessor::Process() {
  bool merged = false;
  mFailed = false;
  mOverfullMeasure = 0;
  for (int32_t slot = mRegion->GetStartSlot(); slot <= mRegion->GetEndSlot(); ++slot) {
    const int16_t staff = FCFrameLoadHold::StaffOfSlot(static_cast<int16_t>(slot), mRegion->GetStartContext());
    FCNoteEntryLayers layers(staff, mRegion->GetStartMeasure(), mRegion->GetEndMeasure(), true);
    layers.LoadAll();
    for (int32_t k = 0; k < layers.GetCount(); ++k) {
      for (int32_t l = k + 1; l < layers.GetCount(); ++l) {
        if (MergeLayers(layers.GetItemAt(k), layers.GetItemAt(l))) merged = true;
        // Merges made on earlier pairs or staves are already saved when an overfull chord stops
        // the run, yet the answer is false.
        if (mOverfullMeasure != 0) return false;
      }
    }
    // merged is not reset per staff, so once any pair has merged, rests are centred on that staff
    // and on every later one.
    if (merged && mCenterRests) mFailed |= !CenterOneLayerRests(staff, &layers);
  }
  return merged && !mFailed;
}

// Empty layers never match. Entries are compared by index, note against rest and by duration: note
// plus rest against note plus note fails at index 1.
bool FCMergeLayersProcessor::HaveSameRhythm(FCNoteEntryLayer* a, FCNoteEntryLayer* b) {
  if (a->GetCount() == 0 || a->GetCount() != b->GetCount()) return false;
  for (int32_t i = 0; i < a->GetCount(); ++i) {
    const FCNoteEntry* x = a->GetItemAt(i);
    const FCNoteEntry* y = b->GetItemAt(i);
    if (x->IsNote() != y->IsNote() || x->GetDuration() != y->GetDuration()) return false;
  }
  return true;
}

// The percussion flag is tested first, so a percussion staff compares notes by type even when it
// also carries the no-unison flag.
bool FCMergeLayersProcessor::IsSkippedUnison(FCNoteEntry* target, FCNote* note, uint16_t notationFlags) {
  if (!mRemoveUnisons) return false;
  if (notationFlags & kPercussionStaff) return FindSameNote(target, note) != nullptr;
  if (notationFlags & kNoPitchUnisons) return false;
  return target->FindPitch(note) != nullptr;
}

// Fills notationFlags by entry index, leaving 0 where either entry is a rest. It answers 0 when no
// chord overflows, otherwise the target's measure. Example: a three-note target and a two-note
// source with one skipped unison count 4.
int16_t FCMergeLayersProcessor::FindOverfullMeasure(FCNoteEntryLayer* a, FCNoteEntryLayer* b,
                                                    std::vector<uint16_t>* notationFlags) {
  notationFlags->assign(static_cast<size_t>(a->GetCount()), 0);
  for (int32_t i = 0; i < a->GetCount(); ++i) {
    FCNoteEntry* target = a->GetItemAt(i);
    FCNoteEntry* source = b->GetItemAt(i);
    if (!target->IsNote() || !source->IsNote()) continue;
    const uint16_t flags = NotationFlags(source);
    (*notationFlags)[static_cast<size_t>(i)] = flags;
    int32_t notes = target->GetNoteCount();
    for (int32_t n = 0; n < source->GetCount(); ++n) {
      if (!IsSkippedUnison(target, source->GetItemAt(n), flags)) ++notes;
    }
    if (notes > tgf::kMaxNotes) return target->GetMeasure();
  }
  return 0;
}

// Answers true once the rhythm, lock and size checks pass, even when a save fails afterwards; that
// failure shows only in mFailed.
bool FCMergeLayersProcessor::MergeLayers(FCNoteEntryLayer* a, FCNoteEntryLayer* b) {
  if (!HaveSameRhythm(a, b)) return false;
  // A locked cell of either layer is never changed: such layers stay apart.
  for (int32_t i = 0; i < a->GetCount(); ++i) {
    if (a->GetItemAt(i)->IsInLockedFrame() || b->GetItemAt(i)->IsInLockedFrame()) return false;
  }
  // Checked before anything changes: a chord cut short would lose the notes left over.
  std::vector<uint16_t> notationFlags;
  mOverfullMeasure = FindOverfullMeasure(a, b, &notationFlags);
  if (mOverfullMeasure != 0) return false;
  bool ok = true;
  for (int32_t i = 0; i < a->GetCount(); ++i) {
    FCNoteEntry* target = a->GetItemAt(i);
    FCNoteEntry* source = b->GetItemAt(i);
    // What the source entry carries goes with its notes.
    ok &= target->TakeOverFrom(source);
    if (!target->IsNote() || !source->IsNote()) continue;
    const uint16_t flags = notationFlags[static_cast<size_t>(i)];
    for (int32_t n = 0; n < source->GetCount(); ++n) {
      FCNote* note = source->GetItemAt(n);
      if (IsSkippedUnison(target, note, flags)) continue;
      FCNote* added = target->AddNewNote();
      // When the host gives no new note, that source note is dropped without a failure being
      // recorded.
      if (!added) continue;
      added->SetDisplacement(note->GetDisplacement());
      added->SetRaiseLower(note->GetRaiseLower());
      added->SetTieStart(note->IsTieStart());
      ok &= CopyNoteMods(note, added, (flags & kPercussionStaff) != 0);
    }
    if (gHostVersion < kNotesAddedBelow) target->SetEntryFlags2(target->GetEntryFlags2() | tgf::kNotesAdded);
  }
  // The emptied layer's entries take their remaining details with them.
  for (int32_t i = 0; i < b->GetCount(); ++i) ok &= b->GetItemAt(i)->Release();
  b->DeleteAllEntries();
  ok &= a->Save();
  ok &= b->Save();
  mFailed |= !ok;
  return true;
}

// A source note with a percussion type matches only a target note of the same type; otherwise the
// match is by pitch.
FCNote* FCMergeLayersProcessor::FindSameNote(FCNoteEntry* target, FCNote* source) {
  FCPercussionNoteMod type;
  if (type.LoadForNote(source)) {
    for (int32_t i = 0; i < target->GetCount(); ++i) {
      FCPercussionNoteMod own;
      if (own.LoadForNote(target->GetItemAt(i)) && own.GetNoteType() == type.GetNoteType()) {
        return target->GetItemAt(i);
      }
    }
    return nullptr;
  }
  return target->FindPitch(source);
}

// The percussion type is copied only on a percussion staff, while the notehead is always copied. A
// modifier the source lacks is not counted as a failure.
bool FCMergeLayersProcessor::CopyNoteMods(FCNote* source, FCNote* newNote, bool percussion) {
  bool ok = true;
  if (percussion) {
    FCPercussionNoteMod type;
    if (type.LoadForNote(source)) ok &= type.SaveForNote(newNote);
  }
  FCNoteheadMod notehead;
  if (notehead.LoadForNote(source)) ok &= notehead.SaveForNote(newNote);
  return ok;
}

namespace {

// The entries of each layer of the staff (as many as a cell holds) by the frame that holds them,
// in layer order: gathered once, not by a walk of every layer for each measure.
using FrameEntries = std::map<void*, std::vector<FCNoteEntry*>>;
// The result holds one map per layer, at the layer's index, but never more than kFrameSlots maps.
std::vector<FrameEntries> EntriesByFrame(FCNoteEntryLayers* layers) {
  std::vector<FrameEntries> byFrame;
  for (int32_t l = 0; l < layers->GetCount() && l < FCNoteEntryCell::kFrameSlots; ++l) {
    FCNoteEntryLayer* layer = layers->GetItemAt(l);
    FrameEntries& entries = byFrame.emplace_back();
    for (int32_t i = 0; i < layer->GetCount(); ++i) entries[layer->GetItemAt(i)->GetFrame()].push_back(layer->GetItemAt(i));
  }
  return byFrame;
}

// The frames and entries of one measure of every layer of the staff, as the loaded layers hold
// them: false when a layer holds no frame there (a hidden layer), which the cell must then be
// loaded for.
bool MergeLayersMeasureCell(FCNoteEntryLayers* layers, const std::vector<FrameEntries>& byFrame, int16_t measure,
                            std::vector<void*>* frames, std::vector<FCNoteEntry*>* entries) {
  for (size_t l = 0; l < byFrame.size(); ++l) {
    FCNoteEntryLayer* layer = layers->GetItemAt(static_cast<int32_t>(l));
    // Frames are indexed from the layer's first measure, so the region's start measure is frame 0.
    void* frame = layer->GetFrame(measure - layer->GetFirstMeasure());
    if (!frame) return false;
    frames->push_back(frame);
    const auto found = byFrame[l].find(frame);
    if (found != byFrame[l].end()) entries->insert(entries->end(), found->second.begin(), found->second.end());
  }
  return true;
}

}  // namespace

// Each measure in the region whose entries all lie in one layer has its in-region rests reset and
// placed at kCentredRest. Its unlocked frames are then saved. When the loaded layers lack a frame,
// the cell is loaded for all layers instead.
bool FCMergeLayersProcessor::CenterOneLayerRests(int16_t staff, FCNoteEntryLayers* layers) {
  bool ok = true;
  const std::vector<FrameEntries> byFrame = EntriesByFrame(layers);
  for (int32_t m = mRegion->GetStartMeasure(); m <= mRegion->GetEndMeasure(); ++m) {
    std::vector<void*> frames;
    std::vector<FCNoteEntry*> entries;
    FCNoteEntryCell cell(static_cast<int16_t>(m), staff);
    if (!MergeLayersMeasureCell(layers, byFrame, static_cast<int16_t>(m), &frames, &entries)) {
      frames.clear();
      entries.clear();
      cell.SetLayerMode(FCNoteEntryCell::kAllLayers);
      if (!cell.Load()) continue;
      for (int32_t layer = 0; layer < FCNoteEntryCell::kFrameSlots; ++layer) {
        if (cell.GetFrame(layer)) frames.push_back(cell.GetFrame(layer));
      }
      for (int32_t i = 0; i < cell.GetCount(); ++i) entries.push_back(cell.GetItemAt(i));
    }
    if (entries.empty()) continue;
    bool oneLayer = true;
    for (FCNoteEntry* entry : entries) oneLayer &= entry->GetLayerIndex() == entries.front()->GetLayerIndex();
    if (!oneLayer) continue;
    bool changed = false;
    for (FCNoteEntry* rest : entries) {
      if (!rest->IsRest() || !mRegion->IsEntryInRegion(rest)) continue;
      rest->ResetRestNote();
      FCNote* note = rest->GetItemAt(0);
      note->SetDisplacement(kCentredRest);
      const int16_t position = note->CalcStaffPosition();
      // Corrects for the offset between displacement and computed position seen at -4: a position
      // of -2 gives a displacement of 2 × -4 + 2 = -6.
      if (position != kCentredRest) note->SetDisplacement(static_cast<int16_t>(2 * kCentredRest - position));
      changed = true;
    }
    if (!changed) continue;
    for (void* frame : frames) {
      // Locked frames are skipped. A zero answer from the save counts as a failure but does not
      // stop the remaining frames.
      if (GetRecordWord(frame, tgf::kLock) == 0) ok &= FX_SaveTGF(frame) != 0;
    }
  }
  return ok;
}
