/*
 * Copies dynamics, meaning hairpin smart shapes and dynamic expressions, from one source staff to
 * the other staves of a music region. FindCarbonCopySource picks the source staff with
 * CountStaffDynamics, following the carbon-copy source setting. CopyHairpinsFromStaff and
 * CopyDynamicExpressions write new copies onto the staff of every other region slot, optionally
 * only where that staff has music. DeleteOtherStavesDynamics removes dynamic expressions from
 * every staff but the source. The settings are read afresh on each call, and a slot whose staff is
 * 0 is always skipped.
 */
#include "dynamicscarboncopy.h"

#include "dynamicsscore.h"
#include "fcexpression.h"
#include "fcmusicregion.h"
#include "fcnoteentrylayer.h"
#include "fcsmartshape.h"
#include "fcsmartshapemark.h"
#include "hostbinding.h"
#include "morvanesettings.h"

namespace {

// A shrunk hairpin copy must still span at least this much of the region's duration, or it is
// dropped.
constexpr int32_t kMinimumCopy = 512;
// The low three bits of an expression's flags hold its layer; 0 is treated as no layer.
constexpr uint16_t kLayerBits = 0x0007;

// Values of the source setting. Any value other than 0 is handled like first-with-dynamics, and
// only 4 reverses the search.
enum SourceChoice : int32_t { kMostDynamics = 0, kFirstWithDynamics = 3, kLastWithDynamics = 4 };

// The staff shown in the slot, as of the region's start.
uint16_t SlotStaff(FCMusicRegion* region, int32_t slot) {
  return static_cast<uint16_t>(FCFrameLoadHold::StaffOfSlot(static_cast<int16_t>(slot), region->GetStartContext()));
}

bool StartInRegion(FCMusicRegion* region, FCSmartShape* shape) {
  FCSmartShapeSegment* start = shape->GetStartSegment();
  return region->IsMeasurePosInRegion(start->GetMeasure(), start->GetMeasurePos());
}

bool EndInRegion(FCMusicRegion* region, FCSmartShape* shape) {
  FCSmartShapeSegment* end = shape->GetEndSegment();
  return region->IsMeasurePosInRegion(end->GetMeasure(), end->GetMeasurePos());
}

bool OnMusic(FCSmartShapeSegment* segment, uint16_t staff) {
  return FindNoteLayerAt(segment->GetMeasure(), staff, segment->GetMeasurePos(), false, 0) != 0;
}

// Moves the copy's ends that lie in rests to the destination's music; false when what is left
// is too short to copy.
bool ShrinkToMusic(FCMusicRegion* region, FCSmartShape* shape, uint16_t staff, bool startOnMusic, bool endOnMusic) {
  FCSmartShapeSegment* start = shape->GetStartSegment();
  FCSmartShapeSegment* end = shape->GetEndSegment();
  int32_t measure = start->GetMeasure();
  int32_t position = start->GetMeasurePos();
  // A start in rests moves forward to the next note start, and an end moves back to the previous
  // note end. When no such note is found, that end keeps its place.
  if (!startOnMusic && MoveToNextNoteStart(staff, &measure, &position)) {
    start->SetMeasure(static_cast<uint16_t>(measure));
    start->SetMeasurePos(position);
  }
  measure = end->GetMeasure();
  position = end->GetMeasurePos();
  if (!endOnMusic && MoveToPreviousNoteEnd(staff, &measure, &position)) {
    end->SetMeasure(static_cast<uint16_t>(measure));
    end->SetMeasurePos(position);
  }
  // A copy of the region narrowed to the moved ends measures what is left. For example, if both
  // ends close in on a span shorter than 512, the copy is refused.
  FCMusicRegion stretch;
  CopyRegion(region, &stretch);
  stretch.SetStartMeasure(static_cast<int16_t>(start->GetMeasure()));
  stretch.SetStartMeasurePos(start->GetMeasurePos());
  stretch.SetEndMeasure(static_cast<int16_t>(end->GetMeasure()));
  stretch.SetEndMeasurePos(end->GetMeasurePos());
  return stretch.CalcDuration() >= kMinimumCopy;
}

}  // namespace

