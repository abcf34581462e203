/*
 * Reads the preference option records back as one byte block and turns the music spacing block
 * into the rule the respacing command uses. ReadOptionBlock joins the pieces' records in the order
 * given, and ReadSpacingRule reads its fields from fixed offsets of that block.
 */
#include "spacingprefs.h"

#include <iterator>

#include "recordstore.h"

namespace testhost {

std::optional<RecordBytes> ReadOptionBlock(const OptionPiece* pieces, size_t count) {
  RecordBytes block;
  for (size_t i = 0; i < count; ++i) {
    const std::optional<RecordBytes> piece = GetRecord(pieces[i].tag, {kOptionItem, pieces[i].incident});
    // One missing or odd-sized piece drops the whole block, which keeps every offset on its own
    // piece.
    if (!piece || piece->size() != kOptionSize) return std::nullopt;
    block.insert(block.end(), piece->begin(), piece->end());
  }
  return block;
}

std::optional<SpacingRule> ReadSpacingRule() {
  const std::optional<RecordBytes> block = ReadOptionBlock(kSpacingPieces, std::size(kSpacingPieces));
  if (!block) return std::nullopt;
  SpacingRule rule;
  const SpacingRule plain;
  rule.minWidth = static_cast<int16_t>(WordAt(*block, kMinWidth));
  rule.maxWidth = static_cast<int16_t>(WordAt(*block, kMaxWidth));
  rule.method = static_cast<int16_t>(WordAt(*block, kSpacingMethod));
  rule.referenceDuration = static_cast<int16_t>(WordAt(*block, kReferenceDuration));
  if (rule.referenceDuration <= 0) rule.referenceDuration = plain.referenceDuration;
  rule.referenceWidth = static_cast<int32_t>(LongAt(*block, kReferenceWidth));
  rule.ratio = static_cast<int32_t>(LongAt(*block, kScalingRatio));
  if (rule.ratio <= 0) rule.ratio = plain.ratio;
  return rule;
}

}  // namespace testhost
