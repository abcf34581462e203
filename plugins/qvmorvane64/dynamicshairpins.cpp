/*
 * Draws hairpins as measure-attached smart shapes. CreateRegionHairpins splits a selected region
 * into one padded span or two, clears the old hairpins there, and hands each staff's copy of a
 * span to CreateStaffHairpin. CreateStaffHairpin may pull the span's ends onto the staff's notes
 * before CreateHairpin saves the shape. CreateHairpinSwells instead gathers every long enough note
 * or tied chain of the selection's staves and layers, deletes old hairpins over all of them, then
 * draws a crescendo and a diminuendo over each. Settings are read through small tables indexed by
 * the option choice, and a choice outside a table gives 0 or the table's first row.
 */
#include "dynamicshairpins.h"

#include <algorithm>
#include <vector>

#include "dynamicsscore.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcsmartshape.h"
#include "hostbinding.h"
#include "morvanesettings.h"

namespace {

// Shortest span, in EDUs, that gets a hairpin; CreateRegionHairpins also requires the region to
// exceed it plus the padding.
constexpr int32_t kMinimumHairpin = 512;
// Vertical position choice that takes the custom offset instead of a kVerticalOffsets row.
constexpr int32_t kCustomPosition = 6;
// CreateHairpin adds kSegmentFlag to both segments only when gHostVersion is at least this value.
constexpr uint32_t kSegmentFlagsHost = 0x12000000;
constexpr uint16_t kSegmentFlag = 0x4000;

// A padding choice: a fixed length, or a share of the region in percent.
struct PaddingRow {
  int32_t edus;
  int32_t percent;
};
// Indexed by the padding setting: row 3 gives 256 EDUs whatever the region, while row 8 gives 4
// percent, so a 6144-EDU region gets 245 (integer division).
constexpr PaddingRow kPadding[] = {{0, 0},   {128, 0}, {192, 0}, {256, 0}, {384, 0},
                                   {512, 0}, {768, 0}, {0, 2},   {0, 4},   {0, 6}};

// Indexed by vertical position choices 0 to 5; GetVerticalOffset handles choice 6 before it
// reaches this table.
constexpr int32_t kVerticalOffsets[] = {-120, 24, -168, 72, -216, 120};

// Indexed by the swell duration setting; a choice outside it gives 0, and then scopes 1 and 2 pass
// every note.
constexpr int32_t kSwellDurations[] = {1536, 2048, 3072, 4096, 6144, 8192};

// Shape types of each hairpin shape choice: one, or a pair (second not 0).
struct ShapeRow {
  uint16_t first;
  uint16_t second;
};
// Indexed by the hairpin type setting; rows 2 and 3 make a pair, with the second shape following
// the first across the region.
constexpr ShapeRow kShapes[] = {{FCSmartShape::kCrescendo, 0},
                                {FCSmartShape::kDiminuendo, 0},
                                {FCSmartShape::kCrescendo, FCSmartShape::kDiminuendo},
                                {FCSmartShape::kDiminuendo, FCSmartShape::kCrescendo}};

// True when choice indexes a row of the table; the table is used only for its size.
template <typename T, size_t N>
bool InTable(const T (&)[N], int32_t choice) {
  return choice >= 0 && static_cast<size_t>(choice) < N;
}

// One note (or tied chain) that gets a swell: its staff and its stretch, one slot wide.
struct Swell {
  uint16_t staff;
  int32_t startMeasure;
  int32_t startPos;
  int32_t endMeasure;
  int32_t endPos;
  int16_t slot;  // the staff's slot in the score
};

// A swell starts only at a note inside the selection that is not tied from before, so a tied chain
// is counted once, from its first note. Grace notes and skipped entries never start one.
bool StartsSwell(FCMusicRegion* region, const FCNoteEntry* entry) {
  return entry->IsNote() && region->IsEntryInRegion(entry) && (entry->GetEntryFlags() & tgf::kGrace) == 0 &&
         (entry->GetEntryFlags() & kDynamicsSkippedEntry) == 0 && !entry->CalcTiedFromPrevious();
}

// The tied-to entry must be a qualifying note no more than one measure after the previous one;
// otherwise the chain ends at the previous note.
bool ContinuesTie(const FCNoteEntry* previous, const FCNoteEntry* entry) {
  return entry && entry->IsNote() && (entry->GetEntryFlags() & tgf::kGrace) == 0 &&
         (entry->GetEntryFlags() & kDynamicsSkippedEntry) == 0 && entry->GetMeasure() <= previous->GetMeasure() + 1;
}

// Scope 0 wants exactly the swell duration, scope 1 longer and scope 2 at least as long; any other
// value makes no swells. Example: with 2048 EDUs, a tied chain of 1024+1024 passes scopes 0 and 2
// but not scope 1.
bool PassesScope(int32_t length, int32_t duration) {
  switch (GetSettingInt(MorvaneSetting::DynamicsSwellsScope)) {
    case 0: return length == duration;
    case 1: return length > duration;
    case 2: return length >= duration;
    default: return false;
  }
}

// The swells of one layer of the staff, over the region's measures and one measure on each
// side (as far as the document has measures).
void CollectLayerSwells(FCMusicRegion* region, uint16_t staff, int16_t layerIndex, int32_t lastMeasure,
                        std::vector<Swell>* swells) {
  const int32_t duration = GetSwellDuration();
  // The layer is loaded one measure past each end of the region, clamped to measure 1 and the
  // document's last measure, so a tie chain can be followed beyond the region's edges.
  FCNoteEntryLayer layer(layerIndex, static_cast<int16_t>(staff),
                         static_cast<int16_t>(std::max(1, region->GetStartMeasure() - 1)),
                         static_cast<int16_t>(std::min(lastMeasure, region->GetEndMeasure() + 1)));
  layer.SetVisibleOnly(true);
  if (!layer.Load()) return;
  int16_t slot = 0;  // asked once, at the layer's first swell
  for (int32_t i = 0; i < layer.GetCount(); ++i) {
    FCNoteEntry* entry = layer.GetItemAt(i);
    if (!entry || !StartsSwell(region, entry)) continue;
    // Until ties extend it, the stretch ends where the note does: a 1024-EDU note at position 512
    // gives end position 1536.
    Swell swell{staff, entry->GetMeasure(), entry->GetMeasurePos(), entry->GetMeasure(),
                entry->GetMeasurePos() + entry->GetActualDuration(), 0};
    int32_t length = entry->GetActualDuration();
    // Ties are followed by their start flags alone.
    for (FCNoteEntry* previous = entry; previous->HasTieStart();) {
      FCNoteEntry* next = previous->GetNext();
      if (!ContinuesTie(previous, next)) break;
      length += next->GetActualDuration();
      swell.endMeasure = next->GetMeasure();
      swell.endPos = next->GetMeasurePos() + next->GetActualDuration();
      previous = next;
    }
    if (!PassesScope(length, duration)) continue;
    // Every swell of this call is on the same staff, so the slot is looked up once unless the
    // lookup yields 0.
    if (slot == 0) slot = static_cast<int16_t>(FX_InstToSlot(static_cast<int16_t>(staff), 0));
    swell.slot = slot;
    swells->push_back(swell);
  }
}

// The swell's stretch on its own staff, inside the whole document.
void SwellRegion(FCMusicRegion* document, const Swell& swell, FCMusicRegion* region) {
  // Starts from the whole-document record and then narrows it to the swell's one slot and its
  // start and end points.
  CopyRegion(document, region);
  region->SetStartSlot(swell.slot);
  region->SetEndSlot(swell.slot);
  region->SetStartMeasure(static_cast<int16_t>(swell.startMeasure));
  region->SetStartMeasurePos(swell.startPos);
  region->SetEndMeasure(static_cast<int16_t>(swell.endMeasure));
  region->SetEndMeasurePos(swell.endPos);
}

}  // namespace

