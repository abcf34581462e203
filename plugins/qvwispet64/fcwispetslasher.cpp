/*
 * Puts a slash articulation on the first entry of each beamed grace-note group in a region. Run
 * walks every slot's staff and layer and removes slash articulations from each grace note it
 * visits. For each group start that asks for a slash, ComputeSlashScale derives slope percentages
 * and AddSlash attaches an articulation. The articulation's definition comes from
 * FindOrCreateSlashDef: either one from mDefinitions that SlashShapeNumber accepts and whose
 * shape, read once into mShapes, has exactly the kSlashTags sequence and the wanted size, or a new
 * shape and definition. A failure sets mFailed and ends the run after the current layer.
 */
#include "fcwispetslasher.h"

#include <cstdint>

#include "fcarticulation.h"
#include "fcbytes.h"
#include "fccellmetrics.h"
#include "fcentrymetrics.h"
#include "fcmusicregion.h"
#include "fcnote.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fcprefs.h"
#include "fcshapedef.h"
#include "fcsizeprefs.h"
#include "hostbinding.h"

// Passed to every cell metrics load. Run sets it true and LoadCellScaling clears it after the
// first successful load, so later loads in the same run do not ask for recalculation.
bool MeasureMetricsRecalcFlag = true;

namespace {

// Articulation definition options and positioning flags of a slash.
constexpr uint8_t kOptionMainIsCharacter = 0x01;
// A definition with any of these flag bits is not taken as a slash, and a new slash definition has
// them cleared.
constexpr uint16_t kUnwantedPositioning = 0x0200 | 0x1000 | 0x0010 | 0x2000 | 0x4000;
constexpr uint16_t kPositioningCode = 0x000F;
constexpr uint16_t kSlashPositioning = 0x0009;  // placement set, mode 3
constexpr int kSlashPlacement = 3;

// The slash shape: its instructions in order.
constexpr int32_t kSlashTags[] = {
    FCShapeDefInstruction::kStart,  FCShapeDefInstruction::kRelativeMove, FCShapeDefInstruction::kLineWidth,
    FCShapeDefInstruction::kDash,   FCShapeDefInstruction::kRelativeLine, FCShapeDefInstruction::kStroke,
    FCShapeDefInstruction::kEnd,
};
// Seven instructions; ReadSlashShape accepts only a shape with exactly this many, each with the
// tag at the same index.
constexpr int32_t kSlashInstructionCount = sizeof kSlashTags / sizeof kSlashTags[0];
constexpr int kMoveIndex = 1;
constexpr int kLineWidthIndex = 2;
constexpr int kLineIndex = 4;
// Traced through the start instruction: x 20 and y 20 give the values 24, 24 and -4; a negative y
// gives 4 in the first place.
constexpr int32_t kStartInset = 4;
constexpr int32_t kDashValues[] = {18, 0};
constexpr int32_t kMissingValue = -1;

// Entry record byte whose bit 0 asks for a slash when the document option is off.
constexpr size_t kEntrySlashByte = 13;
// Preference words read by a run.
constexpr size_t kMiscSlashOption = 34;
constexpr size_t kSizeGraceScale = 14;
constexpr size_t kSizeLineWidth = 18;
// Metrics values of the entry height.
constexpr size_t kEntryTop = 34;
constexpr size_t kEntryBottom = 42;
constexpr size_t kMeasureScaling = 18;
// Displacement steps to EVPUs.
constexpr int32_t kStepEvpus = 12;

// The slope limits of the scaling, and the percentage beyond them.
constexpr int32_t kSteepest = 14;
constexpr int32_t kFlatSlope = 1;
// Past kSteepest, a falling slope (e below -14) gives xPercent 40, and a rising one (e above 14)
// gives yPercent 50.
constexpr int32_t kSteepFallPercent = 40;
constexpr int32_t kSteepRisePercent = 50;

FCShapeDefInstruction* NewInstruction(int32_t tag, const int32_t* values, int32_t count) {
  auto* instruction = new FCShapeDefInstruction(tag, count, nullptr);
  for (int32_t i = 0; i < count; ++i) instruction->SetDataValue(i, values[i]);
  return instruction;
}

// The grace notes that follow the first without a beam start in its measure, and it.
FCNoteEntry* LastOfGroup(FCNoteEntry* first, int32_t* count) {
  // The first entry is counted too: a lone grace note gives count 1 and itself as last.
  FCNoteEntry* last = first;
  *count = 1;
  for (FCNoteEntry* e = first->GetNext(); e && e->IsGraceNote() && !e->IsBeamStart() &&
                                           e->GetMeasure() == first->GetMeasure();
       e = e->GetNext()) {
    last = e;
    ++*count;
  }
  return last;
}

// The note whose displacement, then raise/lower, is the greatest times direction (1: the highest,
// -1: the lowest).
FCNote* FindExtremeNote(FCNoteEntry* entry, int32_t direction) {
  FCNote* found = nullptr;
  for (int32_t i = 0; entry && i < entry->GetCount(); ++i) {
    FCNote* note = entry->GetItemAt(i);
    // Displacement decides first, and raise/lower only breaks ties. For example, notes at
    // displacement 2 (raise/lower 0), 2 (1) and -1 give the second for direction 1 and the third
    // for -1. An entry with no notes gives null.
    const int32_t steps = direction * (note->GetDisplacement() - (found ? found->GetDisplacement() : 0));
    const int32_t alteration = direction * (note->GetRaiseLower() - (found ? found->GetRaiseLower() : 0));
    if (!found || steps > 0 || (steps == 0 && alteration > 0)) found = note;
  }
  return found;
}

}  // namespace