// Counts hairpins that start and end on the staff inside the region, then dynamic expressions on
// the staff inside the region. With firstOnly it returns 1 at the first one found, so the result
// is then 0 or 1.
int32_t CountStaffDynamics(uint16_t staff, FCMusicRegion* region, bool firstOnly) {
  int32_t count = 0;
  FCSmartShapeMeasureMarks marks;
  LoadRegionHairpins(region, &marks);
  for (int32_t i = 0; i < marks.GetCount(); ++i) {
    FCSmartShape shape;
    if (!shape.LoadItem(marks.GetItemAt(i)->GetShapeNumber())) continue;
    if (shape.GetStartSegment()->GetStaff() != staff || shape.GetEndSegment()->GetStaff() != staff) continue;
    if (!region->IsStaffInRegion(staff) || !StartInRegion(region, &shape) || !EndInRegion(region, &shape)) continue;
    if (firstOnly) return 1;
    ++count;
  }
  for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
    // Measure numbers below 1 are skipped rather than cast to uint16_t.
    if (m < 1) continue;
    FCExpressions expressions;
    expressions.LoadAllForItem(static_cast<uint16_t>(m));
    for (int32_t i = 0; i < expressions.GetCount(); ++i) {
      FCExpression* expression = expressions.GetItemAt(i);
      if (expression->GetStaff() == 0 || expression->GetStaff() != staff) continue;
      if (!region->IsMeasurePosInRegion(m, expression->GetMeasurePos()) || !IsDynamicExpression(expression)) continue;
      if (firstOnly) return 1;
      ++count;
    }
  }
  return count;
}

// Walks the region's slots top to bottom, or bottom to top for the last-with-dynamics choice. For
// first and last, the first staff with any dynamic wins. For most-dynamics, the staff with the
// highest count wins. It returns 0 when no staff has dynamics.
uint16_t FindCarbonCopySource(FCMusicRegion* region) {
  const int32_t choice = GetSettingInt(MorvaneSetting::DynamicsCarbonCopySource);
  const bool upward = choice == kLastWithDynamics;
  const int32_t first = upward ? region->GetEndSlot() : region->GetStartSlot();
  const int32_t last = upward ? region->GetStartSlot() : region->GetEndSlot();
  const int32_t step = upward ? -1 : 1;
  uint16_t best = 0;
  int32_t bestCount = 0;
  // The loop stops one step past last, which works in both directions. For example, slots 1 to 3
  // walked upward visit 3, 2 and 1, then stop at 0.
  for (int32_t slot = first; slot != last + step; slot += step) {
    const uint16_t staff = SlotStaff(region, slot);
    if (staff == 0) continue;
    // Only the most-dynamics choice needs the whole count; the others stop at the first.
    const int32_t count = CountStaffDynamics(staff, region, choice != kMostDynamics);
    if (count < 1) continue;
    if (choice != kMostDynamics) return staff;
    // On a tie the upper staff, met first, stays.
    if (count > bestCount) {
      best = staff;
      bestCount = count;
    }
  }
  return best;
}

// Copies each source-staff hairpin that lies wholly in the region onto every other slot's staff as
// a new shape. With the music setting, a copy whose ends both fall in rests is skipped. With
// shrinking as well, ends in rests move onto music. Returns false when any save fails, but keeps
// copying.
bool CopyHairpinsFromStaff(uint16_t sourceStaff, FCMusicRegion* region) {
  FCSmartShapeMeasureMarks marks;
  LoadRegionHairpins(region, &marks);
  marks.KeepOnlyStaff(sourceStaff);
  const bool music = GetSettingBool(MorvaneSetting::DynamicsCarbonCopyMusic);
  // Shrinking applies only when the music setting is on, because it needs the on-music tests
  // below.
  const bool shrink = music && GetSettingBool(MorvaneSetting::DynamicsCarbonCopyShrinkSmartShapes);
  bool complete = true;
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const uint16_t staff = SlotStaff(region, slot);
    if (staff == 0 || staff == sourceStaff) continue;
    for (int32_t i = 0; i < marks.GetCount(); ++i) {
      // The shape is loaded anew for each staff, so the staff and ends changed below never carry
      // into the next copy.
      FCSmartShape shape;
      if (!shape.LoadItem(marks.GetItemAt(i)->GetShapeNumber())) continue;
      if (!StartInRegion(region, &shape) || !EndInRegion(region, &shape)) continue;
      bool startOnMusic = true;
      bool endOnMusic = true;
      if (music) {
        startOnMusic = OnMusic(shape.GetStartSegment(), staff);
        endOnMusic = OnMusic(shape.GetEndSegment(), staff);
        if (!startOnMusic && !endOnMusic) continue;
      }
      if (shrink && !ShrinkToMusic(region, &shape, staff, startOnMusic, endOnMusic)) continue;
      shape.GetStartSegment()->SetStaff(staff);
      shape.GetEndSegment()->SetStaff(staff);
      // &= still runs the save after an earlier failure, unlike &&, so one refused save does not
      // stop the later copies.
      complete &= shape.SaveNewWithMarks(nullptr, nullptr);
    }
  }
  return complete;
}