// Percent rows scale with the region and fixed rows ignore it; an unknown choice pads nothing.
int32_t GetHairpinPadding(int32_t regionDuration) {
  const int32_t choice = GetSettingInt(MorvaneSetting::DynamicsHairpinsPadding);
  if (!InTable(kPadding, choice)) return 0;
  const PaddingRow& row = kPadding[choice];
  return row.percent != 0 ? regionDuration * row.percent / 100 : row.edus;
}

int32_t GetVerticalOffset(int32_t choice, int32_t customOffset) {
  // The custom offset is narrowed to 16 bits, so a value outside that range wraps.
  if (choice == kCustomPosition) return static_cast<int16_t>(customOffset);
  return InTable(kVerticalOffsets, choice) ? kVerticalOffsets[choice] : 0;
}

int32_t GetSwellDuration() {
  const int32_t choice = GetSettingInt(MorvaneSetting::DynamicsSwellsDuration);
  return InTable(kSwellDurations, choice) ? kSwellDurations[choice] : 0;
}

bool CreateHairpin(uint16_t staff, FCMusicRegion* region, uint16_t type, int32_t offset,
                   std::set<int32_t>* flaggedMeasures) {
  FCSmartShape shape;
  shape.SetShapeType(type);
  shape.SetFlags(kHairpinFlags);
  // A region ending at kEndOfMeasure becomes the last EDU of the staff's measure: in a 4096-EDU
  // measure, position 4095.
  int32_t endPos = region->GetEndMeasurePos();
  if (endPos == FCMusicRegion::kEndOfMeasure) {
    endPos = FX_GetMeasureDuration(static_cast<int16_t>(staff), region->GetEndMeasure()) - 1;
  }
  FCSmartShapeSegment* start = shape.GetStartSegment();
  FCSmartShapeSegment* end = shape.GetEndSegment();
  start->SetStaff(staff);
  start->SetMeasure(static_cast<uint16_t>(region->GetStartMeasure()));
  start->SetMeasurePos(region->GetStartMeasurePos());
  end->SetStaff(staff);
  end->SetMeasure(static_cast<uint16_t>(region->GetEndMeasure()));
  end->SetMeasurePos(endPos);
  // Both ends share the vertical offset and, on hosts at or above kSegmentFlagsHost, the segment
  // flag.
  for (FCSmartShapeSegment* segment : {start, end}) {
    segment->SetOffset(static_cast<int16_t>(offset));
    if (gHostVersion >= kSegmentFlagsHost) segment->SetFlags(segment->GetFlags() | kSegmentFlag);
  }
  // flaggedMeasures is passed straight through, so every hairpin of one run adds to the same set.
  return shape.SaveNewWithMarks(nullptr, nullptr, flaggedMeasures);
}