FCWispetSlasher::FCWispetSlasher(FCUI* ui, FCMusicRegion* region) : mUI(ui), mRegion(region) {
  mDefinitions.LoadAll();
  // Only definitions whose main and flipped symbols are both shapes are kept; walking from the end
  // keeps the indexes still to visit valid while items are deleted.
  for (int32_t i = mDefinitions.GetCount() - 1; i >= 0; --i) {
    const FCArticulationDef* definition = mDefinitions.GetItemAt(i);
    if (!definition->IsMainSymbolShape() || !definition->IsAltSymbolShape()) mDefinitions.DeleteItemAt(i);
  }
}

// The definition's own part of the slash test: main and flipped symbol one shape, the slash's
// placement; the shape's number, or 0 when the definition is no slash.
uint16_t SlashShapeNumber(FCArticulationDef* definition) {
  if (!definition || !definition->IsMainSymbolShape() || (definition->GetOptions() & kOptionMainIsCharacter)) {
    return 0;
  }
  const uint16_t shapeNumber = definition->GetMainShapeID();
  if (shapeNumber == 0 || !definition->IsAltSymbolShape() || definition->GetAltShapeID() != shapeNumber) return 0;
  if ((definition->GetFlags() & kUnwantedPositioning) || definition->GetPlacement() != kSlashPlacement) return 0;
  return shapeNumber;
}

SlashShape ReadSlashShape(uint16_t shapeNumber) {
  SlashShape read;
  FCShapeDef shape;
  if (!shape.LoadItem(shapeNumber)) return read;
  FCShapeDefInstructions* instructions = shape.CreateInstructions();
  bool slash = instructions->GetCount() == kSlashInstructionCount;
  for (int32_t i = 0; slash && i < kSlashInstructionCount; ++i) {
    slash = instructions->GetItemAt(i)->GetTag() == kSlashTags[i];
  }
  if (slash) {
    const FCShapeDefInstruction* move = instructions->GetItemAt(kMoveIndex);
    const FCShapeDefInstruction* line = instructions->GetItemAt(kLineIndex);
    // The relative move must carry no offset: its first value 0, and its second 0 or absent.
    read.slash = move->GetDataCount() >= 1 && move->GetDataValue(0, kMissingValue) == 0 &&
                 (move->GetDataCount() < 2 || move->GetDataValue(1, kMissingValue) == 0);
    read.lineWidth = instructions->GetItemAt(kLineWidthIndex)->GetDataValue(0, kMissingValue);
    read.x = line->GetDataValue(0, kMissingValue);
    read.y = line->GetDataValue(1, kMissingValue);
    read.sloped = true;
    // sloped needs each line value present to be non-zero; a line with one value checks only that
    // one.
    for (int32_t v = 0; v < 2 && v < line->GetDataCount(); ++v) read.sloped = read.sloped && line->GetDataValue(v, 0) != 0;
  }
  delete instructions;
  return read;
}

// The slash test of a shape already read: with checkValues, of exactly this line.
bool ShowsSlash(const SlashShape& shape, bool checkValues, int32_t x, int32_t y, int32_t lineWidth) {
  if (!shape.slash) return false;
  // Without checkValues, as RemoveSlashes uses it, any sloped slash shape counts whatever its
  // size; with it, width and line must equal the requested ones exactly.
  return checkValues ? shape.lineWidth == lineWidth && shape.x == x && shape.y == y : shape.sloped;
}

