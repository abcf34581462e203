// The document's music spacing and multimeasure rest preferences as the host keeps them: in
// option records of item 0xFFFE, read together as one block of bytes whose offsets are those
// of the preference records the framework builds from them.
#ifndef QV_TESTHOST_SPACINGPREFS_H
#define QV_TESTHOST_SPACINGPREFS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "testhost/records.h"

namespace testhost {

// One 12-byte option record of a block, in block order.
struct OptionPiece {
  uint32_t tag;
  int16_t incident;
};
constexpr int64_t kOptionItem = 0xFFFE;
constexpr size_t kOptionSize = 12;

// Music spacing: three records; the block's words are the 'pfMS' words up to offset 25.
constexpr OptionPiece kSpacingPieces[] = {{Tag("ot94"), 0}, {Tag("ot94"), 1}, {Tag("ot94"), 2}};
constexpr size_t kMinWidth = 2;
constexpr size_t kMaxWidth = 4;
constexpr size_t kSpacingMethod = 12;
constexpr size_t kReferenceDuration = 14;
constexpr size_t kReferenceWidth = 18;  // 32-bit
constexpr size_t kScalingRatio = 22;    // 32-bit: the ratio times kRatioScale
constexpr int32_t kRatioScale = 10000;
constexpr int16_t kSpacingByAllotments = 1;
// Allotments ('otDA', item = a duration in EDUs): the width of notes of that duration.
constexpr uint32_t kAllotmentTag = Tag("otDA");

// Multimeasure rest preferences: two records and a third whose word 4 (block offset 32) says
// whether the host updates the rests by itself.
constexpr OptionPiece kRestPrefsPieces[] = {{Tag("ot25"), 0}, {Tag("ot25"), 1}, {Tag("ot83"), 0}};
constexpr size_t kRestWidth = 0;
constexpr size_t kRestAdjustment = 18;
constexpr size_t kRestAutoUpdate = 32;

// The pieces' records one after the other; none when one is missing or of another size.
std::optional<RecordBytes> ReadOptionBlock(const OptionPiece* pieces, size_t count);

// What the respacing command spaces by, from the spacing block; a reference duration or ratio
// of 0 or less counts as its value here.
struct SpacingRule {
  int16_t minWidth = 0;
  int16_t maxWidth = 0;
  int16_t method = 0;
  int16_t referenceDuration = 1024;
  int32_t referenceWidth = 0;
  int32_t ratio = kRatioScale;
};
// None when the document has no spacing block.
std::optional<SpacingRule> ReadSpacingRule();

}  // namespace testhost

#endif