bool CreateStaffHairpin(uint16_t staff, FCMusicRegion* region, int32_t duration, uint16_t type, int32_t offset,
                        bool* failed, std::set<int32_t>* flaggedMeasures) {
  const bool music = GetSettingBool(MorvaneSetting::DynamicsHairpinsMusic);
  int32_t startMeasure = region->GetStartMeasure();
  int32_t startPos = region->GetStartMeasurePos();
  int32_t endMeasure = region->GetEndMeasure();
  int32_t endPos = region->GetEndMeasurePos();
  bool startOnMusic = true;
  bool endOnMusic = true;
  // With the music option, each end must fall on a note of the staff or within 512 EDUs of one.
  // When neither end does, no hairpin is made and failed is left alone.
  if (music) {
    startOnMusic = FindNoteLayerAt(startMeasure, staff, startPos, false, 0) != 0;
    endOnMusic = FindNoteLayerAt(endMeasure, staff, endPos, false, 0) != 0;
    if (!startOnMusic && !endOnMusic) return false;
  }
  // Shrinking moves only an end that is off the music: the start moves forward to the next note
  // start and the end moves back to the previous note end, possibly into other measures. The
  // duration is then recomputed from the moved region.
  if (music && GetSettingBool(MorvaneSetting::DynamicsHairpinsShrink)) {
    int32_t measure = startMeasure;
    int32_t position = startPos;
    bool moved = false;
    if (!startOnMusic && MoveToNextNoteStart(staff, &measure, &position)) {
      region->SetStartMeasure(static_cast<int16_t>(measure));
      region->SetStartMeasurePos(position);
      moved = true;
    }
    measure = endMeasure;
    position = endPos;
    if (!endOnMusic && MoveToPreviousNoteEnd(staff, &measure, &position)) {
      region->SetEndMeasure(static_cast<int16_t>(measure));
      region->SetEndMeasurePos(position);
      moved = true;
    }
    if (moved) duration = region->CalcDuration();
  }
  bool created = false;
  // The minimum is checked after any shrink, so a hairpin shrunk below 512 EDUs is skipped without
  // setting failed.
  if (duration >= kMinimumHairpin) {
    created = CreateHairpin(staff, region, type, offset, flaggedMeasures);
    if (!created && failed) *failed = true;
  }
  // The ends read at entry are put back, so the caller's region is unchanged whether or not they
  // moved.
  region->SetStartMeasure(static_cast<int16_t>(startMeasure));
  region->SetStartMeasurePos(startPos);
  region->SetEndMeasure(static_cast<int16_t>(endMeasure));
  region->SetEndMeasurePos(endPos);
  return created;
}