bool IsSlashDef(FCArticulationDef* definition, bool checkValues, int32_t x, int32_t y, int32_t lineWidth) {
  const uint16_t shapeNumber = SlashShapeNumber(definition);
  return shapeNumber != 0 && ShowsSlash(ReadSlashShape(shapeNumber), checkValues, x, y, lineWidth);
}

FCArticulationDef* FCWispetSlasher::FindSlashDef(int32_t x, int32_t y, int32_t lineWidth) {
  for (int32_t i = 0; i < mDefinitions.GetCount(); ++i) {
    FCArticulationDef* definition = mDefinitions.GetItemAt(i);
    const uint16_t shapeNumber = SlashShapeNumber(definition);
    if (shapeNumber == 0) continue;
    // The run changes no shape it has read: each is read once.
    auto shape = mShapes.find(shapeNumber);
    if (shape == mShapes.end()) shape = mShapes.emplace(shapeNumber, ReadSlashShape(shapeNumber)).first;
    if (ShowsSlash(shape->second, true, x, y, lineWidth)) return definition;
  }
  return nullptr;
}

FCArticulationDef* FCWispetSlasher::FindOrCreateSlashDef(int32_t x, int32_t y, int32_t lineWidth) {
  if (FCArticulationDef* found = FindSlashDef(x, y, lineWidth)) return found;
  // The instructions are added in the order of kSlashTags so that a later FindSlashDef recognizes
  // the new shape.
  FCShapeDefInstructions instructions;
  auto* start = new FCShapeDefInstruction;
  start->SetToStart(y < 0 ? kStartInset : y + kStartInset, x + kStartInset, -kStartInset);
  instructions.Add(start);
  instructions.Add(new FCShapeDefInstruction(FCShapeDefInstruction::kRelativeMove, 2, nullptr));
  instructions.Add(NewInstruction(FCShapeDefInstruction::kLineWidth, &lineWidth, 1));
  instructions.Add(NewInstruction(FCShapeDefInstruction::kDash, kDashValues, 2));
  const int32_t line[] = {x, y};
  instructions.Add(NewInstruction(FCShapeDefInstruction::kRelativeLine, line, 2));
  auto* stroke = new FCShapeDefInstruction;
  stroke->SetToStroke();
  instructions.Add(stroke);
  auto* end = new FCShapeDefInstruction;
  end->SetToEnd();
  instructions.Add(end);

  FCShapeDef shape;
  // A failure at the shape or definition step returns null, which AddSlash reports as false.
  if (!shape.CreateFromInstructions(&instructions) || !shape.IsLoaded() || !shape.SaveNew()) return nullptr;
  auto* definition = new FCArticulationDef;
  definition->SetOptions(static_cast<uint8_t>((definition->GetOptions() & ~kOptionMainIsCharacter) |
                                              FCArticulationDef::kMainIsShape | FCArticulationDef::kAltIsShape));
  definition->SetFlags(static_cast<uint16_t>((definition->GetFlags() & ~(kUnwantedPositioning | kPositioningCode)) |
                                             kSlashPositioning));
  definition->SetMainShapeID(shape.GetItemNo());
  definition->SetAltShapeID(shape.GetItemNo());
  if (!definition->SaveNew()) {
    delete definition;
    return nullptr;
  }
  // Added to mDefinitions so later entries with the same size find it instead of creating another.
  mDefinitions.Add(definition);
  return definition;
}

bool FCWispetSlasher::AddSlash(FCNoteEntry* entry, int32_t width, int32_t height, int32_t lineWidth,
                               int32_t offsetBase, int32_t xPercent, int32_t yPercent) {
  // For example, with scale 60 (width 36, offsetBase 7), stem up, xPercent 80 and yPercent 100: x
  // is 28 and y is 36; g is 7 + 1 = 8, k is 24 and m is 24, so the offsets are 8 and -24.
  const int32_t x = width * xPercent / 100;
  const int32_t y = height * yPercent / 100;
  const FCArticulationDef* definition = FindOrCreateSlashDef(x, y, lineWidth);
  if (!definition) return false;
  const int32_t g = offsetBase + offsetBase * (100 - xPercent) / 100;
  const int32_t k = 2 * y / 3;
  const int32_t m = k + k * (100 - yPercent) / 100;
  FCArticulation slash;
  slash.SetNoteEntry(entry);
  slash.SetDefinitionNumber(definition->GetItemNo());
  slash.SetOffset(0, static_cast<int16_t>(y < 0 ? -g : g));
  slash.SetOffset(1, static_cast<int16_t>(y < 0 ? m : -m));
  return slash.SaveNew();
}

