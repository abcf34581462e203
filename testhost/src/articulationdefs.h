// Articulation definitions (0x4F044958) in both layouts: the host keeps each in its own
// 60-byte form and answers callers that ask with an older version word (below 0x11000000) in
// the 48-byte layout, taking their saves and creates in it.
#ifndef QV_TESTHOST_ARTICULATIONDEFS_H
#define QV_TESTHOST_ARTICULATIONDEFS_H

#include <cstdint>
#include <optional>

#include "testhost/records.h"

namespace testhost {

// True for a call on articulation definitions in the 48-byte layout.
bool IsOlderArticulationDefCall(uint32_t tag, uint32_t version);

// The 48-byte layout of a held definition: each field in its older place and width (a
// character, font id, size or effects keeps its low byte); bytes the older layout has no field
// for are 0.
RecordBytes OlderArticulationDef(const RecordBytes& held);

// The 60-byte form of a definition saved in the 48-byte layout, on the held one where there is
// one: fields the older layout lacks, and the high bytes of a field it narrows when the caller
// left its low byte as it was, keep their held values.
RecordBytes NewerArticulationDef(const RecordBytes& older, const std::optional<RecordBytes>& held);

int16_t LoadOlderArticulationDef(uint32_t tag, void* key, void* data, uint32_t* size);
int16_t SaveOlderArticulationDef(uint32_t tag, void* key, const void* data, uint32_t size);
int16_t CreateOlderArticulationDef(uint32_t tag, void* key, const void* data, uint32_t size);
int16_t NextOlderArticulationDef(uint32_t tag, void* key, void* data, uint32_t* size);

}  // namespace testhost

#endif
