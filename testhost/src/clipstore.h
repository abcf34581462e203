// The clip files of the test host's music clipboard.
#ifndef QV_TESTHOST_CLIPSTORE_H
#define QV_TESTHOST_CLIPSTORE_H

#include <cstdint>

namespace testhost {

void ResetClipboard();
// block: the 20-byte region record and two 32-bit words. The new clip's token; 0 on failure.
uint32_t CopyMusic(const void* block);
// 1 when the clip of the token was inserted at the block's region.
uint8_t InsertMusic(uint32_t token, const void* block);
// 1 when the token named a clip file, which is gone afterwards.
uint8_t DisposeClip(uint32_t token);

}  // namespace testhost

#endif