// failed is only ever set true here, never reset.
bool RemoveSlashes(FCNoteEntry* entry, bool* failed) {
  // Entries without the articulation flag have nothing to remove, and their articulations are not
  // loaded.
  if (!entry || !(entry->GetEntryFlags() & FCArticulation::kEntryFlag)) return false;
  FCArticulations articulations(entry);
  const int32_t count = articulations.LoadAll();
  int32_t deleted = 0;
  for (int32_t i = count - 1; i >= 0; --i) {
    FCArticulation* articulation = articulations.GetItemAt(i);
    FCArticulationDef* definition = articulation->CreateArticulationDef();
    // Only sloped slash shapes are removed, of any size; other articulations stay.
    if (IsSlashDef(definition, false, 0, 0, 0)) {
      if (articulation->DeleteData()) {
        ++deleted;
      } else {
        *failed = true;
      }
    }
    delete definition;
  }
  // The flag is cleared only when every articulation went; a failed delete or a kept articulation
  // leaves it set.
  if (deleted > 0 && deleted == count) __FCEntryDetail::ChangeEntryFlags(entry, FCArticulation::kEntryFlag, false);
  return deleted > 0;
}

FCNote* FindHighestNote(FCNoteEntry* entry) { return FindExtremeNote(entry, 1); }

FCNote* FindLowestNote(FCNoteEntry* entry) { return FindExtremeNote(entry, -1); }

namespace {

// The measure scaling of the entry's cell, its metrics loaded into cellMetrics unless they are
// there already; false when they do not load.
bool LoadCellScaling(FCNoteEntry* entry, FCCellMetrics* cellMetrics, bool* loaded, int64_t* scaling) {
  // loaded is shared by the caller across entries: the cell's metrics are loaded only on the first
  // call, while the scaling is read on every call.
  if (!*loaded) {
    if (!cellMetrics->Load(entry->GetStaff(), entry->GetMeasure(), MeasureMetricsRecalcFlag)) return false;
    MeasureMetricsRecalcFlag = false;
    *loaded = true;
  }
  *scaling = cellMetrics->GetLong(kMeasureScaling);
  return true;
}

// CalcEntryHeightValue with the cell's metrics shared: entries of one cell read them once.
bool EntryHeightInCell(FCNoteEntry* entry, FCCellMetrics* cellMetrics, bool* cellLoaded, int16_t* height) {
  *height = -1;
  // Rests, entries whose metrics do not load and cells whose metrics do not load give height -1
  // and true; only a zero scaling gives false.
  if (!entry || entry->IsRest()) return true;
  FCEntryMetrics entryMetrics;
  if (!entryMetrics.Load(entry)) return true;
  int64_t scaling = 0;
  if (!LoadCellScaling(entry, cellMetrics, cellLoaded, &scaling)) return true;
  if (scaling == 0) return false;
  const uint8_t* record = entryMetrics.GetRecordPtr();
  // For example, top 100, bottom 40 and scaling 10000 give span 61 and height 62; scaling 5000
  // gives 123.
  const int64_t span = int64_t{static_cast<int32_t>(GetRecordLong(record, kEntryTop))} -
                       static_cast<int32_t>(GetRecordLong(record, kEntryBottom)) + 1;
  *height = static_cast<int16_t>(span * 10000 / scaling + 1);
  return true;
}

}  // namespace

bool CalcEntryHeightValue(FCNoteEntry* entry, int16_t* height) {
  FCCellMetrics cellMetrics;
  bool cellLoaded = false;
  return EntryHeightInCell(entry, &cellMetrics, &cellLoaded, height);
}

bool ComputeSlashScale(FCNoteEntry* first, int32_t* xPercent, int32_t* yPercent) {
  *xPercent = *yPercent = 100;
  const bool stemUp = first->CalcStemUp();
  int32_t count = 1;
  FCNoteEntry* last = LastOfGroup(first, &count);
  int16_t h1 = 0, h2 = 0;
  // The group lies in one measure: its cell's metrics are read once for both ends.
  FCCellMetrics cellMetrics;
  bool cellLoaded = false;
  if (!EntryHeightInCell(first, &cellMetrics, &cellLoaded, &h1) ||
      !EntryHeightInCell(last, &cellMetrics, &cellLoaded, &h2)) {
    return false;
  }
  // With stems up the lowest notes of both ends are compared, with stems down the highest.
  const FCNote* a = stemUp ? FindLowestNote(first) : FindHighestNote(first);
  const FCNote* b = stemUp ? FindLowestNote(last) : FindHighestNote(last);
  const int32_t f = a && b ? (b->GetDisplacement() - a->GetDisplacement()) * kStepEvpus : 0;
  // For example, with stems up, h1 62, h2 50, displacements 0 and 2, and count 3: f is 24, d is 12
  // - 24 = -12 and e is -6, so xPercent is 76 and yPercent stays 100.
  const int32_t d = h1 - h2 + (stemUp ? -f : f);
  // A lone grace note gives e 0 and both percentages 100; an e from -1 to 1 also leaves both at
  // 100.
  const int32_t e = count > 1 ? d / (count - 1) : 0;
  if (e < -kFlatSlope) *xPercent = e >= -kSteepest ? 100 + 4 * e : kSteepFallPercent;
  // For example, e 5 gives yPercent 80, and e 14 gives 44.
  if (e > kFlatSlope) *yPercent = e <= kSteepest ? (25 - e) * 4 : kSteepRisePercent;
  return true;
}

