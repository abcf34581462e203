// Shape definitions ('SOSD', by shape number) and their companion records ('otSD' (number, 0)):
// the host creates both under a new number, and the document text shows a shape as its list of
// instructions.
#ifndef QV_TESTHOST_SHAPEDEFS_H
#define QV_TESTHOST_SHAPEDEFS_H

#include <cstdint>
#include <optional>
#include <vector>

#include "testhost/records.h"

namespace testhost {

constexpr uint32_t kShapeTag = Tag("SOSD");
constexpr uint32_t kShapeStorageTag = Tag("otSD");

// One instruction: its 16-bit tag and the integers of its data items.
struct ShapeInstruction {
  uint16_t tag;
  std::vector<int32_t> values;
  bool operator==(const ShapeInstruction& other) const { return tag == other.tag && values == other.values; }
};

// A create of a shape: the record under the next shape number above every shape and companion
// in use, with its companion; the number is written into word 0 of the key.
int16_t CreateShapeDef(void* key, const void* data, uint32_t size);

// The shape record built from the instructions in the layout of the host version, as a plug-in
// builds it.
RecordBytes ShapeRecord(const std::vector<ShapeInstruction>& instructions, uint32_t hostVersion);
// The instructions of a record that is exactly what ShapeRecord makes of them.
std::optional<std::vector<ShapeInstruction>> ShapeInstructions(const RecordBytes& record, uint32_t hostVersion);
// The companion the host keeps for a shape record of that many bytes.
RecordBytes ShapeStorageRecord(uint32_t shapeSize);

}  // namespace testhost

#endif
