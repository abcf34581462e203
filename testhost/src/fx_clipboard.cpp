// The music clipboard.
#include "clipstore.h"
#include "hoststate.h"

using testhost::Answer;
using testhost::LogCall;

// When RefusedByPlace holds, nothing is copied and the answer is 0, though a forced answer can
// still replace that 0; otherwise the token that CopyMusic returns is the answer.
TH_EXPORT uint32_t FX_CopyCutMusic(void* block, int32_t one, uint32_t version) {
  LogCall("FX_CopyCutMusic", version, block, one);
  if (testhost::RefusedByPlace()) return Answer<uint32_t>("FX_CopyCutMusic", 0);
  return Answer<uint32_t>("FX_CopyCutMusic", testhost::CopyMusic(block));
}

TH_EXPORT uint8_t FX_InsertMergeMusic(uint32_t token, void* block, int32_t one, uint32_t version) {
  LogCall("FX_InsertMergeMusic", version, token, block, one);
  if (testhost::RefusedByPlace()) return Answer<uint8_t>("FX_InsertMergeMusic", 0);
  return Answer<uint8_t>("FX_InsertMergeMusic", testhost::InsertMusic(token, block));
}

// Disposal is not checked by RefusedByPlace, so a token can still be released where copies and
// inserts are refused.
TH_EXPORT uint8_t FX_DisposeFinClipFileToken(uint32_t token, uint32_t version) {
  LogCall("FX_DisposeFinClipFileToken", version, token);
  return Answer<uint8_t>("FX_DisposeFinClipFileToken", testhost::DisposeClip(token));
}