bool CreateRegionHairpins(FCMusicRegion* region) {
  const int32_t d = region->CalcDuration();
  const int32_t p = GetHairpinPadding(d);
  const int32_t choice = GetSettingInt(MorvaneSetting::DynamicsHairpinsType);
  const ShapeRow shapes = InTable(kShapes, choice) ? kShapes[choice] : kShapes[0];
  const bool pair = shapes.second != 0;
  // A single hairpin needs d above 2p+512, and a pair needs d above 3p+512: with p = 384, a pair
  // needs more than 1664 EDUs.
  if (d <= (pair ? 3 : 2) * p + kMinimumHairpin) return false;
  // Each hairpin reads its staff's cells at both ends, again when it shrinks, and a pair reads
  // them twice over; hairpins change no note entries.
  NoteCellMemo memo;
  bool failed = false;
  // Old hairpins of every staff in the region go first (no staff spared); a deletion counts as a
  // change even if nothing new is drawn.
  bool changed = DeleteHairpinsInRegion(0, region, &failed);
  const int32_t offset = GetVerticalOffset(GetSettingInt(MorvaneSetting::DynamicsHairpinsVertPos),
                                           GetSettingInt(MorvaneSetting::DynamicsHairpinsCustomPos));
  // The spans lie in the measures' durations alone (those of the region's first staff), which
  // hairpins leave as they are: found once for every staff.
  FCMusicRegion first;
  FCMusicRegion second;
  CopyRegion(region, &first);
  // Each second call measures from the end the first call set. Single: the span runs from p to d -
  // p. Pair: with length = (d - 3p) / 2, the spans run p to p+length and d-p-length to d-p. For d
  // = 4096 and p = 384 these are 384 to 1856 and 2240 to 3712, with a gap of 384.
  if (!pair) {
    if (p > 0) {
      first.SetStartFromEnd(d - p);
      first.SetEndFromStart(d - 2 * p);
    }
  } else {
    const int32_t length = (d - 3 * p) / 2;
    first.SetEndFromStart(length + p);
    first.SetStartFromEnd(length);
    CopyRegion(region, &second);
    second.SetStartFromEnd(length + p);
    second.SetEndFromStart(length);
  }
  // Durations are taken once here and passed to each staff; CreateStaffHairpin recomputes only
  // after a shrink.
  const int32_t firstDuration = first.CalcDuration();
  const int32_t secondDuration = pair ? second.CalcDuration() : 0;
  std::set<int32_t> flagged;
  FCMusicRegion work;
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const auto staff = static_cast<uint16_t>(FX_SlotToInst(static_cast<int16_t>(slot), region->GetStartContext()));
    // Slots with no staff in the start context map to 0 and are skipped.
    if (staff == 0) continue;
    // Each staff works on a fresh copy of the span, since CreateStaffHairpin edits the region it
    // is given while it runs.
    CopyRegion(&first, &work);
    changed |= CreateStaffHairpin(staff, &work, firstDuration, shapes.first, offset, &failed, &flagged);
    if (!pair) continue;
    CopyRegion(&second, &work);
    changed |= CreateStaffHairpin(staff, &work, secondDuration, shapes.second, offset, &failed, &flagged);
  }
  // One hairpin that could not be saved makes the whole task report failure, even if others were
  // made.
  return changed && !failed;
}

