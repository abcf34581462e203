// Menu command 12106, the host's note spacing: every measure of the selection gets the width
// its music needs by the document's music spacing preferences (docs/testhost.md, "Menu
// commands").
#include <algorithm>
#include <cmath>
#include <optional>

#include "entrystore.h"
#include "fcentryframe.h"
#include "menucommands.h"
#include "recordstore.h"
#include "scorelayout.h"
#include "scoremodel.h"
#include "spacingprefs.h"

namespace testhost {

namespace {

// The width of a note or rest of the duration.
int32_t NoteWidth(const SpacingRule& rule, int32_t duration) {
  if (rule.method == kSpacingByAllotments) {
    std::optional<int32_t> width;
    for (const RecordKey& key : RecordKeys(kAllotmentTag)) {
      const std::optional<RecordBytes> allotment = GetRecord(kAllotmentTag, key);
      // The allotment of the longest duration up to this one, else of the shortest there is.
      if (allotment && (key[0] <= duration || !width)) width = static_cast<int16_t>(WordAt(*allotment, 0));
    }
    if (width) return *width;
  }
  const double ratio = static_cast<double>(rule.ratio) / kRatioScale;
  return static_cast<int32_t>(
      std::lround(rule.referenceWidth * std::pow(ratio, std::log2(static_cast<double>(duration) / rule.referenceDuration))));
}

// The width of a layer of a cell: its notes and rests one after the other, grace notes taking
// none; 0 for a layer without entries.
int32_t LayerWidth(const SpacingRule& rule, const std::vector<EntryBytes>& entries) {
  int32_t width = 0;
  for (const EntryBytes& entry : entries) {
    const auto duration = static_cast<int32_t>(GetRecordLong(entry.data(), tgf::kActualDuration));
    if (!(GetRecordLong(entry.data(), tgf::kEntryFlags) & tgf::kGrace) && duration > 0) {
      width += NoteWidth(rule, duration);
    }
  }
  return width;
}

}  // namespace

void RespaceSelection() {
  const std::optional<Region> selection = Selection();
  const std::optional<SpacingRule> spacing = ReadSpacingRule();
  if (!selection || !spacing) return;
  const SpacingRule& rule = *spacing;
  const int16_t slots = WholeDocument().endSlot;
  for (int32_t m = selection->startMeasure; m <= selection->endMeasure; ++m) {
    const auto measure = static_cast<int16_t>(m);
    std::optional<RecordBytes> record = SeenRecord(score::kMeasureTag, {measure});
    if (!record || record->size() < 2) continue;
    int32_t width = 0;
    for (int32_t slot = 1; slot <= slots; ++slot) {
      const int16_t staff = SlotToStaff(static_cast<int16_t>(slot));
      for (int16_t layer = 0; layer < MaxLayers(); ++layer) {
        width = std::max(width, LayerWidth(rule, CellEntries(staff, measure, layer)));
      }
    }
    // A measure without music holds a whole-measure rest.
    const int32_t duration = MeasureDuration(SlotToStaff(1), measure);
    if (width == 0 && duration > 0) width = NoteWidth(rule, duration);
    if (rule.maxWidth > 0) width = std::min<int32_t>(width, rule.maxWidth);
    if (rule.minWidth > 0) width = std::max<int32_t>(width, rule.minWidth);
    SetRecordWord(record->data(), 0, static_cast<uint16_t>(width));
    PutRecord(score::kMeasureTag, {measure}, *record);
  }
}

}  // namespace testhost
