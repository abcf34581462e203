// Frame holds ('SDGF'): the record the plug-in hands over points at its per-layer words, which
// the host reads and fills through that pointer. The store keeps the three words and then the
// layer words, one per layer the host has.
#ifndef QV_TESTHOST_FRAMEHOLDS_H
#define QV_TESTHOST_FRAMEHOLDS_H

#include <cstdint>

namespace testhost {

bool IsFrameHoldTag(uint32_t tag);
int16_t LoadFrameHold(uint32_t tag, void* key, void* data, uint32_t* size);
int16_t SaveFrameHold(uint32_t tag, void* key, const void* data, uint32_t size);
int16_t CreateFrameHold(uint32_t tag, void* key, const void* data, uint32_t size);
int16_t NextFrameHold(uint32_t tag, void* key, void* data, uint32_t* size);

}  // namespace testhost

#endif