bool CreateHairpinSwells(FCMusicRegion* region) {
  // Hairpins change no measure's duration: each is asked once however many swells span it.
  FCMeasureDurationHold measureDurations;
  const int32_t offset = GetVerticalOffset(GetSettingInt(MorvaneSetting::DynamicsSwellsVertPos),
                                           GetSettingInt(MorvaneSetting::DynamicsSwellsCustomPos));
  FCMusicRegion document;
  document.SetFullDocument();
  // Every layer index up to the host's maximum is read for each staff; a layer whose load fails
  // adds nothing.
  const int32_t layers = FX_GetMaxLayers();
  std::vector<Swell> swells;
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const auto staff = static_cast<uint16_t>(FX_SlotToInst(static_cast<int16_t>(slot), region->GetStartContext()));
    if (staff == 0) continue;
    for (int32_t layer = 0; layer < layers; ++layer) {
      CollectLayerSwells(region, staff, static_cast<int16_t>(layer), document.GetEndMeasure(), &swells);
    }
  }
  // Every old hairpin goes before the first swell is drawn, so that no swell of this run, of
  // another layer or of the note before, is taken for an old one.
  bool changed = false;
  bool failed = false;
  FCMusicRegion note;
  for (const Swell& swell : swells) {
    SwellRegion(&document, swell, &note);
    changed |= DeleteHairpinsInRegion(0, &note, &failed);
  }
  const bool inverse = GetSettingBool(MorvaneSetting::DynamicsSwellsInverse);
  // Padding is a percentage of the note's own stretch. The focal point is a percentage of what
  // remains after three paddings, and it gives the first hairpin's share.
  const int32_t padding = GetSettingInt(MorvaneSetting::DynamicsSwellsPadding);
  const int32_t focal = GetSettingInt(MorvaneSetting::DynamicsSwellsFocalPoint);
  FCMusicRegion part;
  std::set<int32_t> flagged;
  for (const Swell& swell : swells) {
    SwellRegion(&document, swell, &note);
    // Example: t = 4096, padding 10, focal 50 give p = 409, rest = 2869, a = 1434 and b = 1435.
    // The first hairpin runs 409 to 1843, the second 2252 to 3687, leaving p between them.
    const int32_t t = note.CalcDuration();
    const int32_t p = t * padding / 100;
    const int32_t rest = t - 3 * p;
    const int32_t a = rest * focal / 100;
    const int32_t b = rest - a;
    CopyRegion(&note, &part);
    // If either call returns false, that half is skipped without counting as a failure.
    if (part.SetEndFromStart(p + a) && part.SetStartFromEnd(a)) {
      const bool made = CreateHairpin(swell.staff, &part,
                                      inverse ? FCSmartShape::kDiminuendo : FCSmartShape::kCrescendo, offset, &flagged);
      changed |= made;
      failed |= !made;
    }
    CopyRegion(&note, &part);
    if (part.SetStartFromEnd(b + p) && part.SetEndFromStart(b)) {
      const bool made = CreateHairpin(swell.staff, &part,
                                      inverse ? FCSmartShape::kCrescendo : FCSmartShape::kDiminuendo, offset, &flagged);
      changed |= made;
      failed |= !made;
    }
  }
  return changed && !failed;
}