// Deletes the region's dynamic expressions on every staff but the source and staff 0. It walks
// each measure's list from the end. failed must point to a bool, because a refused delete writes
// to it.
bool DeleteOtherStavesDynamics(uint16_t sourceStaff, FCMusicRegion* region, bool* failed) {
  bool deleted = false;
  for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
    if (m < 1) continue;
    FCExpressions expressions;
    expressions.LoadAllForItem(static_cast<uint16_t>(m));
    for (int32_t i = expressions.GetCount() - 1; i >= 0; --i) {
      FCExpression* expression = expressions.GetItemAt(i);
      const uint16_t staff = expression->GetStaff();
      if (staff == 0 || staff == sourceStaff || !region->IsStaffInRegion(staff)) continue;
      if (!region->IsMeasurePosInRegion(m, expression->GetMeasurePos()) || !IsDynamicExpression(expression)) continue;
      if (!expression->DeleteData()) *failed = true;
      // This reports that a dynamic was found to delete, whether or not the host accepted the
      // delete.
      deleted = true;
    }
  }
  return deleted;
}

// For each dynamic expression on the source staff in the region, saves a new copy on every other
// slot's staff. The same loaded expression is reused each time, changing only its staff and
// perhaps its layer before each save. Here failed may be null.
bool CopyDynamicExpressions(uint16_t sourceStaff, FCMusicRegion* region, bool* failed) {
  const bool music = GetSettingBool(MorvaneSetting::DynamicsCarbonCopyMusic);
  const bool assignLayer = GetSettingBool(MorvaneSetting::DynamicsCarbonCopyLayerAssign);
  bool copied = false;
  for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
    if (m < 1) continue;
    FCExpressions expressions;
    expressions.LoadAllForItem(static_cast<uint16_t>(m));
    for (int32_t i = 0; i < expressions.GetCount(); ++i) {
      FCExpression* expression = expressions.GetItemAt(i);
      const int32_t position = expression->GetMeasurePos();
      if (expression->GetStaff() != sourceStaff || !region->IsMeasurePosInRegion(m, position) ||
          !IsDynamicExpression(expression)) {
        continue;
      }
      for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
        const uint16_t staff = SlotStaff(region, slot);
        if (staff == 0 || staff == sourceStaff) continue;
        // With the music setting, a staff with no note at this position gets no copy.
        if (music && FindNoteLayerAt(m, staff, position, true, 0) == 0) continue;
        expression->SetStaff(staff);
        const int32_t layer = expression->GetFlags() & kLayerBits;
        // When the expression's layer has no note here on the destination, any layer found there
        // replaces it. For example, a layer-2 dynamic over a staff with only layer 1 becomes layer
        // 1.
        if (layer != 0 && assignLayer && FindNoteLayerAt(m, staff, position, true, layer) == 0) {
          // The assignment found here stays for the next staff's test.
          if (const int32_t found = FindNoteLayerAt(m, staff, position, true, 0)) {
            expression->SetFlags(static_cast<uint16_t>((expression->GetFlags() & ~kLayerBits) | found));
          }
        }
        if (!expression->SaveNewInci(static_cast<uint16_t>(m)) && failed) *failed = true;
        copied = true;
      }
    }
  }
  return copied;
}