bool FCWispetSlasher::Run() {
  EntryMetricsRecalcFlag = true;
  MeasureMetricsRecalcFlag = true;
  FCMiscDocPrefs misc;
  // When this document option is set, every beamed grace group gets a slash; otherwise only
  // entries with bit 0 of the entry byte set do.
  const bool allGraceNotes =
      misc.LoadPrefs(1) && GetRecordWord(misc.GetDataPtr(), kMiscSlashOption) != 0;
  FCSizePrefs sizes;
  sizes.LoadPrefs(1);
  const int32_t scale = sizes.GetWord(kSizeGraceScale);
  const int32_t lineWidth = scale * sizes.GetWord(kSizeLineWidth) / 100;
  const int32_t offsetBase = scale * 12 / 100;

  bool result = false;
  // The preferences are read before this test, so an empty or absent region still loads them but
  // changes nothing.
  if (!mRegion || mRegion->IsEmpty()) return false;
  // The run changes no preferences: the beam rules read the beam-over-rests option once.
  FCBeamOverRestsHold beamOverRests;
  const int32_t layers = FX_GetMaxLayers();
  for (int32_t slot = mRegion->GetStartSlot(); slot <= mRegion->GetEndSlot(); ++slot) {
    const auto staff = static_cast<int16_t>(FX_SlotToInst(slot, mRegion->GetStartContext()));
    // A slot that maps to no positive staff number has its layers skipped.
    for (int16_t layerIndex = 0; layerIndex < layers && staff > 0; ++layerIndex) {
      FCNoteEntryLayer layer(layerIndex, staff, mRegion->GetStartMeasure(), mRegion->GetEndMeasure());
      if (!layer.Load()) continue;
      bool changed = false;
      for (int32_t i = 0; i < layer.GetCount(); ++i) {
        FCNoteEntry* entry = layer.GetItemAt(i);
        // A frame the host locked is never stored: its grace notes stay as they are.
        if (!entry->IsNote() || !mRegion->IsEntryInRegion(entry) || !entry->IsGraceNote() || entry->IsInLockedFrame()) {
          continue;
        }
        // Slashes come off every grace note visited, even those that get none back below, so a run
        // also clears slashes no longer wanted.
        if (RemoveSlashes(entry, &mFailed)) changed = true;
        if (!allGraceNotes && !(entry->GetEntryRecord()[kEntrySlashByte] & 1)) continue;
        if (entry->CalcUnbeamed()) continue;
        const FCNoteEntry* previous = entry->GetPrevious();
        // Within a beamed group only its first entry is handled: one that follows a grace note of
        // the same measure without starting a beam is skipped, and the rest of the group enters
        // only through LastOfGroup.
        if (previous && previous->IsGraceNote() && previous->GetMeasure() == entry->GetMeasure() &&
            !entry->IsBeamStart()) {
          continue;
        }
        const int32_t width = scale * 120 / 200;
        // The stem as the entry's metrics give it, read once for the beam test and here.
        const int32_t height = entry->CalcStemUp() ? width : -width;
        int32_t xPercent = 100, yPercent = 100;
        // A zero measure scaling skips the entry without marking a failure.
        if (!ComputeSlashScale(entry, &xPercent, &yPercent)) continue;
        // A slash is made unless the host refuses its shape, definition or articulation.
        if (AddSlash(entry, width, height, lineWidth, offsetBase, xPercent, yPercent)) {
          changed = true;
        } else {
          mFailed = true;
        }
      }
      if (changed) {
        // result turns true even when the save fails; the failure then makes the run return false.
        if (!layer.Save()) mFailed = true;
        result = true;
      }
      // Any failure stops the run after the layer it happened in; layers saved before it stay
      // saved.
      if (mFailed) return false;
    }
  }
  return result;
}
